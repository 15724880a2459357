// Writing pictures: 8-bit GIF (with a see-through colour of its own) and quality-set JPEG.
#include "imageview.h"
#include "filewrite.h"
#include "pictureio.h"

#include <Magick++.h>
#include <png.h>
#include <tiffio.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QThread>
#include <QTransform>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
// A colour-mapped picture as the GIF file written of it holds it: its colour table, one byte a pixel.
QImage indexedPicture(const Magick::Image& image, int transparent)
{
    const int w = int(image.columns()), h = int(image.rows());
    const unsigned colours = image.colorMapSize();
    if (image.classType() != Magick::PseudoClass || colours == 0 || colours > 256)
        return {};
    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    QList<QRgb> table;
    const MagickLib::PixelPacket* map = image.constImage()->colormap;
    for (unsigned i = 0; i < colours; ++i)
        table << qRgba(ScaleQuantumToChar(map[i].red), ScaleQuantumToChar(map[i].green),
                       ScaleQuantumToChar(map[i].blue), int(i) == transparent ? 0 : 255);
    out.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, y, unsigned(w), 1);
        const Magick::IndexPacket* index = row ? image.getConstIndexes() : nullptr;
        if (!index)
            return {};
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (index[x] >= colours)
                return {};
            line[x] = uchar(index[x]);
        }
    }
    return out;
}

// The see-through pixels (alpha below half) of a 32-bit picture with alpha, as a first look finds
// them: whether there are any, whether any pixel is opaque, the first opaque colour and the colour
// stored under the first see-through pixel.
struct SeeThrough {
    bool found = false;
    bool anyOpaque = false;
    QRgb firstOpaque = 0;
    QRgb under = 0;
};
SeeThrough findSeeThrough(const QImage& picture)
{
    SeeThrough r;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) < 128) {
                if (!r.found)
                    r.under = line[x] | 0xFF000000u;
                r.found = true;
            } else if (!r.anyOpaque) {
                r.firstOpaque = line[x];
                r.anyOpaque = true;
            }
        }
        if (r.found && r.anyOpaque)
            break;
    }
    if (!r.anyOpaque)
        r.firstOpaque = r.under;
    return r;
}

// Flags the see-through pixels of the picture in clear and gives each, in the image made of the
// picture's pixels, the colour of an opaque pixel near it (the last one to its left, else the row's
// first, else the picture's first), so that the colour reduction sees the opaque colours alone.
// The picture itself is left as it is.
void fillSeeThrough(Magick::Image& image, const QImage& picture, const SeeThrough& found, std::vector<quint8>* clear)
{
    using MagickLib::Quantum;
    const int w = picture.width(), h = picture.height();
    clear->assign(size_t(w) * size_t(h), 0);
    image.modifyImage();
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        quint8* flags = clear->data() + size_t(y) * size_t(w);
        int rowFirst = -1;
        for (int x = 0; x < w && rowFirst < 0; ++x)
            if (qAlpha(line[x]) >= 128)
                rowFirst = x;
        QRgb fill = rowFirst >= 0 ? line[rowFirst] : found.firstOpaque;
        MagickLib::PixelPacket* row = image.getPixels(0, y, unsigned(w), 1);
        if (!row)
            throw std::runtime_error("pixels not writable");
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128) {
                flags[x] = 1;
                row[x].red = ScaleCharToQuantum(qRed(fill));
                row[x].green = ScaleCharToQuantum(qGreen(fill));
                row[x].blue = ScaleCharToQuantum(qBlue(fill));
            } else {
                fill = line[x];
            }
        }
        image.syncPixels();
    }
}

// Gives the flagged pixels of a colour-reduced picture a table entry of their own and marks them
// transparent. The entry's colour is preferred unless an opaque pixel's entry has it; then a colour
// no entry has. Returns the entry.
int addSeeThroughEntry(Magick::Image& image, const std::vector<quint8>& clear, bool anyOpaque, QRgb preferred)
{
    using MagickLib::Quantum;
    const unsigned used = image.colorMapSize();
    const auto taken = [&](QRgb c) {
        if (!anyOpaque)
            return false;                     // the table holds only the fill colour
        const MagickLib::PixelPacket* map = image.constImage()->colormap;
        for (unsigned i = 0; i < used; ++i)
            if (qRgb(ScaleQuantumToChar(map[i].red), ScaleQuantumToChar(map[i].green), ScaleQuantumToChar(map[i].blue))
                == (c | 0xFF000000u))
                return true;
        return false;
    };
    QRgb colour = preferred | 0xFF000000u;
    // At most 255 entries are taken, so one of 256 candidates is free.
    for (int k = 0; taken(colour) && k < 256; ++k)
        colour = qRgb(0xC0, 0xC0, (0xC0 + k) & 0xFF);
    const unsigned entry = anyOpaque ? used : 0;
    if (anyOpaque)
        image.colorMapSize(used + 1);
    image.colorMap(entry, Magick::Color(ScaleCharToQuantum(qRed(colour)), ScaleCharToQuantum(qGreen(colour)),
                                        ScaleCharToQuantum(qBlue(colour)), TransparentOpacity));
    image.modifyImage();
    image.image()->matte = MagickTrue;
    const int w = int(image.columns()), h = int(image.rows());
    MagickLib::PixelPacket seeThrough;
    seeThrough.red = ScaleCharToQuantum(qRed(colour));
    seeThrough.green = ScaleCharToQuantum(qGreen(colour));
    seeThrough.blue = ScaleCharToQuantum(qBlue(colour));
    seeThrough.opacity = TransparentOpacity;
    for (int y = 0; y < h; ++y) {
        MagickLib::PixelPacket* row = image.getPixels(0, y, unsigned(w), 1);
        MagickLib::IndexPacket* index = row ? image.getIndexes() : nullptr;
        if (!index)
            throw std::runtime_error("pixels not writable");
        const quint8* flags = clear.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (flags[x]) {
                index[x] = MagickLib::IndexPacket(entry);
                row[x] = seeThrough;
            } else {
                row[x].opacity = OpaqueOpacity;
            }
        }
        image.syncPixels();
    }
    return int(entry);
}

// True when the picture (32 bits a pixel) holds at most limit distinct colours, alpha aside; with
// opaqueOnly, the see-through pixels (alpha below half) are not counted.
bool colourCountAtMost(const QImage& picture, int limit, bool opaqueOnly = false)
{
    // A small open-addressed set; a run of equal pixels is looked up once.
    constexpr quint32 kEmpty = 0xFFFFFFFFu;
    std::vector<quint32> seen(1024, kEmpty);
    int count = 0;
    quint32 last = kEmpty;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (opaqueOnly && qAlpha(line[x]) < 128)
                continue;
            const quint32 colour = line[x] & 0xFFFFFFu;
            if (colour == last)
                continue;
            last = colour;
            quint32 slot = (colour * 2654435761u) >> 22;
            while (seen[slot] != kEmpty && seen[slot] != colour)
                slot = (slot + 1) & 1023;
            if (seen[slot] == kEmpty) {
                if (++count > limit)
                    return false;
                seen[slot] = colour;
            }
        }
    }
    return true;
}

} // namespace

bool ImageView::SavePicture(QImage source, const QString& path, int format, int bits, int quality,
                            QImage* written, int keyColour, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (source.isNull() || path.isEmpty())
        return fail(QStringLiteral("there is no picture to write"));
    const bool gif = format == 2 && bits == 8;
    const bool jpeg = format == 10 && bits == 24;
    if (!gif && !jpeg)
        return fail(QStringLiteral("the format is not one Kinetra writes"));
    InitializeImaging();
    if (jpeg) {
        // libjpeg through Qt, straight from the picture's rows; the colours without alpha.
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(JpegQualityForFactor(quality));
            if (!writer.write(source.format() == QImage::Format_RGB32 ? source
                                                                      : source.convertToFormat(QImage::Format_RGB32)))
                return fail(writer.errorString());
        }
        return WriteFileWhole(path, bytes, error);
    }
    Magick::Blob blob;
    try {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixels are handed over in little-endian order");
        // See-through pixels (alpha below half) are kept apart: the colours are reduced from the
        // opaque pixels alone, and the see-through ones get an entry of their own afterwards. They
        // are found in the picture and filled in GraphicsMagick's copy, so the picture is not copied.
        QImage rgb;
        std::vector<quint8> clear;             // one flag a pixel, only when some pixel is see-through
        SeeThrough seeThrough;
        if (source.hasAlphaChannel()) {
            rgb = source.convertToFormat(QImage::Format_ARGB32);
            seeThrough = findSeeThrough(rgb);
            if (!seeThrough.found)
                rgb = rgb.convertToFormat(QImage::Format_RGB32);
        } else {
            rgb = source.convertToFormat(QImage::Format_RGB32);
        }
        const bool keyed = seeThrough.found;
        const bool anyOpaque = seeThrough.anyOpaque;
        const QRgb under = seeThrough.under;
        // A picture of at most 256 colours (255 beside see-through pixels) keeps every pixel's
        // colour: the colour tree is built to full depth (so no two colours share a leaf) and
        // nothing is dithered. Richer pictures are reduced and dithered.
        const int colours = keyed ? 255 : 256;
        const bool exact = colourCountAtMost(rgb, colours, keyed);
        Magick::Image image(unsigned(rgb.width()), unsigned(rgb.height()), "BGRP", Magick::CharPixel,
                            rgb.constBits());
        if (keyed)
            fillSeeThrough(image, rgb, seeThrough, &clear);
        // GraphicsMagick holds its own copy now.
        rgb = QImage();
        source = QImage();
        image.quantizeColorSpace(Magick::RGBColorspace);
        image.quantizeColors(unsigned(colours));
        image.quantizeDither(!exact);
        if (exact)
            image.quantizeTreeDepth(8);
        image.quantize();
        int transparent = -1;
        if (keyed)
            transparent = addSeeThroughEntry(image, clear, anyOpaque,
                                             keyColour >= 0 ? qRgb(keyColour & 0xFF, (keyColour >> 8) & 0xFF,
                                                                   (keyColour >> 16) & 0xFF)
                                                            : under);
        clear = std::vector<quint8>();
        // Pad the table to 256 entries so the file reads back as 8 bits per pixel. The new
        // entries repeat entry 0, a colour the picture uses, so that no entry holds a colour
        // the picture lacks (a lookup finds entry 0 first).
        const unsigned used = image.colorMapSize();
        if (used > 0 && used < 256) {
            const Magick::Color first = image.colorMap(0);
            image.colorMapSize(256);
            for (unsigned i = used; i < 256; ++i)
                image.colorMap(i, first);
        }
        image.magick("GIF");
        image.write(&blob);
        if (written)
            *written = indexedPicture(image, transparent);
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return WriteFileWhole(path, QByteArray::fromRawData(static_cast<const char*>(blob.data()), qsizetype(blob.length())),
                          error);
}

