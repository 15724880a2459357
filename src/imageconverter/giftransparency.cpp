#include "imageconverter/giftransparency.h"
#include "foundation/filewrite.h"

#include "foundation/services.h"


using namespace GifCodes;

namespace {

void showReadError()
{
    MsgBox(QStringLiteral("An error has occured reading the file."), Mb::OkOnly, QStringLiteral("Kinetra"));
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

QByteArray GifTransparencyCopier::CopyFirstGraphicBlock()
{
    QByteArray out;
    for (;;) {
        const int next = mReader.PeekGifByte(1);
        const int label = mReader.PeekGifByte(2);
        const bool passOver = next == kExtensionIntroducer && label != kGraphicControlLabel
            && label != kPlainTextLabel;
        if (!passOver) {
            out.append(ReadGraphicBlock());
            return out;
        }
        // Application and comment extensions, and extensions of unknown kind, stay as they are.
        if (label == kApplicationLabel || label == kCommentLabel)
            out.append(mReader.ReadSkippableExtension());
        else
            out.append(mReader.readAnyExtension());
        const int after = mReader.PeekGifByte(1);
        if (after == kTrailer || after == 0)
            return out; // no graphic block
    }
}

QByteArray GifTransparencyCopier::ReadGraphicBlock()
{
    QByteArray out;
    const int next = mReader.PeekGifByte(1);
    if (next == kImageSeparator) {
        // An image with no control extension in front of it: a new one, block size 4, packed byte 1
        // (transparency flag set), delay 0, the index, terminator.
        const char gce[8] = {char(0x21), char(0xF9), 4, 1, 0, 0, char(gGifTransparentIndex), 0};
        out.append(gce, 8);
    } else if (next == kExtensionIntroducer && mReader.PeekGifByte(2) == kGraphicControlLabel) {
        out.append(RewriteGraphicControl());
        // Whatever extensions stand between the control extension and what it controls stay.
        while (mReader.PeekGifByte(1) == kExtensionIntroducer
               && mReader.PeekGifByte(2) != kPlainTextLabel
               && mReader.PeekGifByte(2) != kGraphicControlLabel)
            out.append(mReader.readAnyExtension());
    } else if (next != kExtensionIntroducer) {
        return out; // the trailer, or a byte that begins no block: nothing to patch
    }

    const int first = mReader.PeekGifByte(1);
    const bool plainText = first == kExtensionIntroducer && mReader.PeekGifByte(2) == kPlainTextLabel;
    if (first != kImageSeparator && !plainText)
        return out; // nothing that the control extension could apply to
    out.append(mReader.ReadRenderingBlock());
    mFound = true;
    return out;
}

QByteArray GifTransparencyCopier::RewriteGraphicControl()
{
    QByteArray out = mReader.ReadGifBytes(3);                  // 21, F9, block size
    out.append(char(mReader.ReadGifBytes(1).at(0) | 0x01));   // packed byte, transparency flag set
    out.append(mReader.ReadGifBytes(2));                       // delay
    mReader.ReadGifBytes(1);                                   // the old index is dropped
    out.append(char(gGifTransparentIndex));
    out.append(mReader.ReadGifBytes(1));                       // terminator
    return out;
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
    // The index must name the colour in the table the first image is drawn with.
    const QByteArray table = reader.firstImageColourTable();
    if (reader.pastEnd()) {
        reader.close();
        showReadError();
        return false;
    }
    const int index = FindPaletteIndex(rgb, table);
    if (index < 0) {
        reader.close();
        return false;
    }

    GifTransparencyCopier copier(reader, index);
    const QByteArray block = copier.CopyFirstGraphicBlock();
    if (reader.pastEnd()) {
        reader.close();
        showReadError();
        return false;
    }
    if (!copier.foundGraphicBlock()) {
        reader.close();
        return false;
    }

    QByteArray head;
    head.reserve(6 + screen.size() + block.size());
    head.append("GIF89a").append(screen).append(block);
    // Everything after the first graphic block goes over unchanged, to the end of the file.
    const bool written = WriteSingleGifFile(path, head, reader.remainingBytes());
    reader.close();
    return written;
}
