// The reset of the main window for a new project.
#include "clearfields.h"

#include "effectstab.h"
#include "foundation/rememberedlist.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QPointer>

namespace {

// One step of the reset: a step that fails is skipped and the reset goes on with the next.
template <typename Step>
void step(Step&& run)
{
    try {
        run();
    } catch (...) {
    }
}

const QStringList& yesNo()
{
    static const QStringList entries{QStringLiteral("Yes"), QStringLiteral("No")};
    return entries;
}

const QStringList& targets()
{
    static const QStringList entries{QStringLiteral("_Self"), QStringLiteral("_Blank"), QStringLiteral("_Top"),
                                     QStringLiteral("_Parent")};
    return entries;
}

} // namespace

void ClearFields(frmMain* w)
{
    if (!w)
        return;
    ProjectState& p = P();

    // The preview folder: emptied (or made) and given fresh class files.
    step([] { callHook(hooks().PrepareTempFolder); });

    // The thumbnails. Holes left by deleted frames are passed over; the template stays.
    step([&] {
        if (p.gFrameCount <= 0)
            return;
        const qsizetype last = std::min<qsizetype>(p.gThumbCount, w->ledframe.size() - 1);
        for (qsizetype k = 1; k <= last; ++k) {
            delete w->ledframe[k];
            w->ledframe[k] = nullptr;
        }
    });

    // The animation and its counters; untitled.
    step([&] {
        p.gFrameCount = 0;
        AnimationInfo empty;
        empty.Frames.clear();   // no record at all: the next added frame is frame 1
        p.gAnimations = QVector<AnimationInfo>{empty};
        w->setProjectPath(QString());
        p.gCurrentAnimation = 0;
        p.gThumbCount = 0;
        p.gCurrentFrame = 1;
        p.gMaxFrameWidth = 0;
        p.gMaxFrameHeight = 0;
        // The next thumbnail takes index 1: drop the emptied slots behind the template.
        while (w->ledframe.size() > 1 && !w->ledframe.last())
            w->ledframe.removeLast();
    });

    // The start grid refuses clicks while the lists below are filled.
    step([&] { w->bStartPosClick = false; });

    // The lists emptied.
    step([&] {
        w->cmbCenter->clear();
        w->cmbTiled->clear();
        w->cmbFrameURL->clear();
        w->imgURL->setEnabled(false);
        w->cmbTarget->clear();
        w->cmbeffect->clear();
    });

    // The text boxes emptied.
    step([&] {
        w->txtSpeed->clear();
        w->txtRotate->clear();
        w->txtDelay->clear();
        w->txtWidth->clear();
        w->txtHeight->clear();
        w->txtRepeat->clear();
        w->txtBackImage->clear();
        w->lblEndImage->clear();
    });

    // White background colour.
    step([&] {
        QPalette palette = w->piccolour->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 255));
        w->piccolour->setPalette(palette);
        w->txtColour->clear();
    });

    // No picture in the Effects tab.
    step([&] { clearImagingView(w->ledAssociations); });

    // The remembered link addresses, in key order without gaps; none of them selected.
    step([&] {
        RememberedList& urls = rememberedUrls();
        urls.load();
        w->cmbFrameURL->addItems(urls.entries());
        w->cmbFrameURL->setCurrentIndex(-1);
    });

    // The fixed lists.
    step([&] { w->cmbCenter->addItems(yesNo()); });
    step([&] { w->cmbTiled->addItems(yesNo()); });
    step([&] { w->cmbeffect->addItems(effectCaptions()); });
    step([&] { w->cmbTarget->addItems(targets()); });

    // Their defaults.
    step([&] { w->cmbCenter->setCurrentIndex(0); });
    step([&] { w->cmbTiled->setCurrentIndex(1); });
    step([&] { w->cmbeffect->setCurrentIndex(0); });
    step([&] { w->cmbTarget->setCurrentIndex(0); });

    // The selections above may have run the grid's handlers: clicks stay refused.
    step([&] {
        w->bStartPosClick = false;
        p.gUserEdit = true;
    });

    // The grid for effect 0; its click on the default cell is refused.
    step([&] { w->Setup_StartPos(); });
}

void installClearFields(frmMain* window)
{
    if (window) {
        const QPointer<frmMain> target(window);
        hooks().ClearFields = [target] { ClearFields(target.data()); };
    } else {
        hooks().ClearFields = [] { ClearFields(gMainForm()); };
    }
}
