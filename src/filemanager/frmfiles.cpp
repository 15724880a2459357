#include "frmfiles.h"

#include "editor/framelist.h"
#include "foundation/button3d.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <cerrno>

namespace {

QPointer<frmFiles> g_window;

QWidget* mainWindow()
{
    return hooks().mainWindow ? hooks().mainWindow() : nullptr;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);    // file names are shown as they are
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    return label;
}

} // namespace

frmFiles::frmFiles(QWidget* parent)
    // A dialog-type window is kept above the window that owns it, the main window, by the window
    // manager; a plain window would go behind the main window whenever that is brought forward.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmFiles"));
    setWindowTitle(QStringLiteral("Kinetra File Manager"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(443, 291);   // 6645 x 4365 twips

    Label1 = makeLabel(this, "Label1",
                       QStringLiteral("Drag and drop files from the list below into the Animation window, or just "
                                      "double-click them, to add frames to your animation. "),
                       QRect(8, 4, 427, 30));
    Label1->setWordWrap(true);

    Label2 = makeLabel(this, "Label2", QStringLiteral("File Name"), QRect(8, 38, 200, 14));
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setGeometry(8, 53, 427, 21);

    Label3 = makeLabel(this, "Label3", QStringLiteral("Directories"), QRect(8, 80, 140, 14));
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(8, 95, 140, 100);

    Label4 = makeLabel(this, "Label4", QStringLiteral("Files"), QRect(154, 80, 140, 14));
    File1 = new FileList(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(154, 95, 140, 100);

    Label7 = makeLabel(this, "Label7", QStringLiteral("Preview"), QRect(300, 80, 135, 14));
    ledPreview = new ImageView(this);
    ledPreview->setDecodeAtViewSize(true);
    ledPreview->setObjectName(QStringLiteral("ledPreview"));
    ledPreview->setGeometry(300, 95, 135, 100);

    lblHeight = makeLabel(this, "lblHeight", QString(), QRect(300, 200, 135, 14));
    lblHeight->setAlignment(Qt::AlignCenter);
    lblWidth = makeLabel(this, "lblWidth", QString(), QRect(300, 216, 135, 14));
    lblWidth->setAlignment(Qt::AlignCenter);

    Label5 = makeLabel(this, "Label5", QStringLiteral("Drives"), QRect(8, 200, 140, 14));
    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(8, 215, 140, 22);

    Label6 = makeLabel(this, "Label6", QStringLiteral("List Files of Type"), QRect(154, 200, 140, 14));
    cmbTypes = new QComboBox(this);
    cmbTypes->setObjectName(QStringLiteral("cmbTypes"));
    cmbTypes->setGeometry(154, 215, 140, 22);
    cmbTypes->setEditable(true);
    cmbTypes->setInsertPolicy(QComboBox::NoInsert);
    cmbTypes->setCompleter(nullptr);
    WheelOnlyWithFocus(Drive1);
    WheelOnlyWithFocus(cmbTypes);

    Image1 = new QFrame(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Panel);
    Image1->setFrameShadow(QFrame::Sunken);
    Image1->setGeometry(6, 242, 431, 20);
    lblStatus = makeLabel(this, "lblStatus", QStringLiteral("Status : "), QRect(10, 245, 45, 14));
    // The status text follows the caption, its blank included, whatever the font.
    lblStatus->resize(std::max(45, lblStatus->sizeHint().width()), 14);
    const int statusLeft = lblStatus->x() + lblStatus->width();
    lblFile = makeLabel(this, "lblFile", QStringLiteral("Ready To Add Files."), QRect(statusLeft, 245, 433 - statusLeft, 14));

    const QStringList captions{QStringLiteral("&Add"), QStringLiteral("&Close"), QStringLiteral("&Help")};
    const int contexts[] = {kFileManagerAddHelp, kFileManagerCloseHelp, kFileManagerHelpHelp};
    for (int i = 0; i < 3; ++i) {
        auto* button = new Button3D(captions[i], this);
        button->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        button->setHelpContextId(contexts[i]);
        button->setGeometry(88 + i * 92, 265, 84, 23);
        cmdOptions << button;
        connect(button, &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
        connect(button, &Button3D::helpRequested, this, [this, i](int) { cmdOptions_Help(i); });
    }

    // The file list starts on the folder list's folder.
    File1->setPath(Dir1->path());
    // The drive list starts on the drive of the current folder.
    Drive1->setDriveQuietly(Dir1->path());

    connect(File1, &FileList::fileClicked, this, &frmFiles::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { File1_DblClick(); });
    connect(File1, &FileList::deletePressed, this, &frmFiles::File1_Delete);
    connect(Dir1, &FolderList::pathChanged, this, &frmFiles::Dir1_Change);
    connect(Drive1, &DriveList::driveChanged, this, &frmFiles::Drive1_Change);
    // A new selection in the type list applies it (a pick from the list, keys left to the box).
    connect(cmbTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cmbTypes_Click();
    });
    // Typing into the type box leaves no entry selected; the text stays as typed.
    connect(cmbTypes->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (cmbTypes->currentIndex() < 0)
            return;
        QLineEdit* line = cmbTypes->lineEdit();
        const int cursor = line->cursorPosition();
        const QSignalBlocker block(cmbTypes);
        cmbTypes->setCurrentIndex(-1);
        cmbTypes->setEditText(text);
        line->setCursorPosition(cursor);
    });
    cmbTypes->installEventFilter(this);
    cmbTypes->lineEdit()->installEventFilter(this);
    txtFile->installEventFilter(this);
}

void frmFiles::Form_Load()
{
    // Over the middle of the main window.
    if (QWidget* main = mainWindow()) {
        const QRect m = main->frameGeometry();
        const QRect f = frameGeometry();
        move(m.x() + (m.width() - f.width()) / 2, m.y() + (m.height() - f.height()) / 2);
    } else {
        CenterForm(this);
    }

    ledPreview->setShownBitmap(0);

    // An empty or missing default folder leaves the lists on the current folder.
    if (hooks().defaultFolder)
        Dir1->setPath(hooks().defaultFolder());

    {
        const QSignalBlocker block(cmbTypes);
        cmbTypes->clear();
        cmbTypes->addItem(QStringLiteral("GIF Files(*.gif)"), 1);
        cmbTypes->addItem(QStringLiteral("JPG Files(*.jpg)"), 2);
        cmbTypes->setCurrentIndex(0);
    }
    cmbTypes_Click();

    QCoreApplication::processEvents();
    SetNormalCursor();
}

void frmFiles::File1_Click()
{
    const QString path = JoinPath(File1->path(), File1->currentFileName());
    txtFile->setText(path);
    if (!FileExists(path))
        return;
    const QString type = GetExtension(path).toLower();
    if (type != QLatin1String("gif") && type != QLatin1String("jpg"))
        return;
    if (ledPreview->LoadFile(path) && ledPreview->ReadFileInfo(path)) {
        lblWidth->setText(QStringLiteral("Width :") + NumberText(ledPreview->FileWidth()));
        lblHeight->setText(QStringLiteral("Height :") + NumberText(ledPreview->FileHeight()));
        m_previewed = path;
    } else {
        // Not a picture after all, or not readable: nothing shown, no size; the status line says why.
        const QString why = ledPreview->LoadError();
        emptyPreview();
        if (!why.isEmpty())
            lblFile->setText(why);
    }
}

void frmFiles::emptyPreview()
{
    ledPreview->setShownBitmap(0);
    lblWidth->clear();
    lblHeight->clear();
    m_previewed.clear();
}

void frmFiles::File1_DblClick()
{
    txtFile->setText(JoinPath(File1->path(), File1->currentFileName()));
    cmdOptions_Click(0);
}

void frmFiles::File1_Delete()
{
    // Only the current file, whatever other rows are selected.
    const QString path = JoinPath(File1->path(), File1->currentFileName());
    G().gDialogResult = MsgBox(QStringLiteral("Are you sure you want to delete the file ") + path + QLatin1Char('?'),
                               Mb::YesNo + Mb::Exclamation, QStringLiteral("Delete File?"));
    if (G().gDialogResult != Mb::Yes)
        return;
    // Only a regular file is deleted; a link is never followed, so the file it names stays.
    if (!DeleteRegularFile(path)) {
        const int error = errno;
        const QFileInfo info(path);
        QString why;
        if (info.isSymLink())
            why = QStringLiteral("it is a symbolic link, and only regular files are deleted");
        else if (info.isDir())
            why = QStringLiteral("it is a folder, and only regular files are deleted");
        else if (!info.exists())
            why = QStringLiteral("there is no such file");
        else if (!info.isFile())
            why = QStringLiteral("it is not a regular file, and only regular files are deleted");
        else
            why = qt_error_string(error);
        ShowError(QStringLiteral("%1 was not deleted: %2.").arg(path, why));
    }
    // The lists and the preview show what is on disk now.
    if (!m_previewed.isEmpty() && !FileExists(m_previewed))
        emptyPreview();
    File1->refresh();
}

void frmFiles::cmbTypes_Click()
{
    const int index = cmbTypes->currentIndex();
    if (index < 0) {
        // A typed pattern, used as it is.
        File1->setPattern(cmbTypes->currentText());
        return;
    }
    const int kind = cmbTypes->itemData(index).toInt();
    const QString pattern = kind == 2 ? QStringLiteral("*.jpg") : QStringLiteral("*.gif");
    File1->setPattern(pattern);
    cmbTypes->setEditText(pattern);
}

bool frmFiles::cmbTypes_Arrow(bool down)
{
    const int current = cmbTypes->currentIndex();
    const int next = down ? int(PickSmaller(cmbTypes->count() - 1, current + 1))
                          : int(PickLarger(-1, current - 1));
    if (next == current)
        return true;
    if (next < 0) {
        // No entry: the box keeps its text.
        const QString text = cmbTypes->currentText();
        const QSignalBlocker block(cmbTypes);
        cmbTypes->setCurrentIndex(-1);
        cmbTypes->setEditText(text);
    } else {
        const QSignalBlocker block(cmbTypes);
        cmbTypes->setCurrentIndex(next);
    }
    cmbTypes_Click();
    return true;
}

void frmFiles::Drive1_Change()
{
    if (Dir1->setPath(Drive1->drive()))
        return;
    ShowError(QStringLiteral("Kinetra is unable to read from the specified drive. For floppy drives, check that a "
                             "disk is in the drive. For network drives, make sure the drive is available."));
    Drive1->setDriveQuietly(Dir1->path());
}

void frmFiles::Dir1_Change()
{
    File1->setPath(Dir1->path());
}

void frmFiles::txtFile_Enter()
{
    const QString text = txtFile->text();
    if (QDir::isAbsolutePath(text))
        Drive1->setDrive(text);   // a new drive moves the folder list to it
    Dir1->setPath(text);          // fails quietly when the text is not a folder
}

void frmFiles::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        addSelectedFiles();
        break;
    case 1:
        txtFile->clear();
        close();
        break;
    case 2:
        cmdOptions_Help(2);
        break;
    default:
        break;
    }
}

void frmFiles::cmdOptions_Help(int index)
{
    if (index < 0 || index >= cmdOptions.size())
        return;
    services().help->showHelp(G().gAppHelpFile, cmdOptions[index]->helpContextId());
}

void frmFiles::addSelectedFiles()
{
    if (!mainWindow())
        return;
    if (!hooks().saveFirstTest || !hooks().saveFirstTest())
        return;
    // Taken before the first add: adding lets pending events run, which may change the lists.
    const QString folder = Dir1->path();
    const QStringList names = File1->selectedFileNames();
    QStringList otherTypes;
    for (const QString& name : names) {
        if (!IsFrameFileType(name))
            otherTypes << name;
        callHook(hooks().AddFrameFile, JoinPath(folder, name));
        callHook(hooks().afterFileManagerAdd);
    }
    setFileManagerStatus(QStringLiteral("Ready to add files."));
    // Pictures of a type the applet does not take are left out, and the user is told which.
    if (!otherTypes.isEmpty())
        MsgBox(QStringLiteral("These files were not added, because a frame must be a GIF or JPEG picture whose "
                              "name ends in .gif or .jpg:\n\n") +
                   otherTypes.join(QLatin1Char('\n')),
               Mb::OkOnly + Mb::Exclamation);
}

bool frmFiles::eventFilter(QObject* watched, QEvent* event)
{
    const bool onTypes = watched == cmbTypes || watched == cmbTypes->lineEdit();
    if (event->type() == QEvent::KeyPress && (onTypes || watched == txtFile)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtFile) {
            if (enter) {
                txtFile_Enter();
                return true;
            }
            return false;
        }
        if (enter) {
            cmbTypes_Click();
            return true;
        }
        const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up))
            return cmbTypes_Arrow(key->key() == Qt::Key_Down);
        return false;
    }
    if (event->type() == QEvent::FocusIn && watched == txtFile)
        SelectAllOnFocus(txtFile);
    return QWidget::eventFilter(watched, event);
}

void frmFiles::closeEvent(QCloseEvent* event)
{
    if (QWidget* main = mainWindow()) {
        main->activateWindow();
        main->setFocus();
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------

frmFiles* fileManagerWindow()
{
    return g_window.data();
}

void showFileManager()
{
    if (!g_window) {
        g_window = new frmFiles(mainWindow());
        g_window->Form_Load();
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

void setFileManagerStatus(const QString& text)
{
    // While the window is closed nothing is kept: an add made elsewhere is over by the time the
    // window opens, which then shows that it is ready.
    if (!g_window)
        return;
    g_window->lblFile->setText(text);
    if (g_window->isVisible())
        g_window->lblFile->repaint();
}

void installFileManager()
{
    Hooks& h = hooks();
    h.openFileManager = showFileManager;
    h.setFileManagerStatus = setFileManagerStatus;
    h.mainWindow = []() -> QWidget* { return gMainForm(); };
    h.defaultFolder = []() -> QString {
        const frmMain* main = gMainForm();
        return main && !main->txtOptions.isEmpty() && main->txtOptions[0] ? main->txtOptions[0]->text() : QString();
    };
    // After each added file the start grid is laid out again for the frame the Effects tab shows,
    // with its clicks refused, so that no frame's start cell changes.
    h.afterFileManagerAdd = [] {
        frmMain* main = gMainForm();
        if (!main)
            return;
        const bool clicks = main->bStartPosClick;
        main->bStartPosClick = false;
        main->Setup_StartPos();
        main->bStartPosClick = clicks;
    };
}
