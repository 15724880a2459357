// Time to write and to read project files of 1,000 (and 10,000) frames.
// Run: build/bench/bench_projectfile [frames...]
#include "project/projectfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

// The fields change with i: frame 6 gets StartPos 6, Url page6.html (6 divides by 3), Target 2,
// Effect 6, Speed "6", no RotateCount (6 % 5 is 1) and Delay "600".
static ProjectDocument makeDocument(int frames)
{
    ProjectDocument d;
    d.CodeBase = "/home/user/applet";
    d.Width = "320";
    d.Height = "240";
    d.Center = 0;
    d.Repeat = "3";
    d.BgColour = "255,00,128";
    d.BgImage = "/home/user/pictures/background.gif";
    d.Tiled = 1;
    for (int i = 1; i <= frames; ++i) {
        FrameInfo f;
        f.ImageFile = QString("/home/user/pictures/animation/frame%1.gif").arg(i);
        f.StartPos = qint16(i % 21);
        f.Url = i % 3 ? QString() : QString("http://www.example.com/page%1.html").arg(i);
        f.Target = qint16(i % 4);
        f.Effect = qint16(i % 21);
        f.Speed = QString::number(i % 10);
        f.RotateCount = i % 5 ? QString() : "2";
        f.Delay = QString::number(100 * (i % 7));
        d.Frames << f;
    }
    return d;
}

// The vector is taken by value and sorted. Its middle entry is returned, which is the upper of the
// two middle values when the count is even; an empty vector must not be passed.
static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // Each argument is one frame count to test. An argument that is not a number gives 0, which
    // tests a project with no frames.
    for (int i = 1; i < argc; ++i)
        sizes << QString(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000};

    QTextStream out(stdout);
    QTemporaryDir dir;
    // An odd number of runs, so the median is a single measured value: entry 10 of the 21.
    const int runs = 21;
    for (const int frames : sizes) {
        const ProjectDocument doc = makeDocument(frames);
        const QString path = dir.filePath(QString("bench%1.zel").arg(frames));
        std::vector<double> textMs, saveMs, readMs;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            // Building the text is timed on its own; the save that follows is timed separately, so
            // its time is not part of the text time.
            const auto text = ProjectFileText(doc);
            textMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            QString error;
            if (!SaveProjectFile(path, doc, &error)) {
                out << "save failed: " << error << "\n";
                return 1;
            }
            saveMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            ProjectDocument read;
            // A read counts as failed when it returns false or when it gives back a different
            // number of frames than were saved.
            if (!ReadProjectFile(path, read, &error) || read.Frames.size() != frames) {
                out << "read failed: " << error << "\n";
                return 1;
            }
            readMs.push_back(t.nsecsElapsed() / 1e6);
        }
        out << QString("%1 frames (%2 bytes), median of %3 runs: text %4 ms, save %5 ms, read %6 ms\n")
                   .arg(frames)
                   .arg(QFileInfo(path).size())
                   .arg(runs)
                   .arg(median(textMs), 0, 'f', 2)
                   .arg(median(saveMs), 0, 'f', 2)
                   .arg(median(readMs), 0, 'f', 2);
    }
    return 0;
}
