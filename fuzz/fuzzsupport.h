#pragma once
// Shared by the fuzz targets: a Qt application for the targets that need one, a scratch folder, and
// a check that stops the run with a message when a property does not hold.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

inline void fuzzStartQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// A folder of this run, removed at exit; also the program folder (KINETRA_HOME).
inline QString fuzzFolder()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("KINETRA_HOME", dir.path().toLocal8Bit());
        return true;
    }();
    (void)set;
    return dir.path();
}

inline QString fuzzWrite(const QString& name, const QByteArray& bytes)
{
    const QString path = fuzzFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

inline QByteArray fuzzRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
