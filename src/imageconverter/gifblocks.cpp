#include "imageconverter/gifblocks.h"

#include <vector>

using namespace GifCodes;

int gifTableBytes(int packed)
{
    if ((packed & 0x80) == 0)
        return 0;
    return 3 * (1 << ((packed & 0x07) + 1));
}

namespace {

int byteOf(QByteArrayView data, qint64 offset)
{
    return offset >= 0 && offset < data.size() ? static_cast<unsigned char>(data[offset]) : 0;
}

// The end of the data sub-block chain starting at pos (just past its 0 length byte), or -1 when the
// data ends first.
qint64 subBlocksEnd(QByteArrayView data, qint64 pos)
{
    for (;;) {
        if (pos >= data.size())
            return -1;
        const int length = byteOf(data, pos);
        ++pos;
        if (length == 0)
            return pos;
        pos += length;
    }
}

// The bits of an image's LZW data, least significant first, read across its sub-blocks.
class SubBlockBits {
public:
    SubBlockBits(QByteArrayView data, qint64 pos) : mData(data), mPos(pos) {}
    // The next code of the given width, or -1 when the data ends.
    int read(int width)
    {
        while (mBits < width) {
            if (mLeft == 0) {
                if (mPos >= mData.size())
                    return -1;
                mLeft = byteOf(mData, mPos++);
                if (mLeft == 0)
                    return -1;
            }
            if (mPos >= mData.size())
                return -1;
            mAcc |= quint32(byteOf(mData, mPos++)) << mBits;
            mBits += 8;
            --mLeft;
        }
        const int code = int(mAcc & ((1u << width) - 1));
        mAcc >>= width;
        mBits -= width;
        return code;
    }

private:
    QByteArrayView mData;
    qint64 mPos;
    int mLeft = 0;
    quint32 mAcc = 0;
    int mBits = 0;
};

} // namespace

GifBlock GifBlockAt(QByteArrayView data, qint64 offset)
{
    GifBlock block;
    block.offset = offset;
    if (offset < 0 || offset >= data.size())
        return block;                                  // End
    qint64 chain = -1;                                 // where the block's sub-blocks begin
    switch (byteOf(data, offset)) {
    case kTrailer:
        block.kind = GifBlock::Trailer;
        block.size = 1;
        return block;
    case kExtensionIntroducer:
        block.kind = GifBlock::Extension;
        block.label = byteOf(data, offset + 1);
        chain = offset + 2;
        break;
    case kImageSeparator:
        block.kind = GifBlock::Image;
        // Descriptor, local table, LZW code size.
        chain = offset + 10 + gifTableBytes(byteOf(data, offset + 9)) + 1;
        if (offset + 10 > data.size())
            chain = data.size() + 1;
        break;
    default:
        block.kind = GifBlock::Other;
        return block;
    }
    const qint64 end = chain > data.size() ? -1 : subBlocksEnd(data, chain);
    block.cut = end < 0;
    block.size = (block.cut ? data.size() : end) - offset;
    return block;
}

GifControl GifControlAt(QByteArrayView data, const GifBlock& control)
{
    GifControl fields;
    if (control.kind != GifBlock::Extension || control.label != kGraphicControlLabel)
        return fields;
    const int length = byteOf(data, control.offset + 2);
    fields.valid = length >= 4 && control.size >= 3 + length;
    if (fields.valid) {
        fields.packed = byteOf(data, control.offset + 3);
        fields.index = byteOf(data, control.offset + 6);
    }
    return fields;
}

GifFirstImage FindFirstGifImage(QByteArrayView data, qint64 from)
{
    GifFirstImage first;
    qint64 pos = from;
    for (;;) {
        const GifBlock block = GifBlockAt(data, pos);
        switch (block.kind) {
        case GifBlock::Extension:
            if (block.cut) {
                first.cut = true;
                return first;
            }
            if (block.label == kGraphicControlLabel)
                first.controls.append(block);
            else if (block.label == kPlainTextLabel)
                first.controls.clear();                // those governed the text
            pos = block.end();
            continue;
        case GifBlock::Image: {
            first.found = true;
            first.cut = block.cut;
            first.image = block;
            const int tableBytes = gifTableBytes(byteOf(data, block.offset + 9));
            first.hasLocalTable = tableBytes > 0;
            first.localTable = data.sliced(qMin(block.offset + 10, data.size()))
                                   .first(qMin<qint64>(tableBytes, qMax<qint64>(0, data.size() - block.offset - 10)))
                                   .toByteArray();
            return first;
        }
        default:
            return first;                              // the trailer, a stray byte or the end
        }
    }
}

bool GifImageUsesIndex(QByteArrayView data, const GifBlock& image, int index)
{
    if (image.kind != GifBlock::Image || index < 0)
        return false;
    const qint64 o = image.offset;
    const qint64 width = byteOf(data, o + 5) | (byteOf(data, o + 6) << 8);
    const qint64 height = byteOf(data, o + 7) | (byteOf(data, o + 8) << 8);
    const qint64 pixels = width * height;
    const qint64 codeSizeAt = o + 10 + gifTableBytes(byteOf(data, o + 9));
    const int minCodeSize = byteOf(data, codeSizeAt);
    if (pixels == 0 || codeSizeAt >= data.size() || minCodeSize < 1 || minCodeSize > 11)
        return false;

    // The code table: each entry is a shorter entry (its prefix) and one more index. Along with it
    // go the length of its string, its first index and whether the index looked for is in it.
    constexpr int kMaxCodes = 4096;
    std::vector<int> prefix(kMaxCodes, -1), length(kMaxCodes, 1);
    std::vector<unsigned char> suffix(kMaxCodes, 0), firstOf(kMaxCodes, 0), holds(kMaxCodes, 0);
    const int clear = 1 << minCodeSize;
    const int stop = clear + 1;
    for (int i = 0; i < clear; ++i) {
        suffix[i] = firstOf[i] = static_cast<unsigned char>(i);
        holds[i] = i == index;
    }
    int codeWidth = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    qint64 emitted = 0;
    SubBlockBits bits(data, codeSizeAt + 1);
    for (;;) {
        const int code = bits.read(codeWidth);
        if (code < 0 || code == stop)
            return false;
        if (code == clear) {
            codeWidth = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        const bool known = code < next && code != clear && code != stop;
        if (!known && !(code == next && previous >= 0))
            return false;                              // a code no decoder can place
        if (previous >= 0 && next < kMaxCodes) {
            const int head = known ? firstOf[code] : firstOf[previous];
            prefix[next] = previous;
            suffix[next] = static_cast<unsigned char>(head);
            firstOf[next] = firstOf[previous];
            length[next] = length[previous] + 1;
            holds[next] = holds[previous] || head == index;
            ++next;
            if (next == (1 << codeWidth) && codeWidth < 12)
                ++codeWidth;
        }
        const int current = code;
        const qint64 left = pixels - emitted;
        if (length[current] >= left) {
            // Only the first `left` indexes of this string are pixels of the image.
            int entry = current;
            while (length[entry] > left)
                entry = prefix[entry];
            return holds[entry];
        }
        if (holds[current])
            return true;
        emitted += length[current];
        previous = current;
    }
}

GifBlockReader::GifBlockReader(const QByteArray& bytes) : mOwned(bytes)
{
    mData = reinterpret_cast<const unsigned char*>(mOwned.constData());
    mSize = mOwned.size();
}

void GifBlockReader::reset()
{
    gGifReadPos = 1;
    gGifGlobalColourTable.clear();
    mPastEnd = false;
}

bool GifBlockReader::open(const QString& path)
{
    close();
    reset();
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = mFile.size();
    if (size > 0) {
        if (uchar* mapped = mFile.map(0, size)) {
            mData = mapped;
            mSize = size;
            return true;
        }
    }
    // Not mappable (an empty file, a pipe): read it.
    mOwned = mFile.readAll();
    if (mFile.error() != QFileDevice::NoError) {
        close();
        return false;
    }
    mData = reinterpret_cast<const unsigned char*>(mOwned.constData());
    mSize = mOwned.size();
    return true;
}

void GifBlockReader::close()
{
    if (mFile.isOpen())
        mFile.close(); // also unmaps
    mOwned.clear();
    mData = nullptr;
    mSize = 0;
}

QByteArray GifBlockReader::ReadGifBytes(qint64 n)
{
    if (n <= 0)
        return {};
    const qint64 start = gGifReadPos - 1;
    QByteArray out;
    if (start >= mSize) {
        out = QByteArray(n, '\0');
    } else if (start + n <= mSize) {
        out = QByteArray(reinterpret_cast<const char*>(mData + start), n);
    } else {
        out = QByteArray(reinterpret_cast<const char*>(mData + start), mSize - start);
        out.append(QByteArray(n - (mSize - start), '\0'));
    }
    gGifReadPos += n;
    if (gGifReadPos - 1 > mSize)
        mPastEnd = true;
    return out;
}

int GifBlockReader::PeekGifByte(qint64 k) const
{
    return byteAt(gGifReadPos - 1 + (k - 1));
}

QByteArray GifBlockReader::ReadGifSignature()
{
    return ReadGifBytes(6);
}

void GifBlockReader::ReadScreenPalette()
{
    CopyScreenDescriptor();
}

QByteArray GifBlockReader::CopyScreenDescriptor()
{
    QByteArray out = ReadGifBytes(7);
    gGifGlobalColourTable = ReadGifBytes(gifTableBytes(static_cast<unsigned char>(out.at(4))));
    out.append(gGifGlobalColourTable);
    return out;
}

QByteArray GifBlockReader::ReadSubBlocks()
{
    // Walk the length bytes first, then take the whole chain at once (large images stay one copy).
    qint64 pos = gGifReadPos - 1;
    for (;;) {
        const int length = byteAt(pos);
        ++pos;
        if (length == 0)
            break;
        pos += length;
    }
    return ReadGifBytes(pos - (gGifReadPos - 1));
}

QByteArray ReadGifTransparentColour(const QString& path, QByteArray& sTableData)
{
    GifBlockReader reader;
    reader.open(path); // a file that cannot be opened reads as an empty file
    sTableData.clear();
    if (!reader.ReadGifSignature().startsWith("GIF"))
        return {};                                     // not a GIF: no colour and no table
    reader.ReadScreenPalette();
    const GifFirstImage first = FindFirstGifImage(reader.data(), reader.gGifReadPos - 1);

    sTableData = reader.gGifGlobalColourTable;
    int index = -1;
    if (first.found && !first.controls.isEmpty()) {
        if (first.hasLocalTable)
            sTableData = first.localTable;
        // The last control extension before the image is the one a decoder applies.
        const GifControl control = GifControlAt(reader.data(), first.controls.last());
        if (control.transparent())
            index = control.index;
    }
    reader.close();
    // An index at or past the end of the table names no colour.
    if (index < 0 || qint64(index) * 3 + 3 > sTableData.size())
        return {};
    return sTableData.mid(index * 3, 3);
}
