#include "frmupload.h"

#include "foundation/commondialog.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/rememberedlist.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "mainwindow/frmmain.h"
#include "output/references.h"
#include "project/hooks.h"
#include "project/model.h"
#include "upload/uploadsession.h"
#include "upload/uploadsession_ftp.h"
#include "upload/uploadtext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTitle = QStringLiteral("Kinetra");
const QString kMissingMark = QStringLiteral("(missing)");

enum RowRole {
    LocalPathRole = Qt::UserRole,
    RemoteFolderRole,
    SizeRole,
    ExistsRole,
    CautionRole,
    CautionFirstRole,
    ProjectFileRole,     // the row is a file named by the project, judged as such
    ProjectFolderRole,   // the project's folder when the list was built
    PictureRole,         // the project names the file as a picture
};

QString trimLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.mid(start);
}

// True when a file or folder of path below `below` (of the whole path when it does not lie there)
// is hidden.
bool holdsHiddenPart(const QString& path, const QString& below)
{
    QString rest = path;
    if (!below.isEmpty() && IsWithinFolder(path, below))
        rest = path.mid(below.size());
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part.startsWith(u'.') && part != QLatin1String(".") && part != QLatin1String(".."))
            return true;
    }
    return false;
}

// True when a folder or file of path, after the part it shares with the project's folder, is a
// symbolic link: the path leads somewhere its text does not say.
bool passesThroughLink(const QString& path, const QString& projectFolder)
{
    const QStringList parts = path.split(u'/');
    QString prefix;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        prefix += (i == 0 ? QString() : QStringLiteral("/")) + parts[i];
        if (prefix.isEmpty() || (!projectFolder.isEmpty() && IsWithinFolder(projectFolder, prefix)))
            continue;
        if (QFileInfo(prefix).isSymLink())
            return true;
    }
    return false;
}

// The first bytes of a GIF or a JPEG file. Only a regular file is read: one that became a FIFO
// since it was looked at must not hold the window.
bool startsAsGifOrJpeg(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0)
        return false;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray head = file.read(6);
    return head == "GIF87a" || head == "GIF89a" || head.startsWith("\xFF\xD8\xFF");
}

// Why a file named by the project (a frame, the background picture or a class file) is sent only
// when the user agrees, judged on the file that would be read: links followed and ".." steps
// resolved. Empty when nothing is wrong. *first is set when the reason is one to show first: the
// file is reached through a link, is a system file, is no picture or is hidden.
QString projectFileCaution(const QString& path, const QString& projectFolder, bool picture, bool* first)
{
    *first = false;
    const QFileInfo info(path);
    if (!info.exists())
        return QString();   // not there (a link that leads nowhere included): never sent
    const QString real = info.canonicalFilePath();
    const QString realFolder = projectFolder.isEmpty() ? QString() : QFileInfo(projectFolder).canonicalFilePath();
    QStringList why;
    if (!realFolder.isEmpty() && !IsWithinFolder(real, realFolder)) {
        // The path as written: QFileInfo would take its ".." steps away before the links they pass.
        const QString written = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
        if (passesThroughLink(written, projectFolder))
            why << QStringLiteral("a link to ") + real;
        else
            why << QStringLiteral("outside the project's folder");
    }
    bool system = false;
    for (const char* area : {"/proc", "/sys", "/dev"}) {
        if (IsWithinFolder(real, QLatin1String(area))) {
            why << QStringLiteral("under ") + QLatin1String(area);
            system = true;
        }
    }
    if (!info.isFile()) {
        why << QStringLiteral("not a regular file");
        system = true;
    }
    if (picture) {
        const QString type = GetExtension(path).toLower();
        // Only a regular file outside the system's areas is opened to look at its first bytes.
        if ((type != QLatin1String("gif") && type != QLatin1String("jpg")) || system || !startsAsGifOrJpeg(real))
            why << QStringLiteral("not a GIF or JPEG picture");
    }
    // The class files of an untitled project come from the program's own folder.
    if ((picture || !projectFolder.isEmpty())
        && (holdsHiddenPart(path, projectFolder) || holdsHiddenPart(real, realFolder)))
        why << QStringLiteral("hidden");
    *first = why.size() > 1 || (why.size() == 1 && why[0] != QLatin1String("outside the project's folder"));
    return why.join(QStringLiteral(", "));
}

// The file dialog that the upload window uses when the main window does not lend its own; it keeps
// its state between openings like the shared one.
CommonDialog& fallbackFileDialog()
{
    static CommonDialog dialog;
    return dialog;
}

// Sizes in twips of the original layout, at 15 twips per pixel.
constexpr int px(int twips) { return twips / 15; }

Button3D* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new Button3D(caption, parent);
    b->setObjectName(name);
    // Enter in a field must not press a button of the window.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setTextFormat(Qt::PlainText);    // folder names and the server's replies are shown as they are
    l->setObjectName(name);
    return l;
}

} // namespace

UploadSessionFactory& uploadSessionFactory()
{
    static UploadSessionFactory factory;
    return factory;
}

// ---------------------------------------------------------------------------------------------
// Construction, load and unload

frmUpload::frmUpload(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmUpload"));
    m_hosts = &rememberedHosts();
    buildControls();
    Form_Load();
}

frmUpload::~frmUpload()
{
    // Focus changes while the controls go are no user's doing.
    m_unloaded = true;
}

void frmUpload::buildControls()
{
    setWindowTitle(QStringLiteral("Auto Upload"));
    setFixedSize(px(9240), px(5970));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(pal);

    Label6 = makeLabel(QStringLiteral("Label6"),
                       QStringLiteral("Use this screen to automatically send your  files to your web server so that they "
                                      "can be seen by the world. You can also have the files on your server checked to "
                                      "see if they are in the correct directories. "),
                       this);
    Label6->setWordWrap(true);
    Label6->setGeometry(8, 2, 600, 44);   // three lines

    // Server fields.
    fraServer = new QGroupBox(QStringLiteral("WWW Server Information"), this);
    fraServer->setObjectName(QStringLiteral("fraServer"));
    fraServer->setGeometry(8, 46, 300, 128);
    lblHost = makeLabel(QStringLiteral("lblHost"), QStringLiteral("Host"), fraServer);
    lblHost->setGeometry(8, 22, 70, 22);
    cmbHost = new QComboBox(fraServer);
    cmbHost->setObjectName(QStringLiteral("cmbHost"));
    cmbHost->setEditable(true);
    cmbHost->setInsertPolicy(QComboBox::NoInsert);
    cmbHost->setCompleter(nullptr);
    WheelOnlyWithFocus(cmbHost);
    cmbHost->setGeometry(80, 22, 210, 22);
    lblDirectory = makeLabel(QStringLiteral("lblDirectory"), QStringLiteral("Directory"), fraServer);
    lblDirectory->setGeometry(8, 49, 70, 22);
    txtRemoteDirectory = new QLineEdit(fraServer);
    txtRemoteDirectory->setObjectName(QStringLiteral("txtRemoteDirectory"));
    txtRemoteDirectory->setGeometry(80, 49, 210, 22);
    lblLoginAs = makeLabel(QStringLiteral("lblLoginAs"), QStringLiteral("Login As"), fraServer);
    lblLoginAs->setGeometry(8, 76, 70, 22);
    txtLoginAs = new QLineEdit(fraServer);
    txtLoginAs->setObjectName(QStringLiteral("txtLoginAs"));
    txtLoginAs->setGeometry(80, 76, 210, 22);
    lblPassword = makeLabel(QStringLiteral("lblPassword"), QStringLiteral("Password"), fraServer);
    lblPassword->setGeometry(8, 103, 70, 22);
    txtPassword = new QLineEdit(fraServer);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // Every character of the password shows as "*", whatever the style's own mask.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    txtPassword->setGeometry(80, 103, 210, 22);

    // Transfer options.
    fraOptions = new QGroupBox(QStringLiteral("Transfer Options"), this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    fraOptions->setGeometry(316, 46, 292, 128);
    const QStringList cases{QStringLiteral("Preserve Case"), QStringLiteral("Upper Case"), QStringLiteral("Lower Case")};
    for (int i = 0; i < cases.size(); ++i) {
        auto* rb = new QRadioButton(cases[i], fraOptions);
        rb->setObjectName(QStringLiteral("rbCase_%1").arg(i));
        rb->setGeometry(8, 20 + 20 * i, 200, 20);
        rbCase.append(rb);
    }
    rbCase[0]->setChecked(true);
    chkTranslateSlashes = new QCheckBox(QStringLiteral("Change '\\\\' to '/' in file paths"), fraOptions);
    chkTranslateSlashes->setObjectName(QStringLiteral("chkTranslateSlashes"));
    chkTranslateSlashes->setGeometry(8, 84, 276, 20);
    chkTranslateSlashes->setChecked(true);
    chkAddHTML = new QCheckBox(QStringLiteral("Add .html extension to files"), fraOptions);
    chkAddHTML->setObjectName(QStringLiteral("chkAddHTML"));
    chkAddHTML->setGeometry(8, 104, 276, 20);
    chkAddHTML->setChecked(false);

    // The file list and the buttons beside it.
    lblFile = makeLabel(QStringLiteral("lblFile"), QStringLiteral("File"), this);
    lblFile->setGeometry(8, 176, 100, 16);
    lstFilesToSend = new QListWidget(this);
    lstFilesToSend->setObjectName(QStringLiteral("lstFilesToSend"));
    lstFilesToSend->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFilesToSend->setGeometry(8, 194, 470, 144);
    btnAdd = makeButton(QStringLiteral("btnAdd"), QStringLiteral("&Add Files"), this);
    btnAdd->setGeometry(488, 194, 120, 26);
    btnRemove = makeButton(QStringLiteral("btnRemove"), QStringLiteral("&Remove File(s)"), this);
    btnRemove->setGeometry(488, 223, 120, 26);
    btnSend.append(makeButton(QStringLiteral("btnSend_0"), QStringLiteral("&Send File(s)"), this));
    btnSend[0]->setGeometry(488, 252, 120, 26);
    command1 = makeButton(QStringLiteral("command1"), QStringLiteral("&Check File(s)"), this);
    command1->setGeometry(488, 281, 120, 26);
    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("&Close"), this);
    btnClose->setGeometry(488, 312, 120, 26);

    // Remote folder, status and progress.
    lblHostDir = makeLabel(QStringLiteral("lblHostDir"), QStringLiteral("Host Dir."), this);
    lblHostDir->setGeometry(8, 346, 64, 20);
    lblRemoteDir = makeLabel(QStringLiteral("lblRemoteDir"), QString(), this);
    lblRemoteDir->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblRemoteDir->setGeometry(76, 346, 402, 20);
    lblStatus = makeLabel(QStringLiteral("lblStatus"), QStringLiteral("FTP Status"), this);
    lblStatus->setGeometry(8, 372, 64, 20);
    lblftpstatus = new StatusLabel(this);
    lblftpstatus->setObjectName(QStringLiteral("lblftpstatus"));
    lblftpstatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblftpstatus->setGeometry(76, 372, 4, 20);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setGeometry(300, 372, 178, 20);
    pbProgress->setVisible(false);

    // The hidden frame whose only working control is the folder-making switch.
    fraSendWhich = new QGroupBox(QStringLiteral("Send Which Files ?"), this);
    fraSendWhich->setObjectName(QStringLiteral("fraSendWhich"));
    fraSendWhich->setGeometry(488, 346, 120, 46);
    chkMakeDirs = new QCheckBox(QStringLiteral("Make Remote Directories"), fraSendWhich);
    chkMakeDirs->setObjectName(QStringLiteral("chkMakeDirs"));
    chkMakeDirs->setGeometry(4, 18, 112, 20);
    chkMakeDirs->setChecked(true);
    fraSendWhich->setVisible(false);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAdd_Click(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemove_Click(); });
    connect(btnSend[0], &QPushButton::clicked, this, [this] { btnSend_Click(0); });
    connect(command1, &QPushButton::clicked, this, [this] { command1_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });

    pbProgress->installEventFilter(this);
    lstFilesToSend->installEventFilter(this);
    lstFilesToSend->viewport()->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(txtRemoteDirectory), static_cast<QWidget*>(txtLoginAs),
                       static_cast<QWidget*>(txtPassword)})
        w->installEventFilter(this);
    // The box's line edit has the box as its focus proxy: keys and focus reach the box first.
    cmbHost->installEventFilter(this);
}

void frmUpload::Form_Load()
{
    CenterForm(this);
    FillHostBox();
    const QString section = QStringLiteral("Web Server");
    txtRemoteDirectory->setText(ReadSetting(section, QStringLiteral("Default Directory")));
    txtLoginAs->setText(ReadSetting(section, QStringLiteral("Default Login")));
    txtPassword->setText(EncDecPassword(ReadSetting(section, QStringLiteral("Default Password")), QStringLiteral("DEC")));
    if (cmbHost->count() > 0)
        cmbHost->setCurrentIndex(0);
    BuildProjectFileList();

    if (uploadSessionFactory())
        m_session = uploadSessionFactory()(*this);
}

void frmUpload::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    SetNormalCursor();
}

void frmUpload::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmUpload::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The file list

QString frmUpload::RelativeUploadFolder(const QString& path)
{
    // The folder part of the reference the applet element writes for the file, letter case as it
    // is: the server must hold the file where the page will look for it.
    const QString reference = MakeHtmlReference(path);
    const qsizetype slash = reference.lastIndexOf(u'/');
    QString folder = slash < 0 ? QString() : reference.left(slash);
    folder.replace(u'/', u'\\');
    return folder;
}

QString frmUpload::rowText(const UploadRow& row)
{
    // A name may hold a line break or a direction mark: shown as marks, it stays on its row and
    // reads as it is.
    return visibleText(row.localPath) + QLatin1Char('\t') + (row.exists ? visibleText(row.remoteFolder) : kMissingMark);
}

void frmUpload::BuildProjectFileList()
{
    const QString projectPath = hooks().projectPath ? hooks().projectPath() : QString();
    const QString projectFolder = projectPath.isEmpty() ? QString() : GetDirectory(projectPath);

    lstFilesToSend->clear();

    QStringList paths;
    ProjectState& p = P();
    const int frames = std::min<int>(p.gFrameCount, int(p.animation().Frames.size()) - 1);
    for (int n = 1; n <= frames; ++n)
        paths << p.frame(n).ImageFile;
    const QString backImage = hooks().backImageText ? hooks().backImageText() : QString();
    if (!backImage.isEmpty())
        paths << trimLeadingBlanks(backImage);
    const QString classFolder = hooks().classFilesFolder ? hooks().classFilesFolder() : QString();
    // The class files: from the Options tab's folder; else beside the project, where saving it put
    // them; else, for an untitled project, from the program folder they are copied from.
    // A relative folder lies beside the project, as its pictures do.
    QString folder = !classFolder.isEmpty() ? classFolder
                     : !projectFolder.isEmpty() ? projectFolder
                                                : ProgramFolder();
    if (!projectFolder.isEmpty() && !folder.startsWith(u'/'))
        folder = JoinPath(projectFolder, folder);
    const qsizetype pictures = paths.size();
    paths << JoinPath(folder, QStringLiteral("zel.class")) << JoinPath(folder, QStringLiteral("info.class"));

    for (qsizetype i = 0; i < paths.size(); ++i) {
        AddUploadFile(paths[i], RelativeUploadFolder(paths[i]));
        // The frames, the background picture and the class files come from the project file,
        // which may come from someone else: what they name is sent only when it is what it claims
        // to be. Class files are no pictures.
        QListWidgetItem* item = lstFilesToSend->item(lstFilesToSend->count() - 1);
        item->setData(ProjectFileRole, true);
        item->setData(ProjectFolderRole, projectFolder);
        item->setData(PictureRole, i < pictures);
        bool first = false;
        item->setData(CautionRole, projectFileCaution(TrimBlanks(item->data(LocalPathRole).toString()), projectFolder,
                                                      i < pictures, &first));
        item->setData(CautionFirstRole, first);
    }
}

void frmUpload::AddUploadFile(const QString& path, const QString& relativeFolder)
{
    UploadRow row;
    row.localPath = StripColonSuffix(path);
    row.remoteFolder = relativeFolder;
    const QString trimmed = TrimBlanks(row.localPath);
    row.exists = FileExists(trimmed);
    row.size = row.exists ? QFileInfo(trimmed).size() : 0;

    auto* item = new QListWidgetItem(rowText(row));
    item->setData(LocalPathRole, row.localPath);
    item->setData(RemoteFolderRole, row.remoteFolder);
    item->setData(SizeRole, row.size);
    item->setData(ExistsRole, row.exists);
    lstFilesToSend->addItem(item);
}

UploadRow frmUpload::uploadRow(int index) const
{
    UploadRow row;
    const QListWidgetItem* item = lstFilesToSend->item(index);
    if (!item)
        return row;
    row.localPath = item->data(LocalPathRole).toString();
    row.remoteFolder = item->data(RemoteFolderRole).toString();
    row.size = item->data(SizeRole).toLongLong();
    row.exists = item->data(ExistsRole).toBool();
    row.caution = item->data(CautionRole).toString();
    row.cautionFirst = item->data(CautionFirstRole).toBool();
    return row;
}

QVector<UploadRow> frmUpload::uploadRows() const
{
    QVector<UploadRow> rows;
    for (int i = 0; i < rowCount(); ++i)
        rows << uploadRow(i);
    return rows;
}

QVector<UploadRow> frmUpload::judgedRows() const
{
    QVector<UploadRow> rows;
    for (int i = 0; i < rowCount(); ++i) {
        UploadRow row = uploadRow(i);
        const QListWidgetItem* item = lstFilesToSend->item(i);
        const QString path = TrimBlanks(row.localPath);
        row.exists = FileExists(path);
        if (item->data(ProjectFileRole).toBool()) {
            bool first = false;
            row.caution = projectFileCaution(path, item->data(ProjectFolderRole).toString(),
                                             item->data(PictureRole).toBool(), &first);
            row.cautionFirst = first;
        }
        // The file the path leads to now. A path that stops being a regular file in between
        // gets no identity, and the Send leaves it out.
        const QString real = row.exists ? QFileInfo(path).canonicalFilePath() : QString();
        struct stat st;
        if (!real.isEmpty() && ::lstat(QFile::encodeName(real).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            row.realPath = real;
            row.device = quint64(st.st_dev);
            row.inode = quint64(st.st_ino);
        }
        rows << row;
    }
    return rows;
}

void frmUpload::btnAdd_Click()
{
    CommonDialog* shared = hooks().sharedFileDialog ? hooks().sharedFileDialog() : nullptr;
    CommonDialog& dlg = shared ? *shared : fallbackFileDialog();
    dlg.FileName.clear();
    // The dialog starts where its last use left it: in the folder of the file chosen last.
    if (!dlg.lastFolder().isEmpty())
        dlg.InitDir = dlg.lastFolder();
    dlg.DialogTitle = kTitle + QStringLiteral(" - Open File  (Wildcards Allowed)");
    dlg.Filter = QStringLiteral("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub|HTML 3 files|*.ht3|HTML 2 files|*.htm|"
                                "Published files|*.pub|Text Files|*.txt");
    dlg.FilterIndex = 2;
    dlg.DefaultExt = ReadSetting(QStringLiteral("Editing"), QStringLiteral("Default Document Extension"));
    dlg.Flags = 6404;
    dlg.CancelError = true;
    if (!dlg.ShowOpen())
        return;

    const QString name = dlg.FileName;
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Resource shortage: filename not returned."), Mb::OkOnly + Mb::Exclamation,
               QStringLiteral("Out of Memory"));
        return;
    }
    if (!name.contains(u'*') && !name.contains(u'?')) {
        AddUploadFile(name, QString());
        return;
    }

    // A pattern: one row per matching file, with the file's full path. No match, no row.
    QString pattern = name;
    const QStringList names = ListMatchingFiles(pattern);
    if (names.isEmpty())
        return;
    const QString folder = pattern.left(pattern.lastIndexOf(u'/') + 1);
    for (const QString& file : names) {
        if (file.isEmpty())
            continue;
        AddUploadFile(file.startsWith(u'/') ? file : JoinPath(folder, file), QString());
    }
}

void frmUpload::btnRemove_Click()
{
    if (lstFilesToSend->currentRow() < 0)
        return;
    for (int i = lstFilesToSend->count() - 1; i >= 0; --i) {
        if (lstFilesToSend->item(i)->isSelected())
            delete lstFilesToSend->takeItem(i);
    }
}

void frmUpload::lstFilesToSend_KeyDown(int keyCode, int shift)
{
    if (keyCode == 46)
        btnRemove->setValue(true);
}

void frmUpload::lstFilesToSend_DblClick()
{
    const int row = lstFilesToSend->currentRow();
    if (row < 0)
        return;
    const qint64 size = uploadRow(row).size;
    const QString number = (size >= 0 ? QStringLiteral(" ") : QString()) + QString::number(size);
    MsgBox(number + QStringLiteral(" bytes"), Mb::OkOnly, kTitle);
}

// ---------------------------------------------------------------------------------------------
// The buttons whose FTP work the session does

void frmUpload::btnSend_Click(int index)
{
    if (index == 0 && m_session)
        m_session->send();
}

void frmUpload::command1_Click()
{
    if (m_session)
        m_session->check();
}

void frmUpload::btnClose_Click()
{
    SetNormalCursor();
    if (m_session)
        m_session->disconnect();
    SetNormalCursor();
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------------------------
// The status label

QString StatusLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

void frmUpload::fitStatusLabel()
{
    const int left = lblftpstatus->x();
    const int right = pbProgress->isHidden() ? lstFilesToSend->geometry().right() + 1 : pbProgress->x() - 4;
    const int wanted = lblftpstatus->sizeHint().width();
    lblftpstatus->resize(qBound(0, wanted, qMax(0, right - left)), lblftpstatus->height());
    lblftpstatus->update();
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

int frmUpload::keyCodeOf(const QKeyEvent* event)
{
    const int key = event->key();
    if ((event->modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key == Qt::Key_Delete)
        return 46;
    return 0;
}

int frmUpload::shiftStateOf(const QKeyEvent* event)
{
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    return shift;
}

bool frmUpload::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbProgress && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        fitStatusLabel();
    } else if (watched == lstFilesToSend && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        lstFilesToSend_KeyDown(keyCodeOf(key), shiftStateOf(key));
        if (key->key() == Qt::Key_Delete)
            return true;
    } else if (watched == lstFilesToSend->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The press before it has made the row under the pointer current.
        lstFilesToSend_DblClick();
    } else if (watched == cmbHost && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = keyCodeOf(key);
        const int shift = shiftStateOf(key);
        DeleteComboEntry(cmbHost, code, shift);
        // Ctrl+D leaves the box's text as it was.
        if ((code == 68 || code == 100) && (shift & 2))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmbHost_KeyPress(13);
            return true;
        }
    } else if (watched == cmbHost && event->type() == QEvent::FocusOut) {
        // Opening the drop-down list, leaving the program's windows or closing this one is no
        // leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_unloaded && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cmbHost_LostFocus();
    } else if ((watched == txtRemoteDirectory || watched == txtLoginAs || watched == txtPassword)
               && event->type() == QEvent::FocusIn) {
        SelectAllText(static_cast<QWidget*>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Remembered hosts

void frmUpload::FillHostBox()
{
    m_hosts->load();
    showHostList();
}

void frmUpload::showHostList()
{
    const bool suppress = G().gSuppressChange;
    G().gSuppressChange = true;
    cmbHost->clear();
    cmbHost->addItems(m_hosts->entries());
    G().gSuppressChange = suppress;
}

void frmUpload::cmbHost_KeyPress(int keyAscii)
{
    if (keyAscii != 13)
        return;
    if (m_hosts->commit(cmbHost->currentText()) == RememberedList::Commit::Ignored)
        return;
    showHostList();
    cmbHost->setCurrentIndex(0);
}

void frmUpload::cmbHost_LostFocus()
{
    cmbHost_KeyPress(13);
}

void frmUpload::DeleteComboEntry(QComboBox* box, int keyCode, int shift)
{
    if (!box || keyCode < 0 || keyCode > 0xffff || QChar(char16_t(keyCode)).toUpper() != u'D')
        return;
    if (!(shift & 2))
        return;
    G().gSuppressChange = true;
    const int index = FindListEntryExact(box, box->currentText());
    if (index >= 0) {
        const QString text = box->currentText();
        box->removeItem(index);
        box->setEditText(text);
        if (box == cmbHost)
            m_hosts->remove(index);
    }
    G().gSuppressChange = false;
}

int frmUpload::FindListEntryExact(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Opening

void ShowUploadWindow(QWidget* owner)
{
    if (!owner)
        owner = gMainForm() ? static_cast<QWidget*>(gMainForm()) : QApplication::activeWindow();
    frmUpload window(owner);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

void installUploadWindow()
{
    Hooks& h = hooks();
    h.openUpload = [] { ShowUploadWindow(); };
    installFtpSession();
    h.backImageText = []() -> QString {
        frmMain* w = gMainForm();
        return w ? w->txtBackImage->text() : QString();
    };
    h.classFilesFolder = []() -> QString {
        frmMain* w = gMainForm();
        return w && w->txtOptions.size() > 2 && w->txtOptions[2] ? w->txtOptions[2]->text() : QString();
    };
    h.sharedFileDialog = []() -> CommonDialog* {
        frmMain* w = gMainForm();
        return w ? &w->cmDlg : nullptr;
    };
}
