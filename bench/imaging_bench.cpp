// Measures the imaging view: reading the size of 1,000 pictures, and loading 200 thumbnails of
// 3000 x 2000 JPEG pictures (time and peak memory). Run by hand through imaging_bench.sh.
//
//   imaging_bench make   <folder>   writes the pictures
//   imaging_bench sizes  <folder>   reads the size of the 1,000 pictures from their headers
//   imaging_bench decode <folder>   for contrast: decodes 100 of them whole to learn the size
//   imaging_bench thumbs <folder>   loads the 200 big JPEGs into 200 thumbnail views
//   imaging_bench full   <folder>   for contrast: loads 10 big JPEGs at full size
//   imaging_bench deep   <folder>   loads a 16-bit RGB TIFF of 8000 x 8000 (64 million pixels, the
//                                   cap) at full size: time and peak memory
#include "foundation/imageview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <tiffio.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// ru_maxrss is the peak resident size of the process, in kilobytes on Linux.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A fixed seed writes the same pixels on every run, so runs compare.
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int noise = int(random.bounded(24));
            // Gradients across x and y plus noise of 0 to 23 give the JPEG encoder detail to work
            // on; at x = w / 2 red is about 127 plus the noise.
            line[x] = qRgb((x * 255 / w + noise) & 255, (y * 255 / h + noise) & 255, ((x + y) / 16 * 9 + noise) & 255);
        }
    }
    return image;
}

bool copies(const QString& source, const QString& folder, const char* stem, const char* ext, int count)
{
    for (int i = 0; i < count; ++i) {
        // Names take the stem and a four-digit index: p0000.jpg, p0001.jpg and on.
        const QString target = QStringLiteral("%1/%2%3.%4").arg(folder, stem).arg(i, 4, 10, QLatin1Char('0')).arg(ext);
        // QFile::copy does not overwrite an existing file, so any old target is removed first.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

// A 16-bit RGB TIFF, deflate-compressed, written a row at a time; each row one colour.
bool writeDeepTiff(const QString& path, int w, int h)
{
    // encodeName turns the path into the local 8-bit form that libtiff expects.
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
        for (int x = 0; x < w; ++x) {
            // Red climbs 8 per row and blue falls by as much; 8000 rows reach 63992, which still
            // fits 16 bits.
            row[size_t(x) * 3] = quint16(y * 8);
            row[size_t(x) * 3 + 1] = 0x3000;
            row[size_t(x) * 3 + 2] = quint16(0xFFFF - y * 8);
        }
        // TIFFWriteScanline returns 1 on success; the loop stops at the first failure, and the
        // file is closed either way.
        ok = TIFFWriteScanline(tif, row.data(), quint32(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

QStringList files(const QString& folder, const QString& pattern)
{
    QStringList out;
    const QDir dir(folder);
    // Only files, sorted by name, so every run lists them in the same order.
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: imaging_bench make|sizes|decode|thumbs|full|deep <folder>\n");
        // Exit code 2 marks wrong arguments, as does an unknown mode at the end.
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QElapsedTimer timer;

    if (mode == "make") {
        QDir().mkpath(folder + "/sizes");
        QDir().mkpath(folder + "/big");
        // 1,000 pictures of the kinds the program meets: 400 JPEG, 300 GIF, 300 PNG (800 x 600).
        const QImage medium = photo(800, 600);
        ImageView view;
        medium.save(folder + "/medium.jpg", "JPEG", 85);
        medium.save(folder + "/medium.png", "PNG");
        // The GIF is written by ImageView from the loaded JPEG, so all three kinds hold the same
        // picture.
        view.LoadFile(folder + "/medium.jpg");
        view.SaveFile(folder + "/medium.gif", 2, 8, 1);
        if (!copies(folder + "/medium.jpg", folder + "/sizes", "p", "jpg", 400)
            || !copies(folder + "/medium.gif", folder + "/sizes", "p", "gif", 300)
            || !copies(folder + "/medium.png", folder + "/sizes", "p", "png", 300))
            return 1;
        // 200 JPEGs of 3000 x 2000.
        photo(3000, 2000).save(folder + "/big.jpg", "JPEG", 85);
        if (!copies(folder + "/big.jpg", folder + "/big", "b", "jpg", 200))
            return 1;
        std::printf("made: 1000 pictures of 800x600, 200 JPEGs of 3000x2000 (%lld bytes each)\n",
                    static_cast<long long>(QFileInfo(folder + "/big.jpg").size()));
        return 0;
    }

    if (mode == "sizes") {
        const QStringList list = files(folder + "/sizes", "*");
        ImageView view;
        timer.start();
        qint64 pixels = 0;
        for (const QString& path : list) {
            if (!view.ReadFileInfo(path))
                return 1;
            // Sums the pixel counts from ReadFileInfo; the second loop subtracts those from
            // QImageReader, so 0 means the totals agree.
            pixels += qint64(view.FileWidth()) * view.FileHeight();
        }
        const qint64 ms = timer.elapsed();
        timer.start();
        for (const QString& path : list) {
            const QSize size = QImageReader(path).size();
            pixels -= qint64(size.width()) * size.height();
        }
        // The second time measures QImageReader alone on the same files, for contrast.
        const qint64 qtMs = timer.elapsed();
        std::printf("ReadFileInfo (size, bits per pixel, bytes) of %lld pictures: %lld ms (%.3f ms each); "
                    "QImageReader::size() alone: %lld ms; peak memory %ld KiB%s\n",
                    static_cast<long long>(list.size()), ms, double(ms) / list.size(), qtMs, peakKiB(),
                    pixels == 0 ? "" : " (sizes differ!)");
        return 0;
    }

    if (mode == "decode") {
        QStringList list;
        const QStringList all = files(folder + "/sizes", "*");
        // Sorted by name, p0000.gif, p0000.jpg and p0000.png sit side by side, so taking every
        // tenth of the 1,000 gives 100 files of mixed kinds.
        for (qsizetype i = 0; i < all.size(); i += 10)         // every tenth: JPEG, GIF and PNG alike
            list << all[i];
        timer.start();
        for (const QString& path : list)
            if (QImage(path).isNull())
                return 1;
        const qint64 ms = timer.elapsed();
        std::printf("decoding %lld pictures whole to learn their size: %lld ms (%.2f ms each)\n",
                    static_cast<long long>(list.size()), ms, double(ms) / list.size());
        return 0;
    }

    if (mode == "deep") {
        const QString path = folder + "/deep16.tif";
        if (!writeDeepTiff(path, 8000, 8000))
            return 1;
        // The peak before loading is kept, so the load's own share of the peak can be read off.
        const long before = peakKiB();
        ImageView view;
        timer.start();
        const bool ok = view.LoadFile(path);
        const qint64 ms = timer.elapsed();
        // The large file is removed right after loading, whether or not the load succeeded.
        QFile::remove(path);
        if (!ok)
            return 1;
        std::printf("16-bit RGB TIFF of 8000x8000 (64 million pixels): loaded in %lld ms; picture held %.1f MiB; "
                    "peak memory %ld KiB (before loading %ld KiB)\n",
                    ms, view.picture().sizeInBytes() / 1048576.0, peakKiB(), before);
        return 0;
    }

    if (mode == "thumbs" || mode == "full") {
        const bool thumbs = mode == "thumbs";
        // Caps the list at 200 files for thumbnails or 10 for full size.
        const QStringList list = files(folder + "/big", "*.jpg").mid(0, thumbs ? 200 : 10);
        const long before = peakKiB();
        std::vector<std::unique_ptr<ImageView>> views;
        timer.start();
        qint64 held = 0;
        for (const QString& path : list) {
            auto view = std::make_unique<ImageView>();
            view->resize(104, 104);
            // Decoding at view size is turned on only in thumbs mode; full mode loads the same
            // JPEGs at full size.
            view->setDecodeAtViewSize(thumbs);
            if (!view->LoadFile(path))
                return 1;
            view->FitToView(view->ViewWidth(), view->ViewHeight());
            // Sums the bytes of every picture held; the views stay alive in the vector until exit,
            // so the peak covers all of them together.
            held += view->picture().sizeInBytes();
            views.push_back(std::move(view));
        }
        const qint64 ms = timer.elapsed();
        std::printf("%s: %lld JPEGs of 3000x2000 in %lld ms (%.1f ms each); pictures held %.1f MiB; "
                    "peak memory %ld KiB (before loading %ld KiB)\n",
                    thumbs ? "thumbnails 104x104 (decoded at view size)" : "full size",
                    static_cast<long long>(list.size()), ms, double(ms) / list.size(), held / 1048576.0,
                    peakKiB(), before);
        return 0;
    }
    return 2;
}
