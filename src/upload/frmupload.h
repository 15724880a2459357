#pragma once
// The upload window "Auto Upload": the project's files to send to a web server, the server's
// fields with the remembered hosts, the transfer options, and the buttons whose FTP work an
// UploadSession (uploadsession.h) does.
//
// The window is made anew at every opening and loads itself in its constructor: it fills the host
// box and the server fields from the settings file and lists the project's files as they are at
// that moment. Every control is a public member whose name is also its objectName; an element of
// a control array has the objectName name_index (rbCase_2, btnSend_0).
#include "foundation/button3d.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QVector>
#include <memory>

class RememberedList;
class UploadSession;

// A status label that keeps its whole text but draws what fits its width: a text too long loses
// its middle, so that the start and the file name's end stay readable.
class StatusLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The text as drawn.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One row of the file list. The row's text is drawn from it.
struct UploadRow {
    QString localPath;     // the path as listed (colon suffix cut, blanks kept)
    QString remoteFolder;  // folder below the server's base folder, parts joined by "\"; empty: the base folder
    qint64 size = 0;       // bytes; 0 for a missing file
    bool exists = false;   // false: the file was not found when it was listed
    // Why the file is sent only when the user agrees (a file named by the project that is
    // reached through a link, lies outside the project's folder or among the system's files, a
    // picture that is no GIF or JPEG file, or a hidden file); empty for none. For a file that is
    // not sent in any case, why it is not (not a regular file).
    QString caution;
    // The caution is one to name first: a link, a system file, no picture, a hidden file.
    bool cautionFirst = false;
    // The file as it was when the rows were judged (judgedRows): its path with every link and
    // ".." step resolved, and its device and inode. Empty and 0 when it could not be told.
    QString realPath;
    quint64 device = 0;
    quint64 inode = 0;
};

class frmUpload : public QDialog {
    Q_OBJECT
public:
    explicit frmUpload(QWidget* owner = nullptr);
    ~frmUpload() override;

    // ---- The file list.
    void BuildProjectFileList();
    void AddUploadFile(const QString& path, const QString& relativeFolder);
    // The remote folder of a project file: the folder part of the file's reference in the applet
    // element, with "\" between its parts.
    static QString RelativeUploadFolder(const QString& path);
    static QString rowText(const UploadRow& row);
    int rowCount() const { return lstFilesToSend->count(); }
    UploadRow uploadRow(int index) const;   // index 0 .. rowCount() - 1
    QVector<UploadRow> uploadRows() const;
    // The rows judged again from the files as they are now: whether each exists, why a file
    // named by the project is sent only on Yes, and which file each path leads to. A Send judges
    // here what it is about to read, not what the folder held when the window opened.
    QVector<UploadRow> judgedRows() const;

    // ---- Handlers.
    void btnAdd_Click();
    void btnRemove_Click();
    void btnSend_Click(int index);
    void command1_Click();
    void btnClose_Click();
    void lstFilesToSend_DblClick();
    void lstFilesToSend_KeyDown(int keyCode, int shift);

    // ---- Remembered hosts.
    void FillHostBox();
    void cmbHost_KeyPress(int keyAscii);
    void cmbHost_LostFocus();
    // Ctrl+D (also Ctrl with the numeric keypad's 4) removes the entry equal to the box's text from
    // its list; the box keeps its text and the settings file is written at the next commit only.
    void DeleteComboEntry(QComboBox* box, int keyCode, int shift);
    const RememberedList& hostList() const { return *m_hosts; }
    // Index of the entry equal to the text without regard to case; -1 when none is.
    static int FindListEntryExact(const QComboBox* box, const QString& text);
    // A key event as a key code of the original keyboard interface (letters 65-90, keypad digits
    // 96-105, Delete 46) and its shift state (1 Shift, 2 Ctrl, 4 Alt); 0 for other keys.
    static int keyCodeOf(const QKeyEvent* event);
    static int shiftStateOf(const QKeyEvent* event);

    UploadSession* session() const { return m_session.get(); }
    // Sizes the status label to its text within the room it has: up to the progress bar while the
    // bar shows, else up to the file list's right edge.
    void fitStatusLabel();

    // ---- Controls.
    QLabel* Label6;
    QGroupBox* fraServer;            // "WWW Server Information"
    QLabel* lblHost;
    QComboBox* cmbHost;
    QLabel* lblDirectory;
    QLineEdit* txtRemoteDirectory;
    QLabel* lblLoginAs;
    QLineEdit* txtLoginAs;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QGroupBox* fraOptions;           // "Transfer Options"
    QVector<QRadioButton*> rbCase;   // 0 "Preserve Case", 1 "Upper Case", 2 "Lower Case"
    QCheckBox* chkTranslateSlashes;
    QCheckBox* chkAddHTML;
    QLabel* lblFile;
    QListWidget* lstFilesToSend;
    Button3D* btnAdd;
    Button3D* btnRemove;
    QVector<Button3D*> btnSend;      // [0] only
    Button3D* command1;
    Button3D* btnClose;
    QLabel* lblHostDir;
    QLabel* lblRemoteDir;
    QLabel* lblStatus;
    StatusLabel* lblftpstatus;       // sized to its text, up to the progress bar while the bar shows
    QProgressBar* pbProgress;
    QGroupBox* fraSendWhich;         // hidden
    QCheckBox* chkMakeDirs;          // hidden, checked at every opening

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void showRows();

    std::unique_ptr<UploadSession> m_session;
    void showHostList();

    RememberedList* m_hosts = nullptr; // the session's list
    bool m_unloaded = false;
};

// Opens the upload window modally over owner (when null: the main window, or else the active
// window) and returns when it has closed.
void ShowUploadWindow(QWidget* owner = nullptr);

// Installs the toolbar's Upload command (hooks().openUpload) and the reads of the main window's
// fields that the upload window makes (hooks().backImageText, classFilesFolder, sharedFileDialog),
// and the window's FTP session (installFtpSession).
void installUploadWindow();
