// The picture loader: a picture it shows has the size and depth its header gives, and a failed
// load leaves the view empty with every file value 0.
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
    static ImageView* view = new ImageView;
    if (!view->LoadFile(path)) {
        FUZZ_CHECK(view->ShownBitmap() == 0 && view->picture().isNull());
        FUZZ_CHECK(view->FileWidth() == 0 && view->FileHeight() == 0 && view->FileBitsPerPixel() == 0);
        return 0;
    }
    FUZZ_CHECK(view->ShownBitmap() != 0);
    FUZZ_CHECK(view->picture().size() == QSize(view->FileWidth(), view->FileHeight()));
    FUZZ_CHECK(view->FileBitsPerPixel() >= 1 && view->FileBitsPerPixel() <= 64);
    FUZZ_CHECK(view->FileSizeBytes() == qint64(size));
    PictureFileInfo info;
    FUZZ_CHECK(ReadPictureFileInfo(path, &info));
    FUZZ_CHECK(info.width == view->FileWidth() && info.height == view->FileHeight()
               && info.bitsPerPixel == view->FileBitsPerPixel());
    return 0;
}
