#pragma once
// The effect table and the start-position grid: the one place that says, for each effect index,
// its caption in the effect list, the keyword of the applet element, its preview pictures, its
// default start cell and the start cells it allows. Every index is range-checked: an index outside
// the table gives no caption, no keyword, no cell.
#include <QList>
#include <QString>
#include <QStringList>

constexpr int kEffectCount = 21;        // effect indexes 0..20
constexpr int kStartCellCount = 21;     // start cells 0..20 (cmdStartPos_0 .. cmdStartPos_20)
constexpr int kNewFrameEffect = 0;
constexpr int kNewFrameStartCell = 19;
constexpr int kRotateShrinkEffect = 9;  // "rotatehorzsmall"
constexpr int kRotateGrowEffect = 10;   // "rotatehorzgrow"

// How the effect preview walks through its picture array, one picture per tick.
enum class PreviewPattern {
    Forward,          // 0, 1, ... last, 0, ...
    ForwardHold,      // 0, 1, 2, 3, then 3 held one more tick
    BackwardFromEnd,  // last, ... 0, last, ... (the first tick starts at the last picture)
    BackwardFromZero, // 0, 4, 3, 2, 1, 0, 4, ...
};

struct EffectInfo {
    const char* caption;        // entry of cmbeffect
    const char* keyword;        // the effect's word in the frame's parameter line
    bool repeat;                // repeat box enabled; the element carries a rotate line
    const char* previewArray;   // picture array of the picture store
    int previewPictures;        // pictures in that array, numbered 0..previewPictures-1
    int previewSteps;           // ticks in one preview cycle
    PreviewPattern previewPattern;
    int defaultCell;            // always one of the allowed cells
    quint32 allowedCells;       // bit c set: start cell c is allowed
};

// The table row of an effect; nullptr outside 0..20.
const EffectInfo* effectInfo(int effect);
bool isValidEffect(int effect);
QString effectCaption(int effect);   // empty outside the table
QString effectKeyword(int effect);   // empty outside the table
bool effectHasRepeat(int effect);    // false outside the table
int effectDefaultCell(int effect);   // -1 outside the table
QStringList effectCaptions();        // the 21 captions in index order, as the effect list holds them

// The start-position grid: a 5 by 5 grid without its corners, cells numbered column by column
// from the left and, within a column, from the top.
//
//          col 0  col 1  col 2  col 3  col 4
//   row 0           3      8     13
//   row 1    0      4      9     14     18
//   row 2    1      5     10     15     19
//   row 3    2      6     11     16     20
//   row 4           7     12     17
//
// The inner nine (4-6, 9-11, 14-16) lie on the applet's square; the other twelve outside it.
bool isValidStartCell(int cell);
int cellColumn(int cell);            // 0..4, -1 outside the grid
int cellRow(int cell);               // 0..4, -1 outside the grid
bool isInnerCell(int cell);
bool isCellAllowed(int effect, int cell);   // false for an invalid effect or cell
bool isCellForbidden(int effect, int cell); // a valid cell the effect does not allow (crossed)
QList<int> forbiddenCells(int effect);      // ascending; empty for an invalid effect
QList<int> allowedCells(int effect);        // ascending; empty for an invalid effect
