// The frame list: adding picture files as frames, the thumbnail strip, showing and moving frames.
#include "framelist.h"

#include "editor/startgrid.h"
#include "foundation/paths.h"
#include "mainwindow/frmmain.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QHash>
#include <QImageReader>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kMinHolderWidth = 6615;   // twips: the holder never gets narrower than the container
constexpr int kScrollUnit = 10;         // twips per unit of HScroll1

int twipsLeft(const QWidget* w) { return w->x() * kTwipsPerPixel; }
int twipsWidth(const QWidget* w) { return w->width() * kTwipsPerPixel; }
int pixels(int twips) { return twips / kTwipsPerPixel; }

std::function<void(QWidget*, int)>& createdHandler()
{
    static std::function<void(QWidget*, int)> handler;
    return handler;
}

// Where each tag lives, kept beside the strip so that a frame's thumbnail is found without a scan.
// An entry is only a hint: it is trusted after checking the thumbnail's tag, and a miss scans once
// and learns the whole strip again.
class ThumbnailTagIndex : public QObject {
public:
    using QObject::QObject;
    QHash<int, int> kByTag;
};

ThumbnailTagIndex* tagIndex(frmMain* window)
{
    QObject* holder = window->picFrameHolder;
    auto* index = dynamic_cast<ThumbnailTagIndex*>(holder->property("thumbnailTagIndex").value<QObject*>());
    if (!index) {
        index = new ThumbnailTagIndex(holder);
        holder->setProperty("thumbnailTagIndex", QVariant::fromValue<QObject*>(index));
    }
    return index;
}

// Loads a picture into an imaging view, fitted to the view and decoded only at the size it is shown
// at. Gives the file's own size in pixels, an empty size when it cannot be read.
template <class View>
QSize loadFitted(View* view, const QString& path)
{
    if constexpr (requires(View* v) {
                      v->LoadFile(QString());
                      v->FitToView(1.0, 1.0);
                      v->ReadFileInfo(QString());
                  }) {
        if constexpr (requires(View* v) { v->setDecodeAtViewSize(true); })
            view->setDecodeAtViewSize(true);
        const bool loaded = view->LoadFile(path);
        if (loaded)
            view->FitToView(view->ViewWidth(), view->ViewHeight());
        // An empty view tells why when the pointer rests on it.
        const QString why = view->LoadError();
        if (!view->ReadFileInfo(path)) {
            view->setToolTip(why);
            return {};
        }
        view->setToolTip(loaded ? QString() : why);
        return {view->FileWidth(), view->FileHeight()};
    } else {
        // A label standing in for the imaging view: the header gives the size, the picture is
        // decoded straight at its fitted size.
        view->clear();
        QImageReader reader(path);
        const QSize full = reader.size();
        if (!full.isValid() || full.isEmpty())
            return {};
        reader.setScaledSize(full.scaled(view->size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        const QImage picture = reader.read();
        if (!picture.isNull())
            view->setPixmap(QPixmap::fromImage(picture));
        return full;
    }
}

// The picture of the thumbnail being made while the strip is rebuilt, decoded ahead.
const DecodedPicture* g_prepared = nullptr;

// loadFitted with a picture decoded ahead at the thumbnail's size.
QSize showPrepared(ImagingView* view, const DecodedPicture& decoded)
{
    view->setDecodeAtViewSize(true);
    const bool loaded = view->LoadDecoded(decoded);
    if (loaded)
        view->FitToView(view->ViewWidth(), view->ViewHeight());
    view->setToolTip(loaded ? QString() : decoded.error);
    if (!decoded.headerRead)
        return {};
    return {view->FileWidth(), view->FileHeight()};
}

// A new thumbnail takes the look of the template.
template <class View>
void copyTemplateLook(const View* from, View* to)
{
    if constexpr (requires(View* v) { v->setAlignment(v->alignment()); })
        to->setAlignment(from->alignment());
    if constexpr (requires(View* v) { v->setBackColor(v->BackColor()); })
        to->setBackColor(from->BackColor());
}

// Halves go to the even neighbour.
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

// The number fits the 16-bit fields of the animation record.
bool fitsInt16(int value)
{
    return value <= std::numeric_limits<qint16>::max();
}

} // namespace

// ---- Thumbnails by tag.

int thumbnailTag(const QWidget* thumbnail)
{
    if (!thumbnail)
        return 0;
    bool ok = false;
    const int tag = thumbnail->property("Tag").toString().toInt(&ok);
    return ok && tag > 0 ? tag : 0;
}

void setThumbnailTag(frmMain* window, int k, int frame)
{
    if (!window || k < 1 || k >= window->ledframe.size() || !window->ledframe[k])
        return;
    window->ledframe[k]->setProperty("Tag", QString::number(frame));
    tagIndex(window)->kByTag.insert(frame, k);
}

int thumbnailIndexByTag(frmMain* window, int frame)
{
    if (!window || frame < 1)
        return -1;
    const int last = std::min<qsizetype>(P().gThumbCount, window->ledframe.size() - 1);
    QHash<int, int>& known = tagIndex(window)->kByTag;
    const auto hit = known.constFind(frame);
    if (hit != known.constEnd()) {
        const int k = *hit;
        if (k >= 1 && k <= last && thumbnailTag(window->ledframe[k]) == frame)
            return k;
    }
    // The hint was missing or stale: scan once, keeping the first thumbnail of each tag.
    known.clear();
    int found = -1;
    for (int k = 1; k <= last; ++k) {
        const int tag = thumbnailTag(window->ledframe[k]);
        if (tag == 0)
            continue;
        if (!known.contains(tag))
            known.insert(tag, k);
        if (tag == frame && found < 0)
            found = k;
    }
    return found;
}

void setThumbnailCreatedHandler(std::function<void(QWidget*, int)> handler)
{
    createdHandler() = std::move(handler);
}

void installFrameList(frmMain& window)
{
    Hooks& h = hooks();
    h.ShowFrame = [](int frame) { ShowFrame(frame); };
    h.Set_StartPos = [](int index) { Set_StartPos(gMainForm(), index); };
    h.Setup_StartPos = [] { Setup_StartPos(gMainForm()); };
    h.AddFrameFile = [](const QString& path) { AddFrameFile(path); };
    h.RebuildFrameStrip = [] { RebuildFrameStrip(); };

    frmMain* w = &window;
    for (int i = 0; i < window.cmdStartPos.size(); ++i) {
        if (Button3D* b = window.cmdStartPos[i])
            QObject::connect(b, &QPushButton::clicked, w, [w, i] { cmdStartPos_Click(w, i); });
    }
}

// ---- The frame list.

void AddFrameFile(const QString& path)
{
    // A line break in the path would break the project file's lines.
    if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return;
    if (!FileExists(path))
        return;

    callHook(hooks().setFileManagerStatus, QStringLiteral("Adding File ") + path);

    AnimationInfo& animation = P().animation();
    const int n = int(std::max<qsizetype>(animation.Frames.size(), 1));   // upper bound + 1

    if (!IsFrameFileType(path))
        return;

    frmMain* window = gMainForm();
    if (window)
        window->cmbFrameURL->setEnabled(true);

    FrameInfo record;
    record.ImageFile = path;
    record.Url.clear();
    record.StartPos = kNewFrameStartCell;
    animation.Frames.resize(n + 1);
    animation.Frames[n] = record;

    P().gDragIndex = -1;
    AddFrameThumbnail(n);

    if (window)
        window->tabMain_Click(window->tabMain->currentIndex());
}

bool IsFrameFileType(const QString& path)
{
    // The type is the file name's last extension; folder names never decide it.
    const QString type = GetExtension(path).toLower();
    return type == QLatin1String("gif") || type == QLatin1String("jpg");
}

void AddFrameThumbnail(int frame)
{
    ProjectState& p = P();
    p.gFrameCount += 1;
    p.gThumbCount += 1;
    const int c = p.gThumbCount;

    frmMain* window = gMainForm();
    ImagingView* templ = window && !window->ledframe.isEmpty() ? window->ledframe[0] : nullptr;

    ImagingView* thumb = nullptr;
    if (templ) {
        thumb = new ImagingView(window->picFrameHolder);
        thumb->setObjectName(QStringLiteral("ledframe_%1").arg(c));
        thumb->hide();
        thumb->setGeometry(templ->geometry());
        copyTemplateLook(templ, thumb);
        if (window->ledframe.size() <= c)
            window->ledframe.resize(c + 1);
        window->ledframe[c] = thumb;
        if (createdHandler())
            createdHandler()(thumb, c);
    }

    // The picture, and the largest size so far.
    const QVector<FrameInfo>& frames = p.animation().Frames;
    if (thumb && frame >= 1 && frame < frames.size()) {
        const QSize size = g_prepared ? showPrepared(thumb, *g_prepared) : loadFitted(thumb, frames[frame].ImageFile);
        const int width = std::max(size.width(), 0), height = std::max(size.height(), 0);
        if (width > p.gMaxFrameWidth && fitsInt16(width)) {
            p.gMaxFrameWidth = width;
            p.animation().MaxWidth = qint16(width);
        }
        if (height > p.gMaxFrameHeight && fitsInt16(height)) {
            p.gMaxFrameHeight = height;
            p.animation().MaxHeight = qint16(height);
        }
    }

    if (thumb) {
        // The reference: the template for the first frame, else the thumbnail of the frame before.
        QWidget* reference = nullptr;
        if (p.gFrameCount == 1) {
            reference = templ;
        } else {
            const int k = thumbnailIndexByTag(window, p.gFrameCount - 1);
            if (k > 0)
                reference = window->ledframe[k];
        }
        const int right = reference ? twipsLeft(reference) + 2 * twipsWidth(reference) : 0;

        int holderWidth = std::max(right, kMinHolderWidth);
        const int containerWidth = twipsWidth(window->picContainer);
        int scrollMax = 0;
        if (right > containerWidth) {
            holderWidth += twipsWidth(reference);   // an empty slot after the last thumbnail
            scrollMax = roundHalfEven(double(holderWidth - containerWidth) / kScrollUnit);
        }
        window->picFrameHolder->resize(pixels(holderWidth), window->picFrameHolder->height());
        window->HScroll1->setMaximum(scrollMax);

        if (reference)
            thumb->move(pixels(right - twipsWidth(reference)), 0);
        else
            thumb->move(thumb->x(), 0);
        setThumbnailTag(window, c, p.gFrameCount);
        thumb->show();
    }

    p.gProjectDirty = true;
}

void RebuildFrameStrip()
{
    P().gFrameCount = 0;
    const int upper = int(P().animation().Frames.size()) - 1;
    if (upper <= 0)
        return;
    // The thumbnails' pictures are decoded on all cores, off the window's thread, and placed one
    // by one in order as they come: the window goes on painting and the strip fills in.
    frmMain* window = gMainForm();
    if (!window || window->ledframe.isEmpty() || !window->ledframe[0]) {
        for (int i = 1; i <= upper; ++i)
            AddFrameThumbnail(i);
        return;
    }
    QStringList paths;
    for (int i = 1; i <= upper; ++i)
        paths << P().animation().Frames[i].ImageFile;
    DecodePictureFiles(paths, QSizeF(window->ledframe[0]->size()), DecodeBudgetBytes,
                       [](qsizetype index, const DecodedPicture& picture) {
                           g_prepared = &picture;
                           AddFrameThumbnail(int(index) + 1);
                           g_prepared = nullptr;
                       });
}

void ShowFrame(int frame)
{
    frmMain* window = gMainForm();
    if (!window)
        return;
    ProjectState& p = P();
    if (p.gFrameCount == 0) {
        window->txtFrame->clear();
        window->cmbFrameURL->setEditText(QString());
        return;
    }
    if (!p.hasFrame(frame))
        return;

    // The controls' own handlers run while they are filled and may write the records, so every
    // field is read at the moment it is shown.
    auto record = [&]() -> const FrameInfo& { return p.frame(frame); };

    loadFitted(window->ledAssociations, record().ImageFile);
    window->txtFrame->setText(record().ImageFile);
    window->cmbFrameURL->setEditText(record().Url);

    const int target = record().Target;
    window->cmbTarget->setCurrentIndex(target >= 0 && target < window->cmbTarget->count() ? target : -1);

    // The effect list's handler redraws the grid; its clicks are refused meanwhile.
    const int effect = record().Effect;
    window->bStartPosClick = false;
    window->cmbeffect->setCurrentIndex(isValidEffect(effect) && effect < window->cmbeffect->count() ? effect : -1);
    window->bStartPosClick = true;

    window->txtSpeed->setText(record().Speed);
    window->txtDelay->setText(record().Delay);
    window->txtRotate->setText(record().RotateCount);
    window->txtCurrentImage->setText(QString::number(p.gCurrentFrame));

    Set_StartPos(window, record().StartPos);
}

void MoveFrame(int from, int to)
{
    ProjectState& p = P();
    if (!p.hasFrame(from) || !p.hasFrame(to))
        return;

    // The eight stored fields move; StartX and StartY stay with the places.
    auto copyStored = [](FrameInfo& into, const FrameInfo& source) {
        into.ImageFile = source.ImageFile;
        into.Url = source.Url;
        into.Target = source.Target;
        into.Effect = source.Effect;
        into.Speed = source.Speed;
        into.Delay = source.Delay;
        into.RotateCount = source.RotateCount;
        into.StartPos = source.StartPos;
    };

    const FrameInfo moving = p.frame(from);
    if (from < to) {
        for (int i = from; i < to; ++i)
            copyStored(p.frame(i), p.frame(i + 1));
    } else if (from > to) {
        for (int i = from; i > to; --i)
            copyStored(p.frame(i), p.frame(i - 1));
    }
    copyStored(p.frame(to), moving);

    p.gUserEdit = true;
}
