// The start-position grid: marks, the cell click, the redraw for an effect, and the propagation
// of an edit to the frame records.
#include "startgrid.h"

#include "foundation/globals.h"
#include "mainwindow/frmmain.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QVariant>
#include <algorithm>

namespace {

// Each cell's mark is stored on its button as an int property. startMark reads it back from there,
// not from the picture.
const char* const kMarkProperty = "startMark";

Button3D* cellButton(const frmMain* window, int cell)
{
    if (!window || !isValidStartCell(cell) || cell >= window->cmdStartPos.size())
        return nullptr;
    return window->cmdStartPos[cell];
}

QPixmap markPicture(StartMark mark)
{
    if (mark == StartMark::None || !hooks().storePicture)
        return {};
    return hooks().storePicture(mark == StartMark::Tick ? QStringLiteral("imgTick") : QStringLiteral("imgCross"));
}

} // namespace

StartMark startMark(const frmMain* window, int cell)
{
    const Button3D* b = cellButton(window, cell);
    // A button that never had a mark has no property, and toInt then gives 0, which is
    // StartMark::None.
    return b ? StartMark(b->property(kMarkProperty).toInt()) : StartMark::None;
}

void setStartMark(frmMain* window, int cell, StartMark mark)
{
    Button3D* b = cellButton(window, cell);
    if (!b)
        return;
    b->setProperty(kMarkProperty, int(mark));
    // None gives an empty pixmap, which clears both pictures. A missing storePicture hook also
    // gives empty pictures, but the property still records the mark.
    const QPixmap picture = markPicture(mark);
    b->setPictures(picture, picture);
}

int tickedCell(const frmMain* window)
{
    // Scans the cells in order and gives the first tick found.
    for (int cell = 0; cell < kStartCellCount; ++cell)
        if (startMark(window, cell) == StartMark::Tick)
            return cell;
    return -1;
}

// Example: gCurrentFrame 3, gFrameCount 5, chkRest ticked during a user edit: records 3 to 5 are
// written. With gCurrentFrame 0 and no switch, first is clamped to 1 and last stays 0, so nothing
// is written.
void storeByPropagation(const frmMain* window, const std::function<void(FrameInfo&)>& store)
{
    ProjectState& p = P();
    const bool everyFrame = window && window->chkGlobal->isChecked() && p.gUserEdit;
    const bool laterFrames = window && window->chkRest->isChecked() && p.gUserEdit;
    int first = p.gCurrentFrame, last = p.gCurrentFrame;
    if (everyFrame) {
        first = 1;
        last = p.gFrameCount;
    } else if (laterFrames) {
        last = p.gFrameCount;
    }
    first = std::max(first, 1);
    last = std::min<qsizetype>({last, p.gFrameCount, p.animation().Frames.size() - 1});
    for (int i = first; i <= last; ++i)
        store(p.frame(i));
}

void cmdStartPos_Click(frmMain* window, int index)
{
    if (!window || !window->bStartPosClick)
        return;
    if (P().gFrameCount == 0)
        return;
    if (!cellButton(window, index) || startMark(window, index) == StartMark::Cross)
        return;

    // The old tick is cleared before the new one is set, which keeps at most one tick. Clicking
    // the ticked cell clears and sets it again, and still stores.
    const int ticked = tickedCell(window);
    if (ticked >= 0)
        setStartMark(window, ticked, StartMark::None);
    setStartMark(window, index, StartMark::Tick);

    P().gProjectDirty = true;
    storeByPropagation(window, [index](FrameInfo& f) { f.StartPos = qint16(index); });
}

void Setup_StartPos(frmMain* window)
{
    if (!window)
        return;
    const bool startingUp = G().gStartingUp;

    // Every mark is cleared first, so crosses left from the previous effect do not remain.
    for (int cell = 0; cell < kStartCellCount; ++cell)
        setStartMark(window, cell, StartMark::None);

    int effect = window->cmbeffect->currentIndex();
    if (!isValidEffect(effect))
        effect = 0;
    for (int cell : forbiddenCells(effect))
        setStartMark(window, cell, StartMark::Cross);

    const int fallback = effectDefaultCell(effect);
    ProjectState& p = P();
    // The tick is set here as well as by the click, because the click may be refused
    // (bStartPosClick off, or no frames) and the default cell must still show its tick.
    if (!p.hasFrame(p.gCurrentFrame) || p.gCurrentFrame >= p.animation().Frames.size()) {
        // No frame to read: during start-up the grid keeps only its crosses.
        if (startingUp)
            return;
        setStartMark(window, fallback, StartMark::Tick);
        cmdStartPos_Click(window, fallback);
        return;
    }

    const int stored = p.frame(p.gCurrentFrame).StartPos;
    // Example: a stored cell the effect forbids is replaced by effectDefaultCell(effect), and that
    // cell is clicked. The click can then write it back to the records by the propagation rule.
    if (isCellForbidden(effect, stored)) {
        setStartMark(window, fallback, StartMark::Tick);
        cmdStartPos_Click(window, fallback);
    } else if (isValidStartCell(stored)) {
        setStartMark(window, stored, StartMark::Tick);
        cmdStartPos_Click(window, stored);
    }
    // A stored cell outside the grid has no button: no tick, and the frame keeps its value.
}

void Set_StartPos(frmMain* window, int index)
{
    cmdStartPos_Click(window, index);
}
