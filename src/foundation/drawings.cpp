/*
 * Paints every picture the module hands out with QPainter at run time: a day and a night
 * landscape, five logo frames, the frames of named transition effects, button and toolbar icons,
 * and beaker pictures. The two landscapes are built once and cached, and the stills, the logo and
 * several icons draw them scaled or shifted. Effect stills come from a table, built once, that
 * maps a name to a frame count and a painting lambda; effectStill looks the name up, checks the
 * index, paints onto a grey canvas and returns an opaque image. Icons are put together from small
 * shape helpers on transparent canvases and keep their alpha, while the full pictures are
 * converted to RGB32. Unknown names and indices outside the valid range return a null QImage.
 */
#include "drawings.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace Drawings {

namespace {

// Button-face grey. Every effect still starts on it, and the rotate and shrink stills repaint it
// so that the area a narrowed picture leaves uncovered shows grey.
const QColor kFaceGrey(192, 192, 192);

// Uses premultiplied ARGB, so the default transparent fill gives icons a clear background. Callers
// that want an opaque picture pass a fill colour and convert the result with opaque().
QImage canvas(int w, int h, const QColor& fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Antialiasing smooths the shapes. SmoothPixmapTransform matters because day() is often drawn
// scaled into much smaller rectangles, such as the 22x16 picture in the toolbar icons.
void smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

// Sets the size in pixels rather than points, so text takes the same pixels on these fixed-size
// images whatever the screen resolution. The text is bold unless asked otherwise.
QFont pixelFont(int pixels, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A small landscape: sky, sun or moon, two hills, a house and a tree. Drawn in relative
// coordinates so that it serves any size.
QImage landscape(int w, int h, bool night)
{
    // The canvas starts transparent, but the sky fills the whole rectangle, so the finished
    // landscape has no transparent pixels. Later shapes cover earlier ones, so the order is sky,
    // sun or moon, hills, house, tree.
    QImage img = canvas(w, h);
    QPainter p(&img);
    smooth(p);
    const qreal W = w, H = h;

    // The gradient stops at 70% of the height and its end colour continues below that; the hills
    // cover most of that part.
    QLinearGradient sky(0, 0, 0, H * 0.7);
    sky.setColorAt(0, night ? QColor(10, 14, 48) : QColor(52, 120, 214));
    sky.setColorAt(1, night ? QColor(44, 58, 110) : QColor(190, 228, 255));
    p.fillRect(img.rect(), sky);

    if (night) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 230));
        // Star centres as fractions of width and height. The radius grows with the width: 0.7 +
        // W/200, so 1.7 pixels when W is 200.
        const qreal stars[][2] = {{0.08, 0.10}, {0.22, 0.22}, {0.35, 0.08}, {0.52, 0.18}, {0.63, 0.06},
                                  {0.92, 0.14}, {0.45, 0.32}, {0.12, 0.34}, {0.70, 0.30}};
        for (const auto& s : stars)
            p.drawEllipse(QPointF(s[0] * W, s[1] * H), 0.7 + W / 200.0, 0.7 + W / 200.0);
        // The moon: a pale disc with a bite taken out of it.
        QPainterPath moon;
        // Subtracting a disc of the same radius, shifted right by 0.55r and up by 0.25r, leaves a
        // crescent that opens to the upper right.
        const QPointF c(0.80 * W, 0.22 * H);
        const qreal r = 0.11 * H;
        moon.addEllipse(c, r, r);
        QPainterPath bite;
        bite.addEllipse(c + QPointF(r * 0.55, -r * 0.25), r, r);
        p.setBrush(QColor(250, 244, 200));
        p.drawPath(moon.subtracted(bite));
    } else {
        const QPointF c(0.80 * W, 0.22 * H);
        const qreal r = 0.10 * H;
        // The pen width is at least one pixel, so the rays stay visible on small images. At W =
        // 240 it is 2.
        p.setPen(QPen(QColor(255, 200, 40), qMax<qreal>(1.0, W / 120.0), Qt::SolidLine, Qt::RoundCap));
        // Twelve rays, 30 degrees (pi/6) apart. Each runs from 1.35r to 1.9r from the centre,
        // which leaves a gap between the rays and the disc.
        for (int k = 0; k < 12; ++k) {
            const qreal a = k * M_PI / 6;
            p.drawLine(c + QPointF(qCos(a), qSin(a)) * r * 1.35, c + QPointF(qCos(a), qSin(a)) * r * 1.9);
        }
        QRadialGradient sun(c, r);
        sun.setColorAt(0, QColor(255, 250, 180));
        sun.setColorAt(1, QColor(255, 200, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(c, r, r);
        // A cloud.
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QPointF(0.28 * W, 0.18 * H), 0.09 * W, 0.055 * H);
        p.drawEllipse(QPointF(0.36 * W, 0.15 * H), 0.08 * W, 0.07 * H);
        p.drawEllipse(QPointF(0.44 * W, 0.19 * H), 0.08 * W, 0.05 * H);
    }

    // Hills.
    p.setPen(Qt::NoPen);
    p.setBrush(night ? QColor(22, 48, 40) : QColor(70, 150, 60));
    // The far hill is painted first so that the nearer, lighter hill on the left overlaps it. Both
    // centres lie near or below the bottom edge, so only their tops show.
    p.drawEllipse(QPointF(0.80 * W, 0.95 * H), 0.65 * W, 0.42 * H);
    p.setBrush(night ? QColor(30, 64, 46) : QColor(104, 190, 72));
    p.drawEllipse(QPointF(0.15 * W, 1.05 * H), 0.75 * W, 0.45 * H);

    // The house.
    const QRectF body(0.16 * W, 0.52 * H, 0.22 * W, 0.22 * H);
    p.setBrush(night ? QColor(120, 110, 100) : QColor(245, 235, 215));
    p.setPen(QPen(night ? QColor(40, 36, 30) : QColor(90, 70, 50), qMax<qreal>(0.8, W / 180.0)));
    p.drawRect(body);
    QPolygonF roof;
    roof << QPointF(body.left() - 0.03 * W, body.top()) << QPointF(body.center().x(), body.top() - 0.16 * H)
         << QPointF(body.right() + 0.03 * W, body.top());
    p.setBrush(night ? QColor(110, 30, 30) : QColor(210, 50, 40));
    p.drawPolygon(roof);
    // The window is lit yellow at night and sky blue by day.
    p.setBrush(night ? QColor(255, 220, 90) : QColor(120, 180, 230));
    p.drawRect(QRectF(body.left() + 0.03 * W, body.top() + 0.05 * H, 0.06 * W, 0.07 * H));
    p.setBrush(night ? QColor(70, 50, 40) : QColor(140, 90, 50));
    // The door's bottom, top + 0.08H + 0.14H, equals the body's bottom at top + 0.22H, so the door
    // stands on the ground line.
    p.drawRect(QRectF(body.right() - 0.08 * W, body.top() + 0.08 * H, 0.05 * W, 0.14 * H));

    // The tree.
    p.setPen(Qt::NoPen);
    p.setBrush(night ? QColor(50, 36, 26) : QColor(110, 70, 40));
    // The trunk spans 0.58H to 0.74H, so its base matches the house's base (0.52H + 0.22H). The
    // crown is painted afterwards and covers the top of the trunk.
    p.drawRect(QRectF(0.62 * W, 0.58 * H, 0.03 * W, 0.16 * H));
    p.setBrush(night ? QColor(18, 56, 34) : QColor(40, 120, 50));
    p.drawEllipse(QPointF(0.635 * W, 0.52 * H), 0.085 * W, 0.11 * H);
    return img;
}

// Format_RGB32 drops the alpha channel, so this suits only pictures painted over an opaque fill.
QImage opaque(const QImage& img)
{
    // The stored pictures are opaque; keep them in a plain RGB format.
    return img.convertToFormat(QImage::Format_RGB32);
}

// ---- effect stills -------------------------------------------------------------------------

using StillPainter = std::function<void(QPainter&, int index, int count)>;

// A frame count paired with the lambda that paints one frame. effectStill and effectStillCount
// both read count, and it is the only bound on the index the lambda receives.
struct StillArray {
    int count;
    StillPainter paint;
};

// Function-local statics are built on first use, and the language makes that first build happen
// only once. The stills, the logo and the icons all share the two results.
const QImage& day()
{
    static const QImage img = landscape(kStillWidth, kStillHeight, false);
    return img;
}
const QImage& night()
{
    static const QImage img = landscape(kStillWidth, kStillHeight, true);
    return img;
}

// SW and SH are floating-point, so the offset arithmetic in the lambdas does not truncate.
constexpr qreal SW = kStillWidth, SH = kStillHeight;

// Progress of step `index` of `count` steps that end with the picture fully in place.
qreal arriving(int index, int count) { return qreal(index + 1) / count; }
// Whole pixels keep the moving pictures sharp.
qreal px(qreal v) { return qRound(v); }

void edgeLine(QPainter& p, QLineF line)
{
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    p.drawLine(line);
}

const QHash<QString, StillArray>& stillArrays()
{
    // An immediately invoked lambda fills the table once. Keys are compared exactly, including
    // case, so lookups must use the names exactly as written here.
    static const QHash<QString, StillArray> arrays = [] {
        QHash<QString, StillArray> a;
        // Plain scrolls push the previous picture out as the new one comes in. Played forwards the
        // horizontal array scrolls left; played backwards it scrolls right (likewise up and down).
        a.insert(QStringLiteral("imghscroll"), {11, [](QPainter& p, int i, int n) {
            // Dividing by n - 1 makes the first frame x = SW, showing only the previous picture,
            // and the last frame x = 0, showing only the new one. With 11 frames, i = 5 gives x =
            // SW/2, with half of each picture showing. A count of 1 here would divide by zero.
            const qreal x = px(SW * (1.0 - qreal(i) / (n - 1)));
            // The previous picture sits directly left of the new one, so both move as one strip.
            p.drawImage(QPointF(x - SW, 0), night());
            p.drawImage(QPointF(x, 0), day());
        }});
        a.insert(QStringLiteral("imgVScroll"), {8, [](QPainter& p, int i, int n) {
            // Same scheme with 8 frames: i = 7 gives y = 0, with the new picture fully in place.
            const qreal y = px(SH * (1.0 - qreal(i) / (n - 1)));
            p.drawImage(QPointF(0, y - SH), night());
            p.drawImage(QPointF(0, y), day());
        }});
        // Overlapping scrolls slide the new picture over the previous one, which stays put.
        a.insert(QStringLiteral("oScrollleft"), {6, [](QPainter& p, int i, int n) {
            // The previous picture is painted first and the new one over it. Because arriving()
            // counts from 1, even the first frame shows progress: with 6 frames, i = 0 places the
            // new picture at 5/6 SW and i = 5 places it at 0.
            p.drawImage(QPointF(0, 0), night());
            p.drawImage(QPointF(px(SW * (1.0 - arriving(i, n))), 0), day());
        }});
        a.insert(QStringLiteral("imgOscrollRight"), {6, [](QPainter& p, int i, int n) {
            p.drawImage(QPointF(0, 0), night());
            // A negative offset brings the new picture in from the left edge.
            p.drawImage(QPointF(px(-SW * (1.0 - arriving(i, n))), 0), day());
        }});
        a.insert(QStringLiteral("imgOScrollUp"), {4, [](QPainter& p, int i, int n) {
            p.drawImage(QPointF(0, 0), night());
            // With 4 frames the new picture rises from 3/4 SH (i = 0) to 0 (i = 3).
            p.drawImage(QPointF(0, px(SH * (1.0 - arriving(i, n)))), day());
        }});
        a.insert(QStringLiteral("imgOScrollDown"), {4, [](QPainter& p, int i, int n) {
            p.drawImage(QPointF(0, 0), night());
            p.drawImage(QPointF(0, px(-SH * (1.0 - arriving(i, n)))), day());
        }});
        a.insert(QStringLiteral("imgappear"), {2, [](QPainter& p, int i, int) {
            // Two frames: the previous picture, then the new one.
            p.drawImage(QPointF(0, 0), i == 0 ? night() : day());
        }});
        // Rotating about the vertical axis: the picture narrows towards its middle.
        a.insert(QStringLiteral("imgrotate"), {5, [](QPainter& p, int i, int) {
            // One width fraction per frame. The table has 5 entries and the count is 5, so the
            // check in effectStill keeps widths[i] in bounds. Doubling a rounded half makes w
            // even, so (SW - w)/2 stays a whole pixel whenever SW is even.
            static const qreal widths[] = {1.0, 0.78, 0.52, 0.28, 0.08};
            const qreal w = 2 * px(SW * widths[i] / 2);
            p.fillRect(QRectF(0, 0, SW, SH), kFaceGrey);
            p.drawImage(QRectF((SW - w) / 2, 0, w, SH), day());
        }});
        // "Shrink Up" squeezes the picture towards its top edge, "Shrink Down" towards its bottom.
        a.insert(QStringLiteral("imgGrow"), {5, [](QPainter& p, int i, int n) {
            // The height drops by a fifth of the still at each frame, from SH at i = 0 to 0.2 SH
            // at i = 4. The picture stays anchored to the top edge.
            const qreal h = px(SH * (1.0 - 0.2 * i));
            p.fillRect(QRectF(0, 0, SW, SH), kFaceGrey);
            p.drawImage(QRectF(0, 0, SW, h), day());
        }});
        a.insert(QStringLiteral("imgShrink"), {5, [](QPainter& p, int i, int n) {
            const qreal h = px(SH * (1.0 - 0.2 * i));
            p.fillRect(QRectF(0, 0, SW, SH), kFaceGrey);
            // Placing the top at SH - h keeps the squeezed picture on the bottom edge.
            p.drawImage(QRectF(0, SH - h, SW, h), day());
        }});
        // Reveals: the previous picture slides away and uncovers the new one, which does not move.
        a.insert(QStringLiteral("imgRevealLeft"), {5, [](QPainter& p, int i, int n) {
            // The new picture is painted fixed, and the previous one is painted over it and moved
            // by the progress. At the last frame arriving() is 1, so the previous picture is
            // entirely off the still.
            p.drawImage(QPointF(0, 0), day());
            p.drawImage(QPointF(px(-SW * arriving(i, n)), 0), night());
        }});
        a.insert(QStringLiteral("imgRevealRight"), {5, [](QPainter& p, int i, int n) {
            p.drawImage(QPointF(0, 0), day());
            p.drawImage(QPointF(px(SW * arriving(i, n)), 0), night());
        }});
        a.insert(QStringLiteral("imgRevealUp"), {5, [](QPainter& p, int i, int n) {
            p.drawImage(QPointF(0, 0), day());
            p.drawImage(QPointF(0, px(-SH * arriving(i, n))), night());
        }});
        a.insert(QStringLiteral("imgRevealDown"), {5, [](QPainter& p, int i, int n) {
            p.drawImage(QPointF(0, 0), day());
            p.drawImage(QPointF(0, px(SH * arriving(i, n))), night());
        }});
        // Wipes: neither picture moves; an edge sweeps across and the new picture shows behind it.
        a.insert(QStringLiteral("imgWipeLeft"), {5, [](QPainter& p, int i, int n) {
            // Drawing the same source rectangle into the same target rectangle copies the new
            // picture's pixels in place, so neither picture moves. With 5 frames, i = 0 reveals
            // the right fifth (x = 0.8 SW).
            const qreal x = px(SW * (1.0 - arriving(i, n)));
            p.drawImage(QPointF(0, 0), night());
            p.drawImage(QRectF(x, 0, SW - x, SH), day(), QRectF(x, 0, SW - x, SH));
            // The last frame skips the edge line: the wipe is complete there, and a line would
            // otherwise sit on the picture's outer edge.
            if (i + 1 < n)
                edgeLine(p, QLineF(x, 0, x, SH));
        }});
        a.insert(QStringLiteral("imgWipeRight"), {5, [](QPainter& p, int i, int n) {
            // The revealed part grows from the left: x goes from 0.2 SW to SW.
            const qreal x = px(SW * arriving(i, n));
            p.drawImage(QPointF(0, 0), night());
            p.drawImage(QRectF(0, 0, x, SH), day(), QRectF(0, 0, x, SH));
            if (i + 1 < n)
                edgeLine(p, QLineF(x, 0, x, SH));
        }});
        a.insert(QStringLiteral("imgWipeUp"), {5, [](QPainter& p, int i, int n) {
            // The revealed part grows upwards from the bottom edge, with the edge line moving up.
            const qreal y = px(SH * (1.0 - arriving(i, n)));
            p.drawImage(QPointF(0, 0), night());
            p.drawImage(QRectF(0, y, SW, SH - y), day(), QRectF(0, y, SW, SH - y));
            if (i + 1 < n)
                edgeLine(p, QLineF(0, y, SW, y));
        }});
        a.insert(QStringLiteral("imgWipeDown"), {5, [](QPainter& p, int i, int n) {
            // The revealed part grows downwards from the top edge, with the edge line moving down.
            const qreal y = px(SH * arriving(i, n));
            p.drawImage(QPointF(0, 0), night());
            p.drawImage(QRectF(0, 0, SW, y), day(), QRectF(0, 0, SW, y));
            if (i + 1 < n)
                edgeLine(p, QLineF(0, y, SW, y));
        }});
        return a;
    }();
    return arrays;
}

// ---- small helpers for icons ---------------------------------------------------------------

void bevel(QPainter& p, const QRectF& r, bool sunken)
{
    // Paints a flat grey face, a highlight on the top and left edges and a shadow on the bottom
    // and right edges; sunken swaps the two. The 0.5 offsets centre each one-pixel pen on a pixel
    // row or column, so antialiasing does not blur it over two.
    p.setPen(Qt::NoPen);
    p.setBrush(kFaceGrey);
    p.drawRect(r);
    const QColor light(255, 255, 255), dark(128, 128, 128);
    p.setPen(QPen(sunken ? dark : light, 1));
    p.drawLine(QPointF(r.left() + 0.5, r.bottom() - 0.5), QPointF(r.left() + 0.5, r.top() + 0.5));
    p.drawLine(QPointF(r.left() + 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.top() + 0.5));
    p.setPen(QPen(sunken ? light : dark, 1));
    p.drawLine(QPointF(r.right() - 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.bottom() - 0.5));
    p.drawLine(QPointF(r.right() - 0.5, r.bottom() - 0.5), QPointF(r.left() + 0.5, r.bottom() - 0.5));
}

void page(QPainter& p, const QRectF& r)
{
    // The fold is 30% of the width. The sheet polygon cuts off the top-right corner, and a grey
    // triangle then fills that cut as the turned-down flap.
    const qreal fold = r.width() * 0.3;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
          << r.bottomRight() << r.bottomLeft();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(210, 210, 210));
    p.drawPolygon(corner);
}

void folder(QPainter& p, const QRectF& r, bool open)
{
    // The back panel has a tab at its top left. The open front panel starts lower and further
    // right and overhangs the right edge by 5% of the width, so it looks tilted forward.
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(230, 180, 50));
    QPolygonF back;
    back << QPointF(r.left(), r.top() + r.height() * 0.15) << QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.15)
         << QPointF(r.left() + r.width() * 0.45, r.top() + r.height() * 0.3) << QPointF(r.right(), r.top() + r.height() * 0.3)
         << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(back);
    p.setBrush(QColor(250, 210, 90));
    QPolygonF front;
    if (open)
        front << QPointF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.45) << QPointF(r.right() + r.width() * 0.05, r.top() + r.height() * 0.45)
              << QPointF(r.right() - r.width() * 0.12, r.bottom()) << r.bottomLeft();
    else
        front << QPointF(r.left(), r.top() + r.height() * 0.42) << QPointF(r.right(), r.top() + r.height() * 0.42)
              << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(front);
}

void globe(QPainter& p, const QPointF& c, qreal r)
{
    // The gradient's centre is shifted up and left of the disc, which puts the highlight there.
    // After the disc come a meridian ellipse, an equator line, an axis line and two green land
    // patches.
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
    g.setColorAt(0, QColor(140, 200, 255));
    g.setColorAt(1, QColor(20, 80, 170));
    p.setPen(QPen(QColor(10, 40, 100), 1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(220, 240, 255, 200), 1));
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 170, 70));
    p.drawEllipse(QPointF(c.x() - r * 0.35, c.y() - r * 0.2), r * 0.3, r * 0.22);
    p.drawEllipse(QPointF(c.x() + r * 0.3, c.y() + r * 0.35), r * 0.25, r * 0.2);
}

void bigArrow(QPainter& p, const QPointF& tip, qreal size, qreal angleDeg, const QColor& colour)
{
    // save and restore keep the translation and rotation from reaching later painting. The arrow
    // is built pointing up, with its body extending along +y from the tip at the origin. Qt turns
    // clockwise on screen, so 90 degrees points it right, as the Quit icon uses.
    p.save();
    p.translate(tip);
    p.rotate(angleDeg);
    QPolygonF a;  // pointing up, tip at the origin
    a << QPointF(0, 0) << QPointF(size * 0.5, size * 0.5) << QPointF(size * 0.2, size * 0.5)
      << QPointF(size * 0.2, size) << QPointF(-size * 0.2, size) << QPointF(-size * 0.2, size * 0.5)
      << QPointF(-size * 0.5, size * 0.5);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPolygon(a);
    p.restore();
}

void tickMark(QPainter& p, const QRectF& r, const QColor& colour, qreal width)
{
    // Runs from the left edge at 55% of the height down to the bottom at 38% of the width, then up
    // to the top-right corner. Round caps and joins keep the thick stroke soft.
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.38, r.bottom());
    path.lineTo(r.right(), r.top());
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Three picture frames fanned out: the emblem of the logos and the program's icon.
void emblem(QPainter& p, const QPointF& centre, qreal frameW, qreal spreadDeg, qreal shift, int alpha)
{
    // The loop order 0, 2, 1 paints the middle frame last, so it lies on top. Frame k is shifted
    // by (k - 1) * shift and turned by (k - 1) * spreadDeg, so the side frames lean in opposite
    // directions. The middle frame shows day() with a fully opaque border, and the side frames use
    // alpha for the border and alpha/2 for the fill.
    const QColor tints[] = {QColor(224, 72, 60), QColor(240, 176, 48), QColor(60, 140, 224)};
    const QRectF frame(-frameW / 2, -frameW * 0.38, frameW, frameW * 0.76);
    for (int k : {0, 2, 1}) {
        p.save();
        p.translate(centre + QPointF((k - 1) * shift, 0));
        p.rotate((k - 1) * spreadDeg);
        QColor border = tints[k];
        border.setAlpha(k == 1 ? 255 : alpha);
        p.setPen(QPen(border, qMax<qreal>(1.0, frameW / 30.0)));
        if (k == 1) {
            p.setBrush(Qt::NoBrush);
            // NoBrush makes the rounded rectangle that follows draw only a border around the
            // picture.
            p.drawImage(frame, day());
        } else {
            QColor fill = tints[k];
            fill.setAlpha(alpha / 2);
            p.setBrush(fill);
        }
        p.drawRoundedRect(frame, frameW / 24.0, frameW / 24.0);
        p.restore();
    }
}

QImage beaker(int w, int h, qreal liquidTop)
{
    // A conical flask whose body fills the picture; liquidTop is the liquid's level (0 full .. 1 empty).
    QImage img = canvas(w, h);
    QPainter p(&img);
    smooth(p);
    QPainterPath flask;
    // The neck is 34% of the width and runs from the top down to 35% of the height, then the sides
    // flare to the base. The base corners sit 0.8 pixels in from the sides and 1 pixel above the
    // bottom, so the outline is not cut off by the image edge.
    const qreal neckW = w * 0.34;
    flask.moveTo(w / 2.0 - neckW / 2, 0.5);
    flask.lineTo(w / 2.0 - neckW / 2, h * 0.35);
    flask.lineTo(0.8, h - 1.0);
    flask.lineTo(w - 0.8, h - 1.0);
    flask.lineTo(w / 2.0 + neckW / 2, h * 0.35);
    flask.lineTo(w / 2.0 + neckW / 2, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 240, 250, 200));
    p.drawPath(flask);
    p.save();
    // Clipping to the flask gives the plain liquid rectangle the flask's shape. A liquidTop of
    // 0.45 fills everything below 45% of the height. The outline is drawn last so it lies over the
    // liquid.
    p.setClipPath(flask);
    p.fillRect(QRectF(0, h * liquidTop, w, h), QColor(70, 200, 80));
    p.restore();
    p.setPen(QPen(QColor(40, 60, 80), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flask);
    return img;
}

void cloud(QPainter& p, const QRectF& r, int alpha, int puffs)
{
    p.setPen(Qt::NoPen);
    for (int k = 0; k < puffs; ++k) {
        // Puffs are spread evenly between 18% and 82% of the width; a single puff gets t = 0.5,
        // which also avoids dividing by zero. With 5 puffs the centres fall at 18%, 34%, 50%, 66%
        // and 82%. sin(k * 2.1) lifts or lowers each puff by up to 18% of the height.
        const qreal t = puffs == 1 ? 0.5 : qreal(k) / (puffs - 1);
        const qreal cx = r.left() + r.width() * (0.18 + 0.64 * t);
        const qreal cy = r.top() + r.height() * (0.55 + 0.18 * qSin(k * 2.1));
        const qreal rx = r.width() * 0.22, ry = r.height() * 0.38;
        QRadialGradient g(QPointF(cx, cy), qMax(rx, ry));
        g.setColorAt(0, QColor(235, 255, 235, alpha));
        g.setColorAt(1, QColor(120, 200, 120, alpha / 3));
        p.setBrush(g);
        p.drawEllipse(QPointF(cx, cy), rx, ry);
    }
}

} // namespace

// ---- public ----------------------------------------------------------------------------------

QImage samplePicture() { return day(); }
// Effect stills use the night landscape as the picture being replaced and the day landscape as the
// arriving one.
QImage previousPicture() { return night(); }

QImage logo(int index)
{
    // Only indices 0 to 4 are valid. t = index / 4 is the progress, from 0 in the first frame to 1
    // in the last.
    if (index < 0 || index > 4)
        return QImage();
    QImage img = canvas(kLogoWidth, kLogoHeight, Qt::black);
    QPainter p(&img);
    smooth(p);
    const qreal t = index / 4.0;

    // Motion streaks trailing the emblem as it settles.
    p.setPen(Qt::NoPen);
    // The number of streaks is 4 - index: four in frame 0, none in frame 4. Each streak is 3
    // pixels tall and 18 pixels below the previous one. Their start moves right (8 + 6 * index)
    // and their length shrinks (60 - 8 * index).
    for (int k = 0; k < 4 - index; ++k) {
        QLinearGradient g(10, 0, 80, 0);
        g.setColorAt(0, QColor(60, 140, 224, 0));
        g.setColorAt(1, QColor(60, 140, 224, 120));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8 + 6 * index, 70 + k * 18, 60 - 8 * index, 3), 1.5, 1.5);
    }

    // As t rises, the centre moves left from x 125 to 95, the spread opens from 6 to 22 degrees,
    // the side shift grows from 0 to 8 and the side frames' alpha goes from 70 to 220. At index 2
    // (t = 0.5) these are x 110, 14 degrees, a shift of 4 and alpha 145.
    emblem(p, QPointF(95 + (1 - t) * 30, 112), 96, 6 + 16 * t, 8 * t, 70 + int(150 * t));

    // The name fades in; the last picture adds the line beneath it.
    QFont name = pixelFont(30);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(name);
    // The name's alpha is 60 + 195t, reaching 255 in the final frame.
    p.setPen(QColor(255, 255, 255, 60 + int(195 * t)));
    p.drawText(QRectF(0, 182, kLogoWidth, 40), Qt::AlignCenter, QStringLiteral("Kinetra"));
    if (index == 4) {
        p.setPen(QPen(QColor(240, 176, 48), 2));
        p.drawLine(QPointF(40, 224), QPointF(150, 224));
        p.setFont(pixelFont(11, false));
        p.setPen(QColor(200, 200, 200));
        p.drawText(QRectF(0, 230, kLogoWidth, 20), Qt::AlignCenter, QStringLiteral("animation studio"));
    }
    // The canvas was filled with black, so dropping the alpha loses nothing.
    return opaque(img);
}

QImage effectStill(const QString& arrayName, int index)
{
    const auto it = stillArrays().constFind(arrayName);
    // An unknown name and an index outside 0 to count - 1 both give a null image. That matches
    // effectStillCount, which returns 0 for unknown names.
    if (it == stillArrays().constEnd() || index < 0 || index >= it->count)
        return QImage();
    QImage img = canvas(kStillWidth, kStillHeight, kFaceGrey);
    QPainter p(&img);
    smooth(p);
    // The painting lambdas push pictures partly or wholly past the edges; the clip confines all
    // painting to the still.
    p.setClipRect(img.rect());
    it->paint(p, index, it->count);
    // Ending the painter first makes sure all painting is finished before the image is converted.
    p.end();
    return opaque(img);
}

int effectStillCount(const QString& arrayName)
{
    const auto it = stillArrays().constFind(arrayName);
    // Returns 0 for a name not in the table, so a caller that loops up to the count draws nothing.
    return it == stillArrays().constEnd() ? 0 : it->count;
}

QImage arrow(bool right, bool pressed)
{
    // A 16x16 bevelled button. Pressed sinks the bevel, moves the triangle one pixel right and
    // down and turns it dark blue.
    QImage img = canvas(16, 16);
    QPainter p(&img);
    smooth(p);
    bevel(p, QRectF(0, 0, 16, 16), pressed);
    const qreal d = pressed ? 1.0 : 0.0;
    QPolygonF tri;
    if (right)
        tri << QPointF(5.5 + d, 3.5 + d) << QPointF(11.5 + d, 8 + d) << QPointF(5.5 + d, 12.5 + d);
    else
        tri << QPointF(10.5 + d, 3.5 + d) << QPointF(4.5 + d, 8 + d) << QPointF(10.5 + d, 12.5 + d);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(0, 0, 160) : QColor(0, 0, 0));
    p.drawPolygon(tri);
    return opaque(img);
}

QImage tick()
{
    // Unlike the larger pictures, this is not passed to opaque(), so the area around the mark
    // stays transparent. The same holds for cross().
    QImage img = canvas(12, 13);
    QPainter p(&img);
    smooth(p);
    tickMark(p, QRectF(1.5, 2, 9, 9), QColor(0, 140, 0), 2.4);
    return img;
}

QImage cross()
{
    QImage img = canvas(11, 13);
    QPainter p(&img);
    smooth(p);
    p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 3), QPointF(9, 10));
    p.drawLine(QPointF(9, 3), QPointF(2, 10));
    return img;
}

QImage properties()
{
    // A small window: a title bar, the sample picture and three sliders beneath it.
    QImage img = canvas(96, 96, kFaceGrey);
    QPainter p(&img);
    smooth(p);
    // An 84x84 window inset 6 pixels, with a 10-pixel navy title bar, a 68x40 copy of the day
    // picture and three slider tracks 8 pixels apart.
    const QRectF win(6, 6, 84, 84);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(win);
    p.fillRect(QRectF(win.left() + 1, win.top() + 1, win.width() - 1, 10), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(pixelFont(8));
    p.drawText(QRectF(win.left() + 4, win.top() + 1, 60, 10), Qt::AlignVCenter, QStringLiteral("Applet"));
    p.drawImage(QRectF(win.left() + 8, win.top() + 16, 68, 40), day());
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(win.left() + 8, win.top() + 16, 68, 40));
    const qreal knobs[] = {0.3, 0.7, 0.5};
    for (int k = 0; k < 3; ++k) {
        const qreal y = win.top() + 62 + k * 8;
        p.setPen(QPen(QColor(100, 100, 100), 2));
        p.drawLine(QPointF(win.left() + 10, y), QPointF(win.right() - 10, y));
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(60, 140, 224));
        // The knob's x is left + 10 + fraction * (width - 24) - 2. With the fraction 0.5 that is 6
        // + 10 + 30 - 2 = 44, for a knob 5 pixels wide.
        p.drawRect(QRectF(win.left() + 10 + knobs[k] * (win.width() - 24) - 2, y - 3, 5, 6));
    }
    return opaque(img);
}

QImage colourChoice()
{
    // A painter's palette with five dabs of paint.
    QImage img = canvas(32, 32);
    QPainter p(&img);
    smooth(p);
    QPainterPath board;
    board.addEllipse(QRectF(2, 5, 28, 22));
    QPainterPath hole;
    hole.addEllipse(QRectF(18, 17, 6, 5));
    p.setPen(QPen(QColor(110, 80, 40), 1));
    p.setBrush(QColor(225, 190, 130));
    // Subtracting the hole makes the thumb hole truly transparent rather than painted over.
    p.drawPath(board.subtracted(hole));
    const QColor dabs[] = {Qt::red, QColor(255, 200, 0), QColor(0, 170, 0), QColor(0, 90, 230), QColor(160, 0, 180)};
    const QPointF at[] = {{9, 11}, {15, 9}, {22, 10}, {8, 18}, {12, 23}};
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 5; ++k) {
        p.setBrush(dabs[k]);
        p.drawEllipse(at[k], 2.6, 2.3);
    }
    return img;
}

QImage browse()
{
    QImage img = canvas(18, 16);
    QPainter p(&img);
    smooth(p);
    // The open folder at small button size.
    folder(p, QRectF(1.5, 2.5, 15, 12), true);
    return img;
}

QImage programIcon()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    smooth(p);
    // The same fanned emblem as the logo, at icon scale: 20-pixel frames, a 20-degree spread and a
    // 2-pixel side shift.
    emblem(p, QPointF(16, 17), 20, 20, 2, 230);
    return img;
}

QImage tutorialIcon()
{
    // An open book with the program's emblem on its right page.
    QImage img = canvas(32, 32);
    QPainter p(&img);
    smooth(p);
    p.setPen(QPen(QColor(40, 40, 90), 1));
    p.setBrush(QColor(60, 90, 170));
    p.drawRoundedRect(QRectF(2, 6, 28, 22), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 7, 12, 19));
    p.drawRect(QRectF(16, 7, 12, 19));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int k = 0; k < 4; ++k)
        p.drawLine(QPointF(6, 11 + k * 4), QPointF(14, 11 + k * 4));
    // The day picture, scaled down to 9x7, sits on the right-hand page.
    p.drawImage(QRectF(17.5, 11, 9, 7), day());
    return img;
}

QImage toolbar(const QString& command)
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    smooth(p);
    // The command names are matched exactly, including case and the hyphen in "Check-It". Any
    // other text returns a null image rather than an empty canvas.
    if (command == QLatin1String("Preview")) {
        globe(p, QPointF(14, 15), 11);
        QPolygonF play;
        play << QPointF(20, 17) << QPointF(30, 23) << QPointF(20, 29);
        p.setPen(QPen(QColor(0, 80, 0), 1));
        p.setBrush(QColor(60, 200, 60));
        p.drawPolygon(play);
    } else if (command == QLatin1String("New")) {
        // A blank page with a three-stroke sparkle at its lower right.
        page(p, QRectF(7, 3, 18, 26));
        p.setPen(QPen(QColor(240, 176, 48), 1.5));
        p.drawLine(QPointF(21, 20), QPointF(29, 28));
        p.drawLine(QPointF(29, 20), QPointF(21, 28));
        p.drawLine(QPointF(25, 18.5), QPointF(25, 29.5));
    } else if (command == QLatin1String("Open")) {
        folder(p, QRectF(3, 6, 26, 20), true);
    } else if (command == QLatin1String("Save")) {
        // A floppy-style disk: a body, a white label at the top, and a shutter with a slot.
        p.setPen(QPen(QColor(10, 20, 60), 1));
        p.setBrush(QColor(40, 70, 150));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4.5, 16, 10));
        p.setBrush(QColor(180, 180, 190));
        p.drawRect(QRectF(10, 19, 12, 8.5));
        p.setBrush(QColor(40, 70, 150));
        p.drawRect(QRectF(18, 20.5, 2.5, 5));
    } else if (command == QLatin1String("Add")) {
        // A framed copy of the day picture with a thick green plus over its lower right.
        p.drawImage(QRectF(2, 6, 22, 16), day());
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 6, 22, 16));
        p.setPen(QPen(QColor(0, 140, 0), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 18), QPointF(24, 29));
        p.drawLine(QPointF(18.5, 23.5), QPointF(29.5, 23.5));
    } else if (command == QLatin1String("Edit")) {
        p.drawImage(QRectF(2, 4, 22, 16), day());
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 4, 22, 16));
        p.save();
        // The pencil is drawn upright in a frame rotated 45 degrees about (20, 20): body, then the
        // end cap above it, then the nib below. The restore returns to icon coordinates.
        p.translate(20, 20);
        p.rotate(45);
        p.setPen(QPen(QColor(60, 40, 0), 1));
        p.setBrush(QColor(250, 200, 40));
        p.drawRect(QRectF(-2.5, -10, 5, 16));
        p.setBrush(QColor(240, 150, 150));
        p.drawRect(QRectF(-2.5, -13, 5, 3));
        QPolygonF nib;
        nib << QPointF(-2.5, 6) << QPointF(2.5, 6) << QPointF(0, 11);
        p.setBrush(QColor(230, 200, 160));
        p.drawPolygon(nib);
        p.restore();
    } else if (command == QLatin1String("Output")) {
        // A clipboard with its clip, holding a sheet marked with a pair of angle brackets.
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(190, 140, 70));
        p.drawRoundedRect(QRectF(5, 4, 22, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 8, 16, 19));
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(11, 2, 10, 5), 1.5, 1.5);
        p.setPen(QPen(QColor(0, 0, 160), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(14, 12) << QPointF(10.5, 16.5) << QPointF(14, 21));
        p.drawPolyline(QPolygonF() << QPointF(18, 12) << QPointF(21.5, 16.5) << QPointF(18, 21));
    } else if (command == QLatin1String("Upload")) {
        globe(p, QPointF(13, 19), 10);
        // Angle 0 leaves the arrow pointing up, with its tip at (24, 2) above the globe.
        bigArrow(p, QPointF(24, 2), 16, 0, QColor(60, 200, 60));
    } else if (command == QLatin1String("Check-It")) {
        page(p, QRectF(4, 3, 18, 25));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int k = 0; k < 4; ++k)
            p.drawLine(QPointF(7, 10 + k * 4), QPointF(17, 10 + k * 4));
        tickMark(p, QRectF(15, 15, 14, 13), QColor(0, 150, 0), 3.2);
    } else if (command == QLatin1String("Quit")) {
        // A door frame with a dark opening, the door swung open as a slanted panel, and an arrow
        // pointing right (rotated 90 degrees) with its tip at the right edge.
        p.setPen(QPen(QColor(70, 40, 10), 1));
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(QRectF(4, 3, 15, 26));
        p.setBrush(QColor(30, 30, 30));
        p.drawRect(QRectF(6, 5, 11, 22));
        QPolygonF door;
        door << QPointF(6, 5) << QPointF(13, 8) << QPointF(13, 30) << QPointF(6, 27);
        p.setBrush(QColor(190, 130, 70));
        p.drawPolygon(door);
        bigArrow(p, QPointF(31, 16), 13, 90, QColor(220, 60, 40));
    } else if (command == QLatin1String("Help")) {
        p.setPen(QPen(QColor(0, 40, 120), 1));
        // The gradient centre is up and left of the disc centre, which gives a lit-from-above
        // shading behind the white question mark.
        QRadialGradient g(QPointF(12, 11), 18);
        g.setColorAt(0, QColor(120, 180, 255));
        g.setColorAt(1, QColor(0, 70, 180));
        p.setBrush(g);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(Qt::white);
        p.setFont(pixelFont(20));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        return QImage();
    }
    return img;
}

QImage trashBack()
{
    QImage img = canvas(120, 80, kFaceGrey);
    QPainter p(&img);
    smooth(p);
    // Splashes round the beaker.
    p.setPen(Qt::NoPen);
    // Each row holds centre x, centre y and radius. The drops are drawn 20% taller than wide.
    const qreal drops[][3] = {{30, 50, 4}, {22, 62, 3}, {40, 38, 2.5}, {88, 48, 4}, {97, 60, 3},
                              {80, 36, 2.5}, {50, 28, 2}, {72, 26, 2}, {14, 70, 2}, {106, 70, 2}};
    for (const auto& d : drops) {
        p.setBrush(QColor(70, 200, 80, 200));
        p.drawEllipse(QPointF(d[0], d[1]), d[2], d[2] * 1.2);
    }
    p.setBrush(QColor(70, 200, 80, 120));
    p.drawEllipse(QPointF(60, 71), 30, 3);
    // The beaker itself stands where the animation's pictures stand: centred, 10 pixels up.
    p.drawImage(QPointF(60 - 27 / 2.0, 80 - 10 - 30), beaker(27, 30, 0.45));
    return opaque(img);
}

QImage trash(int index)
{
    // Indices 0 and 1 give the same resting beaker. Every other valid canvas places the 27x30
    // beaker horizontally centred with its base on the canvas bottom: width 29 at x 1, width 48 at
    // x 10.5, width 69 at x 21, with bases at 14 + 30 = 44, 32 + 30 = 62 and 35 + 30 = 65.
    // Anchoring these pictures by bottom centre therefore keeps the beaker still. Index 5 has no
    // beaker.
    switch (index) {
    case 0:
    case 1:
        return beaker(27, 30, 0.45);
    case 2: {
        QImage img = canvas(29, 44);
        QPainter p(&img);
        smooth(p);
        // The liquid rises to 0.25 of the beaker's height, and bubbles climb into the 14 pixels
        // above the beaker.
        p.drawImage(QPointF(1, 14), beaker(27, 30, 0.25));
        p.setPen(QPen(QColor(30, 120, 40), 0.8));
        p.setBrush(QColor(110, 230, 120));
        const qreal bubbles[][3] = {{14.5, 11, 2.5}, {10, 6, 2}, {18, 4, 1.8}, {13, 1.8, 1.2}};
        for (const auto& b : bubbles)
            p.drawEllipse(QPointF(b[0], b[1]), b[2], b[2]);
        return img;
    }
    case 3: {
        QImage img = canvas(48, 62);
        QPainter p(&img);
        smooth(p);
        // The beaker is nearly full (level 0.1), and overlapping foam ellipses rise above the rim,
        // with rounded streaks running down both sides.
        p.drawImage(QPointF(10.5, 32), beaker(27, 30, 0.1));
        // Foam spilling over the rim and down the sides.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 240, 150));
        p.drawEllipse(QPointF(24, 26), 12, 9);
        p.drawEllipse(QPointF(16, 20), 9, 8);
        p.drawEllipse(QPointF(32, 19), 9, 8);
        p.drawEllipse(QPointF(24, 11), 10, 9);
        p.drawRoundedRect(QRectF(8, 30, 6, 22), 3, 3);
        p.drawRoundedRect(QRectF(34, 30, 6, 18), 3, 3);
        p.setBrush(QColor(90, 210, 100));
        p.drawEllipse(QPointF(6, 56), 5, 3);
        p.drawEllipse(QPointF(42, 52), 5, 3);
        return img;
    }
    case 4: {
        QImage img = canvas(69, 65);
        QPainter p(&img);
        smooth(p);
        // The level drops to 0.6 under a five-puff cloud. A translucent column links the cloud to
        // the beaker's neck.
        p.drawImage(QPointF(21, 35), beaker(27, 30, 0.6));
        cloud(p, QRectF(2, 0, 65, 34), 230, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(180, 240, 180, 180));
        p.drawRoundedRect(QRectF(29, 26, 11, 12), 5, 5);
        return img;
    }
    case 5: {
        QImage img = canvas(77, 37);
        QPainter p(&img);
        smooth(p);
        // Only three thinning clouds remain, with lower alphas (140, 120 and 90), two puffs, two
        // puffs and one puff.
        cloud(p, QRectF(0, 2, 34, 30), 140, 2);
        cloud(p, QRectF(40, 0, 37, 28), 120, 2);
        cloud(p, QRectF(22, 14, 30, 22), 90, 1);
        return img;
    }
    default:
        return QImage();
    }
}

} // namespace Drawings
