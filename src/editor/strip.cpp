// The thumbnail strip: scrolling, and moving and inserting frames by drag and drop.
#include "strip.h"

#include "editor/framelist.h"
#include "editor/guillotine.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "mainwindow/frmmain.h"
#include "project/dragtypes.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr double kScrollUnit = 10.0;   // twips per unit of HScroll1
constexpr int kArrowStep = 5;          // units per drag-over event on an arrow image
// While a dragged thumbnail rests over an arrow image the toolkit sends no drag-over events (only
// motion makes them); the strip goes on scrolling, one step each time this much goes by without one.
constexpr int kArrowRepeatMs = 50;

const QString kProductName = QStringLiteral("Kinetra");
const QString kReadyText = QStringLiteral("Ready to add files.");

frmMain* windowOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* w = qobject_cast<frmMain*>(o))
            return w;
    }
    return nullptr;
}

QWidget* thumbnailAt(frmMain* window, int k)
{
    if (!window || k < 1 || k > P().gThumbCount || k >= window->ledframe.size())
        return nullptr;
    return window->ledframe[k];
}

// The mouse and drag handling of the strip's controls for one main window.
class StripController : public QObject {
public:
    explicit StripController(frmMain* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("stripController"));
        window->addControlWatcher(this);
        m_arrowRepeat.setObjectName(QStringLiteral("arrowRepeat"));
        m_arrowRepeat.setInterval(kArrowRepeatMs);
        connect(&m_arrowRepeat, &QTimer::timeout, this, [this] {
            // Only while one of our thumbnails is being dragged.
            if (m_dragSource && m_arrowStep != 0)
                scrollStripByDrag(m_window, m_arrowStep);
            else
                stopArrowRepeat();
        });
    }

    static StripController* of(frmMain* window)
    {
        if (!window)
            return nullptr;
        return dynamic_cast<StripController*>(
            window->findChild<QObject*>(QStringLiteral("stripController"), Qt::FindDirectChildrenOnly));
    }

    void watchThumbnail(QWidget* thumbnail)
    {
        thumbnail->setAcceptDrops(true);
        thumbnail->installEventFilter(this);
    }

    // Removes thumbnail k; one being dragged lives on, hidden, until its drag has ended.
    void unload(int k)
    {
        QWidget* thumbnail = thumbnailAt(m_window, k);
        if (!thumbnail)
            return;
        m_window->ledframe[k] = nullptr;
        if (m_pressedIndex == k)
            m_pressedIndex = 0;
        if (thumbnail == m_dragSource) {
            thumbnail->hide();
            thumbnail->setProperty("Tag", QVariant());
            m_unloadedWhileDragged = true;
        } else {
            delete thumbnail;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        frmMain* w = m_window;
        if (watched == w->picFrameHolder)
            return holderEvent(event);
        if (watched == w->imgLeftScroll)
            return arrowEvent(event, -kArrowStep);
        if (watched == w->imgRightScroll)
            return arrowEvent(event, kArrowStep);
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            const int k = int(w->ledframe.indexOf(widget));
            if (k >= 1)
                return thumbnailEvent(widget, k, event);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isDragEvent(QEvent* event)
    {
        return event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
    }

    bool acceptStripDrag(QEvent* event)
    {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (stripAcceptsDrag(m_window, e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }

    bool holderEvent(QEvent* event)
    {
        if (isDragEvent(event))
            return acceptStripDrag(event);
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (!stripAcceptsDrag(m_window, e->mimeData())) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            picFrameHolder_DragDrop(m_window, e->mimeData());
            return true;
        }
        return false;
    }

    // Every drag-over event of a thumbnail scrolls, leaving included; the images take no drop.
    // (The enter is accepted for a thumbnail, or the toolkit sends the image no drag-over events;
    // each of those is refused, so a drop never comes.) While the thumbnail rests there, the
    // repeat goes on scrolling as the drag-over events of a resting pointer would.
    bool arrowEvent(QEvent* event, int step)
    {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            m_thumbnailOverArrow = draggedThumbnail(m_window, e->mimeData()) > 0;
            if (m_thumbnailOverArrow) {
                e->acceptProposedAction();
                startArrowRepeat(step);
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (draggedThumbnail(m_window, e->mimeData()) > 0) {
                scrollStripByDrag(m_window, step);
                startArrowRepeat(step);   // the next repeat a whole interval after this event
            }
            e->ignore();
            return true;
        }
        case QEvent::DragLeave:
            stopArrowRepeat();
            if (m_thumbnailOverArrow)
                scrollStripByDrag(m_window, step);
            m_thumbnailOverArrow = false;
            return true;
        case QEvent::Drop:
            stopArrowRepeat();
            event->ignore();
            return true;
        default:
            return false;
        }
    }

    bool thumbnailEvent(QWidget* thumbnail, int k, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            ledframe_MouseDown(m_window, k);
            m_pressedIndex = k;
            m_pressPos = e->position().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_pressedIndex != k || e->buttons() == Qt::NoButton)
                return true;
            if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
                return true;
            m_pressedIndex = 0;
            startDrag(thumbnail, k);
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Pressed and released without a drag: the thumbnail was dropped on itself.
            if (m_pressedIndex == k) {
                m_pressedIndex = 0;
                const std::unique_ptr<QMimeData> self(thumbnailMimeData(k));
                ledframe_DragDrop(m_window, k, self.get());
            }
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return acceptStripDrag(event);
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (!stripAcceptsDrag(m_window, e->mimeData())) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            ledframe_DragDrop(m_window, k, e->mimeData());
            return true;
        }
        default:
            return false;
        }
    }

    // The drag shows the outline of the thumbnail, held where it was pressed.
    void startDrag(QWidget* thumbnail, int k)
    {
        QPixmap outline(thumbnail->size());
        outline.fill(Qt::transparent);
        {
            QPainter p(&outline);
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(outline.rect().adjusted(0, 0, -1, -1));
        }
        QPointer<QDrag> drag = new QDrag(this);
        drag->setMimeData(thumbnailMimeData(k));
        drag->setPixmap(outline);
        drag->setHotSpot(m_pressPos);

        QPointer<QWidget> source = thumbnail;
        m_dragSource = thumbnail;
        m_unloadedWhileDragged = false;
        drag->exec(Qt::MoveAction, Qt::MoveAction);
        m_dragSource = nullptr;
        stopArrowRepeat();
        if (drag)
            drag->deleteLater();
        // Unloaded by a drop while its own drag ran: it goes once this event is over.
        if (m_unloadedWhileDragged && source)
            source->deleteLater();
        m_unloadedWhileDragged = false;
    }

    void startArrowRepeat(int step)
    {
        m_arrowStep = step;
        m_arrowRepeat.start();
    }
    void stopArrowRepeat()
    {
        m_arrowRepeat.stop();
        m_arrowStep = 0;
    }

    frmMain* m_window;
    QTimer m_arrowRepeat;
    int m_arrowStep = 0;
    int m_pressedIndex = 0;
    QPoint m_pressPos;
    QPointer<QWidget> m_dragSource;
    bool m_unloadedWhileDragged = false;
    bool m_thumbnailOverArrow = false;
};

// Algorithms shared by the drops: the thumbnail kDragged, showing frame s, takes the place of
// frame t; the frames between, t included, shift one place towards s's former place. Every
// thumbnail is found by its tag; a number whose thumbnail is missing leaves its step undone.
void moveThumbnail(frmMain* w, int kDragged, int t)
{
    QWidget* dragged = thumbnailAt(w, kDragged);
    if (!dragged)
        return;
    const int s = thumbnailTag(dragged);
    if (s == t)
        return;
    MoveFrame(s, t);

    QPoint freeSlot = dragged->pos();
    if (QWidget* target = thumbnailAt(w, thumbnailIndexByTag(w, t)))
        dragged->move(target->pos());

    auto shift = [&](int k, int newTag) {
        const int index = thumbnailIndexByTag(w, k);
        QWidget* thumbnail = thumbnailAt(w, index);
        if (!thumbnail)
            return;
        const QPoint own = thumbnail->pos();
        thumbnail->move(freeSlot);
        setThumbnailTag(w, index, newTag);
        freeSlot = own;
    };
    if (s < t) {
        for (int k = s + 1; k <= t; ++k)
            shift(k, k - 1);
    } else {
        for (int k = s - 1; k >= t; --k)
            shift(k, k + 1);
    }
    setThumbnailTag(w, kDragged, t);
}

} // namespace

// ---- Start-up.

void installStrip(frmMain& window)
{
    frmMain* w = &window;
    auto* controller = StripController::of(w);
    if (!controller)
        controller = new StripController(w);

    QObject::connect(w->HScroll1, &QScrollBar::valueChanged, w, [w] { HScroll1_Change(w); });
    QObject::connect(w->HScroll1, &QScrollBar::sliderMoved, w, [w] { HScroll1_Change(w); });

    for (QWidget* target : {static_cast<QWidget*>(w->picFrameHolder), static_cast<QWidget*>(w->imgLeftScroll),
                            static_cast<QWidget*>(w->imgRightScroll)}) {
        target->setAcceptDrops(true);
        target->installEventFilter(controller);
    }
    for (int k = 1; k < w->ledframe.size(); ++k) {
        if (w->ledframe[k])
            controller->watchThumbnail(w->ledframe[k]);
    }
    setThumbnailCreatedHandler([](QWidget* thumbnail, int) {
        if (auto* c = StripController::of(windowOf(thumbnail)))
            c->watchThumbnail(thumbnail);
    });

    hooks().saveFirstTest = [] { return SaveFirstTest(); };
    installGuillotine(window);
}

// ---- The save-first test.

bool SaveFirstTest()
{
    frmMain* w = gMainForm();
    if (!w)
        return false;
    if (w->windowTitle().size() != kProductName.size())
        return true;
    G().gDialogResult = MsgBox(QStringLiteral("Please save this animation, so ") + kProductName +
                                   QStringLiteral(" can resolve relative references."),
                               Mb::OkOnly + Mb::Exclamation, QStringLiteral("File Not Saved"));
    return hooks().SaveProject && hooks().SaveProject(0);
}

// ---- Scrolling.

void HScroll1_Change(frmMain* window)
{
    if (!window)
        return;
    const double leftTwips = -(window->HScroll1->value() + 0.5) * kScrollUnit;
    window->picFrameHolder->move(qRound(leftTwips / kTwipsPerPixel), window->picFrameHolder->y());
}

void scrollStripByDrag(frmMain* window, int step)
{
    if (!window)
        return;
    QScrollBar* bar = window->HScroll1;
    bar->setValue(std::clamp(bar->value() + step, 0, std::max(bar->maximum(), 0)));
    HScroll1_Change(window);
    window->update();
}

// ---- Drag and drop.

void ledframe_MouseDown(frmMain* window, int k)
{
    if (thumbnailAt(window, k))
        P().gDragIndex = k;
}

int draggedThumbnail(frmMain* window, const QMimeData* data)
{
    int k = 0;
    if (!readThumbnailMimeData(data, k) || !thumbnailAt(window, k))
        return 0;
    return k;
}

bool stripAcceptsDrag(frmMain* window, const QMimeData* data)
{
    FileListDrag files;
    return draggedThumbnail(window, data) > 0 || readFileListMimeData(data, files);
}

void ledframe_DragDrop(frmMain* window, int k, const QMimeData* data)
{
    if (!thumbnailAt(window, k))
        return;
    ProjectState& p = P();

    if (const int source = draggedThumbnail(window, data)) {
        p.gProjectDirty = true;
        moveThumbnail(window, source, thumbnailTag(window->ledframe[k]));
        return;
    }

    FileListDrag files;
    if (!readFileListMimeData(data, files))
        return;
    p.gProjectDirty = true;
    if (!SaveFirstTest())
        return;
    // Each file goes before the target, which moves one place on with every insertion.
    for (const QString& name : files.selected) {
        const int before = p.gFrameCount;
        AddFrameFile(JoinPath(files.folder, name));
        if (p.gFrameCount != before + 1)
            continue;
        const int added = p.gThumbCount;
        QWidget* target = thumbnailAt(window, k);
        if (!thumbnailAt(window, added) || !target)
            continue;
        p.gDragIndex = added;
        moveThumbnail(window, added, thumbnailTag(target));
    }
    callHook(hooks().setFileManagerStatus, kReadyText);
}

void picFrameHolder_DragDrop(frmMain* window, const QMimeData* data)
{
    if (!window)
        return;
    ProjectState& p = P();

    if (const int source = draggedThumbnail(window, data)) {
        p.gProjectDirty = true;
        moveThumbnail(window, source, p.gFrameCount);
        return;
    }

    FileListDrag files;
    if (!readFileListMimeData(data, files))
        return;
    p.gProjectDirty = true;
    if (!SaveFirstTest())
        return;
    // The row with the focus, whatever else is selected.
    if (!files.current.isEmpty())
        AddFrameFile(JoinPath(files.folder, files.current));
    callHook(hooks().setFileManagerStatus, kReadyText);
}

void unloadThumbnail(frmMain* window, int k)
{
    if (auto* c = StripController::of(window)) {
        c->unload(k);
        return;
    }
    if (QWidget* thumbnail = thumbnailAt(window, k)) {
        window->ledframe[k] = nullptr;
        delete thumbnail;
    }
}
