#include "imageconverter/giftransparency.h"
#include "foundation/filewrite.h"

#include "foundation/services.h"


using namespace GifCodes;

namespace {

void showReadError()
{
    MsgBox(QStringLiteral("An error has occured reading the file."), Mb::OkOnly, QStringLiteral("Kinetra"));
}

// A graphic control extension of the format's 8 bytes with the transparency flag set and the
// index: the packed byte and the delay of the old one (when it has them), so its disposal and
// timing stay.
QByteArray transparentControl(QByteArrayView data, const GifBlock* old, int index)
{
    char packed = 0, delayLow = 0, delayHigh = 0;
    if (old) {
        const qint64 o = old->offset;
        const int length = o + 2 < data.size() ? static_cast<unsigned char>(data[o + 2]) : 0;
        const auto at = [&](int i) { return i <= length && o + 2 + i < old->end() ? data[o + 2 + i] : char(0); };
        packed = at(1);
        delayLow = at(2);
        delayHigh = at(3);
    }
    const char gce[8] = {char(0x21), char(0xF9), 4, char(packed | 0x01), delayLow, delayHigh, char(index), 0};
    return QByteArray(gce, 8);
}
}

ColourParts SplitColourValue(qint64 colour)
{
    ColourParts parts;
    parts.blue = int(colour / 65536);
    const qint64 rest = colour % 65536;
    parts.green = int(rest / 256);
    parts.red = int(rest % 256);
    return parts;
}

int FindPaletteIndex(const QByteArray& colour, const QByteArray& table)
{
    if (colour.size() != 3)
        return -1;
    for (qsizetype i = 0; i + 3 <= table.size(); i += 3) {
        if (table.at(i) == colour.at(0) && table.at(i + 1) == colour.at(1) && table.at(i + 2) == colour.at(2))
            return int(i / 3);
    }
    return -1;
}

bool WriteSingleGifFile(const QString& path, QByteArrayView head, QByteArrayView tail)
{
    QByteArray whole;
    whole.reserve(head.size() + tail.size());
    whole.append(head.data(), head.size());
    whole.append(tail.data(), tail.size());
    return WriteFileWhole(path, whole);
}

bool MakeGifTransparent(qint64 colour, const QString& path)
{
    if (colour < 0 || colour > 0xFFFFFF)
        return false; // no table holds such a colour
    const ColourParts parts = SplitColourValue(colour);
    QByteArray rgb;
    rgb.append(char(parts.red)).append(char(parts.green)).append(char(parts.blue));

    GifBlockReader reader;
    if (!reader.open(path) || !reader.ReadGifSignature().startsWith("GIF")) {
        reader.close();
        showReadError();
        return false;
    }
    const QByteArray screen = reader.CopyScreenDescriptor();
    const QByteArrayView data = reader.data();
    const qint64 from = reader.gGifReadPos - 1;
    const GifFirstImage first = FindFirstGifImage(data, from);
    if (reader.pastEnd() || first.cut) {
        reader.close();
        showReadError();
        return false;
    }
    // The index must name the colour in the table the first image is drawn with, and some pixel
    // of the image must have it.
    const QByteArray& table = first.hasLocalTable ? first.localTable : reader.gGifGlobalColourTable;
    const int index = first.found ? FindPaletteIndex(rgb, table) : -1;
    if (index < 0 || !GifImageUsesIndex(data, first.image, index)) {
        reader.close();
        return false;
    }

    QByteArray head("GIF89a");
    head.append(screen);
    qint64 pos = from;
    for (const GifBlock& control : first.controls) {
        head.append(data.sliced(pos, control.offset - pos));
        head.append(transparentControl(data, &control, index));
        pos = control.end();
    }
    head.append(data.sliced(pos, first.image.offset - pos));
    if (first.controls.isEmpty())
        head.append(transparentControl(data, nullptr, index)); // right before the image
    head.append(data.sliced(first.image.offset, first.image.size));
    // Everything after the first image goes over unchanged, to the end of the file.
    const bool written = WriteSingleGifFile(path, head, data.sliced(first.image.end()));
    reader.close();
    return written;
}
