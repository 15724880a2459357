#include "imageview.h"
#include "filewrite.h"

#include <Magick++.h>
#include <png.h>
#include <tiffio.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTransform>
#include <QWheelEvent>

#include <sys/stat.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

// ---------------------------------------------------------------------------------------------
// GraphicsMagick start-up

namespace {
// Files larger than this are read from the disk as they are decoded rather than taken into memory
// first; the formats GraphicsMagick reads (which need the whole file) are not read beyond it.
constexpr qint64 MaxPictureFileBytes = qint64(512) * 1024 * 1024;

void quietTiffMessage(const char*, const char*, va_list) {}

// GraphicsMagick installs process-wide libtiff message handlers that report into its own exception
// records, which do not exist while Qt reads a TIFF (it then aborts). Put plain handlers back
// before every read through Qt; libtiff's return codes still report the failures.
void restoreTiffHandlers()
{
    TIFFSetErrorHandler(quietTiffMessage);
    TIFFSetWarningHandler(quietTiffMessage);
}
} // namespace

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

namespace {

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
bool walkGif(QIODevice& d, int* bitsPerPixel, bool wholeFirstImage, QRect* place = nullptr)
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

// What a header read tells beyond the file values: how the picture is turned, and how it will be
// decoded (for the memory its decode takes).
struct HeaderDetail {
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    bool qtReads = false;                          // Qt's readers decode it
    QImage::Format decodedFormat = QImage::Format_Invalid;
    bool scalesWhileReading = false;               // its reader decodes straight at a smaller size
    bool deepPng = false;                          // a PNG of 16 bits a channel (readDeepPngScaled)
    bool interlaced = false;                       // a PNG whose rows come in passes
};

// Header reading on an open device positioned anywhere (the file itself: only the formats
// GraphicsMagick reads are taken into memory, up to MaxPictureFileBytes). The size is that of the
// picture turned the way up its file says.
bool readHeader(QIODevice& d, const QString& path, PictureFileInfo* info, HeaderDetail* detail = nullptr)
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

// A colour-mapped picture as the GIF file written of it holds it: its colour table, one byte a pixel.
QImage indexedPicture(const Magick::Image& image, int transparent)
{
    const int w = int(image.columns()), h = int(image.rows());
    const unsigned colours = image.colorMapSize();
    if (image.classType() != Magick::PseudoClass || colours == 0 || colours > 256)
        return {};
    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    QList<QRgb> table;
    const MagickLib::PixelPacket* map = image.constImage()->colormap;
    for (unsigned i = 0; i < colours; ++i)
        table << qRgba(ScaleQuantumToChar(map[i].red), ScaleQuantumToChar(map[i].green),
                       ScaleQuantumToChar(map[i].blue), int(i) == transparent ? 0 : 255);
    out.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, y, unsigned(w), 1);
        const Magick::IndexPacket* index = row ? image.getConstIndexes() : nullptr;
        if (!index)
            return {};
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (index[x] >= colours)
                return {};
            line[x] = uchar(index[x]);
        }
    }
    return out;
}

// The see-through pixels (alpha below half) of a 32-bit picture with alpha, as a first look finds
// them: whether there are any, whether any pixel is opaque, the first opaque colour and the colour
// stored under the first see-through pixel.
struct SeeThrough {
    bool found = false;
    bool anyOpaque = false;
    QRgb firstOpaque = 0;
    QRgb under = 0;
};
SeeThrough findSeeThrough(const QImage& picture)
{
    SeeThrough r;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) < 128) {
                if (!r.found)
                    r.under = line[x] | 0xFF000000u;
                r.found = true;
            } else if (!r.anyOpaque) {
                r.firstOpaque = line[x];
                r.anyOpaque = true;
            }
        }
        if (r.found && r.anyOpaque)
            break;
    }
    if (!r.anyOpaque)
        r.firstOpaque = r.under;
    return r;
}

// Flags the see-through pixels of the picture in clear and gives each, in the image made of the
// picture's pixels, the colour of an opaque pixel near it (the last one to its left, else the row's
// first, else the picture's first), so that the colour reduction sees the opaque colours alone.
// The picture itself is left as it is.
void fillSeeThrough(Magick::Image& image, const QImage& picture, const SeeThrough& found, std::vector<quint8>* clear)
{
    using MagickLib::Quantum;
    const int w = picture.width(), h = picture.height();
    clear->assign(size_t(w) * size_t(h), 0);
    image.modifyImage();
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        quint8* flags = clear->data() + size_t(y) * size_t(w);
        int rowFirst = -1;
        for (int x = 0; x < w && rowFirst < 0; ++x)
            if (qAlpha(line[x]) >= 128)
                rowFirst = x;
        QRgb fill = rowFirst >= 0 ? line[rowFirst] : found.firstOpaque;
        MagickLib::PixelPacket* row = image.getPixels(0, y, unsigned(w), 1);
        if (!row)
            throw std::runtime_error("pixels not writable");
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128) {
                flags[x] = 1;
                row[x].red = ScaleCharToQuantum(qRed(fill));
                row[x].green = ScaleCharToQuantum(qGreen(fill));
                row[x].blue = ScaleCharToQuantum(qBlue(fill));
            } else {
                fill = line[x];
            }
        }
        image.syncPixels();
    }
}

// Gives the flagged pixels of a colour-reduced picture a table entry of their own and marks them
// transparent. The entry's colour is preferred unless an opaque pixel's entry has it; then a colour
// no entry has. Returns the entry.
int addSeeThroughEntry(Magick::Image& image, const std::vector<quint8>& clear, bool anyOpaque, QRgb preferred)
{
    using MagickLib::Quantum;
    const unsigned used = image.colorMapSize();
    const auto taken = [&](QRgb c) {
        if (!anyOpaque)
            return false;                     // the table holds only the fill colour
        const MagickLib::PixelPacket* map = image.constImage()->colormap;
        for (unsigned i = 0; i < used; ++i)
            if (qRgb(ScaleQuantumToChar(map[i].red), ScaleQuantumToChar(map[i].green), ScaleQuantumToChar(map[i].blue))
                == (c | 0xFF000000u))
                return true;
        return false;
    };
    QRgb colour = preferred | 0xFF000000u;
    // At most 255 entries are taken, so one of 256 candidates is free.
    for (int k = 0; taken(colour) && k < 256; ++k)
        colour = qRgb(0xC0, 0xC0, (0xC0 + k) & 0xFF);
    const unsigned entry = anyOpaque ? used : 0;
    if (anyOpaque)
        image.colorMapSize(used + 1);
    image.colorMap(entry, Magick::Color(ScaleCharToQuantum(qRed(colour)), ScaleCharToQuantum(qGreen(colour)),
                                        ScaleCharToQuantum(qBlue(colour)), TransparentOpacity));
    image.modifyImage();
    image.image()->matte = MagickTrue;
    const int w = int(image.columns()), h = int(image.rows());
    MagickLib::PixelPacket seeThrough;
    seeThrough.red = ScaleCharToQuantum(qRed(colour));
    seeThrough.green = ScaleCharToQuantum(qGreen(colour));
    seeThrough.blue = ScaleCharToQuantum(qBlue(colour));
    seeThrough.opacity = TransparentOpacity;
    for (int y = 0; y < h; ++y) {
        MagickLib::PixelPacket* row = image.getPixels(0, y, unsigned(w), 1);
        MagickLib::IndexPacket* index = row ? image.getIndexes() : nullptr;
        if (!index)
            throw std::runtime_error("pixels not writable");
        const quint8* flags = clear.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (flags[x]) {
                index[x] = MagickLib::IndexPacket(entry);
                row[x] = seeThrough;
            } else {
                row[x].opacity = OpaqueOpacity;
            }
        }
        image.syncPixels();
    }
    return int(entry);
}

// True when the picture (32 bits a pixel) holds at most limit distinct colours, alpha aside; with
// opaqueOnly, the see-through pixels (alpha below half) are not counted.
bool colourCountAtMost(const QImage& picture, int limit, bool opaqueOnly = false)
{
    // A small open-addressed set; a run of equal pixels is looked up once.
    constexpr quint32 kEmpty = 0xFFFFFFFFu;
    std::vector<quint32> seen(1024, kEmpty);
    int count = 0;
    quint32 last = kEmpty;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (opaqueOnly && qAlpha(line[x]) < 128)
                continue;
            const quint32 colour = line[x] & 0xFFFFFFu;
            if (colour == last)
                continue;
            last = colour;
            quint32 slot = (colour * 2654435761u) >> 22;
            while (seen[slot] != kEmpty && seen[slot] != colour)
                slot = (slot + 1) & 1023;
            if (seen[slot] == kEmpty) {
                if (++count > limit)
                    return false;
                seen[slot] = colour;
            }
        }
    }
    return true;
}

QSize fittedSize(QSize picture, QSizeF area)
{
    if (picture.isEmpty() || area.isEmpty())
        return picture;
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    return QSize(std::max(1, int(std::lround(picture.width() * scale))),
                 std::max(1, int(std::lround(picture.height() * scale))));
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
    for (;;) {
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
bool decodePicture(const QString& path, QSizeF fitTo, QImage* out, PictureFileInfo* info, QString* why = nullptr)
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

} // namespace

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

// ---------------------------------------------------------------------------------------------
// Shared pictures: every view holds its picture through a shared pointer; the registry maps the
// handles that ShownBitmap hands out to the pictures still held by some view.

struct ImageView::Picture {
    QImage image;
    int handle = 0;
    ~Picture();
};

namespace {
QMutex registryMutex;
QHash<int, std::weak_ptr<ImageView::Picture>>& registry()
{
    static QHash<int, std::weak_ptr<ImageView::Picture>> map;
    return map;
}
int nextHandle = 1;

std::shared_ptr<ImageView::Picture> registerPicture(QImage image)
{
    auto picture = std::make_shared<ImageView::Picture>();
    picture->image = std::move(image);
    QMutexLocker lock(&registryMutex);
    auto& map = registry();
    while (nextHandle <= 0 || map.contains(nextHandle))
        nextHandle = nextHandle <= 0 ? 1 : nextHandle + 1;
    picture->handle = nextHandle++;
    map.insert(picture->handle, picture);
    return picture;
}

std::shared_ptr<ImageView::Picture> findPicture(int handle)
{
    QMutexLocker lock(&registryMutex);
    return registry().value(handle).lock();
}
} // namespace

ImageView::Picture::~Picture()
{
    QMutexLocker lock(&registryMutex);
    registry().remove(handle);
}

// ---------------------------------------------------------------------------------------------
// The view

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    InitializeImaging();
    m_backColor = palette().color(QPalette::Window);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar->hide();
    m_vbar->hide();
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_settingBars)
            return;
        m_display.moveLeft(-value);
        userScrolled();
    });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_settingBars)
            return;
        m_display.moveTop(-value);
        userScrolled();
    });
}

ImageView::~ImageView() = default;

namespace {

// Pictures with at least this many pixels are decoded off the window's thread.
constexpr qint64 kLargePicturePixels = qint64(16) * 1024 * 1024;

// decodePicture; a large picture asked for on the window's thread is decoded on a worker thread
// while the window thread processes its events but the user's input (it keeps painting).
bool decodeKeepingWindowPainting(const QString& path, QSizeF fitTo, QImage* out, PictureFileInfo* info, QString* why)
{
    QCoreApplication* app = QCoreApplication::instance();
    PictureFileInfo header;
    if (!app || QThread::currentThread() != app->thread() || !ReadPictureFileInfo(path, &header)
        || qint64(header.width) * header.height < kLargePicturePixels)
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

} // namespace

bool ImageView::LoadFile(const QString& path, int, int)
{
    QImage image;
    PictureFileInfo info;
    const QSizeF fitTo = m_decodeAtViewSize ? QSizeF(width(), height()) : QSizeF();
    QString why;
    if (!decodeKeepingWindowPainting(path, fitTo, &image, &info, &why))
        image = QImage();
    const bool shown = showDecoded(std::move(image), info);
    m_loadError = shown ? QString() : why;
    return shown;
}

bool ImageView::LoadWritten(const QImage& picture, const QString& path)
{
    PictureFileInfo info;
    if (picture.isNull() || !ReadPictureFileInfo(path, &info) || QSize(info.width, info.height) != picture.size())
        return LoadFile(path);
    return showDecoded(picture, info);
}

bool ImageView::ReplacePicture(const QImage& picture)
{
    if (!m_picture || picture.isNull() || picture.size() != m_picture->image.size())
        return false;
    const QRectF display = m_display;
    showPicture(registerPicture(picture));
    m_display = display;
    updateScrollBars();
    update();
    return true;
}

bool ImageView::LoadDecoded(const DecodedPicture& decoded)
{
    const bool ok = showDecoded(decoded.image, decoded.info);
    m_info = decoded.headerRead ? decoded.header : PictureFileInfo();
    m_loadError = ok ? QString() : decoded.error;
    return ok;
}

bool ImageView::showDecoded(QImage image, const PictureFileInfo& info)
{
    if (image.isNull()) {
        m_info = PictureFileInfo();
        const bool had = bool(m_picture);
        showPicture(nullptr);
        if (had)
            emit Change();
        return false;
    }
    m_info = info;
    showPicture(registerPicture(std::move(image)));
    if (m_decodeAtViewSize)
        FitToView(width(), height());
    emit Change();
    return true;
}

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

int ImageView::ViewWidth() const
{
    return width();
}

int ImageView::ViewHeight() const
{
    return height();
}

void ImageView::FitToView(double width, double height, int)
{
    if (!m_picture || width <= 0 || height <= 0)
        return;
    const QSize size = m_picture->image.size();
    const double scale = std::min(width / size.width(), height / size.height());
    const QSizeF shown(size.width() * scale, size.height() * scale);
    // A picture already decoded at this size is shown pixel for pixel.
    const QSizeF drawn = (std::abs(shown.width() - size.width()) < 1 && std::abs(shown.height() - size.height()) < 1)
                             ? QSizeF(size)
                             : shown;
    m_display = QRectF(QPointF(std::round((width - drawn.width()) / 2), std::round((height - drawn.height()) / 2)),
                       drawn);
    updateScrollBars();
    update();
}

bool ImageView::ReadFileInfo(const QString& path, int)
{
    QString why;
    const bool read = ReadPictureFileInfo(path, &m_info, &why);
    m_loadError = why;
    return read;
}

int ImageView::ShownBitmap() const
{
    return m_picture ? m_picture->handle : 0;
}

bool ImageView::setShownBitmap(int handle)
{
    if (handle == 0) {
        showPicture(nullptr);
        emit Change();
        return true;
    }
    std::shared_ptr<Picture> picture = findPicture(handle);
    if (!picture)
        return false;
    showPicture(std::move(picture));
    emit Change();
    return true;
}

bool ImageView::SaveFile(const QString& path, int format, int bits, int quality, bool)
{
    // The encode holds its own reference to the pixels: the view may be given another picture
    // while it runs.
    const std::shared_ptr<Picture> held = m_picture;
    return held && SavePicture(held->image, path, format, bits, quality);
}

bool ImageView::SavePicture(QImage source, const QString& path, int format, int bits, int quality,
                            QImage* written, int keyColour, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (source.isNull() || path.isEmpty())
        return fail(QStringLiteral("there is no picture to write"));
    const bool gif = format == 2 && bits == 8;
    const bool jpeg = format == 10 && bits == 24;
    if (!gif && !jpeg)
        return fail(QStringLiteral("the format is not one Kinetra writes"));
    InitializeImaging();
    if (jpeg) {
        // libjpeg through Qt, straight from the picture's rows; the colours without alpha.
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(JpegQualityForFactor(quality));
            if (!writer.write(source.format() == QImage::Format_RGB32 ? source
                                                                      : source.convertToFormat(QImage::Format_RGB32)))
                return fail(writer.errorString());
        }
        return WriteFileWhole(path, bytes, error);
    }
    Magick::Blob blob;
    try {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixels are handed over in little-endian order");
        // See-through pixels (alpha below half) are kept apart: the colours are reduced from the
        // opaque pixels alone, and the see-through ones get an entry of their own afterwards. They
        // are found in the picture and filled in GraphicsMagick's copy, so the picture is not copied.
        QImage rgb;
        std::vector<quint8> clear;             // one flag a pixel, only when some pixel is see-through
        SeeThrough seeThrough;
        if (source.hasAlphaChannel()) {
            rgb = source.convertToFormat(QImage::Format_ARGB32);
            seeThrough = findSeeThrough(rgb);
            if (!seeThrough.found)
                rgb = rgb.convertToFormat(QImage::Format_RGB32);
        } else {
            rgb = source.convertToFormat(QImage::Format_RGB32);
        }
        const bool keyed = seeThrough.found;
        const bool anyOpaque = seeThrough.anyOpaque;
        const QRgb under = seeThrough.under;
        // A picture of at most 256 colours (255 beside see-through pixels) keeps every pixel's
        // colour: the colour tree is built to full depth (so no two colours share a leaf) and
        // nothing is dithered. Richer pictures are reduced and dithered.
        const int colours = keyed ? 255 : 256;
        const bool exact = colourCountAtMost(rgb, colours, keyed);
        Magick::Image image(unsigned(rgb.width()), unsigned(rgb.height()), "BGRP", Magick::CharPixel,
                            rgb.constBits());
        if (keyed)
            fillSeeThrough(image, rgb, seeThrough, &clear);
        // GraphicsMagick holds its own copy now.
        rgb = QImage();
        source = QImage();
        image.quantizeColorSpace(Magick::RGBColorspace);
        image.quantizeColors(unsigned(colours));
        image.quantizeDither(!exact);
        if (exact)
            image.quantizeTreeDepth(8);
        image.quantize();
        int transparent = -1;
        if (keyed)
            transparent = addSeeThroughEntry(image, clear, anyOpaque,
                                             keyColour >= 0 ? qRgb(keyColour & 0xFF, (keyColour >> 8) & 0xFF,
                                                                   (keyColour >> 16) & 0xFF)
                                                            : under);
        clear = std::vector<quint8>();
        // Pad the table to 256 entries so the file reads back as 8 bits per pixel. The new
        // entries repeat entry 0, a colour the picture uses, so that no entry holds a colour
        // the picture lacks (a lookup finds entry 0 first).
        const unsigned used = image.colorMapSize();
        if (used > 0 && used < 256) {
            const Magick::Color first = image.colorMap(0);
            image.colorMapSize(256);
            for (unsigned i = used; i < 256; ++i)
                image.colorMap(i, first);
        }
        image.magick("GIF");
        image.write(&blob);
        if (written)
            *written = indexedPicture(image, transparent);
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return WriteFileWhole(path, QByteArray::fromRawData(static_cast<const char*>(blob.data()), qsizetype(blob.length())),
                          error);
}

void ImageView::Repaint()
{
    update();
}

void ImageView::SetDisplayRect(double left, double top, double width, double height)
{
    m_display = QRectF(left, top, std::max(0.0, width), std::max(0.0, height));
    updateScrollBars();
    update();
}

void ImageView::SetDisplayRect2(double left, double top, double width, double height)
{
    SetDisplayRect(left, top, width, height);
}

bool ImageView::PicturePosition(int x, int y, QPoint* at) const
{
    const QPointF centre(x + 0.5, y + 0.5);
    if (x < 0 || y < 0 || x >= width() || y >= height() || !m_picture || !m_display.contains(centre)
        || m_display.width() <= 0 || m_display.height() <= 0)
        return false;
    const QImage& image = m_picture->image;
    at->setX(qBound(0, int((centre.x() - m_display.left()) * image.width() / m_display.width()), image.width() - 1));
    at->setY(qBound(0, int((centre.y() - m_display.top()) * image.height() / m_display.height()), image.height() - 1));
    return true;
}

int ImageView::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    QColor colour = m_backColor;
    QPoint at;
    if (PicturePosition(x, y, &at)) {
        const QColor pixel = m_picture->image.pixelColor(at).toRgb();
        const double a = pixel.alphaF();
        colour = QColor::fromRgbF(float(pixel.redF() * a + colour.redF() * (1 - a)),
                                  float(pixel.greenF() * a + colour.greenF() * (1 - a)),
                                  float(pixel.blueF() * a + colour.blueF() * (1 - a)));
    }
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void ImageView::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

QImage ImageView::picture() const
{
    return m_picture ? m_picture->image : QImage();
}

void ImageView::showPicture(std::shared_ptr<Picture> picture)
{
    m_picture = std::move(picture);
    m_scaled = QImage();
    m_scaledHandle = 0;
    m_display = m_picture ? QRectF(QPointF(0, 0), QSizeF(m_picture->image.size())) : QRectF();
    updateScrollBars();
    update();
}

void ImageView::updateScrollBars()
{
    m_settingBars = true;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool needH = false, needV = false;
    if (m_picture) {
        // One bar takes room from the other direction, which may then need its bar too.
        for (int pass = 0; pass < 2; ++pass) {
            const double visibleW = width() - (needV ? extent : 0);
            const double visibleH = height() - (needH ? extent : 0);
            needH = m_display.left() < -0.5 || m_display.right() > visibleW + 0.5;
            needV = m_display.top() < -0.5 || m_display.bottom() > visibleH + 0.5;
        }
    }
    const int visibleW = width() - (needV ? extent : 0);
    const int visibleH = height() - (needH ? extent : 0);
    if (needH) {
        m_hbar->setGeometry(0, height() - extent, visibleW, extent);
        const int left = int(std::lround(-m_display.left()));
        m_hbar->setRange(std::min(0, left), std::max(left, int(std::ceil(m_display.width())) - visibleW));
        m_hbar->setPageStep(std::max(1, visibleW));
        m_hbar->setSingleStep(20);
        m_hbar->setValue(left);
    }
    if (needV) {
        m_vbar->setGeometry(width() - extent, 0, extent, visibleH);
        const int top = int(std::lround(-m_display.top()));
        m_vbar->setRange(std::min(0, top), std::max(top, int(std::ceil(m_display.height())) - visibleH));
        m_vbar->setPageStep(std::max(1, visibleH));
        m_vbar->setSingleStep(20);
        m_vbar->setValue(top);
    }
    m_hbar->setVisible(needH);
    m_vbar->setVisible(needV);
    m_settingBars = false;
}

void ImageView::userScrolled()
{
    update();
    emit Scroll();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    if (!m_picture || m_display.isEmpty())
        return;
    const QImage& image = m_picture->image;
    const QSize drawn(int(std::lround(m_display.width())), int(std::lround(m_display.height())));
    if (drawn == image.size()) {
        painter.drawImage(m_display.topLeft(), image);
        return;
    }
    if (qint64(drawn.width()) * drawn.height() <= qint64(4096) * 4096) {
        if (m_scaledHandle != m_picture->handle || m_scaled.size() != drawn) {
            m_scaled = image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaledHandle = m_picture->handle;
        }
        painter.drawImage(m_display.topLeft(), m_scaled);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_display, image);
}

void ImageView::resizeEvent(QResizeEvent*)
{
    updateScrollBars();
}

namespace {
int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int vbShift(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
           | ((modifiers & Qt::AltModifier) ? 4 : 0);
}
} // namespace

void ImageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(vbButton(event->button()), vbShift(event->modifiers()), at.x(), at.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseUp(vbButton(event->button()), vbShift(event->modifiers()), at.x(), at.y());
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    QPoint steps = event->angleDelta() / 120;
    if (steps.isNull()) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        steps = QPoint(steps.y(), steps.x());
    bool moved = false;
    if (steps.y() != 0 && m_vbar->isVisible()) {
        m_vbar->setValue(m_vbar->value() - steps.y() * 3 * m_vbar->singleStep());
        moved = true;
    }
    if (steps.x() != 0 && m_hbar->isVisible()) {
        m_hbar->setValue(m_hbar->value() - steps.x() * 3 * m_hbar->singleStep());
        moved = true;
    }
    if (!moved && steps.y() != 0 && m_hbar->isVisible()) {
        m_hbar->setValue(m_hbar->value() - steps.y() * 3 * m_hbar->singleStep());
        moved = true;
    }
    event->setAccepted(moved);
}
