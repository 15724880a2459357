/*
 * Builds the program's picture store once from the Drawings functions and keeps it in a heap
 * object that a post routine deletes when the application object is destroyed. Each name maps to a
 * list of pixmaps, so single pictures and arrays are looked up the same way through picture() and
 * count(). A separate scratch pair, set by setPicToolPicture and drawn on by picToolDrawRectangle,
 * keeps the picture as given beside a copy that carries the drawing.
 */
#include "frmartwork.h"
#include "drawings.h"

#include <QCoreApplication>
#include <QPainter>

namespace {
frmArtwork* g_artwork = nullptr;
void releaseArtwork()
{
    delete g_artwork;
    g_artwork = nullptr;
}

const char* const kStillArrays[] = {
    "imghscroll", "oScrollleft", "imgOscrollRight", "imgVScroll", "imgOScrollUp", "imgOScrollDown",
    "imgappear", "imgrotate", "imgGrow", "imgShrink",
    "imgRevealLeft", "imgRevealRight", "imgRevealUp", "imgRevealDown",
    "imgWipeLeft", "imgWipeRight", "imgWipeUp", "imgWipeDown",
};
} // namespace

frmArtwork& frmArtwork::instance()
{
    if (!g_artwork) {
        g_artwork = new frmArtwork;
        // releaseArtwork runs while the application object is destroyed and also clears g_artwork,
        // so an instance() call after that builds a new store.
        qAddPostRoutine(releaseArtwork);
    }
    return *g_artwork;
}

frmArtwork::frmArtwork()
{
    // A single picture is stored as a one-element list, which is why picture(name) defaults to
    // index 0.
    auto one = [this](const char* name, const QImage& img) {
        m_pictures.insert(QString::fromLatin1(name), {QPixmap::fromImage(img)});
    };
    for (const char* name : kStillArrays) {
        const QString key = QString::fromLatin1(name);
        QList<QPixmap> stills;
        // The length comes from Drawings, so a name it does not know yields 0 stills and an empty
        // list.
        for (int i = 0; i < Drawings::effectStillCount(key); ++i)
            stills.append(QPixmap::fromImage(Drawings::effectStill(key, i)));
        m_pictures.insert(key, stills);
    }
    one("imgleftup", Drawings::arrow(false, false));
    one("imgleftdown", Drawings::arrow(false, true));
    one("imgRightUp", Drawings::arrow(true, false));
    one("imgRightDown", Drawings::arrow(true, true));
    one("imgTick", Drawings::tick());
    one("imgCross", Drawings::cross());
    one("imgProperties", Drawings::properties());
    one("imgColor", Drawings::colourChoice());
    one("imgBrowse", Drawings::browse());
    one("icoProgram", Drawings::programIcon());
    one("icoTutorial", Drawings::tutorialIcon());

    // The toolbar, by button: quatool 0 to 8 has no element 6.
    const char* const quatool[] = {"Preview", "New", "Open", "Save", "Add", "Output", nullptr, "Quit", "Help"};
    QList<QPixmap> tools;
    // The null entry becomes a null QPixmap that keeps the later buttons at their indices, Quit at
    // 7 and Help at 8; picture("quatool", 6) returns that null pixmap.
    for (const char* command : quatool)
        tools.append(command ? QPixmap::fromImage(Drawings::toolbar(QString::fromLatin1(command))) : QPixmap());
    m_pictures.insert(QStringLiteral("quatool"), tools);
    one("cmdImport", Drawings::toolbar(QStringLiteral("Edit")));
    one("cmdUpload", Drawings::toolbar(QStringLiteral("Upload")));
    one("cmdCheckIt", Drawings::toolbar(QStringLiteral("Check-It")));

    one("imgTrashBack", Drawings::trashBack());
    QList<QPixmap> trash;
    for (int i = 0; i < 6; ++i)
        trash.append(QPixmap::fromImage(Drawings::trash(i)));
    m_pictures.insert(QStringLiteral("imgTrash"), trash);
}

QPixmap frmArtwork::picture(const QString& name, int index) const
{
    const auto it = m_pictures.constFind(name);
    // An unknown name, a negative index or one past the end all give a null pixmap.
    if (it == m_pictures.constEnd() || index < 0 || index >= it->size())
        return QPixmap();
    return it->at(index);
}

int frmArtwork::count(const QString& name) const
{
    const auto it = m_pictures.constFind(name);
    return it == m_pictures.constEnd() ? 0 : int(it->size());
}

QStringList frmArtwork::names() const
{
    QStringList list = m_pictures.keys();
    // Sorted because QHash hands back its keys in no fixed order.
    list.sort();
    return list;
}

void frmArtwork::setPicToolPicture(const QPixmap& picture)
{
    m_picToolPicture = picture;
    // Both start as the same picture; only m_picToolImage receives later rectangles, so
    // picToolPicture keeps the original.
    m_picToolImage = picture;
}

void frmArtwork::picToolDrawRectangle(const QColor& colour)
{
    if (m_picToolImage.isNull())
        return;
    // The drawing is done on an RGB32 copy, so the raster-op mode below applies to plain 32-bit
    // pixels.
    QImage img = m_picToolImage.toImage().convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    // The result is (NOT pen) AND beneath: a black pen leaves the picture unchanged, and a white
    // pen draws black.
    p.setCompositionMode(QPainter::RasterOp_NotSourceAndDestination);
    p.setPen(QPen(colour, 1, Qt::DashDotDotLine));
    p.setBrush(Qt::NoBrush);
    // The far corner is width - 1, height - 1 so that the one-pixel outline falls on the last
    // column and row; for a 32 x 32 picture the rectangle is 31 wide and 31 high.
    p.drawRect(QRect(0, 0, img.width() - 1, img.height() - 1));
    p.end();
    m_picToolImage = QPixmap::fromImage(img);
}
