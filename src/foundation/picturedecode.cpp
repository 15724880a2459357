// Decoding picture files: from the disk as their readers go, at the size they are shown at, turned
// the way up their files say; several at once within a memory budget, off the window's thread.
#include "picturedecode.h"
#include "pictureio.h"

#include <Magick++.h>
#include <png.h>
#include <tiffio.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QThread>
#include <QTransform>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pictureio {
QImage fromMagick(Magick::Image& image)
{
    const int w = int(image.columns()), h = int(image.rows());
    if (qint64(w) * h > MaxPicturePixels)
        return {};
    const bool alpha = image.matte();
    QImage out(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    try {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        image.write(0, 0, unsigned(w), unsigned(h), "BGRA", Magick::CharPixel, out.bits());
#else
        image.write(0, 0, unsigned(w), unsigned(h), "ARGB", Magick::CharPixel, out.bits());
#endif
    } catch (const std::exception&) {
        return {};
    }
    return out;
}

QSize fittedSize(QSize picture, QSizeF area)
{
    if (picture.isEmpty() || area.isEmpty())
        return picture;
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    return QSize(std::max(1, int(std::lround(picture.width() * scale))),
                 std::max(1, int(std::lround(picture.height() * scale))));
}

// How a JPEG on the disk ends: whether it has a scan at all, and whether an end-of-image marker
// follows its last start-of-scan marker (inside the compressed data 0xFF is always followed by 0x00
// or a restart marker). The file is read in pieces; nothing of it is kept.
struct JpegEnd {
    bool readable = false;                       // the whole file could be read
    bool hasScan = false;
    bool complete = false;
};
JpegEnd scanJpegEnd(QIODevice& d)
{
    JpegEnd r;
    if (!d.seek(0))
        return r;
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    bool lastWasFF = false;
    // A hole of a sparse file reads as zeros, which hold no marker: it is passed over.
    auto* file = qobject_cast<QFile*>(&d);
    const int fd = file ? file->handle() : -1;
    for (;;) {
        if (fd >= 0) {
            const qint64 at = d.pos();
            const off_t data = ::lseek(fd, off_t(at), SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                break;                           // nothing but a hole to the end
            if (data > at)
                lastWasFF = false;
            // The file's own position follows the descriptor's again.
            if (!d.seek(data < 0 ? at : qint64(data)))
                return r;
        }
        const qint64 n = d.read(piece.data(), kPiece);
        if (n < 0)
            return r;
        if (n == 0)
            break;
        const char* p = piece.constData();
        qint64 i = 0;
        if (lastWasFF) {
            // The marker's second byte starts this piece.
            const quint8 b = quint8(p[0]);
            if (b == 0xDA) { r.hasScan = true; r.complete = false; }
            else if (b == 0xD9 && r.hasScan) r.complete = true;
        }
        while (i < n) {
            const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
            if (!ff)
                break;
            i = static_cast<const char*>(ff) - p;
            if (i + 1 < n) {
                const quint8 b = quint8(p[i + 1]);
                if (b == 0xDA) { r.hasScan = true; r.complete = false; }
                else if (b == 0xD9 && r.hasScan) r.complete = true;
            }
            ++i;
        }
        lastWasFF = quint8(p[n - 1]) == 0xFF;
    }
    r.readable = true;
    return r;
}

// Scales a decoded picture down to its target. Smooth scaling needs 32-bit pixels (alpha
// premultiplied) or 64-bit ones: a picture of another format is converted first, in place where Qt
// can, so that the peak stays near the decoded picture itself.
QImage scaledDown(QImage picture, QSize target)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    case QImage::Format_RGBX64:                  // both in place
        picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
        break;
    default:
        picture = std::move(picture).convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                               : QImage::Format_RGB32);
    }
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A PNG of 16 bits a channel decoded straight at a smaller size: libpng brings each row to 8 bits
// a channel as it is read and the rows are averaged into the target (each target pixel the mean of
// the pixels it covers, alpha premultiplied), so that only a row and the target are ever held.
// Qt's reader does this for the shallower PNGs; for these it decodes the whole picture at 8 bytes
// a pixel first. False (and nothing decoded) for an interlaced file, whose rows come in passes.
bool readDeepPngScaled(QIODevice& device, QSize target, QImage* out)
{
    struct Reading {
        QIODevice* device;
        png_structp png = nullptr;
        png_infop info = nullptr;
        ~Reading() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    } r{&device};
    if (!device.seek(0) || target.isEmpty())
        return false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) {
        png_longjmp(p, 1);
    }, [](png_structp, png_const_charp) {});
    if (!r.png)
        return false;
    r.info = png_create_info_struct(r.png);
    if (!r.info)
        return false;
    png_set_read_fn(r.png, &r, [](png_structp p, png_bytep data, size_t length) {
        auto* self = static_cast<Reading*>(png_get_io_ptr(p));
        if (self->device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
            png_error(p, "read");
    });
    // Everything the rows need is made before the jump point: a jump back leaves them to their
    // destructors here.
    std::vector<png_byte> row;
    std::vector<quint64> sums;
    std::vector<int> column;
    QImage scaled;
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_user_limits(r.png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE || w == 0 || h == 0
        || qint64(w) * h > MaxPicturePixels || target.width() > int(w) || target.height() > int(h))
        return false;
    const int colourType = png_get_color_type(r.png, r.info);
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);              // R, G, B, A
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(w) * 4)
        return false;
    const int tw = target.width(), th = target.height();
    row.resize(size_t(w) * 4);
    sums.assign(size_t(tw) * 4, 0);
    column.resize(w);
    for (png_uint_32 x = 0; x < w; ++x)
        column[x] = int(qint64(x) * tw / w);
    scaled = QImage(tw, th, QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return false;
    int outRow = 0;
    png_uint_32 bandStart = 0;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(r.png, row.data(), nullptr);
        const png_byte* px = row.data();
        for (png_uint_32 x = 0; x < w; ++x, px += 4) {
            quint64* sum = &sums[size_t(column[x]) * 4];
            const quint32 a = px[3];
            sum[0] += px[0] * a;
            sum[1] += px[1] * a;
            sum[2] += px[2] * a;
            sum[3] += a;
        }
        // The last source row of this target row: the means go out.
        const png_uint_32 bandEnd = png_uint_32((qint64(outRow) + 1) * h / th);
        if (y + 1 < bandEnd)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(scaled.scanLine(outRow));
        const quint64 rows = y + 1 - bandStart;
        for (int ox = 0, x0 = 0; ox < tw; ++ox) {
            const int x1 = int((qint64(ox) + 1) * w / tw);
            const quint64 n = quint64(x1 - x0) * rows;
            const quint64* sum = &sums[size_t(ox) * 4];
            const auto mean = [n](quint64 v, quint64 scale) { return uint((v + n * scale / 2) / (n * scale)); };
            line[ox] = qRgba(mean(sum[0], 255), mean(sum[1], 255), mean(sum[2], 255), mean(sum[3], 1));
            x0 = x1;
        }
        std::fill(sums.begin(), sums.end(), 0);
        bandStart = y + 1;
        ++outRow;
    }
    png_read_end(r.png, nullptr);
    *out = std::move(scaled);
    return outRow == th;
}

// The size a picture is decoded at: the fitted size when it is smaller than the picture.
QSize decodeTarget(QSize full, QSizeF fitTo)
{
    if (fitTo.isValid() && !fitTo.isEmpty()) {
        const QSize fitted = fittedSize(full, fitTo);
        if (fitted.width() < full.width() && fitted.height() <= full.height())
            return fitted;
    }
    return {};
}

// Decodes through Qt's readers from the file itself. A reader that decodes straight at a smaller
// size (JPEG) is given the target; the others decode whole and are scaled down after. The turn
// comes last.
bool decodeWithQt(QIODevice& device, QSize target, const HeaderDetail& detail, QImage* picture)
{
    device.seek(0);
    restoreTiffHandlers();
    QImageReader reader(&device, QByteArray());
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    // The reader turns the picture itself when it knows the orientation (a JPEG's); a PNG's is
    // applied here, after the scaling.
    const bool readerTurns = reader.transformation() != QImageIOHandler::TransformationNone;
    reader.setAutoTransform(true);
    const QSize stored = turnsQuarter(detail.orientation) && target.isValid() ? target.transposed() : target;
    if (stored.isValid() && detail.deepPng && !detail.interlaced) {
        if (readDeepPngScaled(device, stored, picture)) {
            *picture = oriented(std::move(*picture), detail.orientation);
            return true;
        }
        return false;
    }
    if (stored.isValid() && detail.scalesWhileReading)
        reader.setScaledSize(stored);               // the reader scales before it turns
    if (!reader.read(picture))
        return false;
    const QSize scaleTo = readerTurns ? target : stored;
    if (scaleTo.isValid() && picture->size() != scaleTo)
        *picture = scaledDown(std::move(*picture), scaleTo);
    if (!readerTurns)
        *picture = oriented(std::move(*picture), detail.orientation);
    return true;
}

// Decodes through GraphicsMagick, which takes the whole file (MaxPictureFileBytes at most); a JPEG
// whose end marker is missing gets it back first.
bool decodeWithMagick(QIODevice& device, const std::string& coder, bool addEndMarker, QSize target,
                      QImageIOHandler::Transformations orientation, QImage* picture)
{
    if (coder.empty() || device.size() > MaxPictureFileBytes || !device.seek(0))
        return false;
    QByteArray data = device.readAll();
    if (data.size() != device.size())
        return false;
    if (addEndMarker)
        data.append("\xFF\xD9", 2);
    Magick::Image image;
    // GraphicsMagick reports a warning as a failure, so a JPEG scan cut short is refused here.
    const bool read = magickRead(image, data, coder, false);
    data = QByteArray();
    if (!read)
        return false;
    *picture = oriented(fromMagick(image), orientation);
    if (!picture->isNull() && target.isValid())
        *picture = picture->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return !picture->isNull();
}

// A GIF's screen shows its first image where the file places it; the rest of the screen is
// see-through, as a browser shows it.
void clearAroundFirstImage(QImage& picture, QSize full, QRect firstImage)
{
    const double sx = double(picture.width()) / full.width(), sy = double(picture.height()) / full.height();
    const QRect kept = QRectF(firstImage.x() * sx, firstImage.y() * sy, firstImage.width() * sx,
                              firstImage.height() * sy)
                           .toAlignedRect()
                           .intersected(picture.rect());
    if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = std::move(picture).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (!kept.contains(x, y))
                line[x] = 0;
    }
}

// Reads and decodes a picture file; with a valid fitTo, decodes it no larger than fitted there.
// The picture is decoded from the disk as its reader goes: only the formats GraphicsMagick reads
// are taken into memory whole. A picture over the pixel cap is refused from its header, before
// any of its data is read. On failure `why` holds what the user is told.
bool decodePicture(const QString& path, QSizeF fitTo, QImage* out, PictureFileInfo* info, QString* why)
{
    // 1. The file.
    QFile file(path);
    if (!openPictureFile(path, file, why))
        return false;
    const QByteArray head = file.peek(128);

    // 2. Its header, and the cap.
    PictureFileInfo header;
    header.sizeBytes = file.size();
    HeaderDetail detail;
    if (!readHeader(file, path, &header, &detail)) {
        setWhy(why, readFailure(path, file));
        return false;
    }
    if (qint64(header.width) * header.height > MaxPicturePixels) {
        setWhy(why, tooLargeText(path, header));
        return false;
    }

    // 3. Qt fills a truncated GIF, JPEG or BMP with grey and reports success: check them first.
    // A JPEG whose scan is whole but whose 2-byte end marker is missing is read as the whole
    // picture, with the marker put back; a scan cut short is refused (the decoder warns of it).
    QRect firstImage;
    bool addEndMarker = false;
    bool whole = true;
    if (isGif(head)) {
        int bits;
        whole = walkGif(file, &bits, true, &firstImage);
    } else if (isJpeg(head)) {
        const JpegEnd end = scanJpegEnd(file);
        whole = end.readable && end.hasScan;
        addEndMarker = !end.complete;
    } else if (isBmp(head)) {
        whole = bmpComplete(head, header.sizeBytes);
    }
    if (!whole) {
        setWhy(why, readFailure(path, file));
        return false;
    }

    // 4. The decode, at the target size.
    const QSize full(header.width, header.height);
    const QSize target = decodeTarget(full, fitTo);
    QImage picture;
    const bool decoded = detail.qtReads && !addEndMarker
                             ? decodeWithQt(file, target, detail, &picture)
                             : decodeWithMagick(file, addEndMarker ? std::string("JPEG") : magickCoder(head, path),
                                                addEndMarker, target, detail.orientation, &picture);
    // A picture that decodes to another size than its header gives (a GIF whose screen has no
    // height, say) is not trusted: every measure of the program comes from the header.
    if (!decoded || picture.isNull() || picture.size() != (target.isValid() ? target : full)) {
        setWhy(why, readFailure(path, file));
        return false;
    }

    // 5. Deeper decodes (16-bit channels) are kept at 8 bits a channel, converted in place where Qt can.
    if (picture.depth() > 32)
        picture = std::move(picture).convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                : QImage::Format_RGB32);
    if (isGif(head) && firstImage != QRect(QPoint(0, 0), full))
        clearAroundFirstImage(picture, full, firstImage);
    *out = std::move(picture);
    *info = header;
    return true;
}


// Pictures with at least this many pixels are decoded off the window's thread.
constexpr qint64 kLargePicturePixels = qint64(16) * 1024 * 1024;
// And so are the pictures of files at least this large (a JPEG is read to its end).
constexpr qint64 kLargeFileBytes = qint64(64) * 1024 * 1024;

// decodePicture; a large picture asked for on the window's thread is decoded on a worker thread
// while the window thread processes its events but the user's input (it keeps painting).
bool decodeKeepingWindowPainting(const QString& path, QSizeF fitTo, QImage* out, PictureFileInfo* info, QString* why)
{
    QCoreApplication* app = QCoreApplication::instance();
    PictureFileInfo header;
    if (!app || QThread::currentThread() != app->thread() || !ReadPictureFileInfo(path, &header)
        || (qint64(header.width) * header.height < kLargePicturePixels && header.sizeBytes < kLargeFileBytes))
        return decodePicture(path, fitTo, out, info, why);
    QEventLoop waiting;
    bool decoded = false;
    std::thread worker([&] {
        decoded = decodePicture(path, fitTo, out, info, why);
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return decoded;
}

} // namespace pictureio

using namespace pictureio;

namespace {

// Bytes a pixel of a decoder's format.
qint64 bytesPerPixel(QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return std::max(1, bits / 8);
}

// Shares out the budget: a decode waits until its cost fits beside the decodes running; one that
// costs more than the whole budget waits until it runs alone. It keeps count of the most that ran
// at once, for those who watch.
class DecodeBudget {
public:
    explicit DecodeBudget(qint64 bytes) : m_total(bytes), m_free(bytes) {}
    qint64 take(qint64 cost)
    {
        cost = std::clamp<qint64>(cost, 0, m_total);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_free >= cost; });
        m_free -= cost;
        ++m_running;
        m_mostRunning = std::max(m_mostRunning, m_running);
        m_mostTaken = std::max(m_mostTaken, m_total - m_free);
        return cost;
    }
    void give(qint64 taken)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_free += taken;
            --m_running;
        }
        m_changed.notify_all();
    }
    int mostRunning() const { return m_mostRunning; }
    qint64 mostTaken() const { return m_mostTaken; }

private:
    const qint64 m_total;
    qint64 m_free;
    int m_running = 0;
    int m_mostRunning = 0;
    qint64 m_mostTaken = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace

qint64 PictureDecodeCost(const QString& path, QSizeF fitTo)
{
    QFile file(path);
    if (!openPictureFile(path, file, nullptr))
        return 0;
    const qint64 fileBytes = std::min(file.size(), MaxPictureFileBytes);
    const QByteArray head = file.peek(64 * 1024);
    PictureFileInfo header;
    HeaderDetail detail;
    if (!readHeader(file, path, &header, &detail))
        return fileBytes;                        // a GraphicsMagick format may take the file to find out
    const qint64 pixels = qint64(header.width) * header.height;
    if (pixels > MaxPicturePixels)
        return 0;                                // refused from its header
    const QSize full(header.width, header.height);
    const QSize target = decodeTarget(full, fitTo);
    const qint64 kept = target.isValid() ? qint64(target.width()) * target.height() * 4 : pixels * 4;
    if (!detail.qtReads) {
        // GraphicsMagick (also a JPEG without its end marker, not looked for here): the file, its pixel cache (16 bits a channel), the picture taken from it.
        return fileBytes + pixels * 8 + pixels * 4 + kept;
    }
    const QImage::Format format = detail.decodedFormat;
    const qint64 turned = detail.orientation != QImageIOHandler::TransformationNone ? kept : 0;
    if (target.isValid() && detail.deepPng && !detail.interlaced)
        return kept + turned;                    // a row at a time into the target
    if (target.isValid() && detail.scalesWhileReading && isJpeg(head)) {
        // libjpeg decodes at 1/2, 1/4 or 1/8 of the size, one row of blocks at a time; a
        // progressive JPEG keeps every coefficient of the picture (2 bytes each) until its last scan.
        const bool progressive = head.contains(QByteArrayView("\xFF\xC2", 2));
        return (progressive ? pixels * 2 * 3 / 2 : 0) + pixels * 4 / 4 + kept;
    }
    if (target.isValid() && detail.scalesWhileReading && !detail.interlaced)
        return kept + turned;                    // Qt's PNG reader: a row at a time into the target
    qint64 cost = pixels * bytesPerPixel(format);
    if (target.isValid()) {
        switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
            break;                               // scaled as they are, or converted in place
        default:
            cost += pixels * 4;                  // a 32-bit copy to scale from
        }
    } else if (format == QImage::Format_RGBA64 || format == QImage::Format_RGBA64_Premultiplied
               || format == QImage::Format_Grayscale16) {
        cost += pixels * 4;                      // brought down to 8 bits a channel in a copy
    }
    // A turn the reader does not apply, and a GIF's screen, are made in a copy of the picture kept.
    if (detail.orientation != QImageIOHandler::TransformationNone || isGif(head))
        cost += kept;
    return cost + kept;
}

QVector<DecodedPicture> DecodePictureFiles(const QStringList& paths, QSizeF fitTo, qint64 budgetBytes,
                                           const std::function<void(qsizetype, const DecodedPicture&)>& arrived,
                                           DecodeTally* tally)
{
    InitializeImaging();
    restoreTiffHandlers();
    const qsizetype count = paths.size();
    QVector<DecodedPicture> results(count);
    std::vector<qint64> costs(size_t(count), 0);
    std::atomic<qsizetype> next{0};
    DecodeBudget budget(std::max<qint64>(1, budgetBytes));
    // Which results are ready; the caller's thread waits on it.
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    std::vector<char> done(size_t(count), 0);
    const auto work = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            DecodedPicture& r = results[i];
            costs[size_t(i)] = PictureDecodeCost(paths[i], fitTo);
            const qint64 taken = budget.take(costs[size_t(i)]);
            const bool decoded = decodePicture(paths[i], fitTo, &r.image, &r.info, &r.error);
            budget.give(taken);
            if (decoded) {
                r.header = r.info;          // what the header read for the decode told
                r.headerRead = true;
                r.error.clear();
            } else {
                r.image = QImage();
                r.headerRead = ReadPictureFileInfo(paths[i], &r.header);
            }
            {
                const std::lock_guard lock(doneMutex);
                done[size_t(i)] = 1;
            }
            doneChanged.notify_all();
        }
    };
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const int workers = int(std::min<qsizetype>(cores, count));
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
        threads.emplace_back(work);

    // The caller's thread hands out the pictures in order as they come. The window thread goes on
    // painting meanwhile; the user's input waits until every picture is in.
    QCoreApplication* app = QCoreApplication::instance();
    const bool windowThread = app && QThread::currentThread() == app->thread();
    int eventRounds = 0;
    for (qsizetype i = 0; i < count; ++i) {
        for (;;) {
            {
                std::unique_lock lock(doneMutex);
                if (doneChanged.wait_for(lock, std::chrono::milliseconds(windowThread ? 15 : 1000),
                                         [&] { return done[size_t(i)] != 0; }))
                    break;
            }
            if (windowThread) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                ++eventRounds;
            }
        }
        if (arrived)
            arrived(i, results[i]);
    }
    for (std::thread& t : threads)
        t.join();
    if (tally) {
        tally->mostAtOnce = budget.mostRunning();
        tally->mostBudgetAtOnce = budget.mostTaken();
        tally->costs = QVector<qint64>(costs.begin(), costs.end());
        tally->eventRounds = eventRounds;
    }
    return results;
}

