#include "frmimageproc.h"
#include "foundation/filewrite.h"

#include "foundation/button3d.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "imageconverter/gifblocks.h"
#include "imageconverter/giftransparency.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QMutex>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>

#include <cstring>


namespace {

const QString kProduct = QStringLiteral("Kinetra");

QPointer<frmImageProc> g_window;

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists())
        return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

// Copies source over target through a temporary file, so that a failed copy leaves an existing
// target as it was. A target that is the source itself is left alone (it already holds the copy).
// On failure, error holds the reason.
bool copyPicture(const QString& source, const QString& target, QString* error)
{
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        *error = source.isEmpty() ? QStringLiteral("no picture has been converted")
                                  : QStringLiteral("the converted picture ") + source + QStringLiteral(" is not there");
        return false;
    }
    if (sameFile(source, target))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (bytes.size() != in.size()) {
        *error = in.errorString();
        return false;
    }
    return WriteFileWhole(target, bytes, error);
}

// The working files this process has named; they are removed when the program ends.
QMutex workingFilesMutex;
QStringList& workingFiles()
{
    static QStringList files;
    return files;
}

void removeWorkingFiles()
{
    QMutexLocker lock(&workingFilesMutex);
    for (const QString& path : workingFiles())
        DeleteRegularFile(path);
}

QString workingFile(const QString& name)
{
    const QString path = JoinPath(ProgramFolder(), name);
    QMutexLocker lock(&workingFilesMutex);
    if (workingFiles().isEmpty())
        qAddPostRoutine(removeWorkingFiles);
    if (!workingFiles().contains(path))
        workingFiles() << path;
    return path;
}

QString workingStem()
{
    return QStringLiteral("kxtmppic") + QString::number(QCoreApplication::applicationPid());
}

// A colour of 3 bytes (red, green, blue) as the windows keep colours: red in the lowest byte.
int colourValue(const QByteArray& rgb)
{
    return quint8(rgb[0]) | (quint8(rgb[1]) << 8) | (quint8(rgb[2]) << 16);
}

// Why a picture cannot be opened, as the imaging view that tried found it: the system's reason when
// the file could not be opened or read, the size when it is larger than the program opens;
// otherwise it could not be decoded.
QString unreadablePictureText(const QString& path, const QString& found)
{
    if (!found.isEmpty())
        return found;
    return QStringLiteral("Kinetra cannot read the picture ") + path
           + QStringLiteral(". It may be damaged or of a kind Kinetra does not know.");
}

bool beginsWithGif(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(3) == "GIF";
}

QWidget* ownerWindow()
{
    if (hooks().mainWindow)
        return hooks().mainWindow();
    return gMainForm();
}

QString defaultFolder()
{
    if (hooks().defaultFolder)
        return hooks().defaultFolder();
    const frmMain* main = gMainForm();
    return main && !main->txtOptions.isEmpty() && main->txtOptions[0] ? main->txtOptions[0]->text() : QString();
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);    // file names are shown as they are
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}

// The eye-dropper: a glass pipette with a rubber bulb, drawn diagonally, its tip at the bottom
// left (the pointer's hot spot).
QPixmap eyeDropperPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    p.scale(s, s);
    p.translate(16, 16);
    p.rotate(45);
    // Bulb.
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(170, 30, 30));
    p.drawRoundedRect(QRectF(-3.5, -17, 7, 9), 3, 3);
    // Collar.
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(-4.5, -8.5, 9, 3));
    // Glass tube.
    p.setBrush(QColor(225, 240, 250));
    QPainterPath tube;
    tube.moveTo(-2.5, -5.5);
    tube.lineTo(2.5, -5.5);
    tube.lineTo(2.5, 9);
    tube.lineTo(0.6, 15.5);
    tube.lineTo(-0.6, 15.5);
    tube.lineTo(-2.5, 9);
    tube.closeSubpath();
    p.drawPath(tube);
    // A drop of colour in the tube.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 200));
    p.drawRect(QRectF(-1.6, 4, 3.2, 5));
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ColourSwatch::ColourSwatch(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void ColourSwatch::setFillColor(int colour)
{
    m_colour = colour & 0xFFFFFF;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(m_colour & 0xFF, (m_colour >> 8) & 0xFF, (m_colour >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------------------

frmImageProc::frmImageProc(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmImageProc"));
    setWindowTitle(QStringLiteral("Image Processing"));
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
    lblWidth = makeLabel(fraInfo[2], QStringLiteral("lblWidth"), QStringLiteral("width"), QRect(10, 58, 172, 16));
    lblHeight = makeLabel(fraInfo[2], QStringLiteral("lblHeight"), QStringLiteral("height"), QRect(10, 76, 172, 16));

    // Quality options and buttons in a column at the right.
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Compression Factor"), QRect(616, 8, 136, 22));
    Label1->setAlignment(Qt::AlignCenter);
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
    m_encoder = new ImageView(this);
    m_encoder->setObjectName(QStringLiteral("encoder"));
    m_encoder->hide();

    connect(cmdOpenimg, &QPushButton::clicked, this, [this] { cmdOpenimg_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(btnsave[i], &QPushButton::clicked, this, [this, i] { btnsave_Click(i); });
    connect(m_qualityGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            rbJpeg_Click(id);
    });
    connect(ldGif, &ImageView::Change, this, [this] { ShowImageInfo(QStringLiteral("gif")); });
    connect(ldjpeg, &ImageView::Change, this, [this] {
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

frmImageProc::~frmImageProc()
{
    dropJpegAhead();
}

void frmImageProc::Form_Load()
{
    // Centred on the main window, which owns it.
    if (QWidget* owner = ownerWindow()) {
        const QRect o = owner->geometry();
        move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
    }
}

QString frmImageProc::fraInfoTag(int index) const
{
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
    m_writeReported = false;
    m_inOpen = true;
    const auto openEnds = qScopeGuard([this] { m_inOpen = false; });
    // A cancel keeps the name chosen before, which is then opened again.
    cmdlgPic.ShowOpen();
    const QString path = cmdlgPic.FileName;

    // A picture that cannot be read changes nothing.
    SetBusyCursor();
    ++m_busy;
    const int handle = decodePicture(path);
    --m_busy;
    SetNormalCursor();
    if (!handle) {
        cmdlgPic.FileName = before;
        if (!path.isEmpty())
            ShowError(unreadablePictureText(path, m_probe->LoadError()));
        return;
    }
    ledOpen->setShownBitmap(handle);
    m_probe->setShownBitmap(0);
    m_openedPath = path;

    // A new path loads; its JPEG at 100% is made meanwhile for step 5 below.
    if (lblFile->text() != path)
        startJpegAhead(handle, qualityFactor(rbJpeg[0]->text()));
    m_opening = true;
    setFileLabel(path);
    m_opening = false;

    if (ledOpen->ReadFileInfo(fraInfoTag(2))) {
        lblBitsPerPixel[2]->setText(QStringLiteral("Bits Per Pixel :") + NumberText(ledOpen->FileBitsPerPixel()));
        lbldisksize[2]->setText(QStringLiteral("Bytes :") + NumberText(ledOpen->FileSizeBytes()));
    }
    rbJpeg_Click(0);
    dropJpegAhead();
}

void frmImageProc::setFileLabel(const QString& text)
{
    if (lblFile->text() == text)
        return;
    const QString before = lblFile->text();
    lblFile->setText(text);
    lblFile_Change();
    if (m_loadFailed)
        lblFile->setText(before);
}

void frmImageProc::lblFile_Change()
{
    m_loadFailed = false;
    const QString text = lblFile->text();
    if (!text.startsWith(QLatin1Char('/')) && !m_resolving) {
        // A path without its folder is taken as relative to the project's folder, once.
        QString reference = text;
        const QString project = hooks().projectPath ? hooks().projectPath() : QString();
        const QString resolved = ResolveRelativePath(project, reference);
        m_resolving = true;
        setFileLabel(resolved);
        m_resolving = false;
        return;
    }
    ldGif->setLoadingSwitch(true);
    ldjpeg->setLoadingSwitch(true);
    m_loadFailed = !LoadProcImage();
    ldGif->setLoadingSwitch(false);
    ldjpeg->setLoadingSwitch(false);
}

int frmImageProc::decodePicture(const QString& path)
{
    if (path.isEmpty() || !m_probe->LoadFile(path))
        return 0;
    return m_probe->ShownBitmap();
}

bool frmImageProc::saveView(ImageView* view, const QString& path, int format, int bits, int quality, QImage* written,
                            int keyColour)
{
    if (view->ShownBitmap() == 0)
        return false;
    return savePicture(view->picture(), path, format, bits, quality, written, keyColour);
}

bool frmImageProc::savePicture(QImage picture, const QString& path, int format, int bits, int quality, QImage* written,
                               int keyColour, bool workingFile)
{
    if (path.isEmpty() || picture.isNull())
        return false;
    QString error;
    // The encoder runs on a worker thread; the window goes on painting, and user input waits
    // until the file is written. The worker holds its own copy of the picture, whatever the view
    // shows meanwhile; the encoder lets it go once it has made its own.
    bool ok = false;
    QThread* worker = QThread::create([&] {
        ok = ImageView::SavePicture(std::move(picture), path, format, bits, quality, written, keyColour, &error);
    });
    worker->start();
    waitForWorker(worker);
    delete worker;
    if (!ok)
        m_writeError = error;
    // A working file that could not be written is not left behind with an older picture.
    if (!ok && workingFile)
        DeleteRegularFile(path);
    return ok;
}

void frmImageProc::waitForWorker(QThread* worker)
{
    ++m_busy;
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    --m_busy;
}

void frmImageProc::startJpegAhead(int handle, int factor)
{
    dropJpegAhead();
    if (!handle || !m_encoder->setShownBitmap(handle))
        return;
    m_aheadHandle = handle;
    m_aheadFactor = factor;
    m_aheadFile = workingFile(workingStem() + QStringLiteral(".jpg.part"));
    m_aheadOk = false;
    const QString file = m_aheadFile;
    const QImage picture = m_encoder->picture();
    m_aheadWorker = QThread::create([this, picture, file, factor] {
        m_aheadOk = ImageView::SavePicture(picture, file, 10, 24, factor);
    });
    // The file is decoded for the view only when it is taken: decoded earlier, its picture would
    // stand in memory beside the GIF encoder's.
    m_aheadWorker->start();
}

bool frmImageProc::takeJpegAhead(int handle, int factor, const QString& jpegFile)
{
    if (!m_aheadWorker || handle != m_aheadHandle || factor != m_aheadFactor || jpegFile.isEmpty()) {
        dropJpegAhead();
        return false;
    }
    waitForWorker(m_aheadWorker);
    const bool ok = m_aheadOk && ::rename(QFile::encodeName(m_aheadFile).constData(),
                                          QFile::encodeName(jpegFile).constData()) == 0;
    dropJpegAhead();
    return ok;
}

void frmImageProc::dropJpegAhead()
{
    if (m_aheadWorker) {
        m_aheadWorker->wait();
        delete m_aheadWorker;
        m_aheadWorker = nullptr;
    }
    if (!m_aheadFile.isEmpty())
        DeleteRegularFile(m_aheadFile);
    m_aheadFile.clear();
    m_aheadHandle = 0;
    m_encoder->setShownBitmap(0);
}

bool frmImageProc::LoadProcImage()
{
    SetBusyCursor();
    ++m_busy;
    const QString picture = lblFile->text();
    const QString kind = GetExtension(picture).toLower();
    const QString gifFile = GifWorkingFile();
    const QString jpegFile = JpegWorkingFile();

    // The picture is decoded before anything changes: one that cannot be read stops the load here.
    ImageView* first = kind == QLatin1String("jpg") ? ldjpeg : ldGif;
    int handle = 0;
    if (picture == m_openedPath && ledOpen->ShownBitmap() != 0)
        handle = ledOpen->ShownBitmap();
    else
        handle = decodePicture(picture);
    if (!handle) {
        --m_busy;
        SetNormalCursor();
        return false;
    }
    m_gifWritten = QImage();

    if (kind == QLatin1String("gif")) {
        setTags(gifFile, jpegFile, cmdlgPic.FileName);
        first->setShownBitmap(handle);
        m_probe->setShownBitmap(0);
        ldGif->Repaint();
        // A transparent colour of the picture stays its colour in the GIF working file when no
        // opaque pixel has it.
        QByteArray pictureTable;
        const QByteArray own = ReadGifTransparentColour(picture, pictureTable);
        QImage written;
        const bool gifOk = saveView(ldGif, gifFile, 2, 8, 1, &written, own.size() >= 3 ? colourValue(own) : -1);
        ldjpeg->setShownBitmap(handle);
        m_gifWritten = QImage();
        if (gifOk) {
            // The GIF view shows what the GIF working file holds.
            ldGif->LoadWritten(written, gifFile);
            written = QImage();
            m_gifWritten = ldGif->picture();
        } else {
            reportWorkingFileFailure();
        }
        selectQuality0();
        ShowImageInfo(QStringLiteral("gif"));
        // The colour table is the working file's (that is the file saved and patched), and so is
        // the transparent colour when the picture's see-through pixels have their own entry there.
        QByteArray colour = gifOk ? ReadGifTransparentColour(gifFile, sTableData) : QByteArray();
        if (!gifOk)
            sTableData = pictureTable;
        if (colour.size() < 3)
            colour = own;
        m_swatchFromPicture = own.size() >= 3 && colour.size() >= 3;
        if (m_swatchFromPicture) {
            shpTransColour->setFillColor(colourValue(colour));
            shpTransColour->setVisible(true);
            shpTransColour->raise();
            chkTransparent->setChecked(true);
        }
    } else if (kind == QLatin1String("jpg")) {
        setTags(gifFile, jpegFile, cmdlgPic.FileName);
        first->setShownBitmap(handle);
        m_probe->setShownBitmap(0);
        ldjpeg->Repaint();
        const bool factor15Written = saveView(ldjpeg, jpegFile, 10, 24, 15);
        if (factor15Written)
            ldjpeg->LoadFile(jpegFile);
        else
            reportWorkingFileFailure();
        // The GIF is made from the factor-15 JPEG, not from the opened picture. The encoder takes
        // that picture over, and the JPEG view shows the opened picture again, which the quality
        // handling starts from: the factor-15 picture is freed as soon as the encoder has its copy.
        QImage factor15 = ldjpeg->picture();
        ldjpeg->setShownBitmap(handle);
        QImage gifPicture;
        m_gifWritten = QImage();
        m_swatchFromPicture = false;
        if (savePicture(std::move(factor15), gifFile, 2, 8, 1, &gifPicture)) {
            // The view shows the GIF as written, without reading the file back.
            ldGif->LoadWritten(gifPicture, gifFile);
            gifPicture = QImage();
            m_gifWritten = ldGif->picture();
            ldGif->Repaint();
        } else {
            reportWorkingFileFailure();
        }
        // Outside an Open (whose quality handling follows at once) the JPEG view shows the
        // factor-15 JPEG.
        if (!m_opening && factor15Written)
            ldjpeg->LoadFile(jpegFile);
        ReadGifTransparentColour(gifFile, sTableData);
    } else {
        first->setShownBitmap(handle);
        m_probe->setShownBitmap(0);
        setTags(gifFile, jpegFile, cmdlgPic.FileName);
        QImage written;
        const bool gifOk = saveView(ldGif, gifFile, 2, 8, 1, &written);
        ShowImageInfo(QStringLiteral("gif"));
        ldjpeg->setShownBitmap(handle);
        m_gifWritten = QImage();
        m_swatchFromPicture = false;
        if (gifOk) {
            // The GIF view shows what the GIF working file holds.
            ldGif->LoadWritten(written, gifFile);
            written = QImage();
            m_gifWritten = ldGif->picture();
        } else {
            reportWorkingFileFailure();
        }
        selectQuality0();
        ReadGifTransparentColour(gifFile, sTableData);
    }
    showGifAsSaved();
    --m_busy;
    SetNormalCursor();
    return true;
}

void frmImageProc::selectQuality0()
{
    // Selecting the option runs its quality handling when the selection changes.
    rbJpeg[0]->setChecked(true);
}

void frmImageProc::ShowImageInfo(const QString& sWhich)
{
    const bool gif = sWhich == QLatin1String("gif");
    ImageView* view = gif ? ldGif : ldjpeg;
    const int index = gif ? 0 : 1;
    if (!view->ReadFileInfo(fraInfoTag(index)))
        return;
    lblWidth->setText(QStringLiteral("Width :") + NumberText(view->FileWidth()));
    lblHeight->setText(QStringLiteral("Height :") + NumberText(view->FileHeight()));
    lblBitsPerPixel[index]->setText(QStringLiteral("Bits Per Pixel :") + NumberText(view->FileBitsPerPixel()));
    lbldisksize[index]->setText(QStringLiteral("Bytes :") + NumberText(view->FileSizeBytes()));
}

// ---- Quality ----------------------------------------------------------------------------------

void frmImageProc::rbJpeg_Click(int index)
{
    if (index < 0 || index >= rbJpeg.size())
        return;
    // Every quality starts again from the opened picture.
    ldjpeg->setShownBitmap(ledOpen->ShownBitmap());
    SetBusyCursor();
    ++m_busy;
    const int factor = qualityFactor(rbJpeg[index]->text());
    const QString jpegFile = fraInfoTag(1);
    if (!m_inOpen)
        m_writeReported = false;
    if (takeJpegAhead(ldjpeg->ShownBitmap(), factor, jpegFile)) {
        ldjpeg->LoadFile(jpegFile);             // the file made ahead
    } else if (saveView(ldjpeg, jpegFile, 10, 24, factor)) {
        ldjpeg->LoadFile(jpegFile);
    } else if (!jpegFile.isEmpty() && ldjpeg->ShownBitmap() != 0) {
        reportWorkingFileFailure();
    }
    ShowImageInfo(QStringLiteral("jpg"));
    --m_busy;
    SetNormalCursor();
    // The JPEG view shows the same part of its picture as the GIF view.
    placeFollower(ldjpeg, ldGif->DisplayLeft(), ldGif->DisplayTop());
}

// ---- Scroll lock ------------------------------------------------------------------------------

void frmImageProc::placeFollower(ImageView* follower, double left, double top)
{
    const double width = follower->DisplayWidth();
    const double height = follower->DisplayHeight();
    follower->SetDisplayRect(left, top, width, height);
    follower->SetDisplayRect2(left, top, width, height);
    follower->Repaint();
}

void frmImageProc::ldGif_Scroll()
{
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
    if (button == 2 && (shift & 1))
        MsgBox(QStringLiteral("Godsdammit ! I missed an episode of Babylon 5 to code this ! :("),
               Mb::OkOnly + Mb::Information, QStringLiteral("Waaaaaaaaah !"));
}

// ---- Close and unload -------------------------------------------------------------------------

void frmImageProc::btnClose_Click()
{
    DeleteRegularFile(fraInfoTag(0));
    DeleteRegularFile(fraInfoTag(1));
    hide();
}

void frmImageProc::closeEvent(QCloseEvent* event)
{
    // A conversion runs to its end before the window goes.
    if (m_busy > 0) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Transparent colour -----------------------------------------------------------------------

void frmImageProc::imgEyeDropper_Click()
{
    if (cmdlgPic.FileName.isEmpty())
        return;
    gEyeDropperArmed = true;
    setCursor(QCursor(eyeDropperPicture(32), 3, 28));
}

void frmImageProc::ldGif_MouseUp(int, int, int x, int y)
{
    if (!gEyeDropperArmed)
        return;
    // The colour under the pointer; where the view shows no picture, its background. Outside the
    // view there is none, and picking stays armed.
    int colour = ldGif->GetPixel(x, y);
    if (colour < 0)
        return;
    // On the picture, the colour is the pixel the GIF view holds there: the GIF working file's
    // picture as written, so a see-through pixel gives its own table entry's colour.
    QPoint at;
    if (ldGif->PicturePosition(x, y, &at)) {
        const QRgb pixel = ldGif->picture().pixel(at);
        colour = qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
    }
    shpTransColour->setFillColor(colour);
    m_swatchFromPicture = false;
    unsetCursor();
    chkTransparent->setChecked(true);
    gEyeDropperArmed = false;
    showGifAsSaved();
}

void frmImageProc::chkTransparent_Click()
{
    if (cmdlgPic.FileName.isEmpty()) {
        chkTransparent->setChecked(false);
        return;
    }
    shpTransColour->setVisible(chkTransparent->isChecked());
    showGifAsSaved();
}

int frmImageProc::swatchEntry() const
{
    if (m_gifWritten.format() != QImage::Format_Indexed8)
        return -1;
    const int colour = shpTransColour->FillColor();
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QList<QRgb> table = m_gifWritten.colorTable();
    for (int i = 0; i < table.size(); ++i)
        if ((table[i] | 0xFF000000u) == wanted)
            return i;
    return -1;
}

bool frmImageProc::swatchJoinsSeeThrough() const
{
    const int entry = swatchEntry();
    if (entry < 0)
        return false;
    const QList<QRgb> table = m_gifWritten.colorTable();
    bool seeThrough = false;
    for (int i = 0; i < table.size(); ++i)
        seeThrough = seeThrough || (i != entry && qAlpha(table[i]) == 0);
    if (!seeThrough || qAlpha(table[entry]) == 0)
        return false;
    for (int y = 0; y < m_gifWritten.height(); ++y) {
        const uchar* line = m_gifWritten.constScanLine(y);
        if (std::memchr(line, entry, size_t(m_gifWritten.width())))
            return true;
    }
    return false;
}

void frmImageProc::showGifAsSaved()
{
    if (m_gifWritten.format() != QImage::Format_Indexed8 || ldGif->picture().size() != m_gifWritten.size())
        return;
    QImage saved = m_gifWritten;
    const int entry = chkTransparent->isChecked() ? swatchEntry() : -1;
    if (entry >= 0) {
        // Save &Gif makes that entry the transparent one, or gives its pixels the picture's own
        // transparent entry: either way they are see-through.
        QList<QRgb> table = saved.colorTable();
        table[entry] &= 0x00FFFFFFu;
        saved.setColorTable(table);
    }
    ldGif->ReplacePicture(saved);
}

// ---- Save -------------------------------------------------------------------------------------

CommonDialog& frmImageProc::saveDialog()
{
    if (hooks().sharedFileDialog)
        if (CommonDialog* shared = hooks().sharedFileDialog())
            return *shared;
    if (frmMain* main = gMainForm())
        return main->cmDlg;
    static CommonDialog fallback;
    return fallback;
}

void frmImageProc::btnsave_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    const QString name = GetFileName(lblFile->text());
    const QString source = fraInfoTag(1 - index);
    CommonDialog& dlg = saveDialog();
    dlg.InitDir = GetDirectory(lblFile->text());
    dlg.DialogTitle = kProduct + QStringLiteral(" - Save Graphic As");
    const QString extension = GetExtension(source);
    const bool jpegSave = extension == QLatin1String("jpg");
    dlg.Filter = jpegSave ? QStringLiteral("JPEG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|All Files (*.*)|*.*")
                          : QStringLiteral("GIF (*.GIF)|*.gif|JPEG (*.JPG)|*.jpg|All Files (*.*)|*.*");
    dlg.FilterIndex = 0;
    dlg.DefaultExt = extension;
    dlg.FileName = name.isEmpty() ? QString() : StripExtension(name) + QLatin1Char('.') + dlg.DefaultExt;
    dlg.Flags = 526342;
    SetNormalCursor();
    dlg.CancelError = true;
    if (!dlg.ShowSave())
        return;
    const QString chosen = dlg.FileName;
    m_btnCloseTag = chosen;

    // A GIF has one transparent entry. When the picture's see-through pixels hold it already and
    // the swatch names another colour, the GIF is written again from what the GIF view shows, both
    // sets of pixels on that one entry; otherwise the working file is copied and patched.
    const bool transparent = !jpegSave && chkTransparent->isChecked();
    const bool joined = transparent && source == GifWorkingFile() && QFileInfo(source).isFile()
                        && swatchJoinsSeeThrough();
    QString reason;
    bool written;
    if (joined) {
        written = savePicture(ldGif->picture(), chosen, 2, 8, 1, nullptr, -1, false);
        reason = m_writeError;
    } else {
        written = copyPicture(source, chosen, &reason);
    }
    if (!written) {
        MsgBox(QStringLiteral("The picture could not be saved as ") + chosen + QStringLiteral(": ") + reason
                   + QLatin1Char('.'),
               Mb::OkOnly + Mb::Exclamation);
        return;
    }
    if (transparent && !joined) {
        // The patch reports a file it cannot read itself. A colour that no pixel has is reported
        // unless it is the picture's own transparent colour (the file then stays as it came).
        if (!MakeGifTransparent(shpTransColour->FillColor(), chosen) && beginsWithGif(chosen) && !m_swatchFromPicture)
            MsgBox(QStringLiteral("The transparent colour could not be set in ") + chosen + QLatin1Char('.'),
                   Mb::OkOnly + Mb::Exclamation);
    }

    G().gDialogResult = MsgBox(QStringLiteral("Do you wish to add this image to your image sequence?"), Mb::YesNo,
                               kProduct);
    if (G().gDialogResult != Mb::Yes)
        return;
    // An untitled project is saved first; nothing is added unless it was.
    if (!hooks().saveFirstTest || !hooks().saveFirstTest())
        return;
    callHook(hooks().AddFrameFile, chosen);
    // The file manager's status line said "Adding File ..."; the add is over.
    callHook(hooks().setFileManagerStatus, QStringLiteral("Ready to add files."));
}

// ---------------------------------------------------------------------------------------------

void frmImageProc::reportWorkingFileFailure()
{
    if (m_writeReported)
        return;
    m_writeReported = true;
    MsgBox(QStringLiteral("Kinetra could not write its working files in the program folder ") + ProgramFolder()
               + QStringLiteral(": ") + (m_writeError.isEmpty() ? QStringLiteral("the file could not be written") : m_writeError)
               + QLatin1Char('.'),
           Mb::OkOnly + Mb::Exclamation);
}

QString GifWorkingFile()
{
    return workingFile(workingStem() + QStringLiteral(".gif"));
}

QString JpegWorkingFile()
{
    return workingFile(workingStem() + QStringLiteral(".jpg"));
}

void showImageConverter()
{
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
    hooks().openImageConverter = showImageConverter;
}
