// Picture files: starting GraphicsMagick, reading a picture file's header without decoding it
// (GIF, JPEG, PNG with its orientation, BMP, PCX, WMF and what Qt reads), and opening a picture
// file with the reason the user is told when it cannot be read.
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

// ---------------------------------------------------------------------------------------------
// GraphicsMagick start-up

namespace pictureio {
void quietTiffMessage(const char*, const char*, va_list) {}

// GraphicsMagick installs process-wide libtiff message handlers that report into its own exception
// records, which do not exist while Qt reads a TIFF (it then aborts). Put plain handlers back
// before every read through Qt; libtiff's return codes still report the failures.
void restoreTiffHandlers()
{
    TIFFSetErrorHandler(quietTiffMessage);
    TIFFSetWarningHandler(quietTiffMessage);
}
} // namespace pictureio

using namespace pictureio;

void InitializeImaging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        // The program has its own signal handling; GraphicsMagick keeps no temporary files here.
        MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
        restoreTiffHandlers();
        // Qt's readers refuse pictures above their own allocation limit (128 MB); the program's cap
        // on the pixel count decides instead. A decode takes up to 16 bytes a pixel (16-bit channels
        // take 8, floating-point ones 16) before it is brought down to 8 bits a channel.
        QImageReader::setAllocationLimit(int(MaxPicturePixels * 16 / (1024 * 1024)) + 1);
    });
}

int JpegQualityForFactor(int factor)
{
    const double quality = std::round((257.0 - factor) / 2.55);
    return int(qBound(1.0, quality, 100.0));
}

using namespace pictureio;

namespace pictureio {

// ---------------------------------------------------------------------------------------------
// Small header readers. They never trust a length: every read is checked against the data.

quint32 le16(const QByteArray& b, int at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint8(b[at]) | (quint32(quint8(b[at + 1])) << 8);
}

quint32 le32(const QByteArray& b, int at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    return le16(b, at) | (le16(b, at + 2) << 16);
}

bool isGif(const QByteArray& head)
{
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}

bool isJpeg(const QByteArray& head)
{
    return head.size() >= 3 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xD8 && quint8(head[2]) == 0xFF;
}

bool isBmp(const QByteArray& head)
{
    return head.startsWith("BM") && head.size() >= 30;
}

// A PCX header: manufacturer 10, a known version, run-length or no encoding, sane size and depth.
bool pcxHeader(const QByteArray& head, PictureFileInfo* info)
{
    if (head.size() < 128 || quint8(head[0]) != 0x0A)
        return false;
    const int version = quint8(head[1]);
    const int encoding = quint8(head[2]);
    const int bits = quint8(head[3]);
    const int planes = quint8(head[65]);
    if ((version != 0 && version != 2 && version != 3 && version != 4 && version != 5) || encoding > 1)
        return false;
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || planes < 1 || planes > 4)
        return false;
    const int xmin = int(le16(head, 4)), ymin = int(le16(head, 6));
    const int xmax = int(le16(head, 8)), ymax = int(le16(head, 10));
    if (xmax < xmin || ymax < ymin)
        return false;
    info->width = xmax - xmin + 1;
    info->height = ymax - ymin + 1;
    info->bitsPerPixel = bits * planes;
    return true;
}

// A Windows metafile: the placeable header, or a plain header (type 1 or 2, nine words long).
bool isWmf(const QByteArray& head)
{
    if (le32(head, 0) == 0x9AC6CDD7u)
        return true;
    const quint32 type = le16(head, 0), words = le16(head, 2), version = le16(head, 4);
    return head.size() >= 18 && (type == 1 || type == 2) && words == 9 && (version == 0x0300 || version == 0x0100);
}

// Reads one byte of the device at a position.
bool byteAt(QIODevice& d, qint64 pos, quint8* out)
{
    char c;
    if (pos < 0 || pos >= d.size() || !d.seek(pos) || !d.getChar(&c))
        return false;
    *out = quint8(c);
    return true;
}

// Skips a chain of GIF data sub-blocks starting at pos; false when the data ends first.
bool skipSubBlocks(QIODevice& d, qint64& pos)
{
    for (;;) {
        quint8 n;
        if (!byteAt(d, pos, &n))
            return false;
        ++pos;
        if (n == 0)
            return true;
        pos += n;
    }
}

// Walks a GIF up to its first picture. The depth is the global colour table's, else the first
// local table's. With wholeFirstImage the picture's data must be complete too. The first image's
// place on the logical screen goes to place when given.
bool walkGif(QIODevice& d, int* bitsPerPixel, bool wholeFirstImage, QRect* place)
{
    quint8 packed;
    if (!byteAt(d, 10, &packed))
        return false;
    qint64 pos = 13;
    int bits = 0;
    if (packed & 0x80) {
        bits = (packed & 7) + 1;
        pos += 3 << bits;
    }
    for (;;) {
        quint8 tag;
        if (!byteAt(d, pos, &tag))
            return false;
        if (tag == 0x21) {                       // extension: introducer, label, sub-blocks
            pos += 2;
            if (!skipSubBlocks(d, pos))
                return false;
        } else if (tag == 0x2C) {                // image descriptor
            quint8 local;
            if (!byteAt(d, pos + 9, &local))
                return false;
            if (place) {
                quint8 f[8];
                for (int i = 0; i < 8; ++i)
                    if (!byteAt(d, pos + 1 + i, &f[i]))
                        return false;
                *place = QRect(f[0] | (f[1] << 8), f[2] | (f[3] << 8), f[4] | (f[5] << 8), f[6] | (f[7] << 8));
            }
            pos += 10;
            if (local & 0x80) {
                if (bits == 0)
                    bits = (local & 7) + 1;
                pos += 3 << ((local & 7) + 1);
            }
            if (bits == 0)
                bits = 8;
            *bitsPerPixel = bits;
            if (!wholeFirstImage)
                return true;
            quint8 codeSize;
            if (!byteAt(d, pos, &codeSize))
                return false;
            ++pos;
            return skipSubBlocks(d, pos);
        } else {                                 // trailer before any picture, or garbage
            return false;
        }
    }
}

// An uncompressed BMP is complete when its pixel rows fit in the file of fileSize bytes.
bool bmpComplete(const QByteArray& data, qint64 fileSize)
{
    const quint32 offBits = le32(data, 10);
    const quint32 headerSize = le32(data, 14);
    if (headerSize < 40)                         // the old 12-byte header: let the reader decide
        return true;
    const qint64 width = qint32(le32(data, 18));
    const qint64 height = qAbs(qint64(qint32(le32(data, 22))));
    const int bits = int(le16(data, 28));
    const quint32 compression = le32(data, 30);
    const quint32 sizeImage = le32(data, 34);
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 64)
        return false;
    qint64 need;
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 stride = ((width * bits + 31) / 32) * 4;
        if (stride <= 0 || height > (std::numeric_limits<qint64>::max() - offBits) / stride)
            return false;
        need = qint64(offBits) + stride * height;
    } else {
        need = qint64(offBits) + sizeImage;
    }
    return fileSize >= need;
}

// The depth a BMP stores, read from the header form it has: the old 12-byte header (16-bit sizes,
// the depth at offset 24) or the Windows header of 40 bytes and its later, longer versions (the
// depth at offset 28). 0 for any other header length, for planes other than 1 and for a depth no
// BMP has: such a file is refused rather than read with a guessed layout.
int bmpDepth(const QByteArray& head)
{
    const quint32 headerSize = le32(head, 14);
    quint32 planes = 0, bits = 0;
    if (headerSize == 12) {
        planes = le16(head, 22);
        bits = le16(head, 24);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64
               || headerSize == 108 || headerSize == 124) {
        planes = le16(head, 26);
        bits = le16(head, 28);
    }
    if (planes != 1)
        return 0;
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: return int(bits);
    default: return 0;
    }
}

int depthOfFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8: return 8;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
    case QImage::Format_RGB444: return 16;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return 32;
    case QImage::Format_RGBX64: return 48;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: return 64;
    default: return 24;
    }
}

// The stored depth of a picture that Qt reads.
int qtStoredDepth(const QByteArray& format, const QByteArray& head, QIODevice& d, QImage::Format decoded)
{
    if (format == "gif") {
        int bits = 0;
        return walkGif(d, &bits, false) ? bits : 8;
    }
    if (format == "png" && head.size() >= 26) {
        const int depth = quint8(head[24]);
        switch (quint8(head[25])) {
        case 0: case 3: return depth;             // grey, palette
        case 2: return depth * 3;                 // RGB
        case 4: return depth * 2;                 // grey + alpha
        case 6: return depth * 4;                 // RGBA
        default: break;
        }
    }
    if (format == "bmp")
        return bmpDepth(head);
    if (format == "jpeg") {
        if (decoded == QImage::Format_Grayscale8)
            return 8;
        return 24;
    }
    return depthOfFormat(decoded);
}

// The GraphicsMagick coder for a picture that Qt cannot read: PCX and WMF from the content, a few
// raster formats without a signature from the name. Empty when none; GraphicsMagick never chooses
// a coder by itself.
std::string magickCoder(const QByteArray& head, const QString& path)
{
    PictureFileInfo unused;
    if (pcxHeader(head, &unused))
        return "PCX";
    if (isWmf(head))
        return "WMF";
    static const QStringList byName = {"tga", "sgi", "sun", "ras", "xwd", "dcx", "psd", "pict", "pct"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (byName.contains(suffix))
        return suffix.toUpper().toStdString();
    return {};
}

int magickDepth(Magick::Image& image)
{
    if (image.classType() == Magick::PseudoClass) {
        unsigned colours = 0;
        try {
            colours = image.colorMapSize();
        } catch (const std::exception&) {
        }
        if (colours > 0) {
            int bits = 1;
            while (bits < 16 && (1u << bits) < colours)
                ++bits;
            return bits;
        }
    }
    const int depth = image.depth() > 8 ? 16 : 8;
    return depth * (image.matte() ? 4 : 3);
}

bool magickRead(Magick::Image& image, const QByteArray& data, const std::string& coder, bool ping)
{
    if (coder.empty())
        return false;
    InitializeImaging();
    try {
        const Magick::Blob blob(data.constData(), size_t(data.size()));
        image.magick(coder);
        if (ping)
            image.ping(blob);
        else
            image.read(blob);
        return image.columns() > 0 && image.rows() > 0;
    } catch (const std::exception&) {
        return false;                             // errors and warnings (a truncated file) alike
    }
}

// True when the orientation turns the picture a quarter: its width and height change places.
bool turnsQuarter(QImageIOHandler::Transformations orientation)
{
    return orientation & QImageIOHandler::TransformationRotate90;
}

// Turns a picture decoded as stored the way up its orientation says (as QImageReader does).
QImage oriented(QImage picture, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone || picture.isNull())
        return picture;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return picture.transformed(QTransform().rotate(270));
    picture = std::move(picture).mirrored(orientation & QImageIOHandler::TransformationMirror,
                                          orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        picture = picture.transformed(QTransform().rotate(90));
    return picture;
}

// The orientation a PNG's eXIf chunk gives (tag 274 of its first image directory), found among
// the chunks before the picture data. Qt's PNG reader does not look at it.
QImageIOHandler::Transformations pngOrientation(QIODevice& d)
{
    constexpr qint64 kMaxExifBytes = 64 * 1024;     // the tag lies near the start of the chunk
    qint64 pos = 8;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        if (!d.seek(pos))
            return QImageIOHandler::TransformationNone;
        const QByteArray head = d.read(8);
        if (head.size() < 8)
            return QImageIOHandler::TransformationNone;
        const quint32 length = (quint32(quint8(head[0])) << 24) | (quint32(quint8(head[1])) << 16)
                               | (quint32(quint8(head[2])) << 8) | quint32(quint8(head[3]));
        const QByteArray type = head.mid(4, 4);
        if (type == "IDAT" || type == "IEND" || length > 0x7FFFFFFFu)
            return QImageIOHandler::TransformationNone;
        if (type == "eXIf") {
            const QByteArray exif = d.read(std::min<qint64>(length, kMaxExifBytes));
            const bool big = exif.startsWith("MM\0*");
            if (!big && !exif.startsWith(QByteArrayView("II*\0", 4)))
                return QImageIOHandler::TransformationNone;
            const auto u16 = [&](qint64 at) -> quint32 {
                if (at < 0 || at + 2 > exif.size())
                    return 0;
                const quint32 a = quint8(exif[at]), b = quint8(exif[at + 1]);
                return big ? (a << 8) | b : (b << 8) | a;
            };
            const auto u32 = [&](qint64 at) -> quint32 {
                return big ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
            };
            const qint64 ifd = u32(4);
            const quint32 entries = u16(ifd);
            for (quint32 i = 0; i < entries && ifd + 2 + 12 * qint64(i + 1) <= exif.size(); ++i) {
                const qint64 at = ifd + 2 + 12 * qint64(i);
                if (u16(at) != 0x0112)
                    continue;
                if (u16(at + 2) != 3 || u32(at + 4) != 1)            // one SHORT
                    return QImageIOHandler::TransformationNone;
                switch (u16(at + 8)) {
                case 2: return QImageIOHandler::TransformationMirror;
                case 3: return QImageIOHandler::TransformationRotate180;
                case 4: return QImageIOHandler::TransformationFlip;
                case 5: return QImageIOHandler::TransformationFlipAndRotate90;
                case 6: return QImageIOHandler::TransformationRotate90;
                case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
                case 8: return QImageIOHandler::TransformationRotate270;
                default: return QImageIOHandler::TransformationNone;
                }
            }
            return QImageIOHandler::TransformationNone;
        }
        pos += 12 + qint64(length);
    }
    return QImageIOHandler::TransformationNone;
}

// Header reading on an open device positioned anywhere (the file itself: only the formats
// GraphicsMagick reads are taken into memory, up to MaxPictureFileBytes). The size is that of the
// picture turned the way up its file says.
bool readHeader(QIODevice& d, const QString& path, PictureFileInfo* info, HeaderDetail* detail)
{
    HeaderDetail unused;
    HeaderDetail& out = detail ? *detail : unused;
    out = HeaderDetail();
    InitializeImaging();
    restoreTiffHandlers();
    if (!d.seek(0))
        return false;
    const QByteArray head = d.peek(128);
    if (head.isEmpty())
        return false;
    {
        QImageReader reader(&d, QByteArray());
        reader.setDecideFormatFromContent(true);
        if (reader.canRead()) {
            QSize size = reader.size();
            const QByteArray format = reader.format();
            const QImage::Format decoded = reader.imageFormat();
            out.qtReads = true;
            out.decodedFormat = decoded;
            // libjpeg decodes straight at a fraction of the size, Qt's PNG reader averages the rows
            // of a colour PNG of 8 bits a channel into the smaller size as it reads them; Qt's other
            // readers that take a scaled size decode whole and scale after, in a copy.
            out.interlaced = format == "png" && head.size() >= 29 && quint8(head[28]) != 0;
            out.deepPng = format == "png" && head.size() >= 26 && quint8(head[24]) == 16;
            out.scalesWhileReading = format == "jpeg"
                                     || (format == "png" && !out.deepPng
                                         && (decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32));
            QImageIOHandler::Transformations turn = reader.transformation();
            // A GIF's size is its logical screen's, on which its first image is placed; one
            // without width or height has none.
            int gifBits = 0;
            if (format == "gif") {
                if (!walkGif(d, &gifBits, false))
                    return false;                // no image in it
                size = QSize(int(le16(head, 6)), int(le16(head, 8)));
            }
            if (format == "png" && turn == QImageIOHandler::TransformationNone)
                turn = pngOrientation(d);
            if (!size.isValid() || size.isEmpty())
                return false;
            if (turnsQuarter(turn))
                size.transpose();
            out.orientation = turn;
            info->width = size.width();
            info->height = size.height();
            info->bitsPerPixel = format == "gif" ? gifBits : qtStoredDepth(format, head, d, decoded);
            return info->bitsPerPixel > 0;
        }
    }
    if (pcxHeader(head, info))
        return true;
    const std::string coder = magickCoder(head, path);
    if (coder.empty() || d.size() > MaxPictureFileBytes || !d.seek(0))
        return false;
    const QByteArray bytes = d.readAll();
    Magick::Image image;
    if (!magickRead(image, bytes, coder, true))
        return false;
    info->width = int(image.columns());
    info->height = int(image.rows());
    info->bitsPerPixel = magickDepth(image);
    return true;
}

// Why a picture file cannot be read, as the user is told: the system's reason where the system
// refused, the program's cap where the picture is too large, else that it could not be decoded.
QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("Kinetra cannot open the picture ") + path + QStringLiteral(": ") + reason
           + QLatin1Char('.');
}

QString tooLargeText(const QString& path, const PictureFileInfo& header)
{
    QLocale c = QLocale::c();
    c.setNumberOptions({});                      // with thousands separators: 67,108,864
    const qint64 pixels = qint64(header.width) * header.height;
    return cannotOpen(path, QStringLiteral("it is ") + QString::number(header.width) + QStringLiteral(" x ")
                                + QString::number(header.height) + QStringLiteral(" pixels (") + c.toString(pixels)
                                + QStringLiteral(" pixels), more than the 64 million pixels (")
                                + c.toString(MaxPicturePixels) + QStringLiteral(") Kinetra opens"));
}

QString undecodableText(const QString& path)
{
    return QStringLiteral("Kinetra cannot read the picture ") + path
           + QStringLiteral(". It may be damaged or of a kind Kinetra does not know.");
}

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// Opens a picture file for reading: a regular file only (a FIFO would block, a device never end),
// not empty. On failure `why` holds the reason.
bool openPictureFile(const QString& path, QFile& file, QString* why)
{
    // The system is asked first, so that its own reason is told: a file that is not there, a
    // folder on the way that may not be searched.
    struct stat about;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &about) != 0) {
        const int error = path.isEmpty() ? ENOENT : errno;
        setWhy(why, cannotOpen(path, error == ENOENT || error == ENOTDIR ? QStringLiteral("there is no such file")
                                                                         : qt_error_string(error)));
        return false;
    }
    if (!S_ISREG(about.st_mode)) {
        setWhy(why, cannotOpen(path, QStringLiteral("it is not a regular file")));
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setWhy(why, cannotOpen(path, file.errorString()));
        return false;
    }
    if (file.size() <= 0) {
        setWhy(why, cannotOpen(path, QStringLiteral("the file is empty")));
        return false;
    }
    return true;
}

// After a failed read: the system's reason when reading the file failed, else the decoder's refusal.
QString readFailure(const QString& path, const QFile& file)
{
    if (file.error() != QFileDevice::NoError && file.error() != QFileDevice::UnspecifiedError)
        return cannotOpen(path, file.errorString());
    return undecodableText(path);
}

} // namespace pictureio

bool ReadPictureFileInfo(const QString& path, PictureFileInfo* info, QString* why)
{
    *info = PictureFileInfo();
    QFile file(path);
    if (!openPictureFile(path, file, why))
        return false;
    PictureFileInfo r;
    r.sizeBytes = file.size();
    if (!readHeader(file, path, &r) || r.width <= 0 || r.height <= 0) {
        setWhy(why, readFailure(path, file));
        return false;
    }
    *info = r;
    return true;
}
