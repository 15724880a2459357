// Time and peak memory to refuse hostile project files of 200 MB: random bytes, newlines, and a
// real title with an endless frame count followed by newlines.
// Run: build/bench/bench_projectjunk [megabytes]
#include "project/projectfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

// The head goes first, then one block of 1 MiB per megabyte. When random is set, each block is
// filled again before it is written, so no two blocks match; otherwise every byte is fill.
static bool writeJunk(const QString& path, const QByteArray& head, int megabytes, bool random, char fill)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(head);
    QByteArray block(1 << 20, fill);
    for (int i = 0; i < megabytes; ++i) {
        if (random)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

// On Linux ru_maxrss is the highest resident size so far, in kilobytes.
static long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A count that is not a number gives 0, and then only the head is written.
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    QTextStream out(stdout);
    // A complete header whose TotalFrames is 2147483647, the largest 32-bit int, followed by the
    // newlines.
    const QByteArray title = "Zel Title:   ZEL\r\nCode Base :   \r\nWidth :       \r\nHeight :      \r\n"
                             "Center :      0\r\nRepeat :      \r\nBG Color :    \r\nBG Image :    \r\n"
                             "Tiled  :      1\r\nTotalFrames: 2147483647\r\n";
    struct Case {
        const char* name;
        QByteArray head;
        bool random;
        char fill;
    } cases[] = {
        {"random bytes", {}, true, 0},
        {"newlines", {}, false, '\n'},
        {"title, endless frames", title, false, '\n'},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("junk.zel");
        if (!writeJunk(path, c.head, megabytes, c.random, c.fill)) {
            out << "cannot write " << path << "\n";
            return 1;
        }
        // The peak is a high-water mark, so the difference shows only growth beyond the highest
        // earlier peak. A case that stays below an earlier case's peak prints +0.
        const long before = peakKb();
        QElapsedTimer clock;
        clock.start();
        ProjectDocument doc;
        QString error;
        const bool read = ReadProjectFile(path, doc, &error);
        const qint64 ms = clock.elapsed();
        // The name is padded to 24 characters and aligned left; the field width is then set back
        // to 0 for the rest of the line.
        out << qSetFieldWidth(24) << Qt::left << c.name << qSetFieldWidth(0) << megabytes << " MB: "
            << (read ? "READ" : "refused") << " in " << ms << " ms, peak memory +" << (peakKb() - before) / 1024
            << " MB (" << error << ")\n";
        out.flush();
        // The file is removed before the next case writes its own.
        QFile::remove(path);
    }
    return 0;
}
