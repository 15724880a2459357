/*
 * Tests the GIF block reader and two routines. ReadGifTransparentColour reports a file's
 * transparent colour and the colour table in force for its image. MakeGifTransparent rewrites a
 * saved GIF so that one colour becomes transparent. GifBuilder assembles each fixture byte by byte
 * and records the frame each image should decode to. The tests write those bytes into a temporary
 * folder and run a routine on the path. They compare the result with a second builder's bytes,
 * then decode it with Qt and check each pixel; scripted services capture message boxes so refusal
 * rows can tell whether an error box was shown.
 */
#include "testmain.h"

#include "imageconverter/gifblocks.h"
#include "imageconverter/giftransparency.h"

#include <Magick++.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// Builds GIF files block by block. Pixels are written as plain 9-bit LZW codes (minimum code size 8,
// a clear code before the table would widen the codes), which every decoder reads.
class GifBuilder {
public:
    // A colour table padded to a power of two entries (at least 2).
    static QByteArray table(const QList<QRgb>& colours)
    {
        QByteArray out;
        for (QRgb c : colours)
            out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        // The entry count doubles from 2 until it covers the colours, and the gap is filled with
        // zero bytes: three colours give 4 entries, 9 bytes plus 3 zeros; one colour gives 2
        // entries, 3 bytes plus 3 zeros.
        int entries = 2;
        while (entries < colours.size())
            entries *= 2;
        out.append(QByteArray(3 * (entries - colours.size()), '\0'));
        return out;
    }
    // Returns the GIF size field N, where N means 2^(N+1) entries, as the first N whose 3 * (2 <<
    // N) bytes reach the table's size; a 12-byte, 4-entry table gives N = 1, since 6 < 12 but 12
    // is not.
    static int sizeField(const QByteArray& table)
    {
        int field = 0;
        while (3 * (2 << field) < table.size())
            ++field;
        return field;
    }

    // Writes the 13-byte logical screen descriptor (6-byte version, width, height, packed byte,
    // background index, aspect byte), then the global table; offsets such as 13 + table size in
    // the tests rely on this length, and the version must be six characters.
    GifBuilder& header(const char* version, int w, int h, const QByteArray& globalTable)
    {
        mGlobal = globalTable;
        bytes.append(version);
        appendWord(w);
        appendWord(h);
        // With a table the packed byte sets the global-table flag, the colour-resolution bits and
        // the size field; without one it is zero, so no table follows.
        bytes.append(char(globalTable.isEmpty() ? 0 : 0x80 | 0x70 | sizeField(globalTable)));
        bytes.append('\0').append('\0');
        bytes.append(globalTable);
        return *this;
    }
    // An application extension with an 11-byte identifier and one 3-byte sub-block ending in a
    // zero word, then the terminator: 19 bytes in all.
    GifBuilder& application()
    {
        bytes.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        appendWord(0);
        bytes.append('\0');
        return *this;
    }
    GifBuilder& comment(const QByteArray& text)
    {
        bytes.append("\x21\xFE", 2);
        appendSubBlocks(text);
        return *this;
    }
    // A graphic control extension in its standard 8 bytes; bit 0 of packed is the transparency
    // flag, so 0x05 and 0x01 turn it on while 0x04 and 0x08 leave it off and only set higher bits.
    GifBuilder& gce(int packed, int delay, int index)
    {
        bytes.append("\x21\xF9\x04", 3).append(char(packed));
        appendWord(delay);
        bytes.append(char(index)).append('\0');
        return *this;
    }
    // An image of w x h pixels; pixel i has the colour index i % colours.
    GifBuilder& image(int w, int h, int colours, const QByteArray& localTable = {})
    {
        // Image descriptor of 10 bytes: separator, left and top at 0, width, height and a packed
        // byte that only flags a local table and gives its size.
        bytes.append(',');
        appendWord(0);
        appendWord(0);
        appendWord(w);
        appendWord(h);
        bytes.append(char(localTable.isEmpty() ? 0 : 0x80 | sizeField(localTable)));
        bytes.append(localTable);
        QByteArray pixels;
        for (int i = 0; i < w * h; ++i)
            pixels.append(char(i % colours));
        // Minimum code size 8, so lzw() can use fixed 9-bit codes with clear code 256 and end code
        // 257.
        bytes.append(char(8));
        appendSubBlocks(lzw(pixels));

        // Each expected pixel takes its colour from the table the decoder will use: the local one
        // if given, else the global one kept by header().
        const QByteArray& table = localTable.isEmpty() ? mGlobal : localTable;
        QImage frame(w, h, QImage::Format_RGB32);
        for (int i = 0; i < w * h; ++i) {
            const int p = 3 * (i % colours);
            frame.setPixel(i % w, i / w, qRgb(uchar(table[p]), uchar(table[p + 1]), uchar(table[p + 2])));
        }
        frames.append(frame);
        return *this;
    }
    // A plain text extension: its 12-byte grid, then the text.
    GifBuilder& plainText(const QByteArray& text)
    {
        bytes.append("\x21\x01\x0C", 3).append(QByteArray(12, '\x01'));
        appendSubBlocks(text);
        return *this;
    }
    // Bytes as they are, for blocks laid out otherwise than the format has them.
    GifBuilder& raw(const QByteArray& block)
    {
        bytes.append(block);
        return *this;
    }
    GifBuilder& trailer()
    {
        bytes.append(';');
        return *this;
    }

    // The whole file as built so far; tests truncate it with left(n) or change single bytes in it
    // directly.
    QByteArray bytes;
    QList<QImage> frames; // the colours each image shows, in order

private:
    // Little-endian 16-bit word, as GIF stores its numbers; bits above 16 are dropped.
    void appendWord(int v) { bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
    // Splits data into sub-blocks of at most 255 bytes, each after its length byte, and closes the
    // chain with a zero byte; 300 bytes give blocks of 255 and 45, and empty data gives only the
    // terminator.
    void appendSubBlocks(const QByteArray& data)
    {
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray part = data.mid(i, 255);
            bytes.append(char(part.size())).append(part);
        }
        bytes.append('\0');
    }
    // Packs codes least significant bit first: each put ORs 9 bits above those pending in acc and
    // emits whole bytes, so fewer than 8 bits stay pending between calls.
    static QByteArray lzw(const QByteArray& pixels)
    {
        QByteArray out;
        quint32 acc = 0;
        int bits = 0;
        auto put = [&](int code) {
            acc |= quint32(code) << bits;
            bits += 9;
            while (bits >= 8) {
                out.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        // A clear code every 254 literals keeps the codes 9 bits wide: after a clear the decoder
        // adds no entry for the first code and one for each later code, so 254 literals move the
        // next free code from 258 to 258 + 253 = 511, one short of 512 where it would switch to 10
        // bits.
        int sinceClear = 0;
        put(256);
        for (char p : pixels) {
            if (sinceClear == 254) {
                put(256);
                sinceClear = 0;
            }
            put(uchar(p));
            ++sinceClear;
        }
        // End code, then any pending bits padded with zero bits into one last byte.
        put(257);
        if (bits > 0)
            out.append(char(acc & 0xFF));
        return out;
    }
    QByteArray mGlobal;
};

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kWhite = qRgb(255, 255, 255), kGrey = qRgb(192, 192, 192);

// The colour value the converter keeps: red in the lowest byte, then green, then blue.
qint64 colourValue(QRgb c) { return qRed(c) + 256 * qGreen(c) + 65536 * qBlue(c); }
// The three RGB bytes a table entry holds for c, the form ReadGifTransparentColour returns;
// table() pads one colour to two entries, so left(3) keeps only the first.
QByteArray rgbBytes(QRgb c) { return GifBuilder::table({c}).left(3); }

// A failed open or short write ends the run through qFatal, so no test works on a partial fixture.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes, const QString& name = "pic.gif")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every pixel of the decoded frame is transparent exactly where the expected frame shows the
// chosen colour, and shows its expected colour elsewhere.
bool onlyColourTransparent(const QImage& decoded, const QImage& expected, QRgb chosen, QString* why)
{
    if (decoded.size() != expected.size()) {
        *why = "size differs";
        return false;
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            // Only the low 24 RGB bits are compared, so alpha in the chosen or expected colour
            // plays no part; a pixel that should stay must then be opaque and match its expected
            // RGB.
            const bool shouldVanish = (want & 0xFFFFFF) == (chosen & 0xFFFFFF);
            if (shouldVanish != (qAlpha(got) == 0)) {
                *why = QString("pixel %1,%2 transparency wrong").arg(x).arg(y);
                return false;
            }
            if (!shouldVanish && (got & 0xFFFFFF) != (want & 0xFFFFFF)) {
                *why = QString("pixel %1,%2 colour wrong").arg(x).arg(y);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestGif : public QObject {
    Q_OBJECT
private slots:
    // Reader positions count from 1: PeekGifByte(3) is 'F', and after five bytes are read
    // gGifReadPos is 6. Bytes past the end read as zero, and pastEnd turns true only once a read
    // has gone beyond the data, not on a peek.
    void cursorReadsZerosPastTheEnd()
    {
        GifBlockReader reader(QByteArray("GIF", 3));
        QCOMPARE(reader.PeekGifByte(), int('G'));
        QCOMPARE(reader.PeekGifByte(3), int('F'));
        QCOMPARE(reader.PeekGifByte(4), 0);
        QCOMPARE(reader.ReadGifBytes(2), QByteArray("GI"));
        QVERIFY(!reader.pastEnd());
        QCOMPARE(reader.ReadGifBytes(3), QByteArray("F\0\0", 3));
        QCOMPARE(reader.gGifReadPos, qint64(6));
        QVERIFY(reader.pastEnd());
        QCOMPARE(reader.ReadGifBytes(), QByteArray(1, '\0'));
        QCOMPARE(reader.gGifReadPos, qint64(7));
        // A sub-block chain cut by the end stops there.
        GifBlockReader cut(QByteArray("\x05" "ab", 3));
        // The length byte 5 reads 'a', 'b' and three zeros, then the next zero closes the chain: 1
        // + 5 + 1 = 7 bytes, length bytes included in the result.
        QCOMPARE(cut.ReadSubBlocks(), QByteArray("\x05" "ab\0\0\0\0", 7));
        QVERIFY(cut.pastEnd());
    }

    // Each row gives the file bytes, the expected transparent colour as three RGB bytes (empty
    // when there is none) and the table the reader must leave in sTableData.
    void readTransparentColour_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QByteArray>("colour");
        QTest::addColumn<QByteArray>("table");

        const QByteArray global = GifBuilder::table({kRed, kGreen, kBlue, kWhite});
        const QByteArray local = GifBuilder::table({kWhite, kBlue, kGreen, kRed});

        QTest::newRow("GIF87a, no control extension")
            << GifBuilder().header("GIF87a", 4, 2, global).image(4, 2, 4).trailer().bytes
            << QByteArray() << global;
        QTest::newRow("local table without a control extension stays unread")
            << GifBuilder().header("GIF89a", 4, 2, global).image(4, 2, 4, local).trailer().bytes
            << QByteArray() << global;
        QTest::newRow("flag off")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(0x04, 10, 2).image(4, 2, 4).trailer().bytes
            << QByteArray() << global;
        // Packed 0x05 has bit 0 set, so index 2 of the global table, blue, is reported.
        QTest::newRow("flag on")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(0x05, 10, 2).image(4, 2, 4).trailer().bytes
            << rgbBytes(kBlue) << global;
        QTest::newRow("application and comment passed over")
            << GifBuilder().header("GIF89a", 4, 2, global).application().comment("hi").gce(1, 0, 1)
                   .image(4, 2, 4).trailer().bytes
            << rgbBytes(kGreen) << global;
        // Index 1 is looked up in the image's local table, where it is blue, and that local table
        // is the one handed back.
        QTest::newRow("local table behind the control extension")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(1, 0, 1).image(4, 2, 4, local).trailer().bytes
            << rgbBytes(kBlue) << local;
        QTest::newRow("comment between control extension and image")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(1, 0, 3).comment("between")
                   .image(4, 2, 4, local).trailer().bytes
            << rgbBytes(kRed) << local;
        // The control extension belongs to the plain text block after it, so the image behind has
        // none: no colour, and the global table, since the local one is never reached.
        QTest::newRow("control extension of a plain text, not of the image")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(1, 0, 2).plainText("t").image(4, 2, 4, local)
                   .trailer().bytes
            << QByteArray() << global;
        QTest::newRow("extension of unknown label passed over")
            << GifBuilder().header("GIF89a", 4, 2, global).raw(QByteArray("\x21\x99\x02zz\0", 6)).gce(1, 0, 1)
                   .image(4, 2, 4, local).trailer().bytes
            << rgbBytes(kBlue) << local;
        // Keeps 43 bytes: 13 for the screen descriptor, 12 for the global table, 8 for the control
        // extension and 10 for the image descriptor. The file thus ends where the announced local
        // table would start; the reader must not fall back to the global table's index 1 and
        // leaves both outputs empty.
        QTest::newRow("cut before the announced local table: not the global table's colour")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(1, 0, 1).image(4, 2, 4, local).bytes.left(13 + 12 + 8 + 10)
            << QByteArray() << QByteArray();
        // Index 9 lies outside a two-entry table, so no colour is reported, yet the table is still
        // returned.
        QTest::newRow("index past the table")
            << GifBuilder().header("GIF89a", 4, 2, GifBuilder::table({kRed, kGreen})).gce(1, 0, 9)
                   .image(4, 2, 2).trailer().bytes
            << QByteArray() << GifBuilder::table({kRed, kGreen});
        QTest::newRow("extensions then the trailer")
            << GifBuilder().header("GIF89a", 4, 2, global).application().trailer().bytes
            << QByteArray() << global;
        // A file that does not start with a GIF signature yields nothing, even with bytes shaped
        // like a control extension and an image behind it.
        QTest::newRow("not a GIF")
            << QByteArray("\x89PNG\r\n\x1a\n\x21\xF9\x04\x01\0\0\x02\0,\0\0\0\0\x01\0\x01\0\x80", 24)
            << QByteArray() << QByteArray();
        QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray();
    }
    void readTransparentColour()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QByteArray, colour);
        QFETCH(QByteArray, table);
        QTemporaryDir dir;
        // sTableData starts non-empty so each row proves the reader overwrites it, with empty
        // bytes when it finds no table.
        QByteArray sTableData("stale");
        QCOMPARE(ReadGifTransparentColour(writeFile(dir, gif), sTableData), colour);
        QCOMPARE(sTableData, table);
    }
    void readMissingFile()
    {
        QTemporaryDir dir;
        QByteArray sTableData("stale");
        // A file that cannot be opened gives an empty colour and also clears the table.
        QCOMPARE(ReadGifTransparentColour(dir.filePath("none.gif"), sTableData), QByteArray());
        QCOMPARE(sTableData, QByteArray());
    }

    // Each row pairs the builder of the saved file with the builder of the bytes
    // MakeGifTransparent must produce; the original's first frame is the decode reference, and
    // chosen is the colour to hide.
    void patch_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QImage>("frame");
        QTest::addColumn<QRgb>("chosen");

        const QByteArray global = GifBuilder::table({kRed, kGreen, kBlue, kWhite});
        const QByteArray local = GifBuilder::table({kWhite, kBlue, kGreen, kRed});
        auto row = [](const char* name, const GifBuilder& original, const GifBuilder& expected, QRgb chosen) {
            QTest::newRow(name) << original.bytes << expected.bytes << original.frames.first() << chosen;
        };

        // A GIF87a file becomes GIF89a and gains an 8-byte control extension before the image,
        // with the flag on, delay 0 and index 2 for blue.
        row("GIF87a gains a control extension",
            GifBuilder().header("GIF87a", 5, 3, global).image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(1, 0, 2).image(5, 3, 4).trailer(), kBlue);
        // Packed 0x08 gains bit 0 and becomes 0x09, so the other bits and the delay of 77 survive
        // while the index becomes 1, green.
        row("flag off is set, delay and disposal kept",
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x08, 77, 0).image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x09, 77, 1).image(5, 3, 4).trailer(), kGreen);
        row("flag on, only the index changes",
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x01, 0, 3).image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x01, 0, 0).image(5, 3, 4).trailer(), kRed);
        // Red is index 0 in the global table but 3 in the image's local table, and the local index
        // is the one written.
        row("local table decides the index",
            GifBuilder().header("GIF87a", 5, 3, global).image(5, 3, 4, local).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(1, 0, 3).image(5, 3, 4, local).trailer(), kRed);
        row("application and comment stay in front",
            GifBuilder().header("GIF89a", 5, 3, global).application().comment("made here").image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).application().comment("made here").gce(1, 0, 3)
                .image(5, 3, 4).trailer(),
            kWhite);
        row("comment between control extension and image stays",
            GifBuilder().header("GIF89a", 5, 3, global).gce(0, 0, 0).comment("x").image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(1, 0, 2).comment("x").image(5, 3, 4).trailer(), kBlue);
        // Grey sits at indexes 1 and 3; the lower one, 1, is written.
        row("colour twice in the table: the lower index",
            GifBuilder().header("GIF87a", 5, 3, GifBuilder::table({kRed, kGrey, kBlue, kGrey})).image(5, 3, 2).trailer(),
            GifBuilder().header("GIF89a", 5, 3, GifBuilder::table({kRed, kGrey, kBlue, kGrey})).gce(1, 0, 1)
                .image(5, 3, 2).trailer(),
            kGrey);
        // The first control extension belongs to the plain text and stays as it was; a new one is
        // inserted directly before the image.
        row("plain text first: the image behind it gets the control extension",
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x04, 5, 0).plainText("hi").image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x04, 5, 0).plainText("hi").gce(1, 0, 2)
                .image(5, 3, 4).trailer(),
            kBlue);
        // An application extension whose block size is 10 rather than 11; the patch must follow
        // the size byte to step over it.
        const QByteArray application10("\x21\xFF\x0A" "ABCDEFGHIJ" "\x03\x01\0\0" "\0", 18);
        row("application block of size 10",
            GifBuilder().header("GIF89a", 5, 3, global).raw(application10).image(5, 3, 4, local).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).raw(application10).gce(1, 0, 3).image(5, 3, 4, local)
                .trailer(),
            kRed);
        // A control extension followed by an extra 2-byte sub-block comes out in the plain 8-byte
        // form: packed 0x08 plus the flag, the delay of 7 and index 1 of the local table.
        row("control extension with a second sub-block: rewritten as the format has it",
            GifBuilder().header("GIF89a", 5, 3, global).raw(QByteArray("\x21\xF9\x04\x08\x07\0\0" "\x02zz" "\0", 11))
                .image(5, 3, 4, local).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x09, 7, 1).image(5, 3, 4, local).trailer(), kBlue);
        // Block size 5 with a stray fifth byte is rewritten with block size 4, keeping the delay
        // of 7 and setting index 3, white.
        row("control extension of block size 5",
            GifBuilder().header("GIF89a", 5, 3, global).raw(QByteArray("\x21\xF9\x05\x08\x07\0\0\x05" "\0", 9))
                .image(5, 3, 4).trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x09, 7, 3).image(5, 3, 4).trailer(), kWhite);
        // Both control extensions before the image get the flag and index 1, each keeping its
        // other bits, and the comment between them is untouched.
        row("two control extensions before the image: both carry the index",
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x00, 0, 0).comment("c").gce(0x04, 3, 0).image(5, 3, 4)
                .trailer(),
            GifBuilder().header("GIF89a", 5, 3, global).gce(0x01, 0, 1).comment("c").gce(0x05, 3, 1).image(5, 3, 4)
                .trailer(),
            kGreen);
        // A file without a trailer is still patched, and the output has no trailer either.
        row("no trailer",
            GifBuilder().header("GIF87a", 5, 3, global).image(5, 3, 4),
            GifBuilder().header("GIF89a", 5, 3, global).gce(1, 0, 1).image(5, 3, 4), kGreen);
    }
    void patch()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, expected);
        QFETCH(QImage, frame);
        QFETCH(QRgb, chosen);
        Scripted s = installScriptedServices();
        QTemporaryDir dir;
        const QString path = writeFile(dir, original);
        // A known permission mask is set first, so the check after the rewrite compares against a
        // definite value.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto permissions = QFile::permissions(path);

        QVERIFY(MakeGifTransparent(colourValue(chosen), path));
        const QByteArray result = readFile(path);
        QCOMPARE(result, expected);
        // The rewritten file is still readable by whoever could read the saved one.
        QCOMPARE(QFile::permissions(path), permissions);
        // A successful patch shows no message.
        QVERIFY(s.messages->calls.isEmpty());

        // Qt's own decoder reads the rewritten file, which must show the chosen colour transparent
        // and every other pixel unchanged.
        QImageReader reader(path);
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        QString why;
        QVERIFY2(onlyColourTransparent(decoded, frame, chosen, &why), qPrintable(why));
    }

    void patchKeepsEveryFrame_data()
    {
        QTest::addColumn<bool>("withControl");
        QTest::newRow("control extension inserted") << false;
        QTest::newRow("control extensions present") << true;
    }
    // Builds two 6 x 4 frames, the second all index 0 (red), with or without control extensions,
    // and records where the first image ends.
    void patchKeepsEveryFrame()
    {
        QFETCH(bool, withControl);
        const QByteArray global = GifBuilder::table({kRed, kGreen, kBlue, kWhite});
        GifBuilder original;
        original.header(withControl ? "GIF89a" : "GIF87a", 6, 4, global);
        if (withControl)
            original.application().gce(0x04, 20, 0);
        original.image(6, 4, 4);
        // firstEnd is the end of the first image's data; only bytes before it may change.
        const qsizetype firstEnd = original.bytes.size();
        if (withControl)
            original.gce(0x04, 20, 0);
        // One colour only (index 0): Qt carries a control extension's transparent index on to later
        // frames that have none of their own, which would blur what this test looks at.
        original.image(6, 4, 1).trailer();

        QTemporaryDir dir;
        const QString path = writeFile(dir, original.bytes);
        QVERIFY(MakeGifTransparent(colourValue(kGreen), path));
        const QByteArray result = readFile(path);
        // Only the GIF87a file grows, by the 8-byte control extension inserted before the first
        // image; with extensions present, the first one is rewritten in place.
        const int grown = withControl ? 0 : 8;
        QCOMPARE(result.size(), original.bytes.size() + grown);
        QCOMPARE(result.left(6), QByteArray("GIF89a"));
        // Everything behind the first image is the original's, byte for byte.
        QCOMPARE(result.mid(firstEnd + grown), original.bytes.mid(firstEnd));

        QImageReader reader(path);
        QCOMPARE(reader.imageCount(), 2);
        QString why;
        const QImage first = reader.read();
        QVERIFY2(onlyColourTransparent(first, original.frames[0], kGreen, &why), qPrintable(why));
        QVERIFY(reader.canRead());
        const QImage second = reader.read();
        QVERIFY2(!second.isNull(), qPrintable(reader.errorString()));
        // The second frame covers the first and has no transparency of its own.
        QVERIFY2(onlyColourTransparent(second, original.frames[1], qRgb(1, 2, 3), &why), qPrintable(why));
    }

    // message says whether the file counts as unreadable, which must show exactly one error box;
    // files read fully that give no pixel of the colour to hide are refused silently.
    void patchRefuses_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QRgb>("chosen");
        QTest::addColumn<bool>("message");

        const QByteArray global = GifBuilder::table({kRed, kGreen, kBlue, kWhite});
        const QByteArray local = GifBuilder::table({kWhite, kBlue, kGreen, kRed});
        const QByteArray whole = GifBuilder().header("GIF89a", 20, 20, global).gce(0, 0, 0).image(20, 20, 4, local)
                                     .trailer().bytes;
        // globalEnd is 13 + 12 = 25, and localEnd adds 8 + 10 + 12 for 55. The cut rows below
        // therefore stop at 20 inside the global table, 30 inside the control extension, 53 inside
        // the local table and 95 inside the pixel data.
        const int globalEnd = 13 + global.size();
        const int localEnd = globalEnd + 8 + 10 + local.size();

        // Grey is in no table at all.
        QTest::newRow("colour not in the table")
            << GifBuilder().header("GIF87a", 4, 2, global).image(4, 2, 4).trailer().bytes << kGrey << false;
        QTest::newRow("colour only in the global table, image has its own")
            << GifBuilder().header("GIF87a", 4, 2, global).image(4, 2, 2, GifBuilder::table({kBlue, kWhite}))
                   .trailer().bytes
            << kRed << false;
        QTest::newRow("no image")
            << GifBuilder().header("GIF89a", 4, 2, global).comment("only").trailer().bytes << kRed << false;
        {
            // The data holds 8 pixels (indexes 0 1 2 3 0 1 2 3), the descriptor says 2 x 1: only
            // the first two are the image's.
            QByteArray narrow = GifBuilder().header("GIF87a", 8, 1, global).image(8, 1, 4).trailer().bytes;
            // Offset 13 + 12 + 5 is the low byte of the image width in the descriptor, so the
            // image becomes 2 x 1 and holds only indexes 0 and 1, while white is index 3.
            narrow[13 + global.size() + 5] = 2;
            QTest::newRow("colour only in data past the image's pixels") << narrow << kWhite << false;
        }
        QTest::newRow("plain text and no image")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(0, 0, 0).plainText("text").trailer().bytes << kRed
            << false;
        // Pixels use indexes 0 and 1 only, so blue at index 2 is in the table but on no pixel.
        QTest::newRow("colour of a padding entry, no pixel has it")
            << GifBuilder().header("GIF87a", 4, 2, global).image(4, 2, 2).trailer().bytes << kBlue << false;
        // The image uses local indexes 0 to 2; red is index 3 there, and no pixel has it.
        QTest::newRow("colour of no pixel, control extension present")
            << GifBuilder().header("GIF89a", 4, 2, global).gce(0x04, 0, 0).image(4, 2, 3, local).trailer().bytes
            << kRed << false;
        QTest::newRow("not a GIF") << QByteArray("just some text, not a picture") << kRed << true;
        QTest::newRow("empty file") << QByteArray() << kRed << true;
        QTest::newRow("cut in the global table") << whole.left(globalEnd - 5) << kRed << true;
        QTest::newRow("cut in the control extension") << whole.left(globalEnd + 5) << kRed << true;
        QTest::newRow("cut in the local table") << whole.left(localEnd - 2) << kRed << true;
        QTest::newRow("cut in a sub-block") << whole.left(localEnd + 40) << kRed << true;
        // Drops the final zero length byte and the trailer, so the pixel data's sub-block chain is
        // never closed.
        QTest::newRow("cut before the last length byte") << whole.left(whole.size() - 2) << kRed << true;
    }
    void patchRefuses()
    {
        QFETCH(QByteArray, original);
        QFETCH(QRgb, chosen);
        QFETCH(bool, message);
        Scripted s = installScriptedServices();
        QTemporaryDir dir;
        const QString path = writeFile(dir, original);

        QVERIFY(!MakeGifTransparent(colourValue(chosen), path));
        // A refused patch leaves the file's bytes as they were and no other file behind in the
        // folder.
        QCOMPARE(readFile(path), original);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"pic.gif"});
        if (message) {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, QString("An error has occured reading the file."));
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly);
            QCOMPARE(s.messages->calls[0].title, QString("Kinetra"));
        } else {
            QVERIFY(s.messages->calls.isEmpty());
        }
    }

    // The converter's own road: GraphicsMagick writes the 8-bit GIF, the reader takes its table, the
    // patch makes a colour of it transparent.
    void patchGraphicsMagickGif()
    {
        Scripted s = installScriptedServices();
        QTemporaryDir dir;
        const QString path = dir.filePath("written.gif");
        QImage picture(16, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                picture.setPixel(x, y, x < 5 ? kRed : x < 11 ? kGrey : kBlue);
        // InitializeMagick must run before any Magick::Image is created.
        Magick::InitializeMagick(nullptr);
        // The map string reads each 4-byte RGB32 pixel as blue, green, red and a padding byte,
        // which is how QImage stores them on little-endian machines.
        Magick::Image image(16, 8, "BGRP", Magick::CharPixel, picture.constBits());
        image.magick("GIF");
        image.write(path.toStdString());

        QByteArray sTableData;
        // The written GIF has no transparency yet, but the reader still fills sTableData with its
        // table, where grey must appear.
        QCOMPARE(ReadGifTransparentColour(path, sTableData), QByteArray());
        QVERIFY(FindPaletteIndex(rgbBytes(kGrey), sTableData) >= 0);
        QVERIFY(MakeGifTransparent(colourValue(kGrey), path));
        QVERIFY(s.messages->calls.isEmpty());
        // After the patch, the same reader reports grey as the transparent colour.
        QCOMPARE(ReadGifTransparentColour(path, sTableData), rgbBytes(kGrey));

        QString why;
        QVERIFY2(onlyColourTransparent(QImage(path), picture, kGrey, &why), qPrintable(why));
    }

    void patchMissingFileShowsTheMessage()
    {
        Scripted s = installScriptedServices();
        QTemporaryDir dir;
        // A missing file is refused with the error message, and the failed patch does not create
        // it.
        QVERIFY(!MakeGifTransparent(colourValue(kRed), dir.filePath("gone.gif")));
        QVERIFY(!QFile::exists(dir.filePath("gone.gif")));
        QCOMPARE(s.messages->calls.size(), 1);
    }
};

KINETRA_TEST_MAIN(TestGif)
#include "tst_gif.moc"
