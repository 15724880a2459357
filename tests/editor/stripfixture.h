#pragma once
// Shared set-up of the strip and guillotine tests: the loaded main window with the strip
// installed, frames added from pictures made here, drops delivered to the controls as the
// toolkit delivers them, and a check that the records, tags and slots agree.
#include "editorfixture.h"

#include "editor/guillotine.h"
#include "editor/strip.h"
#include "project/dragtypes.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>
#include <QSet>

namespace edtest {

constexpr int kSlot = 1560 / kTw;   // a thumbnail's slot in pixels

struct StripFixture : EditorFixture {
    QHash<int, QString> shownBy;   // control index -> the picture it was loaded with
    QList<int> saveCalls;          // arguments of SaveProject
    bool saveAnswer = true;        // what SaveProject gives

    frmMain* loadStrip()
    {
        frmMain* window = load();
        shownBy.clear();
        saveCalls.clear();
        saveAnswer = true;
        installStrip(*window);
        window->setProjectPath(file("p.zel"));   // titled: files may be added at once
        hooks().SaveProject = [this](int how) {
            saveCalls << how;
            if (saveAnswer && w)
                w->setProjectPath(file("saved.zel"));
            return saveAnswer;
        };
        return window;
    }

    // Adds each name as a new frame (a picture is made for it).
    void addFrames(const QStringList& names)
    {
        for (const QString& name : names) {
            makePicture(file(name), QSize(40, 30));
            const int before = P().gFrameCount;
            AddFrameFile(file(name));
            if (P().gFrameCount == before + 1)
                shownBy.insert(P().gThumbCount, name);
        }
    }

    // Pictures for the file list, made but not added.
    void makeFiles(const QStringList& names)
    {
        for (const QString& name : names)
            makePicture(file(name), QSize(40, 30));
    }

    // The frame records' file names, in frame order.
    QStringList order() const
    {
        QStringList names;
        for (int n = 1; n <= P().gFrameCount && n < P().animation().Frames.size(); ++n)
            names << GetFileName(P().frame(n).ImageFile);
        return names;
    }

    // Index of the thumbnail showing the frame with this file name, by its tag.
    int indexOf(const QString& name) const
    {
        const int n = int(order().indexOf(name)) + 1;
        return n >= 1 ? thumbnailIndexByTag(w.get(), n) : -1;
    }
    QWidget* thumb(const QString& name) const
    {
        const int k = indexOf(name);
        return k > 0 ? w->ledframe[k] : nullptr;
    }

    // Empty when the strip matches the records: the tags are 1..gFrameCount once each, frame n's
    // thumbnail sits in slot n and was loaded with record n's picture; otherwise what is wrong.
    QString stripMismatch() const
    {
        const QStringList names = order();
        if (names.size() != P().gFrameCount)
            return QStringLiteral("records %1, frames %2").arg(names.size()).arg(P().gFrameCount);
        QSet<int> tags;
        for (int k = 1; k <= P().gThumbCount; ++k) {
            if (k >= w->ledframe.size() || !w->ledframe[k])
                continue;
            const QWidget* t = w->ledframe[k];
            const int n = thumbnailTag(t);
            if (n < 1 || n > names.size() || tags.contains(n))
                return QStringLiteral("thumbnail %1 has tag %2").arg(k).arg(n);
            tags.insert(n);
            if (t->pos() != QPoint((n - 1) * kSlot, 0))
                return QStringLiteral("thumbnail %1 (frame %2) at %3").arg(k).arg(n).arg(t->x());
            if (shownBy.value(k) != names[n - 1])
                return QStringLiteral("thumbnail %1 shows %2, frame %3 is %4").arg(k).arg(shownBy.value(k)).arg(n).arg(names[n - 1]);
            if (t->isHidden())
                return QStringLiteral("thumbnail %1 hidden").arg(k);
        }
        if (tags.size() != names.size())
            return QStringLiteral("%1 thumbnails for %2 frames").arg(tags.size()).arg(names.size());
        return {};
    }

    // The file list's drag data.
    static QMimeData* files(const QString& folder, const QStringList& selected, const QString& current)
    {
        return fileListMimeData(FileListDrag{folder, selected, current});
    }
    // A thumbnail's drag data.
    QMimeData* thumbData(const QString& name) const { return thumbnailMimeData(indexOf(name)); }

    // A drag that enters the control and is dropped there, as the toolkit delivers it. Takes the
    // data. True when the drop was accepted.
    static bool drop(QWidget* target, QMimeData* data)
    {
        std::unique_ptr<QMimeData> owned(data);
        const QPoint at = target->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }
};

} // namespace edtest
