// Time and memory to add 500 frames of 1600 x 1200 JPEG pictures to the main window's strip, one
// file at a time as the file manager adds them, and to rebuild the strip of a read project.
// Run: build/bench/bench_framelist [frames] [width] [height]
#include "editor/framelist.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "mainwindow/frmmain.h"
#include "project/model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// Resident memory now, in MiB.
double residentMiB()
{
    // The figure comes from the Linux process status file; 0 is returned when that file cannot be
    // opened.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Highest resident memory so far, in MiB.
double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is counted in kilobytes, so dividing by 1024 gives MiB.
    return double(u.ru_maxrss) / 1024.0;
}

// A photograph-like picture: gradients and noise, so that the JPEG is not trivially small.
QImage makePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed draws the same noise on every run, so the JPEG sizes stay comparable from run
    // to run.
    QRandomGenerator rng(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(rng.bounded(40));
            // Each channel is a gradient plus noise from 0 to 39, kept to a byte with & 255. Near
            // the right edge, a red of 254 plus noise 5 wraps round to 3.
            line[x] = qRgb((x * 255 / width + n) & 255, (y * 255 / height + n) & 255, ((x + y) / 8 + n) & 255);
        }
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform has to be chosen before QApplication is built; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // toInt gives 0 for text that is not a number. With 0 frames no file is added, but frame1.jpg
    // is still written.
    const int frames = argc > 1 ? QString(argv[1]).toInt() : 500;
    const int width = argc > 2 ? QString(argv[2]).toInt() : 1600;
    const int height = argc > 3 ? QString(argv[3]).toInt() : 1200;
    QTextStream out(stdout);

    QTemporaryDir dir;
    qputenv("KINETRA_HOME", dir.path().toUtf8());
    G().gSettingsFile = JoinPath(dir.path(), QStringLiteral("kinetra.ini"));
    // Opening the file for writing creates it empty, so the window starts from an empty settings
    // file.
    QFile(G().gSettingsFile).open(QIODevice::WriteOnly);

    // One picture written once, copied to every frame's file.
    const QString first = JoinPath(dir.path(), QStringLiteral("frame1.jpg"));
    if (!makePicture(width, height).save(first, "JPEG", 85)) {
        out << "cannot write " << first << "\n";
        return 1;
    }
    QStringList files{first};
    for (int i = 2; i <= frames; ++i) {
        const QString name = JoinPath(dir.path(), QStringLiteral("frame%1.jpg").arg(i));
        QFile::copy(first, name);
        files << name;
    }
    out << frames << " JPEG files of " << width << " x " << height << ", " << QFile(first).size() / 1024
        << " KiB each\n";

    // The add pass runs twice: first with tab 0 (printed as Effects) in front, then with tab 1
    // (printed as Sequence).
    for (const int tab : {0, 1}) {
        // The project state is reset so that the second pass does not start with the first pass's
        // frames.
        resetProjectState();
        frmMain window;
        installFrameList(window);
        window.Form_Load();
        window.tabMain->setCurrentIndex(tab);
        app.processEvents();

        const double rssBefore = residentMiB();
        QElapsedTimer clock;
        clock.start();
        qint64 firstTenth = 0, lastTenth = 0, mark = 0;
        for (int i = 0; i < frames; ++i) {
            // With 500 frames, firstTenth is read before frame 50 is added and mark before frame
            // 450, so lastTenth covers the last 50 adds. With fewer than 10 frames, frames / 10 is
            // 0 and firstTenth is 0.
            if (i == frames / 10)
                firstTenth = clock.elapsed();
            if (i == frames - frames / 10)
                mark = clock.elapsed();
            AddFrameFile(files[i]);
        }
        const qint64 total = clock.elapsed();
        lastTenth = total - mark;
        // Events held back during the adds, such as the first paint, run here, so withPaint is
        // larger than total by their time.
        app.processEvents();
        const qint64 withPaint = clock.elapsed();

        out << "add one at a time, " << (tab == 0 ? "Effects" : "Sequence") << " tab in front: " << total << " ms ("
            << QString::number(double(total) / frames, 'f', 2) << " ms a frame; first tenth " << firstTenth
            << " ms, last tenth " << lastTenth << " ms), " << withPaint << " ms with the first paint; frames "
            << P().gFrameCount << ", strip " << window.picFrameHolder->width() * 15 << " twips, Max "
            << window.HScroll1->maximum() << "; resident +" << QString::number(residentMiB() - rssBefore, 'f', 1)
            << " MiB, peak " << QString::number(peakMiB(), 'f', 1) << " MiB\n";
        out.flush();
    }

    // A read project: the records first, then the whole strip at once.
    {
        resetProjectState();
        frmMain window;
        installFrameList(window);
        window.Form_Load();
        for (const QString& f : files) {
            FrameInfo record;
            record.ImageFile = f;
            // The records go straight into the animation with no strip entry, so the timed call
            // that follows builds the whole strip at once.
            P().animation().Frames.append(record);
        }
        const double rssBefore = residentMiB();
        QElapsedTimer clock;
        clock.start();
        RebuildFrameStrip();
        const qint64 total = clock.elapsed();
        out << "rebuild the strip of " << P().gFrameCount << " frames: " << total << " ms; resident +"
            << QString::number(residentMiB() - rssBefore, 'f', 1) << " MiB, peak "
            << QString::number(peakMiB(), 'f', 1) << " MiB\n";
    }
    return 0;
}
