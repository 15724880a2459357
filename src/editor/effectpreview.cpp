/*
 * Steps each effect's preview sequence in one run-wide EffectPreview and puts the resulting still
 * into imgEffect. The timer's tick asks the installed picture source for the still of the effect
 * selected in cmbeffect. A click starts or stops that timer.
 */
#include "effectpreview.h"

#include "foundation/frmartwork.h"
#include "mainwindow/frmmain.h"

#include <QTimer>

std::optional<PreviewPicture> EffectPreview::tick(int effect)
{
    const EffectInfo* info = effectInfo(effect);
    if (!info || info->previewPictures <= 0)
        return std::nullopt;
    // For example, previewPictures 3 gives last 2.
    const int last = info->previewPictures - 1;
    int& step = PreviewStep[size_t(effect)];
    const QString array = QString::fromLatin1(info->previewArray);
    // A step that has left its array (it never does by these rules) starts the sequence again.
    if (step < -1 || step > last)
        step = 0;

    switch (info->previewPattern) {
    // With 3 pictures this shows 0, 1, 2, then wraps to 0.
    case PreviewPattern::Forward: {
        const int shown = step < 0 ? 0 : step;
        step = shown + 1 > last ? 0 : shown + 1;
        return PreviewPicture{array, shown};
    }
    // With 3 pictures this shows 0, 1, 2, gives one tick with nothing, then starts again at 0.
    case PreviewPattern::ForwardHold:
        // After the last picture one tick shows nothing new: the box keeps what it shows.
        if (step == -1) {
            step = 0;
            return std::nullopt;
        }
        {
            const int shown = step;
            step = shown + 1 > last ? -1 : shown + 1;
            return PreviewPicture{array, shown};
        }
    // Only the effect's first tick jumps to last. Later ticks run as the plain backward case: 2,
    // 1, 0, 2 with 3 pictures.
    case PreviewPattern::BackwardFromEnd:
        if (!m_started[size_t(effect)]) {
            m_started[size_t(effect)] = true;
            step = last;
        }
        [[fallthrough]];
    // Starting from step 0 with 3 pictures, this shows 0, then 2, 1, 0.
    case PreviewPattern::BackwardFromZero: {
        const int shown = step < 0 ? last : step;
        step = shown - 1 < 0 ? last : shown - 1;
        return PreviewPicture{array, shown};
    }
    }
    return std::nullopt;
}

int EffectPreview::step(int effect) const
{
    // An effect outside the table reads 0 rather than indexing the array.
    return isValidEffect(effect) ? PreviewStep[size_t(effect)] : 0;
}

EffectPreview& effectPreview()
{
    static EffectPreview preview;
    return preview;
}

namespace {
PreviewPictureSource& pictureSource()
{
    static PreviewPictureSource source;
    return source;
}
} // namespace

void imgEffect_Click(frmMain& window)
{
    if (window.timeffect->isActive())
        window.timeffect->stop();
    else
        window.timeffect->start();
}

void timeffect_Timer(frmMain& window)
{
    // The step advances before the source is checked, so ticks without a source still move the
    // sequence.
    const std::optional<PreviewPicture> picture = effectPreview().tick(window.cmbeffect->currentIndex());
    if (!picture || !pictureSource())
        return;
    const QPixmap still = pictureSource()(picture->array, picture->index);
    // A null still leaves the previous picture in the box.
    if (!still.isNull())
        window.imgEffect->setPixmap(still);
}

void installEffectPreview(frmMain& window, PreviewPictureSource pictures)
{
    pictureSource() = std::move(pictures);
    frmMain* w = &window;
    // Both connections use imgEffect as their context, so they end when the box is destroyed.
    QObject::connect(window.imgEffect, &ImageControl::clicked, window.imgEffect, [w] { imgEffect_Click(*w); });
    QObject::connect(window.timeffect, &QTimer::timeout, window.imgEffect, [w] { timeffect_Timer(*w); });
    if (pictureSource()) {
        // The starting picture is not tied to any effect's step.
        const QPixmap first = pictureSource()(QStringLiteral("oScrollleft"), 0);
        if (!first.isNull())
            window.imgEffect->setPixmap(first);
    }
}

void installEffectPreview(frmMain& window)
{
    // Each still is looked up in frmArtwork's store at the time of the tick.
    installEffectPreview(window, [](const QString& array, int index) {
        return frmArtwork::instance().picture(array, index);
    });
}
