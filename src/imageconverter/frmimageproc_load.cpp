#include "frmimageproc.h"
#include "frmimageproc_p.h"
#include "foundation/filewrite.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "imageconverter/gifblocks.h"
#include "imageconverter/workingfiles.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>

// The load and the quality handling: the picture decoded, the working files written and the
// views and information labels showing them.

namespace {

// The largest width and height a JPEG encoder writes.
constexpr int MaxJpegSide = 65500;

// A colour of 3 bytes (red, green, blue) as the windows keep colours: red in the lowest byte.
int colourValue(const QByteArray& rgb)
{
    return quint8(rgb[0]) | (quint8(rgb[1]) << 8) | (quint8(rgb[2]) << 16);
}

} // namespace

// ---- The load ------------------------------------------------------------------------------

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
        // A path without its folder is taken as relative to the project's folder, once, by the
        // rule that places a project's pictures.
        const QString project = hooks().projectPath ? hooks().projectPath() : QString();
        const QString resolved = AnchorRelativePath(QFileInfo(project).absolutePath(), text);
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
    m_jpegTooLarge = false;
    if (picture.isNull())
        return false;
    if (path.isEmpty()) {
        // No working file name could be had in the program folder.
        m_writeError = WorkingFilesError();
        return false;
    }
    m_jpegTooLarge = format == 10 && (picture.width() > MaxJpegSide || picture.height() > MaxJpegSide);
    if (m_jpegTooLarge) {
        // The JPEG format itself stops there; the encoder would only say it failed.
        m_writeError = QStringLiteral("a JPEG cannot be more than 65,500 pixels high or wide, and this picture is ")
                       + QString::number(picture.width()) + QStringLiteral(" x ") + QString::number(picture.height())
                       + QStringLiteral(" pixels");
        if (workingFile)
            DeleteRegularFile(path);
        return false;
    }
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

bool frmImageProc::LoadProcImage()
{
    SetBusyCursor();
    ++m_busy;
    const auto done = qScopeGuard([this] {
        --m_busy;
        SetNormalCursor();
    });
    const QString picture = lblFile->text();
    const QString kind = GetExtension(picture).toLower();
    const QString gifFile = GifWorkingFile();
    const QString jpegFile = JpegWorkingFile();

    // The picture is decoded before anything changes: one that cannot be read stops the load here.
    const int handle = picture == m_openedPath && ledOpen->ShownBitmap() != 0 ? ledOpen->ShownBitmap()
                                                                              : decodePicture(picture);
    if (!handle)
        return false;
    m_gifWritten = QImage();
    setTags(gifFile, jpegFile, cmdlgPic.FileName);
    if (kind == QLatin1String("gif"))
        loadGifPicture(picture, handle);
    else if (kind == QLatin1String("jpg"))
        loadJpegPicture(handle);
    else
        loadOtherPicture(handle);
    showGifAsSaved();
    return true;
}

void frmImageProc::showGifWritten(bool written, QImage& picture)
{
    m_gifWritten = QImage();
    if (!written) {
        reportWorkingFileFailure();
        return;
    }
    // The GIF view shows what the GIF working file holds, without reading the file back.
    ldGif->LoadWritten(picture, fraInfoTag(0));
    picture = QImage();
    m_gifWritten = ldGif->picture();
    ldGif->Repaint();
}

void frmImageProc::loadGifPicture(const QString& picture, int handle)
{
    ldGif->setShownBitmap(handle);
    m_probe->setShownBitmap(0);
    ldGif->Repaint();
    // A transparent colour of the picture stays its colour in the GIF working file when no
    // opaque pixel has it.
    QByteArray pictureTable;
    const QByteArray own = ReadGifTransparentColour(picture, pictureTable);
    QImage written;
    const bool gifOk = saveView(ldGif, fraInfoTag(0), 2, 8, 1, &written, own.size() >= 3 ? colourValue(own) : -1);
    ldjpeg->setShownBitmap(handle);
    showGifWritten(gifOk, written);
    selectQuality0();
    ShowImageInfo(QStringLiteral("gif"));
    // The colour table is the working file's (that is the file saved and patched), and so is
    // the transparent colour when the picture's see-through pixels have their own entry there.
    QByteArray colour = gifOk ? ReadGifTransparentColour(fraInfoTag(0), sTableData) : QByteArray();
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
}

void frmImageProc::loadJpegPicture(int handle)
{
    const QString jpegFile = fraInfoTag(1);
    ldjpeg->setShownBitmap(handle);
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
    QImage written;
    m_swatchFromPicture = false;
    showGifWritten(savePicture(std::move(factor15), fraInfoTag(0), 2, 8, 1, &written), written);
    // Outside an Open (whose quality handling follows at once) the JPEG view shows the
    // factor-15 JPEG.
    if (!m_opening && factor15Written)
        ldjpeg->LoadFile(jpegFile);
    ReadGifTransparentColour(fraInfoTag(0), sTableData);
}

void frmImageProc::loadOtherPicture(int handle)
{
    // The GIF view shows the opened picture itself until the GIF is written.
    ldGif->setShownBitmap(handle);
    m_probe->setShownBitmap(0);
    QImage written;
    const bool gifOk = saveView(ldGif, fraInfoTag(0), 2, 8, 1, &written);
    ShowImageInfo(QStringLiteral("gif"));
    ldjpeg->setShownBitmap(handle);
    m_swatchFromPicture = false;
    showGifWritten(gifOk, written);
    selectQuality0();
    ReadGifTransparentColour(fraInfoTag(0), sTableData);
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
    if (!m_inOpen) {
        m_writeReported = false;
        m_jpegLimitReported = false;
    }
    if (saveView(ldjpeg, jpegFile, 10, 24, factor)) {
        ldjpeg->LoadFile(jpegFile);
    } else if (ldjpeg->ShownBitmap() != 0) {
        reportWorkingFileFailure();
    }
    ShowImageInfo(QStringLiteral("jpg"));
    --m_busy;
    SetNormalCursor();
    // The JPEG view shows the same part of its picture as the GIF view.
    placeFollower(ldjpeg, ldGif->DisplayLeft(), ldGif->DisplayTop());
}

// ---------------------------------------------------------------------------------------------

void frmImageProc::reportWorkingFileFailure()
{
    if (m_jpegTooLarge) {
        // Not a fault of the folder: the picture has no JPEG. The GIF side goes on.
        if (m_jpegLimitReported)
            return;
        m_jpegLimitReported = true;
        MsgBox(QStringLiteral("Kinetra cannot make the JPEG of this picture: ") + m_writeError + QLatin1Char('.'),
               Mb::OkOnly + Mb::Exclamation);
        return;
    }
    if (m_writeReported)
        return;
    m_writeReported = true;
    MsgBox(QStringLiteral("Kinetra could not write its working files in the program folder ") + ProgramFolder()
               + QStringLiteral(": ") + (m_writeError.isEmpty() ? QStringLiteral("the file could not be written") : m_writeError)
               + QLatin1Char('.'),
           Mb::OkOnly + Mb::Exclamation);
}
