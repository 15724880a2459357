// The picture header reader: a file it accepts has a positive size, a depth some picture format
// stores and its byte count, and a file it refuses leaves every value 0. The picture loader agrees
// with it: a file the loader shows has a header the reader accepts, the picture decoded has exactly
// the header's width and height, and the loader's file values are the header's (depth and byte
// count included).
#include "fuzzsupport.h"
#include "foundation/imageview.h"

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
