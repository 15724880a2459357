// The image converter's GIF + JPEG conversion of a 12-megapixel photo against `gm convert` doing
// the same two conversions (8-bit GIF, and JPEG at quality 100), in one run.
//
//   cmake --build build --target bench_converter
//   QT_QPA_PLATFORM=offscreen build/bench/bench_converter [photo.jpg] [rounds]
//   QT_QPA_PLATFORM=offscreen build/bench/bench_converter --open photo.jpg
//
// --open does one Open and nothing else, so that a timer of whole processes can set it against
// `sh -c "gm convert photo.jpg a.gif && gm convert photo.jpg -quality 100 b.jpg"` (time and peak
// memory). The photo's path may be relative to the current folder.
//
// Without a photo one is made with `gm convert -size 4000x3000 plasma:fractal`. The window's time is
// a whole Open of the photo: the picture shown, the GIF working file, the factor-15 JPEG the GIF is
// made from, and the JPEG working file at 100%, with every view shown again from its file.
#include "foundation/services.h"
#include "imageconverter/frmimageproc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class BenchDialogs : public DialogService {
public:
    QString path;
    FileDialogAnswer showFile(const FileDialogRequest&) override { return {true, path, 1}; }
    QColor showColor(const QColor&) override { return {}; }
    QString showFolder(const QString&, const QString&) override { return {}; }
};

class QuietMessages : public MessageService {
public:
    int show(const QString&, int, const QString&) override { return Mb::Ok; }
};

bool gm(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("gm"), arguments);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("KINETRA_HOME", dir.path().toUtf8());

    const bool openOnly = argc > 2 && QByteArray(argv[1]) == "--open";
    const int first = openOnly ? 2 : 1;
    QString photo = argc > first ? QString::fromLocal8Bit(argv[first]) : QString();
    const int rounds = openOnly ? 1 : argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    // The window takes a path without its folder as relative to the project's folder; the bench
    // means the current one.
    if (!photo.isEmpty())
        photo = QFileInfo(photo).absoluteFilePath();
    if (photo.isEmpty()) {
        photo = dir.filePath(QStringLiteral("photo.jpg"));
        if (!gm({"convert", "-size", "4000x3000", "plasma:fractal", "-quality", "92", photo})) {
            std::fprintf(stderr, "gm could not make the photo\n");
            return 1;
        }
    }

    auto* dialogs = new BenchDialogs;
    dialogs->path = photo;
    services().dialogs.reset(dialogs);
    services().messages = std::make_unique<QuietMessages>();

    std::vector<double> window, tool;
    for (int round = 0; round < rounds; ++round) {
        {
            // A fresh window each round, so that every Open converts.
            frmImageProc w;
            w.show();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            w.cmdOpenimg_Click();
            window.push_back(t.nsecsElapsed() / 1e6);
            if (!QFile::exists(w.fraInfoTag(0)) || !QFile::exists(w.fraInfoTag(1))) {
                std::fprintf(stderr, "the window wrote no working files\n");
                return 1;
            }
        }
        if (openOnly)
            return 0;
        {
            QElapsedTimer t;
            t.start();
            const bool ok = gm({"convert", photo, dir.filePath("gm.gif")})
                            && gm({"convert", photo, "-quality", "100", dir.filePath("gm.jpg")});
            tool.push_back(t.nsecsElapsed() / 1e6);
            if (!ok) {
                std::fprintf(stderr, "gm convert failed\n");
                return 1;
            }
        }
        std::printf("round %d: window %.0f ms, gm convert %.0f ms\n", round + 1, window.back(), tool.back());
    }
    const double a = median(window), b = median(tool);
    std::printf("median: window %.0f ms, gm convert %.0f ms, ratio %.2f\n", a, b, a / b);
    const double fa = *std::min_element(window.begin(), window.end());
    const double fb = *std::min_element(tool.begin(), tool.end());
    std::printf("fastest: window %.0f ms, gm convert %.0f ms, ratio %.2f\n", fa, fb, fa / fb);
    return 0;
}
