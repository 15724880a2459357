// Rebuilding the thumbnail strip of a read project against decoding the same thumbnails on all
// cores with QImageReader alone (the least any strip can take). Both run in one process, taking
// turns, several rounds; prints each round and the medians.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_thumbnails [frames=500] [width=1600] [rounds=5]
#include "editor/clearfields.h"
#include "editor/framelist.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Answers every message box without a user: the low four bits of the style pick the button set,
// and a Yes/No/Cancel box gets No while any other box gets Ok.
class AnswerOk : public MessageService {
public:
    int show(const QString&, int style, const QString&) override
    {
        return (style & 0x0f) == Mb::YesNoCancel ? Mb::No : Mb::Ok;
    }
};

// Every file decoded at its thumbnail size on all cores; the pictures are kept, as a strip keeps them.
std::vector<QImage> decodeOnAllCores(const QStringList& files, QSize area)
{
    // One slot per file, so each thread writes only the slot of an index it claimed and the
    // results need no lock.
    std::vector<QImage> out(files.size());
    std::atomic<int> next{0};
    const auto work = [&] {
        // The atomic counter hands out each index once across all threads; with 500 files, claims
        // 0 to 499 decode a file, and a thread ends at its first claim of 500 or more.
        for (int i = next++; i < files.size(); i = next++) {
            QImageReader reader(files[i]);
            // Decoding at the fitted size keeps the aspect: a 1600 x 1200 file in a 100 x 80 area
            // is read at 100 x 75.
            reader.setScaledSize(reader.size().scaled(area, Qt::KeepAspectRatio));
            out[i] = reader.read();
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may report 0, so at least one worker is counted; one thread fewer is
    // started because the calling thread works too.
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back(work);
    work();
    // The vector is returned only after every thread has joined, so every slot has been written.
    for (std::thread& t : threads)
        t.join();
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes the upper middle for an even count: of four times, index 2, the third smallest.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("KINETRA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? QString(argv[1]).toInt() : 500;
    const int width = argc > 2 ? QString(argv[2]).toInt() : 1600;
    const int rounds = argc > 3 ? QString(argv[3]).toInt() : 5;
    QTextStream out(stdout);

    services().messages.reset(new AnswerOk);
    // The settings file is pointed into the temporary home before the first write, so the run
    // leaves the user's own settings untouched.
    G().gSettingsFile = JoinPath(home.path(), "kinetra.ini");
    WriteSetting("General", "INI_GEN_TUTORIAL", "Yes");

    // The pictures: photograph-like JPEG files of width x width*3/4 pixels.
    const QString pics = JoinPath(home.path(), "pics");
    QDir().mkpath(pics);
    QStringList files;
    {
        // One buffer serves every frame; fillRect repaints it whole each time, so nothing of the
        // frame before is left in it.
        QImage picture(width, width * 3 / 4, QImage::Format_RGB32);
        for (int i = 1; i <= frames; ++i) {
            QLinearGradient g(0, 0, picture.width(), picture.height());
            g.setColorAt(0, QColor::fromHsv(i % 360, 200, 220));
            g.setColorAt(1, QColor::fromHsv((i * 7) % 360, 120, 60));
            QPainter p(&picture);
            p.fillRect(picture.rect(), g);
            p.setPen(Qt::white);
            for (int y = 0; y < picture.height(); y += 37)
                p.drawLine(0, y, picture.width(), (y * i) % picture.height());
            p.end();
            files << JoinPath(pics, QString("frame%1.jpg").arg(i));
            // JPEG quality 85 is used for every file.
            picture.save(files.last(), "JPG", 85);
        }
    }

    frmMain w;
    installClearFields(&w);
    installFrameList(w);
    hooks().showTutorial = [] {};
    w.Form_Load();
    // The size of the first thumbnail view, read after Form_Load, is the area both sides decode
    // to.
    const QSize area = w.ledframe[0]->size();

    std::vector<double> strip, alone;
    for (int r = 0; r < rounds; ++r) {
        ClearFields(&w);
        // Each round starts from cleared fields with one default record ahead of the files, so
        // Frames holds files.size() + 1 records.
        QVector<FrameInfo> records{FrameInfo()};
        for (const QString& f : files) {
            FrameInfo frame;
            frame.ImageFile = f;
            records << frame;
        }
        P().animation().Frames = records;
        QElapsedTimer t;
        t.start();
        RebuildFrameStrip();
        // Events posted by the rebuild are handled before the time is taken, so their work counts
        // in the strip's time.
        QCoreApplication::processEvents();
        strip.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        // The decoded pictures live until the end of the round, held as a strip holds its
        // thumbnails.
        const std::vector<QImage> pictures = decodeOnAllCores(files, area);
        alone.push_back(t.nsecsElapsed() / 1e6);
        out << "round " << r + 1 << ": strip " << strip.back() << " ms, decode alone " << alone.back()
            << " ms, ratio " << strip.back() / alone.back() << "\n";
        out.flush();
    }
    out << "frames: " << frames << " (" << width << "x" << width * 3 / 4 << " JPEG), thumbnails: " << P().gThumbCount
        << "\nmedian strip " << median(strip) << " ms, median decode alone " << median(alone)
        << " ms, ratio of medians " << median(strip) / median(alone) << "\n";
    return 0;
}
