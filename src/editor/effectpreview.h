#pragma once
// The effect preview of the Effects tab: a click on imgEffect starts and stops the timer timeffect;
// every tick shows the next still of the effect selected in cmbeffect. Each effect keeps its own
// place in its sequence for as long as the program runs: stopping the preview, choosing another
// effect, New and Open leave it where it was.
#include "project/effecttable.h"

#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class frmMain;

// A picture of the picture store: element `index` of the array `array`.
struct PreviewPicture {
    QString array;
    int index = 0;
    bool operator==(const PreviewPicture&) const = default;
};

// The steps of every effect's sequence.
class EffectPreview {
public:
    // One tick of the effect: advances its step and returns the picture to show, or nothing when
    // the box keeps its picture (the hold of a forward-with-hold sequence, an effect outside the
    // table).
    std::optional<PreviewPicture> tick(int effect);

    // The step of an effect: the index of its next picture (-1 for a hold that is due).
    int step(int effect) const;

private:
    std::array<int, kEffectCount> PreviewStep{};
    // Whether a backward-from-the-end sequence has had its first tick.
    std::array<bool, kEffectCount> m_started{};
};

// The steps of the run: they start at 0 with the program and nothing resets them.
EffectPreview& effectPreview();

// The click on the preview box: the timer on when it is off, off when it is on.
void imgEffect_Click(frmMain& window);
// One tick of the timer: the next picture of the selected effect into the box.
void timeffect_Timer(frmMain& window);

// Where the stills come from: element `index` of the picture store's array `array`.
using PreviewPictureSource = std::function<QPixmap(const QString& array, int index)>;

// Attaches the preview to the main window: the box's click, the timer's tick and the box's first
// picture (the first still of "Scroll Left & Overlap"), with the stills of the given source.
void installEffectPreview(frmMain& window, PreviewPictureSource pictures);
// The same with the stills of the picture store frmArtwork.
void installEffectPreview(frmMain& window);
