#pragma once
// Shared set-up of the project tests: a main window with the real reset and save installed, a
// stand-in for the strip's rebuild that counts the frames read, and small file helpers.
#include "mainwindowfixture.h"

#include "editor/clearfields.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/projectio.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace projtest {

struct Rebuilds {
    int calls = 0;
};

// A fresh window, reset as New leaves it, not modified.
inline std::unique_ptr<frmMain> makeWindow(Rebuilds* rebuilds)
{
    auto w = std::make_unique<frmMain>();
    installClearFields(w.get());
    installSaveProject(w.get());
    hooks().RebuildFrameStrip = [rebuilds] {
        if (rebuilds)
            ++rebuilds->calls;
        P().gFrameCount = int(P().animation().Frames.size()) - 1;
    };
    w->ClearFields();
    P().gProjectDirty = false;
    return w;
}

// Frame records 1.. as given (the strip is not built).
inline void setFrames(const QVector<FrameInfo>& frames)
{
    QVector<FrameInfo> records{FrameInfo()};
    records += frames;
    P().animation().Frames = records;
    P().gFrameCount = int(frames.size());
}

inline FrameInfo frame(const QString& image, qint16 startPos, const QString& url, qint16 target, qint16 effect,
                       const QString& speed, const QString& rotate, const QString& delay)
{
    FrameInfo f;
    f.ImageFile = image;
    f.StartPos = startPos;
    f.Url = url;
    f.Target = target;
    f.Effect = effect;
    f.Speed = speed;
    f.RotateCount = rotate;
    f.Delay = delay;
    return f;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A folder of its own under the test's program folder, empty.
inline QString freshFolder(const QString& name)
{
    const QString path = JoinPath(testHome(), name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

} // namespace projtest
