// The guillotine: deleting a frame by dropping its thumbnail on the beaker, with its animation.
#include "guillotine.h"

#include "editor/framelist.h"
#include "editor/strip.h"
#include "foundation/frmartwork.h"
#include "mainwindow/frmmain.h"
#include "project/model.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

constexpr int kTrashPictures = 6;
// Seven ticks for six pictures: tick 0 shows picture 0, ticks 1 to 5 each show the next picture
// and hide the one before, and tick 6 only hides picture 5 before the timer stops.
constexpr int kTrashTicks = 7;   // six pictures, then one tick that hides the last

// Drops on imgTrashBack, and the animation's step counter.
class GuillotineController : public QObject {
public:
    // The window is the parent, so the controller lives as long as the window does. The object
    // name is what of() searches for.
    explicit GuillotineController(frmMain* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("guillotineController"));
        window->addControlWatcher(this);
    }

    // Finds the controller by name among the window's direct children. This lets installGuillotine
    // reuse an existing controller instead of creating a second one.
    static GuillotineController* of(frmMain* window)
    {
        if (!window)
            return nullptr;
        return dynamic_cast<GuillotineController*>(
            window->findChild<QObject*>(QStringLiteral("guillotineController"), Qt::FindDirectChildrenOnly));
    }

    // Between ticks this runs from 0 to 6. Timer2_Timer sets it back to 0 when it stops the timer,
    // so the next deletion starts the animation from picture 0.
    int TrashStep = 0;   // the next picture to show

protected:
    // Events for other watched objects go to the base filter. For imgTrashBack, drag and drop
    // events are consumed here, and every other event type returns false so the label handles it
    // normally.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window->imgTrashBack)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (draggedThumbnail(m_window, e->mimeData()) > 0)
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            // The drop checks the dragged data again, so a drop that no longer names a thumbnail
            // is refused.
            if (draggedThumbnail(m_window, e->mimeData()) == 0) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            imgTrashBack_DragDrop(m_window, e->mimeData());
            return true;
        }
        default:
            return false;
        }
    }

private:
    frmMain* m_window;
};

} // namespace

void installGuillotine(frmMain& window)
{
    frmMain* w = &window;
    auto* controller = GuillotineController::of(w);
    if (!controller)
        controller = new GuillotineController(w);

    // A picture is set only when the artwork store has it; a null pixmap leaves the control's
    // current picture. The loop stops at six or at the size of imgTrash, whichever is smaller.
    const frmArtwork& store = frmArtwork::instance();
    const QPixmap back = store.picture(QStringLiteral("imgTrashBack"));
    if (!back.isNull())
        w->imgTrashBack->setPixmap(back);
    for (int i = 0; i < kTrashPictures && i < w->imgTrash.size(); ++i) {
        const QPixmap picture = store.picture(QStringLiteral("imgTrash"), i);
        if (w->imgTrash[i] && !picture.isNull())
            w->imgTrash[i]->setPixmap(picture);
    }

    w->imgTrashBack->setAcceptDrops(true);
    w->imgTrashBack->installEventFilter(controller);
    QObject::connect(w->Timer2, &QTimer::timeout, w, [w] { Timer2_Timer(w); });
}

// k is the thumbnail's index in ledframe, and gDeletePos is taken from its tag, which is the frame
// number. RemoveFrameRecord runs before gFrameCount is lowered because it expects the count from
// before the deletion.
void imgTrashBack_DragDrop(frmMain* window, const QMimeData* data)
{
    const int k = draggedThumbnail(window, data);
    if (k == 0)
        return;
    ProjectState& p = P();
    p.gProjectDirty = true;
    p.gDeletePos = thumbnailTag(window->ledframe[k]);
    RemoveFrameRecord();

    // Enabling a running animation lets it go on from where it is.
    if (!window->Timer2->isActive())
        window->Timer2->start();

    // Example with four frames, deleting frame 2: thumbnail 3 moves to thumbnail 2's place and is
    // tagged 2, then thumbnail 4 moves to thumbnail 3's old place and is tagged 3. Deleting the
    // last frame moves nothing. If the dropped thumbnail is not found, the first thumbnail moved
    // goes to (0, 0).
    if (p.gDeletePos != p.gFrameCount) {
        // The later thumbnails close the gap, each one slot to the left.
        QPoint freeSlot;
        const int dropped = thumbnailIndexByTag(window, p.gDeletePos);
        if (dropped > 0)
            freeSlot = window->ledframe[dropped]->pos();
        for (int n = p.gDeletePos + 1; n <= p.gFrameCount; ++n) {
            const int index = thumbnailIndexByTag(window, n);
            if (index < 1)
                continue;
            QWidget* thumbnail = window->ledframe[index];
            const QPoint own = thumbnail->pos();
            thumbnail->move(freeSlot);
            setThumbnailTag(window, index, n - 1);
            freeSlot = own;
        }
    }
    // The dropped thumbnail is unloaded only after the loop, so its position could still be read
    // as the first free slot.
    unloadThumbnail(window, k);
    p.gFrameCount -= 1;
}

// The eight stored fields move one place to the front, and StartX and StartY stay with their
// places. Example: records 0 to 4, deleting 2: record 2 takes record 3 and record 3 takes record
// 4, then the resize to gFrameCount (4) leaves records 0 to 3. An out-of-range gDeletePos changes
// nothing.
void RemoveFrameRecord()
{
    ProjectState& p = P();
    QVector<FrameInfo>& frames = p.animation().Frames;
    const int upper = int(frames.size()) - 1;
    if (p.gDeletePos < 1 || p.gDeletePos > upper)
        return;
    for (int a = p.gDeletePos; a < upper; ++a) {
        FrameInfo& into = frames[a];
        const FrameInfo& from = frames[a + 1];
        into.ImageFile = from.ImageFile;
        into.Url = from.Url;
        into.Target = from.Target;
        into.Effect = from.Effect;
        into.Speed = from.Speed;
        into.Delay = from.Delay;
        into.RotateCount = from.RotateCount;
        into.StartPos = from.StartPos;
    }
    // Keeps element 0, which is no frame, even when the last frame goes.
    frames.resize(std::max(p.gFrameCount, 1));
}

// Each tick shows imgTrash[step] and hides imgTrash[step - 1]. Every index is checked against both
// the picture count and the array, so a missing picture is skipped.
void Timer2_Timer(frmMain* window)
{
    auto* state = GuillotineController::of(window);
    if (!state)
        return;
    int& step = state->TrashStep;
    if (step >= 0 && step < kTrashPictures && step < window->imgTrash.size() && window->imgTrash[step])
        window->imgTrash[step]->show();
    if (step > 0 && step - 1 < kTrashPictures && step - 1 < window->imgTrash.size() && window->imgTrash[step - 1])
        window->imgTrash[step - 1]->hide();
    step += 1;
    if (step >= kTrashTicks) {
        window->Timer2->stop();
        step = 0;
    }
}
