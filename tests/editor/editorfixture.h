#pragma once
// Shared set-up of the editor tests: a fresh program state with scripted services, the real main
// window loaded with the editor installed, pictures made by the tests, and helpers to read the
// strip and the start-position grid.
#include "testmain.h"

#include "editor/framelist.h"
#include "editor/startgrid.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "mainwindow/frmmain.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"

#include <Magick++.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

namespace edtest {

constexpr int kTw = 15;   // twips per pixel

// Writes a picture of the given size; the format follows the name's extension ("gif" through
// GraphicsMagick, the rest through Qt). Folders on the way are made.
inline bool makePicture(const QString& path, QSize size, QColor colour = Qt::darkCyan)
{
    QDir().mkpath(GetDirectory(path));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    {
        QPainter p(&image);
        p.fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::yellow);
    }
    const QString type = GetExtension(path).toLower();
    if (type == QLatin1String("gif")) {
        Magick::InitializeMagick(nullptr);
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        Magick::Image magick(size.width(), size.height(), "RGBA", Magick::CharPixel, rgba.constBits());
        magick.magick("GIF");
        magick.write(path.toStdString());
        return QFile::exists(path);
    }
    const char* format = type == QLatin1String("bmp") ? "BMP" : type == QLatin1String("png") ? "PNG" : "JPEG";
    return image.save(path, format);
}

// Size of the picture an imaging view holds (what it decoded), whatever kind of view it is.
template <class View>
QSize heldPictureSize(const View* view)
{
    if constexpr (requires(const View* v) { v->decodeAtViewSize(); })
        return view->picture().size();
    else
        return view->pixmap().size();
}

// A picture fitted to a view: as large as the view allows in one direction, within it in the other.
inline bool fitsExactly(QSize picture, QSize view)
{
    return !picture.isEmpty() && picture.width() <= view.width() && picture.height() <= view.height() &&
           (picture.width() == view.width() || picture.height() == view.height());
}

// The window's strip, in twips.
inline int holderWidthTwips(const frmMain* w) { return w->picFrameHolder->width() * kTw; }
inline int leftTwips(const QWidget* thumb) { return thumb->x() * kTw; }

// The cells carrying a mark, ascending.
inline QList<int> cellsWith(const frmMain* w, StartMark mark)
{
    QList<int> cells;
    for (int c = 0; c < kStartCellCount; ++c)
        if (startMark(w, c) == mark)
            cells << c;
    return cells;
}

class EditorFixture {
public:
    Scripted s{};
    std::unique_ptr<frmMain> w;
    QStringList statuses;   // the file manager's status line, every write
    QPixmap tick, cross;    // the picture store's marks
    std::unique_ptr<QTemporaryDir> dir;

    QString file(const QString& name) const { return dir->filePath(name); }

    // A fresh state and a loaded main window with the editor installed, as start-up makes it.
    frmMain* load()
    {
        w.reset();
        resetProjectState();
        resetFoundationGlobals();
        hooks() = Hooks();
        G().gSettingsFile = JoinPath(testHome(), QStringLiteral("kinetra.ini"));
        QFile::remove(G().gSettingsFile);
        s = installScriptedServices();
        dir = std::make_unique<QTemporaryDir>();
        statuses.clear();

        QPixmap t(12, 13), c(11, 13);
        t.fill(Qt::green);
        c.fill(Qt::red);
        tick = t;
        cross = c;
        hooks().storePicture = [this](const QString& name) {
            if (name == QLatin1String("imgTick"))
                return tick;
            if (name == QLatin1String("imgCross"))
                return cross;
            return QPixmap();
        };
        hooks().setFileManagerStatus = [this](const QString& text) { statuses << text; };

        w = std::make_unique<frmMain>();
        installFrameList(*w);
        // The reset for a new project, as far as these tests need it: the lists, then the grid.
        hooks().ClearFields = [this] {
            w->bStartPosClick = false;
            w->cmbeffect->clear();
            w->cmbeffect->addItems(effectCaptions());
            w->cmbeffect->setCurrentIndex(0);
            w->cmbTarget->clear();
            w->cmbTarget->addItems({"_Self", "_Blank", "_Top", "_Parent"});
            w->cmbTarget->setCurrentIndex(0);
            w->Setup_StartPos();
        };
        G().gStartingUp = true;   // as Main leaves it for the load
        w->Form_Load();
        return w.get();
    }

    // Frame records for the given pictures (made when given a size), then the strip built from them.
    void rebuildWith(const QList<QPair<QString, QSize>>& pictures)
    {
        AnimationInfo& a = P().animation();
        a.Frames.resize(1);
        for (const auto& [name, size] : pictures) {
            if (size.isValid())
                makePicture(file(name), size);
            FrameInfo f;
            f.ImageFile = file(name);
            a.Frames.append(f);
        }
        RebuildFrameStrip();
    }

    // Both pictures of every cell follow its mark.
    bool picturesFollowMarks() const
    {
        for (int c = 0; c < kStartCellCount; ++c) {
            const Button3D* b = w->cmdStartPos[c];
            const StartMark m = startMark(w.get(), c);
            const qint64 want = m == StartMark::Tick ? tick.cacheKey() : m == StartMark::Cross ? cross.cacheKey() : 0;
            const qint64 picture = b->picture().isNull() ? 0 : b->picture().cacheKey();
            const qint64 alt = b->altPicture().isNull() ? 0 : b->altPicture().cacheKey();
            if (picture != want || alt != want)
                return false;
        }
        return true;
    }
};

} // namespace edtest
