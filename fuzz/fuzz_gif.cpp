// The GIF readers and the transparency patch, checked against a block walk of their own here:
// the colour read is the one the first image's last control extension names in the image's table;
// a patch that reports success leaves a GIF89a whose first image has the colour's index in every
// control extension that applies to it, with a pixel that a decoder shows transparent, and every
// byte behind that image unchanged; a patch that fails leaves the file as it was.
#include "fuzzsupport.h"
#include "foundation/services.h"
#include "imageconverter/gifblocks.h"
#include "imageconverter/giftransparency.h"

#include <QImageReader>
#include <optional>
#include <vector>

namespace {

struct CountedMessages : MessageService {
    int calls = 0;
    int show(const QString&, int, const QString&) override { return ++calls, 1; }
};
CountedMessages* gMessages = nullptr;

using Bytes = std::vector<unsigned char>;

// The first image as walked here: where it starts and ends, its table, and the control extensions
// (start, end) since the last plain text extension before it.
struct Walk {
    bool whole = false;   // the image's data ends inside the file
    size_t imageStart = 0, imageEnd = 0;
    Bytes table;
    std::vector<std::pair<size_t, size_t>> controls;
};

// Past a chain of sub-blocks from p, or nothing when the data ends first.
std::optional<size_t> skipChain(const Bytes& b, size_t p)
{
    while (p < b.size()) {
        const size_t n = b[p];
        p += 1 + n;
        if (n == 0)
            return p;
    }
    return std::nullopt;
}

std::optional<Walk> walk(const Bytes& b)
{
    if (b.size() < 13 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F')
        return std::nullopt;
    Walk w;
    size_t p = 13;
    Bytes global;
    if (b[10] & 0x80) {
        const size_t n = size_t(3) << ((b[10] & 7) + 1);
        if (p + n > b.size())
            return std::nullopt;
        global.assign(b.begin() + p, b.begin() + p + n);
        p += n;
    }
    while (p < b.size()) {
        if (b[p] == 0x21 && p + 1 < b.size()) {
            const auto end = skipChain(b, p + 2);
            if (!end)
                return std::nullopt;
            if (b[p + 1] == 0xF9)
                w.controls.push_back({p, *end});
            if (b[p + 1] == 0x01)
                w.controls.clear();
            p = *end;
        } else if (b[p] == 0x2C && p + 10 > b.size()) {
            w.imageStart = p;                  // a descriptor cut short: drawn with the global table
            w.table = global;
            return w;
        } else if (b[p] == 0x2C) {
            w.imageStart = p;
            size_t q = p + 10;
            if (b[p + 9] & 0x80) {
                const size_t n = size_t(3) << ((b[p + 9] & 7) + 1);
                if (q + n > b.size()) {
                    w.table.assign(b.begin() + q, b.end());
                    return w;                  // not whole
                }
                w.table.assign(b.begin() + q, b.begin() + q + n);
                q += n;
            } else {
                w.table = global;
            }
            const auto end = skipChain(b, q + 1);
            w.whole = end.has_value();
            w.imageEnd = end.value_or(b.size());
            return w;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int entryOf(const Bytes& table, const unsigned char* rgb)
{
    for (size_t i = 0; i + 3 <= table.size(); i += 3)
        if (table[i] == rgb[0] && table[i + 1] == rgb[1] && table[i + 2] == rgb[2])
            return int(i / 3);
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzStartQt();
    auto messages = std::make_unique<CountedMessages>();
    gMessages = messages.get();
    services().messages = std::move(messages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes before(data, data + size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzzWrite(QStringLiteral("pic.gif"), bytes);
    const std::optional<Walk> w = walk(before);

    // The reader.
    QByteArray table;
    const QByteArray colour = ReadGifTransparentColour(path, table);
    if (!colour.isEmpty()) {
        FUZZ_CHECK(w && colour.size() == 3 && !w->controls.empty());
        const auto [start, end] = w->controls.back();
        FUZZ_CHECK(end - start >= 7 && before[start + 2] >= 4 && (before[start + 3] & 1));
        const int index = before[start + 6];
        FUZZ_CHECK(size_t(index) * 3 + 3 <= w->table.size());
        FUZZ_CHECK(QByteArray(reinterpret_cast<const char*>(w->table.data()) + index * 3, 3) == colour);
    }

    // The patch, with a colour of the first image's table (or any colour when there is none).
    unsigned char rgb[3] = {0, 0, 0};
    if (w && w->whole && !w->table.empty() && size > 0) {
        const size_t entry = data[size - 1] % (w->table.size() / 3);
        std::copy_n(w->table.begin() + entry * 3, 3, rgb);
    }
    gMessages->calls = 0;
    const bool patched = MakeGifTransparent(rgb[0] + 256 * rgb[1] + 65536 * rgb[2], path);
    const QByteArray afterBytes = fuzzRead(path);
    if (!patched) {
        FUZZ_CHECK(afterBytes == bytes);
        return 0;
    }
    FUZZ_CHECK(w && w->whole && gMessages->calls == 0);
    const Bytes after(afterBytes.begin(), afterBytes.end());
    const std::optional<Walk> v = walk(after);
    FUZZ_CHECK(v && v->whole);
    FUZZ_CHECK(afterBytes.startsWith("GIF89a"));
    FUZZ_CHECK(v->table == w->table);
    const int index = entryOf(v->table, rgb);
    FUZZ_CHECK(index >= 0 && !v->controls.empty());
    for (const auto& [start, end] : v->controls) {
        FUZZ_CHECK(end - start == 8 && after[start + 2] == 4 && (after[start + 3] & 1) && after[start + 6] == index);
    }
    // The image and everything behind it are as they were.
    FUZZ_CHECK(after.size() - v->imageStart == before.size() - w->imageStart);
    FUZZ_CHECK(std::equal(after.begin() + v->imageStart, after.end(), before.begin() + w->imageStart));

    // A decoder shows a pixel of the first image transparent, when it reads the image whole
    // inside the screen.
    const int left = after[v->imageStart + 1] | after[v->imageStart + 2] << 8;
    const int top = after[v->imageStart + 3] | after[v->imageStart + 4] << 8;
    const int width = after[v->imageStart + 5] | after[v->imageStart + 6] << 8;
    const int height = after[v->imageStart + 7] | after[v->imageStart + 8] << 8;
    QImageReader reader(path, "gif");
    const QImage frame = reader.read();
    if (!frame.isNull() && left + width <= frame.width() && top + height <= frame.height()
        && qint64(width) * height <= 1 << 20) {
        bool transparent = false;
        for (int y = top; y < top + height && !transparent; ++y)
            for (int x = left; x < left + width && !transparent; ++x)
                transparent = qAlpha(frame.pixel(x, y)) == 0;
        FUZZ_CHECK(transparent);
    }
    return 0;
}
