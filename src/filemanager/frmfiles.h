#pragma once
// The file manager: browse drives and folders for pictures, preview one with its size, delete a
// file, and add the selected files to the animation as frames.
#include "filelists.h"
#include "foundation/imageview.h"

#include <QVector>
#include <QWidget>

class Button3D;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

class frmFiles : public QWidget {
    Q_OBJECT
public:
    explicit frmFiles(QWidget* parent = nullptr);

    // The window's load: placed over the main window, empty preview, the default folder, "*.gif".
    void Form_Load();

    // Handlers, public so that the program and the tests can run them as the controls do.
    void File1_Click();
    void File1_DblClick();
    void File1_Delete();
    void cmbTypes_Click();                 // also Enter in the box
    bool cmbTypes_Arrow(bool down);        // true when the key was taken
    void Drive1_Change();
    void Dir1_Change();
    void txtFile_Enter();
    void cmdOptions_Click(int index);
    void cmdOptions_Help(int index);

    // Controls.
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* txtFile;
    QLabel* Label3;
    FolderList* Dir1;
    QLabel* Label4;
    FileList* File1;
    QLabel* Label7;
    ImageView* ledPreview;
    QLabel* lblHeight;
    QLabel* lblWidth;
    QLabel* Label5;
    DriveList* Drive1;
    QLabel* Label6;
    QComboBox* cmbTypes;
    QFrame* Image1;
    QLabel* lblStatus;
    QLabel* lblFile;
    QVector<Button3D*> cmdOptions;   // 0 "&Add", 1 "&Close", 2 "&Help"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void addSelectedFiles();
    // No picture, no size.
    void emptyPreview();

    QString m_previewed;   // the file the preview shows; empty when it shows none
};

// Help-context numbers of the three buttons.
inline constexpr int kFileManagerAddHelp = 601;
inline constexpr int kFileManagerCloseHelp = 602;
inline constexpr int kFileManagerHelpHelp = 603;

// Installs the file manager's part of the program: the toolbar's Add (hooks().openFileManager)
// and the status line (hooks().setFileManagerStatus), with what the window reads of the main
// window (hooks().mainWindow: gMainForm, hooks().defaultFolder: the Options tab's txtOptions(0))
// and the start grid's redraw after each added file (hooks().afterFileManagerAdd).
void installFileManager();
// Shows the file manager, creating and loading it first when it is not open.
void showFileManager();
// The open file manager; null when it is closed.
frmFiles* fileManagerWindow();
// Sets the status line of the open window. While the window is closed the text is not kept: the
// next opening shows the ready text of its load.
void setFileManagerStatus(const QString& text);
