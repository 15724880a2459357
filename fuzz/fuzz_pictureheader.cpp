// The picture header reader: a file it accepts has a positive size, a depth some picture format
// stores and its byte count, and a file it refuses leaves every value 0. The picture loader agrees
// with it: a file the loader shows has a header the reader accepts, the picture decoded has exactly
// the header's width and height, and the loader's file values are the header's (depth and byte
// count included).
//
// Both of those take the header from the same reader, so a second opinion decides what the header
// holds: GraphicsMagick's ping of the same bytes (its own coders, which share nothing with the
// reader), for the formats the reader takes from Qt. When both read a PNG, BMP or JPEG file, they
// agree on its width and height, and on its depth where GraphicsMagick tells it: a PNG's bit depth
// and colour type, a grey JPEG. GraphicsMagick does not tell a BMP's bit count (only its palette,
// after checking that the file holds the pixels that count needs); for a BMP it accepts, the depth
// is the header's own field, read here by the format's definition. (A GIF's size is its logical
// screen's, which GraphicsMagick widens to a first picture that overflows it; fuzz_gif checks the
// GIF reader.)
#include "fuzzsupport.h"
#include "foundation/imageview.h"

#include <Magick++.h>

#include <optional>

namespace {

struct Opinion {
    int width = 0;
    int height = 0;
    std::optional<int> depth;        // the stored bits per pixel, when known
};

quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = (v << 8) | quint8(b[at + k]);
    return v;
}

// The format by its signature, as GraphicsMagick names its coder; empty for the others.
std::string coderOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "PNG";
    if (bytes.startsWith("BM"))
        return "BMP";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "JPEG";
    return {};
}

std::string attribute(const Magick::Image& image, const char* name)
{
    const MagickLib::ImageAttribute* a = MagickLib::GetImageAttribute(image.constImage(), name);
    return a && a->value ? std::string(a->value) : std::string();
}

std::optional<Opinion> magickOpinion(const QByteArray& bytes, const std::string& coder)
{
    Magick::Image image;
    try {
        image.magick(coder);
        image.ping(Magick::Blob(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception&) {
        return std::nullopt;        // refused, or read with a warning: no firm opinion
    }
    Opinion o;
    o.width = int(image.columns());
    o.height = int(image.rows());
    if (coder == "PNG") {
        const std::string bits = attribute(image, "png:IHDR.bit-depth-orig");
        const std::string type = attribute(image, "png:IHDR.color-type-orig");
        const int samples = type == "0" || type == "3" ? 1 : type == "4" ? 2 : type == "2" ? 3 : type == "6" ? 4 : 0;
        if (!bits.empty() && samples > 0)
            o.depth = std::atoi(bits.c_str()) * samples;
    } else if (coder == "JPEG") {
        if (attribute(image, "JPEG-Colorspace-Name") == "GRAYSCALE")
            o.depth = 8;
    } else if (coder == "BMP") {
        if (bytes.size() >= 30) {
            const quint32 headerSize = le(bytes, 14, 4);
            o.depth = int(headerSize == 12 ? le(bytes, 24, 2) : le(bytes, 28, 2));
        }
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzStartQt();
    InitializeImaging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzzWrite(QStringLiteral("picture"), bytes);
    PictureFileInfo info;
    const bool headerRead = ReadPictureFileInfo(path, &info);
    if (!headerRead) {
        FUZZ_CHECK(info.width == 0 && info.height == 0 && info.bitsPerPixel == 0 && info.sizeBytes == 0);
    } else {
        FUZZ_CHECK(info.width > 0 && info.height > 0);
        FUZZ_CHECK(info.sizeBytes == qint64(size));
        FUZZ_CHECK(info.bitsPerPixel >= 1 && info.bitsPerPixel <= 64);
    }

    // The second opinion. Pictures of tens of millions of pixels take GraphicsMagick seconds to
    // ping (it checks their data); they are left out, as the comparison is the same at any size.
    const std::string coder = coderOf(bytes);
    if (headerRead && !coder.empty() && qint64(info.width) * info.height <= 1024 * 1024) {
        if (const std::optional<Opinion> magick = magickOpinion(bytes, coder)) {
            if (magick->width != info.width || magick->height != info.height
                || (magick->depth && *magick->depth != info.bitsPerPixel)) {
                std::fprintf(stderr, "property failed: the header reader and GraphicsMagick differ on this %s: "
                             "reader %d x %d, %d bits; GraphicsMagick %d x %d, %d bits\n",
                             coder.c_str(), info.width, info.height, info.bitsPerPixel, magick->width, magick->height,
                             magick->depth.value_or(0));
                std::abort();
            }
        }
    }

    // The whole picture, decoded by the loader every view uses. A few bytes can announce a picture
    // of tens of millions of pixels, whose decode takes seconds: such pictures are left out, as
    // the comparison is the same at any size.
    if (headerRead && qint64(info.width) * info.height > 1024 * 1024)
        return 0;
    static ImageView* view = new ImageView;
    if (!view->LoadFile(path))
        return 0;
    FUZZ_CHECK(headerRead);
    FUZZ_CHECK(view->picture().size() == QSize(info.width, info.height));
    FUZZ_CHECK(view->FileWidth() == info.width && view->FileHeight() == info.height);
    FUZZ_CHECK(view->FileBitsPerPixel() == info.bitsPerPixel);
    FUZZ_CHECK(view->FileSizeBytes() == info.sizeBytes);
    return 0;
}
