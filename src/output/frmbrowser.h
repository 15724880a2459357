#pragma once
// The browser-choice window: the remembered browsers, a browse image for picking a program, and Ok
// to preview with the chosen one. Also the open dialog that names the default browser.
#include "foundation/button3d.h"
#include "foundation/rememberedlist.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QVector>

class CommonDialog;

class frmBrowser : public QDialog {
    Q_OBJECT
public:
    // Loads the remembered browsers; the first one, when there is one, is committed at once.
    explicit frmBrowser(QWidget* parent = nullptr);

    // Commits the combo box's text (Enter, a pick from the list, leaving the box): it goes on top
    // of the remembered browsers, the list is written back and its first entry selected.
    void commitBrowserText(const QString& text);

    // The browse image's click: an open dialog for a program; a choice becomes the text and is
    // committed.
    void imgBrowse_Click(int index);
    // Ok, Cancel and Help.
    void cmdOptions_Click(int index);

    QLabel* Label1;
    QComboBox* cmbBrowser;
    QVector<QLabel*> imgBrowse;        // [0]
    QVector<Button3D*> cmdOptions;     // 0 "&Ok", 1 "&Cancel", 2 "&Help"

    const RememberedList& browsers() const { return m_browsers; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();

    RememberedList& m_browsers; // the session's list
    bool m_filling = false;
    bool m_imagePressed = false;
};

// Asks for the browser program in an open dialog and stores a choice as [File Locations]
// "Default Browser". Returns the chosen path, or empty text on cancel (nothing is written then).
QString ChooseDefaultBrowser();

// The pressed look of an image used as a button, and the normal look back.
void PressImageButton(QLabel* image);
void ReleaseImageButton(QLabel* image);

// The shared common dialog of the main window, or one of the preview's own when none is linked.
CommonDialog& previewCommonDialog();
