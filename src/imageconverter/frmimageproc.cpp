/*
 * The Image Processing window shows a picture beside its GIF and JPEG forms, with an information
 * frame under each view. It is a single window kept in g_window: showImageConverter builds and
 * places it once and then only shows it again. Opening a picture decodes it in a hidden probe
 * view, hands the result to ledOpen, fills the original's frame and runs the 100% quality choice.
 * Scrolling any view moves the other two to the same place. The frames' "Tag" properties hold the
 * GIF working file, the JPEG working file and the picture path, and closing deletes the first two.
 */
#include "frmimageproc.h"
#include "frmimageproc_p.h"

#include "foundation/button3d.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "imageconverter/workingfiles.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>

namespace {

// QPointer turns null once the window is deleted (it deletes itself on close), so the next
// showImageConverter builds a fresh one.
QPointer<frmImageProc> g_window;

// The hook's owner wins; without the hook the main form is used.
QWidget* ownerWindow()
{
    if (hooks().mainWindow)
        return hooks().mainWindow();
    return gMainForm();
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);    // file names are shown as they are
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}

// Why a picture cannot be opened, as the imaging view that tried found it: the system's reason when
// the file could not be opened or read, the size when it is larger than the program opens;
// otherwise it could not be decoded.
QString unreadablePictureText(const QString& path, const QString& found)
{
    // A reason reported by the view is shown as it stands; only an empty one gets the generic
    // text.
    if (!found.isEmpty())
        return found;
    return QStringLiteral("Kinetra cannot read the picture ") + path
           + QStringLiteral(". It may be damaged or of a kind Kinetra does not know.");
}

QString defaultFolder()
{
    if (hooks().defaultFolder)
        return hooks().defaultFolder();
    const frmMain* main = gMainForm();
    // Empty when there is no main form, it has no option fields, or the first field is null.
    return main && !main->txtOptions.isEmpty() && main->txtOptions[0] ? main->txtOptions[0]->text() : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------

frmImageProc::frmImageProc(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmImageProc"));
    setWindowTitle(QStringLiteral("Image Processing"));
    // A close deletes the window, but the Close button only hides it, so the object and its
    // working-file tags stay.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(760, 432);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(eyeDropperPicture(32)));

    // Titles and views across the top.
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(9.75);
    const QStringList titles{QStringLiteral("Original Image"), QStringLiteral("GIF Compressed"),
                             QStringLiteral("JPEG Compressed")};
    const char* titleNames[] = {"Label4", "Label2", "Label3"};
    const char* viewNames[] = {"ledOpen", "ldGif", "ldjpeg"};
    QLabel* titleLabels[3];
    ImageView* views[3];
    for (int i = 0; i < 3; ++i) {
        // Columns are 200 pixels apart: x is 8, 208 and 408 for the original, GIF and JPEG.
        const int x = 8 + i * 200;
        titleLabels[i] = makeLabel(this, QLatin1String(titleNames[i]), titles[i], QRect(x, 8, 192, 22));
        titleLabels[i]->setAlignment(Qt::AlignCenter);
        titleLabels[i]->setFrameShape(QFrame::Box);
        titleLabels[i]->setFont(titleFont);
        views[i] = new ImageView(this);
        views[i]->setObjectName(QLatin1String(viewNames[i]));
        views[i]->setGeometry(x, 32, 192, 192);
        views[i]->setBackColor(QColor(0xC0, 0xC0, 0xC0));
    }
    Label4 = titleLabels[0];
    Label2 = titleLabels[1];
    Label3 = titleLabels[2];
    ledOpen = views[0];
    ldGif = views[1];
    ldjpeg = views[2];

    // Information frames under the views: the original's under ledOpen, the GIF's under ldGif,
    // the JPEG's under ldjpeg.
    const QStringList frameTitles{QStringLiteral("GIF Image Information"), QStringLiteral("JPEG Image Information"),
                                  QStringLiteral("Original Image Information")};
    // Index 0 is the GIF frame, 1 the JPEG frame and 2 the original's; setTags, fraInfoTag and the
    // label lists follow the same order.
    const int frameX[] = {208, 408, 8};
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(frameTitles[i], this);
        frame->setObjectName(QStringLiteral("fraInfo_%1").arg(i));
        frame->setGeometry(frameX[i], 232, 192, 104);
        fraInfo << frame;
        lblBitsPerPixel << makeLabel(frame, QStringLiteral("lblBitsPerPixel_%1").arg(i), QStringLiteral("bitsperpixel"),
                                     QRect(10, 22, 172, 16));
        lbldisksize << makeLabel(frame, QStringLiteral("lbldisksize_%1").arg(i), QStringLiteral("disksize"),
                                 QRect(10, 40, 172, 16));
    }
    // Only the original's frame has width and height lines.
    lblWidth = makeLabel(fraInfo[2], QStringLiteral("lblWidth"), QStringLiteral("width"), QRect(10, 58, 172, 16));
    lblHeight = makeLabel(fraInfo[2], QStringLiteral("lblHeight"), QStringLiteral("height"), QRect(10, 76, 172, 16));

    // Quality options and buttons in a column at the right.
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Compression Factor"), QRect(616, 8, 136, 22));
    Label1->setAlignment(Qt::AlignCenter);
    // Button ids 0 to 4 match the rbJpeg indices and are what rbJpeg_Click receives.
    m_qualityGroup = new QButtonGroup(this);
    const QStringList qualities{QStringLiteral("100%"), QStringLiteral("80%"), QStringLiteral("70%"),
                                QStringLiteral("60%"), QStringLiteral("50%")};
    for (int i = 0; i < qualities.size(); ++i) {
        auto* option = new QRadioButton(qualities[i], this);
        option->setObjectName(QStringLiteral("rbJpeg_%1").arg(i));
        option->setGeometry(648, 34 + i * 22, 100, 20);
        m_qualityGroup->addButton(option, i);
        rbJpeg << option;
    }
    // Checked before the group is connected, so no quality choice runs while the window is built.
    rbJpeg[0]->setChecked(true);

    cmdOpenimg = new Button3D(QStringLiteral("&Open File"), this);
    cmdOpenimg->setObjectName(QStringLiteral("cmdOpenimg"));
    cmdOpenimg->setGeometry(616, 160, 136, 30);
    const QStringList saveCaptions{QStringLiteral("Save &Jpeg"), QStringLiteral("Save &Gif")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new Button3D(saveCaptions[i], this);
        button->setObjectName(QStringLiteral("btnsave_%1").arg(i));
        button->setGeometry(616, 198 + i * 38, 136, 30);
        btnsave << button;
    }
    btnClose = new Button3D(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(616, 274, 136, 30);

    // The "Transparent GIF" frame along the bottom.
    frmTransparent = new QGroupBox(QStringLiteral("Transparent GIF"), this);
    frmTransparent->setObjectName(QStringLiteral("frmTransparent"));
    frmTransparent->setGeometry(8, 344, 592, 80);
    Label5 = makeLabel(frmTransparent, QStringLiteral("Label5"), QStringLiteral("Transparent Colour"),
                       QRect(12, 34, 120, 16));
    Frame1 = new QFrame(frmTransparent);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setGeometry(136, 24, 60, 40);
    shpTransColour = new ColourSwatch(Frame1);
    shpTransColour->setObjectName(QStringLiteral("shpTransColour"));
    shpTransColour->setGeometry(4, 4, 52, 32);
    imgEyeDropper = new ImageControl(frmTransparent);
    imgEyeDropper->setObjectName(QStringLiteral("imgEyeDropper"));
    imgEyeDropper->setGeometry(212, 24, 40, 40);
    imgEyeDropper->setPixmap(eyeDropperPicture(32));
    chkTransparent = new QCheckBox(QStringLiteral("Make Transparent"), frmTransparent);
    chkTransparent->setObjectName(QStringLiteral("chkTransparent"));
    chkTransparent->setGeometry(280, 32, 200, 22);

    // The path of the picture to load lies outside the visible area.
    lblFile = makeLabel(this, QStringLiteral("lblFile"), QString(), QRect(-2000, -2000, 100, 16));

    // The hidden view that decodes a picture before any view shows it.
    m_probe = new ImageView(this);
    m_probe->setObjectName(QStringLiteral("probe"));
    m_probe->hide();

    connect(cmdOpenimg, &QPushButton::clicked, this, [this] { cmdOpenimg_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(btnsave[i], &QPushButton::clicked, this, [this, i] { btnsave_Click(i); });
    // idToggled fires for the button turned off as well; only the one turned on runs the choice.
    connect(m_qualityGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            rbJpeg_Click(id);
    });
    connect(ldGif, &ImageView::Change, this, [this] { ShowImageInfo(QStringLiteral("gif")); });
    connect(ldjpeg, &ImageView::Change, this, [this] {
        // The JPEG view's change is not reported while gSuppressChange is set; the GIF view's
        // always is.
        if (!G().gSuppressChange)
            ShowImageInfo(QStringLiteral("jpeg"));
    });
    connect(ledOpen, &ImageView::Scroll, this, [this] { ledOpen_Scroll(); });
    connect(ldGif, &ImageView::Scroll, this, [this] { ldGif_Scroll(); });
    connect(ldjpeg, &ImageView::Scroll, this, [this] { ldjpeg_Scroll(); });
    connect(ldjpeg, &ImageView::MouseDown, this, &frmImageProc::ldjpeg_MouseDown);
    connect(ldGif, &ImageView::MouseUp, this, &frmImageProc::ldGif_MouseUp);
    connect(imgEyeDropper, &ImageControl::clicked, this, [this] { imgEyeDropper_Click(); });
    connect(chkTransparent, &QCheckBox::toggled, this, [this] { chkTransparent_Click(); });
}

frmImageProc::~frmImageProc() = default;

void frmImageProc::Form_Load()
{
    // Centred on the main window, which owns it, but moved as little as needed to lie inside the
    // available area of the owner's screen, so that no control is cut off.
    QWidget* owner = ownerWindow();
    // Without an owner the window keeps the place it was given.
    if (!owner)
        return;
    const QRect o = owner->geometry();
    // Centred on the owner: with the owner 1000 by 800 at (100, 50), the 760 by 432 window goes to
    // (220, 234).
    QPoint at(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
    QScreen* screen = QGuiApplication::screenAt(o.center());
    if (!screen)
        screen = owner->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // move() places the frame; its size is the window's with the borders the window manager
        // gives the owner.
        const QRect f = owner->frameGeometry();
        // Owner frame 1016 by 839 around a 1000 by 800 window gives an outer size of 776 by 471.
        const QSize outer(width() + f.width() - o.width(), height() + f.height() - o.height());
        // QRect's right and bottom are inclusive, hence the +1. When the window is wider or taller
        // than the area, qMax keeps its left or top edge inside.
        at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - outer.width())));
        at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - outer.height())));
    }
    move(at);
}

QString frmImageProc::fraInfoTag(int index) const
{
    // An index outside the three frames reads as the empty text.
    if (index < 0 || index >= fraInfo.size())
        return QString();
    return fraInfo[index]->property("Tag").toString();
}

void frmImageProc::setTags(const QString& gifFile, const QString& jpegFile, const QString& picture)
{
    fraInfo[0]->setProperty("Tag", gifFile);
    fraInfo[1]->setProperty("Tag", jpegFile);
    fraInfo[2]->setProperty("Tag", picture);
}

int frmImageProc::qualityFactor(const QString& caption)
{
    // The number before "%" sets the factor: "100%" gives 257 - 255 = 2, "80%" gives 257 - 204 =
    // 53, "50%" gives 257 - 127.5 = 129 after truncation. A caption with no number gives 0.
    const qsizetype percent = caption.indexOf(QLatin1Char('%'));
    bool ok = false;
    const double number = caption.left(percent < 0 ? caption.size() : percent).trimmed().toDouble(&ok);
    if (!ok)
        return 0;
    return int(257.0 - 2.55 * number);
}

// ---- Open -------------------------------------------------------------------------------------

void frmImageProc::cmdOpenimg_Click()
{
    cmdlgPic.DialogTitle = kProduct + QStringLiteral(" - Open Picture ");
    cmdlgPic.Filter = QStringLiteral(
        "BMP (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|JIF (*.jif)|*.jif|PNG (*.png)|*.png|"
        "PCX (*.pcx)|*.pcx|TIF (*.tif)|*.tif|LZW (*.lzw)|*.lzw|WMF (*.wmf)|*.wmf|All Files (*.*)|*.*");
    cmdlgPic.InitDir = defaultFolder();
    cmdlgPic.FilterIndex = 0;
    cmdlgPic.Flags = 34820;
    const QString before = cmdlgPic.FileName;
    // Each open starts with both one-time reports not yet given.
    m_writeReported = false;
    m_jpegLimitReported = false;
    m_inOpen = true;
    // The guard lowers m_inOpen on every return below, the early one included.
    const auto openEnds = qScopeGuard([this] { m_inOpen = false; });
    // A cancel keeps the name chosen before, which is then opened again.
    cmdlgPic.ShowOpen();
    const QString path = cmdlgPic.FileName;

    // A picture that cannot be read changes nothing.
    SetBusyCursor();
    // m_busy stays above zero while the picture decodes, so closeEvent refuses to close meanwhile.
    ++m_busy;
    const int handle = decodePicture(path);
    --m_busy;
    SetNormalCursor();
    // A handle of 0 means the decode failed: the earlier file name comes back, and an empty path
    // (nothing chosen) shows no box.
    if (!handle) {
        cmdlgPic.FileName = before;
        if (!path.isEmpty())
            ShowError(unreadablePictureText(path, m_probe->LoadError()));
        return;
    }
    ledOpen->setShownBitmap(handle);
    // The probe lets go of the bitmap once ledOpen shows it.
    m_probe->setShownBitmap(0);
    m_openedPath = path;

    // A new path loads; its JPEG at 100% follows in step 5 below, after the GIF: made side by
    // side, the two encoders' copies of a large picture would stand in memory together.
    m_opening = true;
    setFileLabel(path);
    m_opening = false;

    // The labels change only when the picture's file information can be read; otherwise they keep
    // their earlier text.
    if (ledOpen->ReadFileInfo(fraInfoTag(2))) {
        lblBitsPerPixel[2]->setText(QStringLiteral("Bits Per Pixel :") + NumberText(ledOpen->FileBitsPerPixel()));
        lbldisksize[2]->setText(QStringLiteral("Bytes :") + NumberText(ledOpen->FileSizeBytes()));
    }
    // Called directly because the 100% option may already be checked, and then no toggle signal
    // would come.
    rbJpeg_Click(0);
}

// ---- Scroll lock ------------------------------------------------------------------------------

void frmImageProc::placeFollower(ImageView* follower, double left, double top)
{
    // The follower keeps its own display size and takes only the leader's origin, in both of its
    // display rectangles.
    const double width = follower->DisplayWidth();
    const double height = follower->DisplayHeight();
    follower->SetDisplayRect(left, top, width, height);
    follower->SetDisplayRect2(left, top, width, height);
    follower->Repaint();
}

void frmImageProc::ldGif_Scroll()
{
    // The JPEG view is placed first, so the original then follows the JPEG view's second
    // rectangle, which now holds the GIF's position.
    placeFollower(ldjpeg, ldGif->DisplayLeft(), ldGif->DisplayTop());
    placeFollower(ledOpen, ldjpeg->DisplayLeft2(), ldjpeg->DisplayTop2());
}

void frmImageProc::ldjpeg_Scroll()
{
    placeFollower(ldGif, ldjpeg->DisplayLeft2(), ldjpeg->DisplayTop2());
    placeFollower(ledOpen, ldjpeg->DisplayLeft2(), ldjpeg->DisplayTop2());
}

void frmImageProc::ledOpen_Scroll()
{
    placeFollower(ldjpeg, ledOpen->DisplayLeft(), ledOpen->DisplayTop());
    placeFollower(ldGif, ledOpen->DisplayLeft2(), ledOpen->DisplayTop2());
}

// ---- The JPEG view's secret -------------------------------------------------------------------

void frmImageProc::ldjpeg_MouseDown(int button, int shift, int, int)
{
    // Only this button and shift combination shows the box; the position arguments are not used.
    if (button == 2 && (shift & 1))
        MsgBox(QStringLiteral("Godsdammit ! I missed an episode of Babylon 5 to code this ! :("),
               Mb::OkOnly + Mb::Information, QStringLiteral("Waaaaaaaaah !"));
}

// ---- Close and unload -------------------------------------------------------------------------

void frmImageProc::btnClose_Click()
{
    // Only the GIF and JPEG working files are deleted; the opened picture stays.
    DeleteRegularFile(fraInfoTag(0));
    DeleteRegularFile(fraInfoTag(1));
    hide();
}

void frmImageProc::closeEvent(QCloseEvent* event)
{
    // A conversion runs to its end before the window goes.
    if (m_busy > 0) {
        // The window stays open; the user has to close it again once the work ends.
        event->ignore();
        return;
    }
    event->accept();
}

QString GifWorkingFile()
{
    return WorkingFile(QStringLiteral(".gif"));
}

QString JpegWorkingFile()
{
    return WorkingFile(QStringLiteral(".jpg"));
}

void showImageConverter()
{
    // The window is placed only when it is built; later calls keep wherever the user left it.
    if (!g_window) {
        g_window = new frmImageProc(ownerWindow());
        g_window->Form_Load();
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

frmImageProc* imageConverterWindow()
{
    return g_window;
}

void installImageConverter()
{
    // The hook is set before the cleanup, so the converter can be opened from then on.
    hooks().openImageConverter = showImageConverter;
    // What instances that are gone left behind goes now; this one's goes with it, however it ends.
    RemoveLeftoverWorkingFiles();
    EndOnTerminationSignals();
}
