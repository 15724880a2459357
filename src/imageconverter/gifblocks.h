#pragma once
// GIF block reader: a byte cursor over one GIF file and readers for the blocks of the GIF87a and
// GIF89a formats, as far as the image converter needs them (the colour table and the transparent
// colour of the first image). It does not decode pictures.
//
// Bytes past the end of the file read as 0 and the read position still moves on, so every reader
// finishes on a file cut short; such a read is recorded (pastEnd()) so that a writer can refuse
// to use what was read.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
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

class GifBlockReader {
public:
    GifBlockReader() = default;
    // A reader over bytes in memory (the bytes are copied).
    explicit GifBlockReader(const QByteArray& bytes);
    GifBlockReader(const GifBlockReader&) = delete;
    GifBlockReader& operator=(const GifBlockReader&) = delete;

    // Reads over the file at path (mapped into memory when it can be). False when the file cannot
    // be opened; the reader then reads as an empty file. Resets the cursor and both tables.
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
    // The bytes from the read position to the end of the file (empty when past it), not copied.
    QByteArrayView remainingBytes() const;

    // --- block readers; each reads at the read position and returns the bytes it consumed ---
    QByteArray ReadGifSignature();            // 6 bytes
    void ReadScreenPalette();                 // screen descriptor + global table, kept in gGifGlobalColourTable
    QByteArray CopyScreenDescriptor();        // the same bytes, returned (also kept in gGifGlobalColourTable)
    QByteArray ReadGlobalColourTable(qint64 n);  // 3n bytes
    QByteArray ReadLocalColourTable(qint64 n);   // 3n bytes
    QByteArray ReadSkippableExtension();      // application (21 FF) or comment (21 FE) extension, else nothing
    QByteArray ReadApplicationExtension();
    QByteArray ReadCommentExtension();
    QByteArray ReadSubBlocks();               // data sub-blocks up to and including the 0 length byte
    QByteArray ReadRenderingBlock();          // plain text extension at 21, else an image
    QByteArray ReadPlainTextExtension();
    QByteArray ReadGifImage();                // descriptor, local table, image data
    QByteArray ReadImageDescriptor();         // 10 bytes and the local table when its flag is set
    QByteArray ReadImageData();               // LZW minimum code size and sub-blocks
    // Any extension read as its introducer, its label and data sub-blocks (this holds for every
    // extension of the format: the fixed fields of the known ones are a first sub-block).
    QByteArray readAnyExtension();

    // --- transparency and palette ---
    // A graphic control extension and the image behind it: the image's local table, when it has
    // one, goes to gGifLocalColourTable. Extensions standing between the two are passed over.
    // Returns the transparent index when the extension's flag is set, else -1.
    int ReadGceTransparency();
    // At 21 F9 the result of ReadGceTransparency, else -1 without reading.
    int ReadGceTransparentIndex();
    // The transparent index of the first image, or -1; application and comment extensions before
    // the control extension are passed over.
    int ScanTransparentIndex();
    // The 3 bytes of entry i of the local table when there is one, else of the global table; fewer
    // or none where the table ends before.
    QByteArray GetPaletteEntry(int i) const;

    // The colour table that the first image (or plain text) after the read position is drawn with:
    // its local table when it has one, else the global table. Reads ahead without moving the cursor;
    // a table cut by the end of the file marks pastEnd().
    QByteArray firstImageColourTable();

    // Position of the next byte to read, 1 for the first byte of the file.
    qint64 gGifReadPos = 1;
    QByteArray gGifGlobalColourTable;
    QByteArray gGifLocalColourTable;

private:
    unsigned char byteAt(qint64 offset) const   // 0-based offset; 0 past the end
    {
        return offset >= 0 && offset < mSize ? mData[offset] : 0;
    }
    QByteArray readTableBytes(int packed);      // the table announced by a packed byte, or nothing
    void reset();

    QFile mFile;
    QByteArray mOwned;                 // bytes in memory when not mapped
    const unsigned char* mData = nullptr;
    qint64 mSize = 0;
    bool mPastEnd = false;
};

// Number of bytes of the colour table announced by a packed byte (bit 7 set: 3 x 2^(size field + 1)),
// 0 when the flag is not set.
int gifTableBytes(int packed);

// The first image's transparent colour of the GIF file at path as 3 bytes (red, green, blue), or
// empty when it marks none, when the index lies past the colour table, or when the file is not a
// GIF. sTableData receives the colour table of that image (the local table behind a control
// extension, else the global table; empty for a file that is not a GIF or cannot be read).
QByteArray ReadGifTransparentColour(const QString& path, QByteArray& sTableData);
