/*
 * Shows one picture in a widget, scaled and placed by a display rectangle in widget coordinates,
 * with scroll bars whenever that rectangle runs past the visible area. Pictures are held through
 * shared pointers in a process-wide registry keyed by integer handles. ShownBitmap therefore gives
 * a handle that setShownBitmap on any view later turns back into the same pixels, as long as some
 * view still holds them. Every load path ends in showPicture, which resets the display rectangle
 * to the picture's own size. Mouse and wheel input is reported through signals, with button and
 * shift codes packed as small integers.
 */
#include "imageview.h"
#include "pictureio.h"

#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace pictureio;

// ---------------------------------------------------------------------------------------------
// Shared pictures: every view holds its picture through a shared pointer; the registry maps the
// handles that ShownBitmap hands out to the pictures still held by some view.

struct ImageView::Picture {
    QImage image;
    // Registry key of this picture; registerPicture never hands out 0, so 0 means no picture.
    int handle = 0;
    ~Picture();
};

namespace {
// Every registry access is locked, including the one in Picture's destructor, which runs wherever
// the last shared pointer is dropped.
QMutex registryMutex;
QHash<int, std::weak_ptr<ImageView::Picture>>& registry()
{
    // Holds weak pointers only, so the registry never keeps a picture alive; the picture's
    // destructor removes its entry.
    static QHash<int, std::weak_ptr<ImageView::Picture>> map;
    return map;
}
int nextHandle = 1;

std::shared_ptr<ImageView::Picture> registerPicture(QImage image)
{
    auto picture = std::make_shared<ImageView::Picture>();
    picture->image = std::move(image);
    QMutexLocker lock(&registryMutex);
    auto& map = registry();
    // Skips handles still in use and restarts at 1 when nextHandle is not positive, so each live
    // picture has a distinct positive handle; with 5 and 6 live and nextHandle at 5, the new
    // picture gets 7.
    while (nextHandle <= 0 || map.contains(nextHandle))
        nextHandle = nextHandle <= 0 ? 1 : nextHandle + 1;
    picture->handle = nextHandle++;
    map.insert(picture->handle, picture);
    return picture;
}

std::shared_ptr<ImageView::Picture> findPicture(int handle)
{
    QMutexLocker lock(&registryMutex);
    // value() gives an empty weak pointer for an unknown handle, and lock() turns an expired one
    // into null, so callers see null in both cases.
    return registry().value(handle).lock();
}
} // namespace

ImageView::Picture::~Picture()
{
    QMutexLocker lock(&registryMutex);
    // After removal a lookup of this handle fails, and registerPicture may hand the number out
    // again.
    registry().remove(handle);
}

// ---------------------------------------------------------------------------------------------
// The view

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    InitializeImaging();
    // Painting fills with m_backColor, so an empty view starts in the palette's window colour.
    m_backColor = palette().color(QPalette::Window);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar->hide();
    m_vbar->hide();
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int value) {
        // m_settingBars is true while updateScrollBars sets ranges and values, so those changes
        // neither move the display nor emit Scroll.
        if (m_settingBars)
            return;
        // The bar value is the negated left edge: a value of 100 puts the picture's left edge at
        // -100.
        m_display.moveLeft(-value);
        userScrolled();
    });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_settingBars)
            return;
        m_display.moveTop(-value);
        userScrolled();
    });
}

ImageView::~ImageView() = default;


bool ImageView::LoadFile(const QString& path, int, int)
{
    QImage image;
    PictureFileInfo info;
    // The decoder gets the view's current size only when decoding at view size; otherwise it gets
    // an empty size.
    const QSizeF fitTo = m_decodeAtViewSize ? QSizeF(width(), height()) : QSizeF();
    QString why;
    // A failed decode still goes through showDecoded with a null image, which clears the view and
    // emits Change if something was shown.
    if (!decodeKeepingWindowPainting(path, fitTo, &image, &info, &why))
        image = QImage();
    const bool shown = showDecoded(std::move(image), info);
    // The reason is kept only on failure; a successful load clears an earlier error.
    m_loadError = shown ? QString() : why;
    return shown;
}

bool ImageView::LoadWritten(const QImage& picture, const QString& path)
{
    PictureFileInfo info;
    // The written picture is reused only when the file's header reads and gives the same size;
    // otherwise the file is decoded again. For example, a 640 x 480 picture whose file header says
    // 320 x 240 is reloaded from disk.
    if (picture.isNull() || !ReadPictureFileInfo(path, &info) || QSize(info.width, info.height) != picture.size())
        return LoadFile(path);
    return showDecoded(picture, info);
}

bool ImageView::ReplacePicture(const QImage& picture)
{
    // Only a same-sized replacement is taken, so the current display rectangle and scroll
    // positions still fit it.
    if (!m_picture || picture.isNull() || picture.size() != m_picture->image.size())
        return false;
    // showPicture resets the display rectangle, so it is saved first and put back to keep zoom and
    // scroll.
    const QRectF display = m_display;
    showPicture(registerPicture(picture));
    m_display = display;
    updateScrollBars();
    update();
    return true;
}

bool ImageView::LoadDecoded(const DecodedPicture& decoded)
{
    const bool ok = showDecoded(decoded.image, decoded.info);
    // The header kept is the one in the decoded result, not the info passed to showDecoded; when
    // no header was read, m_info is left empty.
    m_info = decoded.headerRead ? decoded.header : PictureFileInfo();
    m_loadError = ok ? QString() : decoded.error;
    return ok;
}

bool ImageView::showDecoded(QImage image, const PictureFileInfo& info)
{
    if (image.isNull()) {
        m_info = PictureFileInfo();
        const bool had = bool(m_picture);
        // Drops this view's reference; the registry entry goes once no other holder remains.
        showPicture(nullptr);
        if (had)
            emit Change();
        return false;
    }
    m_info = info;
    showPicture(registerPicture(std::move(image)));
    // Fitting comes after showPicture, which had reset the display to actual size.
    if (m_decodeAtViewSize)
        FitToView(width(), height());
    emit Change();
    return true;
}

int ImageView::ViewWidth() const
{
    return width();
}

int ImageView::ViewHeight() const
{
    return height();
}

void ImageView::FitToView(double width, double height, int)
{
    if (!m_picture || width <= 0 || height <= 0)
        return;
    const QSize size = m_picture->image.size();
    // One scale for both axes, the smaller ratio, so the whole picture fits: a 400 x 200 picture
    // in a 200 x 200 view gets 0.5, is shown 200 x 100 and is placed at (0, 50).
    const double scale = std::min(width / size.width(), height / size.height());
    const QSizeF shown(size.width() * scale, size.height() * scale);
    // A picture already decoded at this size is shown pixel for pixel.
    const QSizeF drawn = (std::abs(shown.width() - size.width()) < 1 && std::abs(shown.height() - size.height()) < 1)
                             ? QSizeF(size)
                             : shown;
    // Offsets are rounded to whole pixels, so an unscaled picture's pixels line up with the
    // widget's.
    m_display = QRectF(QPointF(std::round((width - drawn.width()) / 2), std::round((height - drawn.height()) / 2)),
                       drawn);
    updateScrollBars();
    update();
}

bool ImageView::ReadFileInfo(const QString& path, int)
{
    QString why;
    const bool read = ReadPictureFileInfo(path, &m_info, &why);
    m_loadError = why;
    return read;
}

int ImageView::ShownBitmap() const
{
    // Returns 0 when nothing is shown; no registered picture has that handle.
    return m_picture ? m_picture->handle : 0;
}

bool ImageView::setShownBitmap(int handle)
{
    // Handle 0 clears the view and always succeeds.
    if (handle == 0) {
        showPicture(nullptr);
        emit Change();
        return true;
    }
    std::shared_ptr<Picture> picture = findPicture(handle);
    // A handle that no holder keeps alive is gone from the registry; the call fails and the view
    // keeps its picture.
    if (!picture)
        return false;
    showPicture(std::move(picture));
    emit Change();
    return true;
}

bool ImageView::SaveFile(const QString& path, int format, int bits, int quality, bool)
{
    // The encode holds its own reference to the pixels: the view may be given another picture
    // while it runs.
    const std::shared_ptr<Picture> held = m_picture;
    // Fails when no picture is shown; otherwise the result is SavePicture's.
    return held && SavePicture(held->image, path, format, bits, quality);
}

void ImageView::Repaint()
{
    update();
}

void ImageView::SetDisplayRect(double left, double top, double width, double height)
{
    // Negative sizes are clamped to 0, which paintEvent treats as empty, so only the background is
    // drawn.
    m_display = QRectF(left, top, std::max(0.0, width), std::max(0.0, height));
    updateScrollBars();
    update();
}

void ImageView::SetDisplayRect2(double left, double top, double width, double height)
{
    SetDisplayRect(left, top, width, height);
}

bool ImageView::PicturePosition(int x, int y, QPoint* at) const
{
    // The widget pixel's centre is mapped, so each widget pixel takes the picture pixel under its
    // middle. With a 100 x 100 picture drawn 200 x 200 at (10, 10), widget (51, 51) has centre
    // 51.5 and maps to picture (20, 20).
    const QPointF centre(x + 0.5, y + 0.5);
    if (x < 0 || y < 0 || x >= width() || y >= height() || !m_picture || !m_display.contains(centre)
        || m_display.width() <= 0 || m_display.height() <= 0)
        return false;
    const QImage& image = m_picture->image;
    // qBound keeps a centre on the far edge inside the picture.
    at->setX(qBound(0, int((centre.x() - m_display.left()) * image.width() / m_display.width()), image.width() - 1));
    at->setY(qBound(0, int((centre.y() - m_display.top()) * image.height() / m_display.height()), image.height() - 1));
    return true;
}

int ImageView::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    QColor colour = m_backColor;
    QPoint at;
    if (PicturePosition(x, y, &at)) {
        // The pixel is blended over the background by its alpha, so a fully transparent pixel
        // reads as the background colour.
        const QColor pixel = m_picture->image.pixelColor(at).toRgb();
        const double a = pixel.alphaF();
        colour = QColor::fromRgbF(float(pixel.redF() * a + colour.redF() * (1 - a)),
                                  float(pixel.greenF() * a + colour.greenF() * (1 - a)),
                                  float(pixel.blueF() * a + colour.blueF() * (1 - a)));
    }
    // Packed with red in the low byte, then green, then blue: pure red gives 255 and pure blue
    // gives 16711680.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void ImageView::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

QImage ImageView::picture() const
{
    return m_picture ? m_picture->image : QImage();
}

void ImageView::showPicture(std::shared_ptr<Picture> picture)
{
    m_picture = std::move(picture);
    // The scaled cache belongs to the previous picture and is dropped.
    m_scaled = QImage();
    m_scaledHandle = 0;
    m_display = m_picture ? QRectF(QPointF(0, 0), QSizeF(m_picture->image.size())) : QRectF();
    updateScrollBars();
    update();
}

void ImageView::updateScrollBars()
{
    m_settingBars = true;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool needH = false, needV = false;
    if (m_picture) {
        // One bar takes room from the other direction, which may then need its bar too.
        for (int pass = 0; pass < 2; ++pass) {
            const double visibleW = width() - (needV ? extent : 0);
            const double visibleH = height() - (needH ? extent : 0);
            // Half a pixel of slack keeps a display rectangle that only just fits from raising a
            // bar.
            needH = m_display.left() < -0.5 || m_display.right() > visibleW + 0.5;
            needV = m_display.top() < -0.5 || m_display.bottom() > visibleH + 0.5;
        }
    }
    const int visibleW = width() - (needV ? extent : 0);
    const int visibleH = height() - (needH ? extent : 0);
    if (needH) {
        m_hbar->setGeometry(0, height() - extent, visibleW, extent);
        const int left = int(std::lround(-m_display.left()));
        // The range runs from the current position to the far edge and widens to include the
        // current position if the picture was moved past an edge. A 1000-wide picture at left 0 in
        // a 400-wide view gives 0 to 600.
        m_hbar->setRange(std::min(0, left), std::max(left, int(std::ceil(m_display.width())) - visibleW));
        m_hbar->setPageStep(std::max(1, visibleW));
        m_hbar->setSingleStep(20);
        m_hbar->setValue(left);
    }
    if (needV) {
        m_vbar->setGeometry(width() - extent, 0, extent, visibleH);
        const int top = int(std::lround(-m_display.top()));
        m_vbar->setRange(std::min(0, top), std::max(top, int(std::ceil(m_display.height())) - visibleH));
        m_vbar->setPageStep(std::max(1, visibleH));
        m_vbar->setSingleStep(20);
        m_vbar->setValue(top);
    }
    // Set even when a bar is not needed, so a bar left from an earlier picture is hidden.
    m_hbar->setVisible(needH);
    m_vbar->setVisible(needV);
    m_settingBars = false;
}

void ImageView::userScrolled()
{
    update();
    emit Scroll();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    // With no picture, or an empty display rectangle, only the background is drawn.
    if (!m_picture || m_display.isEmpty())
        return;
    const QImage& image = m_picture->image;
    const QSize drawn(int(std::lround(m_display.width())), int(std::lround(m_display.height())));
    // At exact size the picture is drawn directly, without scaling.
    if (drawn == image.size()) {
        painter.drawImage(m_display.topLeft(), image);
        return;
    }
    // Scaled copies of up to 4096 x 4096 pixels are cached and reused; larger ones are not cached,
    // and the painter scales them on each paint.
    if (qint64(drawn.width()) * drawn.height() <= qint64(4096) * 4096) {
        // The cache is rebuilt when either the picture's handle or the drawn size changes.
        if (m_scaledHandle != m_picture->handle || m_scaled.size() != drawn) {
            m_scaled = image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaledHandle = m_picture->handle;
        }
        painter.drawImage(m_display.topLeft(), m_scaled);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_display, image);
}

void ImageView::resizeEvent(QResizeEvent*)
{
    // A resize changes the visible area, so the needed bars are worked out again; the display
    // rectangle itself stays.
    updateScrollBars();
}

namespace {
int vbButton(Qt::MouseButton button)
{
    // Left, right and middle give 1, 2 and 4; any other button gives 0.
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int vbShift(Qt::KeyboardModifiers modifiers)
{
    // Shift 1, Control 2 and Alt 4 are combined by OR: Shift with Alt gives 5.
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
           | ((modifiers & Qt::AltModifier) ? 4 : 0);
}
} // namespace

void ImageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The position is rounded to whole widget pixels.
    emit MouseDown(vbButton(event->button()), vbShift(event->modifiers()), at.x(), at.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseUp(vbButton(event->button()), vbShift(event->modifiers()), at.x(), at.y());
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    // One notch is 120 units; a partial notch from a fine-grained device divides to zero, and the
    // event is ignored so it can reach the parent.
    QPoint steps = event->angleDelta() / 120;
    if (steps.isNull()) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        steps = QPoint(steps.y(), steps.x());
    bool moved = false;
    if (steps.y() != 0 && m_vbar->isVisible()) {
        // Each notch moves three single steps, 60 pixels; wheeling up (positive) lowers the value,
        // moving toward the top.
        m_vbar->setValue(m_vbar->value() - steps.y() * 3 * m_vbar->singleStep());
        moved = true;
    }
    if (steps.x() != 0 && m_hbar->isVisible()) {
        m_hbar->setValue(m_hbar->value() - steps.x() * 3 * m_hbar->singleStep());
        moved = true;
    }
    // With no vertical bar, the vertical wheel scrolls the horizontal bar instead.
    if (!moved && steps.y() != 0 && m_hbar->isVisible()) {
        m_hbar->setValue(m_hbar->value() - steps.y() * 3 * m_hbar->singleStep());
        moved = true;
    }
    // Left unaccepted when nothing moved, so the event goes on to the parent.
    event->setAccepted(moved);
}
