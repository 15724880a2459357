#pragma once
// The start-position grid of the Effects tab: the 21 buttons cmdStartPos_0 .. cmdStartPos_20 with
// their marks (nothing, the tick of the frame's start cell, or the cross of a cell the effect does
// not allow), the click that makes a cell the frame's start position, the redraw for the chosen
// effect, and the rule by which an edit in the Effects tab reaches the frame records.
//
// Both pictures of a cell button (Picture and AltPicture) always carry the same mark; the tick and
// the cross are the picture store's "imgTick" and "imgCross". At most one cell is ticked.
#include <functional>

class frmMain;
struct FrameInfo;

enum class StartMark { None, Tick, Cross };

// Mark of a cell; None for a cell outside 0..20 or with no window.
StartMark startMark(const frmMain* window, int cell);
// Puts a mark into both pictures of a cell; a cell outside 0..20 is left alone.
void setStartMark(frmMain* window, int cell, StartMark mark);
// The ticked cell, -1 when none.
int tickedCell(const frmMain* window);

// Writes one edit of the shown frame into the frame records: into every frame while chkGlobal is
// ticked and gUserEdit is true; else into the shown and every later frame while chkRest is ticked
// and gUserEdit is true; else into the shown frame alone. Only records 1..gFrameCount are touched.
void storeByPropagation(const frmMain* window, const std::function<void(FrameInfo&)>& store);

// The click on cell `index`, by the user or the program: refused while bStartPosClick is off,
// while there are no frames, for a crossed cell and for a cell outside 0..20. Otherwise the tick
// moves to the cell, the project is marked modified and the cell is stored as StartPos by the
// propagation rule (also when the cell was ticked already).
void cmdStartPos_Click(frmMain* window, int index);

// Redraws the grid for the effect selected in cmbeffect (0 when none) and the start cell of frame
// gCurrentFrame, and ends with a click on the cell that gets the tick. A stored cell the effect
// forbids gives way to the effect's default cell; a stored cell outside 0..20 gets no tick and
// no click; with no frames the default cell gets the tick (and its click is refused). While the
// program is starting up the grid only shows the crosses.
void Setup_StartPos(frmMain* window);

// A click on cell `index` made by the program.
void Set_StartPos(frmMain* window, int index);
