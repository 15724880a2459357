// Times the GIF transparency patch on a large animated GIF.
//   gif_patch make <file> <87a|89a>   writes a ~20 MB animated GIF (100 frames of 450 x 400)
//   gif_patch patch <file>            makes its colour 1 (green) transparent, prints the time in ms
#include "imageconverter/giftransparency.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
// Writes a 16-bit value little-endian: 450 becomes the bytes 0xC2, 0x01.
void word(QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }

// Plain 9-bit LZW codes with a clear code every 254 pixels.
QByteArray lzw(int count, int colours, int shift)
{
    QByteArray out;
    // Every code takes 9 bits, so count pixels need about count * 9 / 8 bytes, plus room for the
    // clear and end codes.
    out.reserve(count * 9 / 8 + 16);
    quint32 acc = 0;
    int bits = 0;
    // Codes are packed low bit first; a byte goes out whenever 8 bits are gathered, so after the
    // first code 256 one zero byte is written and one bit waits.
    auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    put(256);
    for (int i = 0, since = 0; i < count; ++i, ++since) {
        // After a clear, 254 codes add 253 table entries, reaching 510, so the next free code is
        // 511 and the code size never leaves 9 bits.
        if (since == 254) {
            put(256);
            since = 0;
        }
        // Each colour runs for 7 pixels, and every frame starts shifted by its own number.
        put((i / 7 + shift) % colours);
    }
    put(257);
    // The last partial byte is written with its unused high bits zero.
    if (bits)
        out.append(char(acc & 0xFF));
    return out;
}

QByteArray makeGif(bool gif89)
{
    const int w = 450, h = 400, frames = 100;
    QByteArray b(gif89 ? "GIF89a" : "GIF87a");
    word(b, w);
    word(b, h);
    // 0xF7: a global table of 256 entries with 8-bit colour resolution; then background index 0
    // and no aspect ratio.
    b.append(char(0xF7)).append('\0').append('\0');
    // Entry i is (i, 255 - i, i * 7 cut to 8 bits), so entry 1 is (1, 254, 7).
    for (int i = 0; i < 256; ++i)
        b.append(char(i)).append(char(255 - i)).append(char(i * 7));
    if (gif89) {
        // The NETSCAPE2.0 application extension with a loop count of 0, which loops the animation
        // forever.
        b.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    }
    for (int f = 0; f < frames; ++f) {
        if (gif89)
            b.append("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
        b.append(',');
        word(b, 0);
        word(b, 0);
        word(b, w);
        word(b, h);
        // No local table, and an LZW minimum code size of 8.
        b.append('\0').append(char(8));
        const QByteArray data = lzw(w * h, 256, f);
        // The data goes in sub-blocks of at most 255 bytes, each led by its length; the zero byte
        // after the loop ends the chain.
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray part = data.mid(i, 255);
            b.append(char(part.size())).append(part);
        }
        b.append('\0');
    }
    b.append(';');
    return b;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == "make") {
        QFile f(args[2]);
        const QByteArray bytes = makeGif(args[3] == "89a");
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
        std::printf("%lld bytes\n", static_cast<long long>(bytes.size()));
        return 0;
    }
    if (args.size() >= 3 && args[1] == "patch") {
        QElapsedTimer t;
        t.start();
        // Colour of entry 1 of the table written above: 1, 254, 7.
        const bool ok = MakeGifTransparent(1 + 256 * 254 + 65536 * 7, args[2]);
        std::printf("%.2f\n", t.nsecsElapsed() / 1e6);
        // Exits 0 when the patch succeeds, 2 when it reports failure, and 1 on a failed write or
        // wrong arguments.
        return ok ? 0 : 2;
    }
    std::fprintf(stderr, "usage: gif_patch make <file> <87a|89a> | patch <file>\n");
    return 1;
}
