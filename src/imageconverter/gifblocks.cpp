#include "imageconverter/gifblocks.h"

using namespace GifCodes;

int gifTableBytes(int packed)
{
    if ((packed & 0x80) == 0)
        return 0;
    return 3 * (1 << ((packed & 0x07) + 1));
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
    gGifLocalColourTable.clear();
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

QByteArrayView GifBlockReader::remainingBytes() const
{
    const qint64 start = gGifReadPos - 1;
    if (start >= mSize)
        return {};
    return QByteArrayView(mData + start, mSize - start);
}

QByteArray GifBlockReader::ReadGifSignature()
{
    return ReadGifBytes(6);
}

QByteArray GifBlockReader::readTableBytes(int packed)
{
    return ReadGifBytes(gifTableBytes(packed));
}

void GifBlockReader::ReadScreenPalette()
{
    CopyScreenDescriptor();
}

QByteArray GifBlockReader::CopyScreenDescriptor()
{
    QByteArray out = ReadGifBytes(7);
    const int packed = static_cast<unsigned char>(out.at(4));
    if (const int bytes = gifTableBytes(packed)) {
        gGifGlobalColourTable = ReadGlobalColourTable(bytes / 3);
        out.append(gGifGlobalColourTable);
    } else {
        gGifGlobalColourTable.clear();
    }
    return out;
}

QByteArray GifBlockReader::ReadGlobalColourTable(qint64 n)
{
    return ReadGifBytes(3 * n);
}

QByteArray GifBlockReader::ReadLocalColourTable(qint64 n)
{
    return ReadGifBytes(3 * n);
}

QByteArray GifBlockReader::ReadSkippableExtension()
{
    if (PeekGifByte(1) != kExtensionIntroducer)
        return {};
    switch (PeekGifByte(2)) {
    case kApplicationLabel:
        return ReadApplicationExtension();
    case kCommentLabel:
        return ReadCommentExtension();
    default:
        return {};
    }
}

QByteArray GifBlockReader::ReadApplicationExtension()
{
    // 21 FF, block size; application identifier (8); authentication code (3); data sub-blocks.
    QByteArray out = ReadGifBytes(3);
    out.append(ReadGifBytes(8));
    out.append(ReadGifBytes(3));
    out.append(ReadSubBlocks());
    return out;
}

QByteArray GifBlockReader::ReadCommentExtension()
{
    return readAnyExtension();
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

QByteArray GifBlockReader::ReadRenderingBlock()
{
    if (PeekGifByte(1) == kExtensionIntroducer)
        return ReadPlainTextExtension();
    return ReadGifImage();
}

QByteArray GifBlockReader::ReadPlainTextExtension()
{
    // 21, label, block size and the 12 bytes of the text grid; data sub-blocks.
    QByteArray out = ReadGifBytes(15);
    out.append(ReadSubBlocks());
    return out;
}

QByteArray GifBlockReader::ReadGifImage()
{
    QByteArray out = ReadImageDescriptor();
    out.append(ReadImageData());
    return out;
}

QByteArray GifBlockReader::ReadImageDescriptor()
{
    QByteArray out = ReadGifBytes(10);
    const int packed = static_cast<unsigned char>(out.at(9));
    if (const int bytes = gifTableBytes(packed))
        out.append(ReadLocalColourTable(bytes / 3));
    return out;
}

QByteArray GifBlockReader::ReadImageData()
{
    QByteArray out = ReadGifBytes(1);
    out.append(ReadSubBlocks());
    return out;
}

QByteArray GifBlockReader::readAnyExtension()
{
    // 21, label; data sub-blocks.
    QByteArray out = ReadGifBytes(2);
    out.append(ReadSubBlocks());
    return out;
}

int GifBlockReader::ReadGceTransparency()
{
    ReadGifBytes(3);                                   // 21, F9, block size
    const int packed = static_cast<unsigned char>(ReadGifBytes(1).at(0));
    const bool flag = (packed % 2) == 1;
    ReadGifBytes(2);                                   // delay
    const int index = static_cast<unsigned char>(ReadGifBytes(1).at(0));
    ReadGifBytes(1);                                   // terminator

    // Other extensions (a comment, say) may stand between the control extension and its image.
    while (PeekGifByte(1) == kExtensionIntroducer && PeekGifByte(2) != kPlainTextLabel)
        readAnyExtension();
    // A plain text extension carries no colour table of its own.
    if (PeekGifByte(1) != kExtensionIntroducer) {
        const QByteArray descriptor = ReadGifBytes(10);
        const int imagePacked = static_cast<unsigned char>(descriptor.at(9));
        if (const int bytes = gifTableBytes(imagePacked))
            gGifLocalColourTable = ReadLocalColourTable(bytes / 3);
    }
    return flag ? index : -1;
}

int GifBlockReader::ReadGceTransparentIndex()
{
    if (PeekGifByte(1) == kExtensionIntroducer && PeekGifByte(2) == kGraphicControlLabel)
        return ReadGceTransparency();
    return -1;
}

int GifBlockReader::ScanTransparentIndex()
{
    for (;;) {
        const bool skippable = PeekGifByte(1) == kExtensionIntroducer
            && (PeekGifByte(2) == kApplicationLabel || PeekGifByte(2) == kCommentLabel);
        if (!skippable)
            return ReadGceTransparentIndex();
        ReadSkippableExtension();
        const int next = PeekGifByte(1);
        if (next == kTrailer || next == 0)
            return -1;
    }
}

QByteArray GifBlockReader::GetPaletteEntry(int i) const
{
    const QByteArray& table = gGifLocalColourTable.isEmpty() ? gGifGlobalColourTable : gGifLocalColourTable;
    if (i < 0 || qint64(i) * 3 >= table.size())
        return {};
    return table.mid(i * 3, 3);
}

QByteArray GifBlockReader::firstImageColourTable()
{
    const qint64 savedPos = gGifReadPos;
    QByteArray table = gGifGlobalColourTable;
    for (;;) {
        const int next = PeekGifByte(1);
        if (next == kExtensionIntroducer) {
            if (PeekGifByte(2) == kPlainTextLabel)
                break;                               // drawn with the global table
            readAnyExtension();
            continue;
        }
        if (next == kImageSeparator) {
            const QByteArray descriptor = ReadGifBytes(10);
            const int packed = static_cast<unsigned char>(descriptor.at(9));
            if (const int bytes = gifTableBytes(packed))
                table = ReadLocalColourTable(bytes / 3);
        }
        break;
    }
    gGifReadPos = savedPos;
    return table;
}

QByteArray ReadGifTransparentColour(const QString& path, QByteArray& sTableData)
{
    GifBlockReader reader;
    reader.open(path); // a file that cannot be opened reads as an empty file

    int index = -1;
    if (reader.ReadGifSignature().startsWith("GIF")) {
        reader.ReadScreenPalette();
        index = reader.ScanTransparentIndex();
    }
    // A file that is not a GIF gives no colour and no table.
    reader.close();

    sTableData = reader.gGifLocalColourTable.isEmpty() ? reader.gGifGlobalColourTable
                                                      : reader.gGifLocalColourTable;
    if (index < 0)
        return {};
    const QByteArray colour = reader.GetPaletteEntry(index);
    // An index at or past the end of the table names no colour.
    return colour.size() == 3 ? colour : QByteArray();
}
