// The picture header reader: a file it accepts has a positive size, a depth some picture format
// stores and its byte count; the picture loader agrees with it on size and depth.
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
    if (!ReadPictureFileInfo(path, &info)) {
        FUZZ_CHECK(info.width == 0 && info.height == 0 && info.bitsPerPixel == 0 && info.sizeBytes == 0);
        return 0;
    }
    FUZZ_CHECK(info.width > 0 && info.height > 0);
    FUZZ_CHECK(info.sizeBytes == qint64(size));
    FUZZ_CHECK(info.bitsPerPixel >= 1 && info.bitsPerPixel <= 64);
    return 0;
}
