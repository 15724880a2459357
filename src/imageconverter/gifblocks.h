#pragma once
// GIF block reader: a byte cursor over one GIF file and one description of the blocks of the
// GIF87a and GIF89a formats that every reader of the image converter walks a file with (the colour
// table and the transparent colour of the first image, and the transparency patch). It does not
// decode pictures; it only looks at the colour indexes of the first image.
//
// Bytes past the end of the file read as 0 and the read position still moves on, so every reader
// finishes on a file cut short; such a read is recorded (pastEnd()) so that a writer can refuse
// to use what was read.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

// Block introducers and extension labels of the GIF format.
namespace GifCodes {
constexpr int kExtensionIntroducer = 0x21;
constexpr int kApplicationLabel = 0xFF;
constexpr int kCommentLabel = 0xFE;
constexpr int kGraphicControlLabel = 0xF9;
constexpr int kPlainTextLabel = 0x01;
constexpr int kImageSeparator = 0x2C;
constexpr int kTrailer = 0x3B;
}

// Number of bytes of the colour table announced by a packed byte (bit 7 set: 3 x 2^(size field + 1)),
// 0 when the flag is not set.
int gifTableBytes(int packed);

// One block of a GIF file as the format lays it out. Every extension is its introducer, its label
// and a chain of data sub-blocks ended by a 0 length byte; the fixed fields of the known extensions
// are its first sub-block, whatever length that announces. An image is its 10-byte descriptor, its
// local colour table, the LZW code size byte and a chain of data sub-blocks.
struct GifBlock {
    enum Kind { Extension, Image, Trailer, Other, End };
    Kind kind = End;      // Other: a byte that begins no block; End: no byte left
    qint64 offset = 0;    // of the block's first byte, counted from 0
    qint64 size = 0;      // bytes of the block, as far as the data holds them
    int label = -1;       // an extension's label
    bool cut = false;     // the block runs past the end of the data
    qint64 end() const { return offset + size; }
};
GifBlock GifBlockAt(QByteArrayView data, qint64 offset);

// The fields of a graphic control extension, read from its first sub-block.
struct GifControl {
    bool valid = false;       // the first sub-block holds the 4 bytes of the fields
    int packed = 0;
    int index = 0;
    bool transparent() const { return valid && (packed & 1); }
};
GifControl GifControlAt(QByteArrayView data, const GifBlock& control);

// The first image after the global colour table, and the control extensions that apply to it
// (those after the last plain text extension before it: a control extension governs the next
// rendering block only).
struct GifFirstImage {
    bool found = false;        // an image block was reached before the trailer or a stray byte
    bool cut = false;          // the data ends inside the image or a block before it
    GifBlock image;
    QList<GifBlock> controls;  // in file order
    bool hasLocalTable = false;  // the image announces a colour table of its own
    QByteArray localTable;     // that table, as far as the data holds it
};
GifFirstImage FindFirstGifImage(QByteArrayView data, qint64 from);

// True when at least one pixel of the image block has the colour index, decoding its LZW data up
// to the image's width x height pixels. Data that does not decode counts as far as it goes.
bool GifImageUsesIndex(QByteArrayView data, const GifBlock& image, int index);

class GifBlockReader {
public:
    GifBlockReader() = default;
    // A reader over bytes in memory (the bytes are copied).
    explicit GifBlockReader(const QByteArray& bytes);
    GifBlockReader(const GifBlockReader&) = delete;
    GifBlockReader& operator=(const GifBlockReader&) = delete;

    // Reads over the file at path (mapped into memory when it can be). False when the file cannot
    // be opened; the reader then reads as an empty file. Resets the cursor and the global table.
    bool open(const QString& path);
    // Lets go of the file; the reader then reads as an empty file.
    void close();

    // --- cursor ---
    // The n bytes at the read position; the position moves on by n. Bytes past the end read as 0.
    QByteArray ReadGifBytes(qint64 n = 1);
    // The byte k - 1 places after the read position (k = 1: the next byte), without moving; 0 past
    // the end.
    int PeekGifByte(qint64 k = 1) const;
    // True once a read consumed a byte past the end of the file.
    bool pastEnd() const { return mPastEnd; }
    // Number of bytes of the file.
    qint64 size() const { return mSize; }
    // The whole file, not copied; valid until close().
    QByteArrayView data() const { return QByteArrayView(mData, mSize); }

    // --- block readers; each reads at the read position and returns the bytes it consumed ---
    QByteArray ReadGifSignature();            // 6 bytes
    void ReadScreenPalette();                 // screen descriptor + global table, kept in gGifGlobalColourTable
    QByteArray CopyScreenDescriptor();        // the same bytes, returned (also kept in gGifGlobalColourTable)
    QByteArray ReadSubBlocks();               // data sub-blocks up to and including the 0 length byte

    // Position of the next byte to read, 1 for the first byte of the file.
    qint64 gGifReadPos = 1;
    QByteArray gGifGlobalColourTable;

private:
    unsigned char byteAt(qint64 offset) const   // 0-based offset; 0 past the end
    {
        return offset >= 0 && offset < mSize ? mData[offset] : 0;
    }
    void reset();

    QFile mFile;
    QByteArray mOwned;                 // bytes in memory when not mapped
    const unsigned char* mData = nullptr;
    qint64 mSize = 0;
    bool mPastEnd = false;
};

// The first image's transparent colour of the GIF file at path as 3 bytes (red, green, blue), or
// empty when no control extension of that image marks one, when the index lies past the colour
// table, or when the file is not a GIF. sTableData receives the colour table of that image (its
// local table when a control extension applies to it and it has one, else the global table; empty
// for a file that is not a GIF or cannot be read).
QByteArray ReadGifTransparentColour(const QString& path, QByteArray& sTableData);
