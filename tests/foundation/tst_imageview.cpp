#include "testmain.h"
#include "fileaccess.h"
#include "turnedjpeg.h"
#include "turnedpng.h"

#include "foundation/imageview.h"

#include <Magick++.h>
#include <tiffio.h>

#include <QImageWriter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

// How far the resident memory rises above where it stood while `work` runs (sampled every
// millisecond).
qint64 peakRise(const std::function<void()>& work)
{
    const qint64 before = residentBytes();
    std::atomic<bool> running{true};
    std::atomic<qint64> peak{before};
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    running = false;
    sampler.join();
    return peak - before;
}

// A picture of `colours` distinct colours in vertical stripes (at most 4096 colours).
QImage stripes(int w, int h, int colours)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int x = 0; x < w; ++x) {
        const int i = x * colours / w;
        const QRgb c = qRgb((i * 37) % 256, (i * 91 + 17) % 256, (i / 16) * 16 + (i % 16));
        for (int y = 0; y < h; ++y)
            image.setPixel(x, y, c);
    }
    return image;
}

// Four quadrants: red at the top left, green at the top right, blue at the bottom left, white at the
// bottom right.
QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, y < h / 2 ? (x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                           : (x < w / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    return image;
}

// The quadrant colour nearest to a pixel: 'r', 'g', 'b' or 'w' ('?' for none).
char quadrantColour(QRgb c)
{
    const bool r = qRed(c) > 160, g = qGreen(c) > 160, b = qBlue(c) > 160;
    if (r && g && b)
        return 'w';
    if (r && !g && !b)
        return 'r';
    if (g && !r && !b)
        return 'g';
    if (b && !r && !g)
        return 'b';
    return '?';
}

// `colours` (at most 256) colours that differ only in their lowest bits, scattered over the picture:
// the case where a coarse colour reduction or dithering merges or moves colours.
QImage closeColours(int w, int h, int colours)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = (x * 7 + y * 13) % colours;
            image.setPixel(x, y, qRgb(252 + (i & 3), 252 + ((i >> 2) & 3), 240 + (i >> 4)));
        }
    return image;
}

// A smooth colour picture: many colours, compresses like a photograph.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y / 7 + (x ^ y)) % 256));
    return image;
}

// Writes a picture through GraphicsMagick in the given format; a GIF keeps exactly its colours.
void writeMagick(const QImage& picture, const QString& path, const char* format)
{
    InitializeImaging();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> data;
    for (int y = 0; y < rgb.height(); ++y)
        data.insert(data.end(), rgb.constScanLine(y), rgb.constScanLine(y) + rgb.width() * 3);
    Magick::Image image(unsigned(rgb.width()), unsigned(rgb.height()), "RGB", Magick::CharPixel, data.data());
    image.depth(8);
    image.magick(format);
    image.write(path.toStdString());
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A 2 x 2 BMP of the given depth whose info header is headerSize bytes long. The fields are laid
// out as the old 12-byte header has them (16-bit sizes) when oldLayout is set, else as the Windows
// header has them; after them the header is filled with 0xFF (old layout) or zeros.
QByteArray bmpFile(quint32 headerSize, bool oldLayout, int bits)
{
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    QByteArray header = le(headerSize, 4);
    header += oldLayout ? le(2, 2) + le(2, 2) + le(1, 2) + le(bits, 2)
                        : le(2, 4) + le(2, 4) + le(1, 2) + le(bits, 2) + le(0, 4);
    while (header.size() < qsizetype(headerSize))
        header.append(oldLayout ? char(0xFF) : '\0');
    const int entries = bits <= 8 ? 1 << bits : 0;
    const QByteArray palette(entries * (oldLayout ? 3 : 4), '\x40');
    const QByteArray pixels(2 * (((2 * bits + 31) / 32) * 4), '\x11');
    const quint32 offBits = 14 + header.size() + palette.size();
    return "BM" + le(offBits + pixels.size(), 4) + le(0, 4) + le(offBits, 4) + header + palette + pixels;
}

// A 16-bit RGB TIFF, deflate-compressed, written a row at a time: a picture of tens of millions of
// pixels that takes little time and a few hundred kilobytes on disk. Each row is one colour.
bool writeDeepTiff(const QString& path, int w, int h)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(h));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<quint16> row(size_t(w) * 3);
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        const quint16 red = quint16((250 - y % 250) * 257), blue = quint16((y % 250) * 257);
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = red;
            row[size_t(x) * 3 + 1] = 0x20 * 257;
            row[size_t(x) * 3 + 2] = blue;
        }
        ok = TIFFWriteScanline(tif, row.data(), quint32(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> set;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            set.insert(rgb.pixel(x, y));
    return int(set.size());
}

} // namespace

class TestImageView : public QObject {
    Q_OBJECT
    QString m_dir;
    QString path(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        // Large blocks go back to the system as soon as they are freed, whatever was freed before:
        // the resident memory then shows what each decode takes.
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
        m_dir = testHome() + QStringLiteral("/pictures");
        QDir().mkpath(m_dir);
        writeMagick(stripes(64, 48, 16), path("c16.gif"), "GIF");
        writeMagick(stripes(256, 40, 256), path("c256.gif"), "GIF");
        writeMagick(photo(90, 70), path("photo.pcx"), "PCX");
        QVERIFY(closeColours(64, 48, 256).save(path("close256.png"), "PNG"));
        writeMagick(closeColours(70, 50, 120), path("close120.pcx"), "PCX");
        writeMagick(photo(80, 60), path("photo.tif"), "TIFF");
        QVERIFY(photo(120, 80).save(path("photo.jpg"), "JPEG", 90));
        QVERIFY(photo(120, 80).convertToFormat(QImage::Format_Grayscale8).save(path("grey.jpg"), "JPEG", 90));
        QVERIFY(photo(50, 30).save(path("photo.png"), "PNG"));
        QVERIFY(photo(50, 30).save(path("photo.bmp"), "BMP"));
        QVERIFY(photo(600, 400).save(path("big.jpg"), "JPEG", 90));
        {
            QImageWriter progressive(path("progressive.jpg"), "jpeg");
            progressive.setProgressiveScanWrite(true);
            QVERIFY(progressive.write(photo(120, 80)));
            writeBytes(path("trailing.jpg"), fileBytes(path("photo.jpg")) + "bytes after the end of the picture");
        }
        {
            // A banner: a 2400 x 300 screen whose first image, 200 x 100, stands at (50, 60).
            InitializeImaging();
            std::vector<unsigned char> data(200 * 100 * 3);
            for (size_t i = 0; i < data.size(); i += 3)
                data[i] = 255;
            Magick::Image image(200, 100, "RGB", Magick::CharPixel, data.data());
            image.page(Magick::Geometry(2400, 300, 50, 60));
            image.magick("GIF");
            image.write(path("banner.gif").toStdString());
        }
        {
            // Stored 120 x 60, the left half red and the right half blue; seen 60 x 120, red on top.
            QImage stored(120, 60, QImage::Format_RGB32);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x)
                    stored.setPixel(x, y, x < 60 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
            writeBytes(path("turned.jpg"), turnedJpeg(stored));
            writeBytes(path("turned.png"), turnedPng(stored, 6));
        }
        // A picture whose name says nothing about its kind.
        QFile::copy(path("c16.gif"), path("noextension"));
        QFile::copy(path("photo.jpg"), path("named.gif"));
    }

    void readsInfoFromTheHeader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::newRow("16-colour GIF") << "c16.gif" << 64 << 48 << 4;
        QTest::newRow("256-colour GIF") << "c256.gif" << 256 << 40 << 8;
        QTest::newRow("colour JPEG") << "photo.jpg" << 120 << 80 << 24;
        QTest::newRow("grey JPEG") << "grey.jpg" << 120 << 80 << 8;
        QTest::newRow("progressive JPEG") << "progressive.jpg" << 120 << 80 << 24;
        QTest::newRow("JPEG with bytes after its end") << "trailing.jpg" << 120 << 80 << 24;
        QTest::newRow("PNG") << "photo.png" << 50 << 30 << 24;
        QTest::newRow("BMP") << "photo.bmp" << 50 << 30 << 24;
        QTest::newRow("PCX") << "photo.pcx" << 90 << 70 << 24;
        QTest::newRow("TIFF") << "photo.tif" << 80 << 60 << 24;
        QTest::newRow("no extension") << "noextension" << 64 << 48 << 4;
        QTest::newRow("JPEG named .gif") << "named.gif" << 120 << 80 << 24;
    }
    void readsInfoFromTheHeader()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        ImageView view;
        QVERIFY(view.ReadFileInfo(path(name)));
        QCOMPARE(view.FileWidth(), width);
        QCOMPARE(view.FileHeight(), height);
        QCOMPARE(view.FileBitsPerPixel(), bits);
        QCOMPARE(view.FileSizeBytes(), QFileInfo(path(name)).size());
        QCOMPARE(view.ShownBitmap(), 0);            // reading the header shows nothing

        // Loading shows the picture at its size, with the same file values.
        QSignalSpy changes(&view, &ImageView::Change);
        QVERIFY(view.LoadFile(path(name)));
        QCOMPARE(view.picture().size(), QSize(width, height));
        QVERIFY(view.ShownBitmap() != 0);
        QCOMPARE(view.FileBitsPerPixel(), bits);
        QCOMPARE(view.DisplayWidth(), double(width));
        QCOMPARE(changes.size(), 1);
    }

    // A picture is measured and decoded as it is shown: a GIF as large as its screen with its first
    // image placed on it and the rest see-through, a photo turned by its EXIF orientation. So at
    // full size, decoded at a view's size, and decoded ahead for the strip.
    void picturesAsShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("thumbnail");   // decoded for a 100 x 100 view
        QTest::addColumn<QPointF>("red");       // where a red pixel is, as a part of the width and height
        QTest::addColumn<QPointF>("other");     // where a pixel is that is see-through (GIF) or blue
        QTest::newRow("banner GIF") << "banner.gif" << QSize(2400, 300) << QSize(100, 13) << QPointF(0.06, 0.5)
                                    << QPointF(0.5, 0.5);
        QTest::newRow("JPEG, EXIF orientation 6") << "turned.jpg" << QSize(60, 120) << QSize(50, 100)
                                                  << QPointF(0.5, 0.1) << QPointF(0.5, 0.9);
        QTest::newRow("PNG, eXIf orientation 6") << "turned.png" << QSize(60, 120) << QSize(50, 100)
                                                 << QPointF(0.5, 0.1) << QPointF(0.5, 0.9);
    }
    void picturesAsShown()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QSize, thumbnail);
        QFETCH(QPointF, red);
        QFETCH(QPointF, other);
        PictureFileInfo info;
        QVERIFY(ReadPictureFileInfo(path(name), &info));
        QCOMPARE(QSize(info.width, info.height), size);
        ImageView full;
        QVERIFY(full.LoadFile(path(name)));
        ImageView thumb;
        thumb.resize(100, 100);
        thumb.setDecodeAtViewSize(true);
        QVERIFY(thumb.LoadFile(path(name)));
        const QVector<DecodedPicture> ahead = DecodePictureFiles({path(name)}, QSizeF(100, 100));
        const QList<QImage> pictures{full.picture(), thumb.picture(), ahead[0].image};
        for (const QImage& picture : pictures) {
            const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(argb.size(), &picture == &pictures[0] ? size : thumbnail);
            const auto at = [&](QPointF p) { return argb.pixel(int(p.x() * argb.width()), int(p.y() * argb.height())); };
            QVERIFY(qRed(at(red)) > 200 && qBlue(at(red)) < 60 && qAlpha(at(red)) == 255);
            if (name.endsWith(".gif"))
                QCOMPARE(qAlpha(at(other)), 0);
            else
                QVERIFY(qBlue(at(other)) > 200 && qRed(at(other)) < 60);
        }
    }

    // Files over half a gigabyte within the pixel cap open: a 16-bit RGBA uncompressed TIFF of
    // 8192 x 8192 pixels (537 MB) and a 32-bit floating-point RGB one of 7000 x 7000 (588 MB), each
    // written a row at a time. Slow and large: run with KINETRA_LARGE_FILES=1.
    void largeFileOpens_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("floating");
        QTest::newRow("16-bit RGBA at the cap") << 8192 << false;
        QTest::newRow("49 million floating-point RGB") << 7000 << true;
    }
    void largeFileOpens()
    {
        if (qEnvironmentVariableIsEmpty("KINETRA_LARGE_FILES"))
            QSKIP("set KINETRA_LARGE_FILES=1 to write and open TIFF files over 512 MB");
        QFETCH(int, side);
        QFETCH(bool, floating);
        const QString file = path("large.tif");
        const int samples = floating ? 3 : 4;
        TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "w");
        QVERIFY(tif);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(side));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(side));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, floating ? 32 : 16);
        if (floating)
            TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        if (!floating) {
            const quint16 extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
        const size_t rowBytes = size_t(side) * samples * (floating ? 4 : 2);
        std::vector<unsigned char> row(rowBytes);
        bool ok = true;
        for (int y = 0; y < side && ok; ++y) {
            for (int x = 0; x < side; ++x) {
                const double v[4] = {(y % 256) / 255.0, 0x40 / 255.0, (x % 256) / 255.0, 1.0};
                for (int c = 0; c < samples; ++c) {
                    if (floating)
                        reinterpret_cast<float*>(row.data())[size_t(x) * samples + c] = float(v[c]);
                    else
                        reinterpret_cast<quint16*>(row.data())[size_t(x) * samples + c] = quint16(std::lround(v[c] * 65535));
                }
            }
            ok = TIFFWriteScanline(tif, row.data(), quint32(y), 0) == 1;
        }
        TIFFClose(tif);
        QVERIFY(ok);
        QVERIFY(QFileInfo(file).size() > qint64(512) * 1024 * 1024);
        ImageView view;
        const bool loaded = view.LoadFile(file);
        QFile::remove(file);
        QVERIFY(loaded);
        QCOMPARE(QSize(view.FileWidth(), view.FileHeight()), QSize(side, side));
        const QRgb pixel = view.picture().pixel(300, 700);
        QVERIFY(qAbs(qRed(pixel) - 700 % 256) <= 1 && qAbs(qGreen(pixel) - 0x40) <= 1 && qAbs(qBlue(pixel) - 300 % 256) <= 1);
    }

    // The depth shown is the one of the header form the file has; a header of a length no BMP has
    // is refused, whatever its bytes say.
    void bmpHeaderForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bits");             // 0: refused
        QTest::newRow("old 12-byte header, 24 bits") << bmpFile(12, true, 24) << 24;
        QTest::newRow("old 12-byte header, 8 bits") << bmpFile(12, true, 8) << 8;
        QTest::newRow("Windows header, 4 bits") << bmpFile(40, false, 4) << 4;
        QTest::newRow("Windows header, 64 bytes") << bmpFile(64, false, 24) << 24;
        QTest::newRow("length 50, old layout, FF at the Windows depth") << bmpFile(50, true, 24) << 0;
        QTest::newRow("length 16, old layout") << bmpFile(16, true, 8) << 0;
        QTest::newRow("length 13, old layout") << bmpFile(13, true, 24) << 0;
    }
    void bmpHeaderForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bits);
        const QString file = path("form.bmp");
        writeBytes(file, bytes);
        ImageView view;
        QCOMPARE(view.ReadFileInfo(file), bits > 0);
        QCOMPARE(view.FileBitsPerPixel(), bits);
        QCOMPARE(view.FileWidth(), bits > 0 ? 2 : 0);
        QCOMPARE(view.LoadFile(file), bits > 0);
        QCOMPARE(view.FileBitsPerPixel(), bits);
    }

    void losslessFormatsKeepTheirPixels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("expected");
        QTest::newRow("GIF") << "c16.gif" << stripes(64, 48, 16);
        QTest::newRow("PCX") << "photo.pcx" << photo(90, 70);
        QTest::newRow("TIFF") << "photo.tif" << photo(80, 60);
        QTest::newRow("PNG") << "photo.png" << photo(50, 30);
    }
    void losslessFormatsKeepTheirPixels()
    {
        QFETCH(QString, name);
        QFETCH(QImage, expected);
        ImageView view;
        QVERIFY(view.LoadFile(path(name)));
        QCOMPARE(view.picture().convertToFormat(QImage::Format_RGB32), expected);
    }

    // Pictures up to the program's own cap load, also above Qt's default allocation limit; a JPEG
    // lacking only its end marker loads as the whole picture.
    // A 16-bit picture decodes at 8 bytes a pixel; every size up to the cap of 64 x 2^20 pixels
    // opens all the same, kept at 8 bits a channel.
    void deepPictureUpToTheCapOpens()
    {
        const QString file = path("deep16.tif");
        const int w = 6000, h = 5800;             // 34.8 million pixels
        QVERIFY(writeDeepTiff(file, w, h));
        QVERIFY(QFileInfo(file).size() < 4 * 1024 * 1024);
        ImageView view;
        // Decoded off the window's thread: the window thread's timers go on meanwhile.
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        QVERIFY(view.LoadFile(file));
        timer.stop();
        QVERIFY(ticks > 0);
        QCOMPARE(QSize(view.FileWidth(), view.FileHeight()), QSize(w, h));
        QCOMPARE(view.FileBitsPerPixel(), 48);
        const QImage shown = view.picture();
        QCOMPARE(shown.size(), QSize(w, h));
        QCOMPARE(shown.depth(), 32);
        QCOMPARE(shown.pixel(w - 1, 100), qRgb(150, 0x20, 100));
        view.setShownBitmap(0);
        QFile::remove(file);
    }

    void bigAndUnterminatedJpegsLoad()
    {
        {
            QImage camera(7000, 5000, QImage::Format_RGB32);   // 35 megapixels, 140 MB decoded
            camera.fill(qRgb(90, 140, 200));
            for (int y = 0; y < camera.height(); y += 50)
                std::fill_n(reinterpret_cast<QRgb*>(camera.scanLine(y)), camera.width(), qRgb(250, 30, 30));
            QVERIFY(camera.save(path("camera.jpg"), "JPEG", 50));
        }
        ImageView view;
        QVERIFY(view.LoadFile(path("camera.jpg")));
        QCOMPARE(view.picture().size(), QSize(7000, 5000));
        QCOMPARE(QColor(view.picture().pixel(10, 25)).green(), 140);
        view.setShownBitmap(0);
        QFile::remove(path("camera.jpg"));

        const QByteArray whole = fileBytes(path("photo.jpg"));
        QVERIFY(whole.endsWith("\xFF\xD9"));
        writeBytes(path("unterminated.jpg"), whole.chopped(2));
        QVERIFY(view.LoadFile(path("photo.jpg")));
        const QImage expected = view.picture().convertToFormat(QImage::Format_RGB32);
        QVERIFY(view.LoadFile(path("unterminated.jpg")));
        const QImage got = view.picture().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(got.size(), expected.size());
        int worst = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    void badFilesFailCleanly_data()
    {
        QTest::addColumn<QByteArray>("bytes");     // empty with "missing" true: no file at all
        QTest::addColumn<bool>("missing");
        const auto cut = [this](const char* name, double part) {
            const QByteArray all = fileBytes(path(name));
            return all.left(qsizetype(all.size() * part));
        };
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("This is not a picture.\r\n") << false;
        QTest::newRow("zeros") << QByteArray(4000, '\0') << false;
        QTest::newRow("GIF signature only") << QByteArray("GIF89a") << false;
        QTest::newRow("truncated GIF") << cut("c256.gif", 0.6) << false;
        QTest::newRow("truncated JPEG") << cut("big.jpg", 0.5) << false;
        QTest::newRow("JPEG cut a little before its end") << fileBytes(path("big.jpg")).chopped(40) << false;
        QTest::newRow("truncated PNG") << cut("photo.png", 0.5) << false;
        QTest::newRow("truncated BMP") << cut("photo.bmp", 0.5) << false;
        QTest::newRow("truncated PCX") << cut("photo.pcx", 0.5) << false;
        QTest::newRow("truncated TIFF") << cut("photo.tif", 0.5) << false;
        QByteArray garbage = fileBytes(path("photo.jpg"));
        for (qsizetype i = 200; i < garbage.size() - 2; i += 7)
            garbage[i] = char(0xFF);
        QTest::newRow("JPEG full of markers") << garbage << false;
        // Qt measures such a GIF by its image but draws it as wide as the screen.
        QByteArray noHeight = fileBytes(path("c16.gif"));
        noHeight[6] = char(0xE8), noHeight[7] = char(0x03), noHeight[8] = 0, noHeight[9] = 0;
        QTest::newRow("GIF screen 1000 wide, no height") << noHeight << false;
    }
    void badFilesFailCleanly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, missing);
        const QString bad = path("bad.gif");
        QFile::remove(bad);
        if (!missing)
            writeBytes(bad, bytes);

        ImageView view;
        QVERIFY(view.LoadFile(path("photo.jpg")));
        QSignalSpy changes(&view, &ImageView::Change);
        QVERIFY(!view.LoadFile(bad));
        QCOMPARE(view.ShownBitmap(), 0);
        QVERIFY(view.picture().isNull());
        QCOMPARE(view.FileWidth(), 0);
        QCOMPARE(view.FileHeight(), 0);
        QCOMPARE(view.FileBitsPerPixel(), 0);
        QCOMPARE(view.FileSizeBytes(), qint64(0));
        QCOMPARE(changes.size(), 1);                 // the view went empty
        QVERIFY(!view.SaveFile(path("out.gif"), 2, 8, 1));
    }

    void readFileInfoFailsOnNonPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello\n");
        QTest::newRow("GIF signature only") << QByteArray("GIF89a");
        QTest::newRow("zeros") << QByteArray(200, '\0');
    }
    void readFileInfoFailsOnNonPictures()
    {
        QFETCH(QByteArray, bytes);
        const QString bad = path("info.bin");
        writeBytes(bad, bytes);
        ImageView view;
        QVERIFY(view.ReadFileInfo(path("photo.jpg")));
        QVERIFY(view.LoadFile(path("photo.jpg")));
        QVERIFY(!view.ReadFileInfo(bad));
        QCOMPARE(view.FileWidth(), 0);
        QCOMPARE(view.FileBitsPerPixel(), 0);
        QCOMPARE(view.FileSizeBytes(), qint64(0));
        QVERIFY(view.ShownBitmap() != 0);           // the shown picture stays
        QVERIFY(!view.ReadFileInfo(path("does-not-exist.gif")));
        QVERIFY(!view.ReadFileInfo(m_dir));         // a folder is no picture
    }

    void smallerFactorGivesLargerJpeg()
    {
        ImageView view;
        QVERIFY(view.LoadFile(path("big.jpg")));
        qint64 previous = std::numeric_limits<qint64>::max();
        for (const int factor : {2, 15, 53, 78, 104, 129}) {
            const QString out = path(QStringLiteral("q%1.jpg").arg(factor));
            QVERIFY(view.SaveFile(out, 10, 24, factor));
            ImageView check;
            QVERIFY(check.LoadFile(out));
            QCOMPARE(check.FileBitsPerPixel(), 24);
            QCOMPARE(check.picture().size(), QSize(600, 400));
            QVERIFY2(check.FileSizeBytes() < previous, qPrintable(QString::number(factor)));
            previous = check.FileSizeBytes();
        }
        // The mapping used, as documented for the image converter's options.
        QCOMPARE(JpegQualityForFactor(2), 100);
        QCOMPARE(JpegQualityForFactor(53), 80);
        QCOMPARE(JpegQualityForFactor(129), 50);
        for (int f = 1; f < 300; ++f)
            QVERIFY(JpegQualityForFactor(f + 1) <= JpegQualityForFactor(f));
        QCOMPARE(JpegQualityForFactor(255), 1);
    }

    void greyPictureSavesAsColourJpeg()
    {
        ImageView view;
        QVERIFY(view.LoadFile(path("grey.jpg")));
        QVERIFY(view.SaveFile(path("grey24.jpg"), 10, 24, 2));
        QVERIFY(view.ReadFileInfo(path("grey24.jpg")));
        QCOMPARE(view.FileBitsPerPixel(), 24);
    }

    void gifIsWrittenWithAtMost256Colours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("colours");           // exact colour count kept, or 0 for "reduced"
        QTest::newRow("photograph") << "photo.jpg" << 0;
        QTest::newRow("16 colours") << "c16.gif" << 16;
        QTest::newRow("256 close colours") << "close256.png" << 256;
        QTest::newRow("120 close colours, PCX") << "close120.pcx" << 120;
        QTest::newRow("PCX") << "photo.pcx" << 0;
    }
    void gifIsWrittenWithAtMost256Colours()
    {
        QFETCH(QString, name);
        QFETCH(int, colours);
        ImageView view;
        QVERIFY(view.LoadFile(path(name)));
        const QString out = path("written.gif");
        QVERIFY(view.SaveFile(out, 2, 8, 1));
        ImageView check;
        QVERIFY(check.LoadFile(out));
        QCOMPARE(check.FileBitsPerPixel(), 8);
        QCOMPARE(check.picture().size(), view.picture().size());
        const int found = distinctColours(check.picture());
        QVERIFY(found <= 256);
        if (colours) {
            QCOMPARE(found, colours);
            QCOMPARE(check.picture().convertToFormat(QImage::Format_RGB32),
                     view.picture().convertToFormat(QImage::Format_RGB32));
        } else {
            QVERIFY(found > 16);
        }
        // The file starts as a GIF and can be rewritten in place.
        QVERIFY(fileBytes(out).startsWith("GIF8"));
        QVERIFY(check.SaveFile(out, 2, 8, 1));
        // The padding of a short colour table repeats a colour the picture uses (so a lookup of a
        // colour the picture lacks finds nothing), never black or stray bytes.
        if (colours) {
            const QByteArray bytes = fileBytes(path("written.gif"));
            QVERIFY(bytes.size() > 13 + 768 && (quint8(bytes[10]) & 0x87) == 0x87);
            const QByteArray first = bytes.mid(13, 3);
            QCOMPARE(bytes.mid(13 + 3 * colours, 3 * (256 - colours)), first.repeated(256 - colours));
            const QRgb c = qRgb(quint8(first[0]), quint8(first[1]), quint8(first[2]));
            const QImage picture = view.picture().convertToFormat(QImage::Format_RGB32);
            bool used = false;
            for (int y = 0; y < picture.height() && !used; ++y)
                for (int x = 0; x < picture.width() && !used; ++x)
                    used = picture.pixel(x, y) == c;
            QVERIFY(used);
        }
    }

    void saveRefusesOtherFormatsAndEmptyViews()
    {
        ImageView view;
        QVERIFY(!view.SaveFile(path("empty.gif"), 2, 8, 1));
        QVERIFY(view.LoadFile(path("c16.gif")));
        QVERIFY(!view.SaveFile(path("odd.gif"), 3, 8, 1));
        QVERIFY(!view.SaveFile(path("odd.jpg"), 10, 8, 2));
        QVERIFY(!view.SaveFile(path("no-such-folder/x.gif"), 2, 8, 1));
        QVERIFY(!QFileInfo::exists(path("odd.gif")));
    }

    void shownBitmapSharesAndEmpties()
    {
        ImageView a, b;
        QVERIFY(a.LoadFile(path("photo.jpg")));
        const int handle = a.ShownBitmap();
        QSignalSpy bChanges(&b, &ImageView::Change);
        QVERIFY(b.setShownBitmap(handle));
        QCOMPARE(b.ShownBitmap(), handle);
        QCOMPARE(bChanges.size(), 1);
        QCOMPARE(b.picture().constBits(), a.picture().constBits());   // the same pixels, not a copy

        // The shared picture can be saved from the second view and reloaded there.
        QVERIFY(b.SaveFile(path("shared.jpg"), 10, 24, 2));
        QVERIFY(b.LoadFile(path("shared.jpg")));
        QVERIFY(b.ShownBitmap() != handle);
        QCOMPARE(a.ShownBitmap(), handle);            // the first view is untouched

        // The first view loads another picture; the old handle lives while a view holds it.
        QVERIFY(b.setShownBitmap(handle));
        QVERIFY(a.LoadFile(path("c16.gif")));
        QCOMPARE(b.ShownBitmap(), handle);
        QCOMPARE(b.picture().size(), QSize(120, 80));

        // 0 empties only the view it is set on.
        QVERIFY(b.setShownBitmap(0));
        QCOMPARE(b.ShownBitmap(), 0);
        QVERIFY(b.picture().isNull());
        QVERIFY(a.ShownBitmap() != 0);
        // Nobody holds the old picture any more: its handle is refused and the view unchanged.
        QVERIFY(!b.setShownBitmap(handle));
        QVERIFY(b.setShownBitmap(a.ShownBitmap()));
        QVERIFY(!b.setShownBitmap(handle));
        QCOMPARE(b.ShownBitmap(), a.ShownBitmap());
    }

    void thumbnailDecodesAtViewSize()
    {
        ImageView thumb;
        thumb.resize(100, 100);
        thumb.setDecodeAtViewSize(true);
        QVERIFY(thumb.LoadFile(path("big.jpg")));
        QCOMPARE(thumb.picture().size(), QSize(100, 67));
        QCOMPARE(thumb.FileWidth(), 600);               // the file values stay those of the file
        QCOMPARE(thumb.FileHeight(), 400);
        QCOMPARE(thumb.DisplayWidth(), 100.0);
        QCOMPARE(thumb.DisplayTop(), 17.0);
        // The usual sequence: fit to the view again changes nothing.
        thumb.FitToView(thumb.ViewWidth(), thumb.ViewHeight());
        QCOMPARE(thumb.DisplayWidth(), 100.0);
        QCOMPARE(thumb.DisplayHeight(), 67.0);
        // A picture smaller than the view is kept at its own size.
        QVERIFY(thumb.LoadFile(path("photo.png")));
        QCOMPARE(thumb.picture().size(), QSize(50, 30));
        // Formats that Qt cannot read are scaled after decoding.
        QVERIFY(thumb.LoadFile(path("photo.pcx")));
        QCOMPARE(thumb.picture().size(), QSize(90, 70));
        thumb.resize(45, 45);
        QVERIFY(thumb.LoadFile(path("photo.pcx")));
        QCOMPARE(thumb.picture().size(), QSize(45, 35));
    }

    // Small files of large pictures are decoded whole before they are scaled down: the decodes
    // running at once stay within the memory given them, and give the same thumbnails.
    void decodesAtOnceStayWithinTheirBudget()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer keeps freed memory for a while: resident memory says nothing here");
#endif
        if (QThread::idealThreadCount() < 2)
            QSKIP("one core decodes one picture at a time anyway");
        // A 16-bit TIFF: decoded whole, 8 bytes a pixel (63 MB), from a small file.
        const QString big = path("deep2800.tif");
        QVERIFY(writeDeepTiff(big, 2800, 2800));
        const QSizeF thumb(104, 88);
        DecodePictureFiles({big}, thumb);                     // the decoders are loaded
        QVector<DecodedPicture> one;
        const qint64 alone = peakRise([&] { one = DecodePictureFiles({big}, thumb); });
        QVERIFY(alone > 50 * 1024 * 1024);
        QVERIFY(!one[0].image.isNull());

        const QStringList six(6, big);
        QVector<DecodedPicture> all;
        // A budget smaller than one picture: one decode at a time.
        const qint64 bounded = peakRise([&] { all = DecodePictureFiles(six, thumb, 1); });
        QVERIFY2(bounded < alone * 3 / 2, qPrintable(QStringLiteral("%1 MB for six, %2 MB for one")
                                                         .arg(bounded >> 20).arg(alone >> 20)));
        QCOMPARE(all.size(), 6);
        for (const DecodedPicture& d : all) {
            QVERIFY(d.headerRead);
            QCOMPARE(d.image, one[0].image);
        }
        QFile::remove(big);
    }

    // Every EXIF orientation of a PNG turns it as the same orientation turns a JPEG: the corners of a
    // picture of four quadrants (stored 120 x 60) land where a browser shows them, full size, as a
    // thumbnail and decoded ahead; the size read from the header is the picture's as shown.
    void pngOrientationsAsJpeg_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<QString>("corners");     // top left, top right, bottom left, bottom right
        QTest::newRow("1 as stored") << 1 << true << "rgbw";
        QTest::newRow("2 mirrored") << 2 << false << "grwb";
        QTest::newRow("3 half a turn") << 3 << true << "wbgr";
        QTest::newRow("4 flipped") << 4 << false << "bwrg";
        QTest::newRow("5 transposed") << 5 << true << "rbgw";
        QTest::newRow("6 a quarter clockwise") << 6 << false << "brwg";
        QTest::newRow("7 transversed") << 7 << true << "wgbr";
        QTest::newRow("8 a quarter anticlockwise") << 8 << false << "gwrb";
    }
    void pngOrientationsAsJpeg()
    {
        QFETCH(int, orientation);
        QFETCH(bool, bigEndian);
        QFETCH(QString, corners);
        const QImage stored = quadrants(120, 60);
        const QString png = path("orientation.png"), jpeg = path("orientation.jpg");
        writeBytes(png, turnedPng(stored, orientation, bigEndian));
        QByteArray jpegBytes = turnedJpeg(stored);
        const qsizetype at = jpegBytes.indexOf(QByteArrayView("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06", 10));
        QVERIFY(at > 0);
        jpegBytes[at + 9] = char(orientation);
        writeBytes(jpeg, jpegBytes);
        const QSize seen = orientation >= 5 ? QSize(60, 120) : QSize(120, 60);
        for (const QString& file : {png, jpeg}) {
            PictureFileInfo info;
            QVERIFY(ReadPictureFileInfo(file, &info));
            QCOMPARE(QSize(info.width, info.height), seen);
            ImageView full;
            QVERIFY(full.LoadFile(file));
            ImageView thumb;
            thumb.resize(40, 40);
            thumb.setDecodeAtViewSize(true);
            QVERIFY(thumb.LoadFile(file));
            const QVector<DecodedPicture> ahead = DecodePictureFiles({file}, QSizeF(40, 40));
            for (const QImage& picture : {full.picture(), thumb.picture(), ahead[0].image}) {
                QCOMPARE(picture.size(), picture.width() > 40 ? seen : seen.scaled(40, 40, Qt::KeepAspectRatio));
                const int w = picture.width(), h = picture.height();
                const char cornerColours[] = {quadrantColour(picture.pixel(2, 2)), quadrantColour(picture.pixel(w - 3, 2)),
                                              quadrantColour(picture.pixel(2, h - 3)),
                                              quadrantColour(picture.pixel(w - 3, h - 3)), '\0'};
                const QString found = QString::fromLatin1(cornerColours);
                QVERIFY2(found == corners, qPrintable(QFileInfo(file).fileName() + QStringLiteral(": ") + found));
            }
        }
    }

    // A PNG of 16 bits a channel is decoded for a thumbnail a row at a time: the thumbnail is the
    // whole picture scaled down (colours, alpha, grey), also when its file turns it.
    void deepPngThumbnailsAsTheWholePicture_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("orientation");       // 0: no eXIf chunk
        QTest::newRow("RGBA, alpha 128 to 255") << int(QImage::Format_RGBA64) << 0;
        QTest::newRow("RGB") << int(QImage::Format_RGBX64) << 0;
        QTest::newRow("grey") << int(QImage::Format_Grayscale16) << 0;
        QTest::newRow("RGBA turned a quarter") << int(QImage::Format_RGBA64) << 6;
    }
    void deepPngThumbnailsAsTheWholePicture()
    {
        QFETCH(int, format);
        QFETCH(int, orientation);
        QImage stored(600, 400, QImage::Format_RGBA64);
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                stored.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 109), quint16(y * 163), quint16(30000 + (x + y) * 20),
                                                              quint16(32896 + y * 81)));
        stored = stored.convertToFormat(QImage::Format(format));
        const QString file = path("deep-thumb.png");
        if (orientation)
            writeBytes(file, turnedPng(stored, orientation));
        else
            QVERIFY(stored.save(file, "PNG"));
        QCOMPARE(fileBytes(file).at(24), char(16));
        ImageView full;
        QVERIFY(full.LoadFile(file));
        const QVector<DecodedPicture> ahead = DecodePictureFiles({file}, QSizeF(100, 100));
        const QImage thumb = ahead[0].image.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(thumb.size(), orientation ? QSize(67, 100) : QSize(100, 67));
        const QImage expected = full.picture()
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(thumb.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
        int worst = 0;
        for (int y = 1; y < thumb.height() - 1; ++y)
            for (int x = 1; x < thumb.width() - 1; ++x) {
                const QRgb a = thumb.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        QVERIFY2(worst <= 4, qPrintable(QString::number(worst)));
    }

    // A JPEG is read from the disk as it is decoded: a small picture followed by half a gigabyte of
    // nothing (a sparse file, a few kilobytes on the disk) opens within a few megabytes; one whose
    // header claims more pixels than the cap is refused from its header, with the reason.
    void hugeJpegFilesStayOnTheDisk()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer keeps freed memory for a while: resident memory says nothing here");
#endif
        constexpr qint64 kSparse = qint64(1) << 29;
        const QString padded = path("padded.jpg");
        QVERIFY(QFile::copy(path("big.jpg"), padded));
        QVERIFY(QFile::resize(padded, kSparse));
        ImageView view;
        bool loaded = false;
        const qint64 rise = peakRise([&] { loaded = view.LoadFile(padded); });
        QFile::remove(padded);
        QVERIFY(loaded);
        QCOMPARE(view.picture().size(), QSize(600, 400));
        QCOMPARE(view.FileSizeBytes(), kSparse);
        QVERIFY2(rise < 64 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(rise >> 20)));

        // The frame header of the same JPEG made to say 60000 x 40000.
        QByteArray bytes = fileBytes(path("big.jpg"));
        const qsizetype sof = bytes.indexOf(QByteArrayView("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        bytes[sof + 5] = char(0xEA), bytes[sof + 6] = char(0x60);      // height 60000
        bytes[sof + 7] = char(0x9C), bytes[sof + 8] = char(0x40);      // width 40000
        const QString huge = path("huge.jpg");
        writeBytes(huge, bytes);
        QVERIFY(QFile::resize(huge, kSparse));
        const qint64 hugeRise = peakRise([&] { loaded = view.LoadFile(huge); });
        QVERIFY(!loaded);
        QVERIFY2(hugeRise < 64 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(hugeRise >> 20)));
        QCOMPARE(view.LoadError(), QStringLiteral("Kinetra cannot open the picture ") + huge
                                       + QStringLiteral(": it is 40000 x 60000 pixels (2,400,000,000 pixels), more "
                                                        "than the 64 million pixels (67,108,864) Kinetra opens."));
        QFile::remove(huge);
    }

    // A picture that cannot be read says why: the system's reason when the system refused it (a file
    // without read permission, a folder that cannot be searched), else what the program found. The
    // view, the file information and a decode ahead tell the same.
    void readErrorsGiveTheirReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");       // what follows "... the picture <path>"
        QTest::newRow("no read permission") << "locked/photo.jpg" << ": Permission denied.";
        QTest::newRow("folder not searchable") << "shut/inside/photo.jpg" << ": Permission denied.";
        QTest::newRow("missing") << "nothing.jpg" << ": there is no such file.";
        QTest::newRow("a folder") << "locked" << ": it is not a regular file.";
        QTest::newRow("empty") << "empty.jpg" << ": the file is empty.";
        QTest::newRow("damaged") << "damaged.jpg" << ". It may be damaged or of a kind Kinetra does not know.";
    }
    void readErrorsGiveTheirReason()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QDir().mkpath(path("locked"));
        QDir().mkpath(path("shut/inside"));
        QFile::copy(path("photo.jpg"), path("locked/photo.jpg"));
        QFile::copy(path("photo.jpg"), path("shut/inside/photo.jpg"));
        writeBytes(path("empty.jpg"), QByteArray());
        writeBytes(path("damaged.jpg"), fileBytes(path("photo.jpg")).left(300));
        const QString file = path(name);
        const bool read = reason.startsWith(QLatin1Char('.'));
        const QString expected = (read ? QStringLiteral("Kinetra cannot read the picture ")
                                       : QStringLiteral("Kinetra cannot open the picture "))
                                 + file + reason;
        FileChecksHold checks;
        QVERIFY(makeUnreadable(path("locked/photo.jpg")));
        QVERIFY(makeUnreadable(path("shut")));
        ImageView view;
        QVERIFY(!view.LoadFile(file));
        const QString viewError = view.LoadError();
        QVERIFY(!view.ReadFileInfo(file));
        const QString infoError = view.LoadError();
        const QVector<DecodedPicture> ahead = DecodePictureFiles({file}, QSizeF(40, 40));
        QFile::setPermissions(path("shut"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path("locked/photo.jpg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(viewError, expected);
        QCOMPARE(infoError, expected);
        QVERIFY(ahead[0].image.isNull());
        QCOMPARE(ahead[0].error, expected);
        // The same file readable again: no reason is left behind.
        if (!name.startsWith(QLatin1String("locked/")))
            return;
        QVERIFY(view.LoadFile(file));
        QCOMPARE(view.LoadError(), QString());
    }

    // What a decode is counted for matches what it takes: for each kind of picture (a small file of
    // a large picture), the cost read from the header covers the memory one decode really takes and
    // is not far above it; a budget of two and a half such costs lets two decodes run at once, and
    // six copies decoded within it stay within it.
    void decodeCostsMatchWhatDecodesTake_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("16-bit RGBA PNG") << "cost-rgba64.png";
        QTest::newRow("16-bit RGB PNG") << "cost-rgb48.png";
        QTest::newRow("8-bit RGBA PNG") << "cost-argb.png";
        QTest::newRow("8-bit RGB PNG") << "cost-rgb.png";
        QTest::newRow("grey PNG") << "cost-grey.png";
        QTest::newRow("GIF") << "cost.gif";
        QTest::newRow("JPEG") << "cost.jpg";
        QTest::newRow("progressive JPEG") << "cost-progressive.jpg";
        QTest::newRow("PCX") << "cost.pcx";
    }
    void decodeCostsMatchWhatDecodesTake()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer keeps freed memory for a while: resident memory says nothing here");
#endif
        QFETCH(QString, name);
        const QString file = path(name);
        const int side = 1600;
        if (!QFile::exists(file)) {
            const auto picture = [side](QImage::Format format) {
                QImage p(side, side, format);
                p.fill(QColor(40, 90, 160, 200));
                return p;
            };
            if (name == "cost-rgba64.png")
                QVERIFY(picture(QImage::Format_RGBA64).save(file, "PNG"));
            else if (name == "cost-rgb48.png")
                QVERIFY(picture(QImage::Format_RGBX64).save(file, "PNG"));
            else if (name == "cost-argb.png")
                QVERIFY(picture(QImage::Format_ARGB32).save(file, "PNG"));
            else if (name == "cost-rgb.png")
                QVERIFY(picture(QImage::Format_RGB32).save(file, "PNG"));
            else if (name == "cost-grey.png")
                QVERIFY(picture(QImage::Format_Grayscale8).save(file, "PNG"));
            else if (name == "cost.gif")
                writeMagick(stripes(side, side, 16), file, "GIF");
            else if (name == "cost.jpg")
                QVERIFY(photo(side, side).save(file, "JPEG", 80));
            else if (name == "cost.pcx")
                writeMagick(stripes(side, side, 16), file, "PCX");
            else {
                QImageWriter progressive(file, "jpeg");
                progressive.setProgressiveScanWrite(true);
                QVERIFY(progressive.write(photo(side, side)));
            }
        }
        const QSizeF thumb(104, 88);
        DecodePictureFiles({file}, thumb);                    // the decoders are loaded
        const qint64 cost = PictureDecodeCost(file, thumb);
        QVector<DecodedPicture> one;
        const qint64 alone = peakRise([&] { one = DecodePictureFiles({file}, thumb); });
        QVERIFY(!one[0].image.isNull());
        constexpr qint64 kSlack = 12 * 1024 * 1024;          // the decoders' own buffers, the sampling
        QVERIFY2(cost + kSlack >= alone && cost <= alone * 2 + kSlack,
                 qPrintable(QStringLiteral("counted %1 MB, took %2 MB").arg(cost >> 20).arg(alone >> 20)));

        if (QThread::idealThreadCount() < 2)
            return;
        const qint64 budget = cost * 5 / 2;
        DecodeTally tally;
        QVector<DecodedPicture> all;
        const qint64 six = peakRise([&] { all = DecodePictureFiles(QStringList(6, file), thumb, budget, {}, &tally); });
        QCOMPARE(tally.mostAtOnce, 2);
        QCOMPARE(tally.costs, QVector<qint64>(6, cost));
        QVERIFY(tally.mostBudgetAtOnce <= budget);
        QVERIFY2(six <= budget + 2 * kSlack, qPrintable(QStringLiteral("%1 MB for six within %2 MB")
                                                            .arg(six >> 20).arg(budget >> 20)));
        for (const DecodedPicture& d : all)
            QCOMPARE(d.image, one[0].image);
    }

    void fitToViewKeepsProportionsAndCentres()
    {
        ImageView view;
        view.resize(200, 200);
        QVERIFY(view.LoadFile(path("big.jpg")));
        QCOMPARE(view.picture().size(), QSize(600, 400));
        QCOMPARE(view.ViewWidth(), 200);
        view.FitToView(view.ViewWidth(), view.ViewHeight());
        QCOMPARE(view.DisplayLeft(), 0.0);
        QCOMPARE(view.DisplayTop(), 33.0);
        QCOMPARE(view.DisplayWidth(), 200.0);
        QCOMPARE(view.DisplayHeight(), 400.0 / 3);
        // Pixels are read back through the fit; outside the picture the background shows.
        QVERIFY(view.LoadFile(path("c16.gif")));                  // 64 x 48 in stripes 4 pixels wide
        view.FitToView(view.ViewWidth(), view.ViewHeight());      // shown 200 x 150 from y = 25
        view.setBackColor(QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(view.GetPixel(100, 10), 0xC0C0C0);
        QCOMPARE(view.GetPixel(-1, 10), -1);
        QCOMPARE(view.GetPixel(200, 10), -1);
        for (const int x : {0, 50, 100, 199}) {
            const QRgb expected = stripes(64, 48, 16).pixel(x * 64 / 200, 20);
            QCOMPARE(view.GetPixel(x, 100), int(qRed(expected) | (qGreen(expected) << 8) | (qBlue(expected) << 16)));
        }
    }

    void scrollingMovesThePictureAndReports()
    {
        ImageView view;
        view.resize(100, 80);
        view.show();
        QVERIFY(view.LoadFile(path("big.jpg")));
        auto* hbar = view.findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
        const auto bars = view.findChildren<QScrollBar*>();
        QCOMPARE(bars.size(), 2);
        for (QScrollBar* bar : bars)
            QVERIFY(bar->isVisible());
        hbar = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
        QSignalSpy scrolls(&view, &ImageView::Scroll);
        hbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(scrolls.size(), 1);
        QVERIFY(view.DisplayLeft() < 0);
        QCOMPARE(view.DisplayLeft(), -double(hbar->value()));
        QCOMPARE(view.DisplayWidth(), 600.0);

        // Placing the picture from outside follows without reporting a scroll.
        view.SetDisplayRect(-40, -30, view.DisplayWidth(), view.DisplayHeight());
        view.SetDisplayRect2(-40, -30, view.DisplayWidth(), view.DisplayHeight());
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(view.DisplayLeft2(), -40.0);
        QCOMPARE(view.DisplayTop2(), -30.0);
        QCOMPARE(hbar->value(), 40);

        // A fitted picture needs no bars.
        view.FitToView(view.ViewWidth(), view.ViewHeight());
        for (QScrollBar* bar : bars)
            QVERIFY(!bar->isVisible());
    }

    void mouseEventsCarryButtonShiftAndPosition()
    {
        ImageView view;
        view.resize(100, 100);
        view.show();
        QSignalSpy downs(&view, &ImageView::MouseDown);
        QSignalSpy ups(&view, &ImageView::MouseUp);
        QTest::mousePress(&view, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 40));
        QCOMPARE(downs.size(), 1);
        QCOMPARE(downs[0], (QList<QVariant>{2, 1, 10, 20}));
        QCOMPARE(ups.size(), 1);
        QCOMPARE(ups[0], (QList<QVariant>{1, 2, 30, 40}));
    }
};

KINETRA_TEST_MAIN(TestImageView)
#include "tst_imageview.moc"
