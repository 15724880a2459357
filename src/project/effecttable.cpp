/*
 * Looks up effects and start cells in two fixed tables built at compile time: kEffects holds one
 * EffectInfo per effect index, and kCellPlace holds the column and row of each cell. Every effect
 * accessor goes through effectInfo, which range-checks the index, so an index outside 0..20 yields
 * an empty string, false, -1 or an empty list. Each effect keeps its allowed start cells as a
 * 21-bit mask. The cell predicates test one bit of it, and the list functions walk cells 0 to 20
 * in order, so their results ascend.
 */
#include "effecttable.h"

#include <array>

namespace {

// Sets bit c of the mask for each listed cell, so cells({0, 1, 2}) gives 7. Every cell must be
// below 32 for the shift to be defined, which the grid's cells 0..20 satisfy.
constexpr quint32 cells(std::initializer_list<int> list)
{
    quint32 mask = 0;
    for (int c : list)
        mask |= 1u << c;
    return mask;
}

constexpr quint32 kInner = cells({4, 5, 6, 9, 10, 11, 14, 15, 16});
constexpr quint32 kLeftColumn = cells({0, 1, 2});
// These are the outer columns and rows of the grid, which the scroll rows add to kInner. For
// example, Scroll Left allows kRightColumn, which holds its default cell 19.
constexpr quint32 kRightColumn = cells({18, 19, 20});
constexpr quint32 kTopRow = cells({3, 8, 13});
constexpr quint32 kBottomRow = cells({7, 12, 17});

using P = PreviewPattern;

// Scroll effects allow the inner nine and the outer column or row opposite to their direction.
constexpr std::array<EffectInfo, kEffectCount> kEffects{{
    {"Scroll Left", "scrollleft", false, "imghscroll", 11, 11, P::Forward, 19, kInner | kRightColumn},
    {"Scroll Left & Overlap", "oscrollleft", false, "oScrollleft", 6, 6, P::Forward, 19, kInner | kRightColumn},
    {"Scroll Right", "scrollright", false, "imghscroll", 11, 11, P::BackwardFromEnd, 1, kInner | kLeftColumn},
    {"Scroll Right & Overlap", "oscrollright", false, "imgOscrollRight", 6, 6, P::Forward, 1, kInner | kLeftColumn},
    {"Scroll Up", "scrollup", false, "imgVScroll", 8, 8, P::Forward, 12, kInner | kBottomRow},
    {"Scroll Up & Overlap", "oscrollup", false, "imgOScrollUp", 4, 5, P::ForwardHold, 12, kInner | kBottomRow},
    {"Scroll Down", "scrolldown", false, "imgVScroll", 8, 8, P::BackwardFromEnd, 8, kInner | kTopRow},
    {"Scroll Down & Overlap", "oscrolldown", false, "imgOScrollDown", 4, 5, P::ForwardHold, 8, kInner | kTopRow},
    {"Appear", "appear", false, "imgappear", 2, 2, P::Forward, 10, kInner},
    {"Rotate Horizontally & Shrink", "rotatehorzsmall", true, "imgrotate", 5, 5, P::Forward, 10, kInner},
    {"Rotate Horizontally & Grow", "rotatehorzgrow", true, "imgrotate", 5, 5, P::BackwardFromZero, 10, kInner},
    {"Shrink Up", "growup", false, "imgGrow", 5, 5, P::Forward, 10, kInner},
    {"Shrink Down", "shrinkdown", false, "imgShrink", 5, 5, P::Forward, 10, kInner},
    {"Reveal Left", "revealleft", false, "imgRevealLeft", 5, 5, P::Forward, 10, kInner},
    {"Reveal Right", "revealright", false, "imgRevealRight", 5, 5, P::Forward, 10, kInner},
    {"Reveal Up", "revealup", false, "imgRevealUp", 5, 5, P::Forward, 10, kInner},
    {"Reveal Down", "revealdown", false, "imgRevealDown", 5, 5, P::Forward, 10, kInner},
    {"Wipe Left", "wipeleft", false, "imgWipeLeft", 5, 5, P::Forward, 10, kInner},
    {"Wipe Right", "wiperight", false, "imgWipeRight", 5, 5, P::Forward, 10, kInner},
    {"Wipe Up", "wipeup", false, "imgWipeUp", 5, 5, P::Forward, 10, kInner},
    {"Wipe Down", "wipedown", false, "imgWipeDown", 5, 5, P::Forward, 10, kInner},
}};

// Column and row of each cell, in cell order.
constexpr std::array<std::pair<int, int>, kStartCellCount> kCellPlace{{
    {0, 1}, {0, 2}, {0, 3},
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
    {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4},
    {4, 1}, {4, 2}, {4, 3},
}};

} // namespace

const EffectInfo* effectInfo(int effect)
{
    // The range check comes first so kEffects is never indexed out of bounds, and each accessor
    // below relies on the nullptr it returns.
    return isValidEffect(effect) ? &kEffects[size_t(effect)] : nullptr;
}
bool isValidEffect(int effect) { return effect >= 0 && effect < kEffectCount; }
QString effectCaption(int effect)
{
    const EffectInfo* e = effectInfo(effect);
    return e ? QString::fromLatin1(e->caption) : QString();
}
QString effectKeyword(int effect)
{
    const EffectInfo* e = effectInfo(effect);
    return e ? QString::fromLatin1(e->keyword) : QString();
}
bool effectHasRepeat(int effect)
{
    const EffectInfo* e = effectInfo(effect);
    return e && e->repeat;
}
int effectDefaultCell(int effect)
{
    const EffectInfo* e = effectInfo(effect);
    return e ? e->defaultCell : -1;
}
QStringList effectCaptions()
{
    QStringList list;
    // The list follows table order, so entry i of the list is the caption of effect i.
    for (const EffectInfo& e : kEffects)
        list << QString::fromLatin1(e.caption);
    return list;
}

bool isValidStartCell(int cell) { return cell >= 0 && cell < kStartCellCount; }
int cellColumn(int cell) { return isValidStartCell(cell) ? kCellPlace[size_t(cell)].first : -1; }
int cellRow(int cell) { return isValidStartCell(cell) ? kCellPlace[size_t(cell)].second : -1; }
// Tests bit cell of kInner, so cell 10 gives 1 and cell 3 gives 0. The validity check runs first
// and keeps the shift count within range.
bool isInnerCell(int cell) { return isValidStartCell(cell) && (kInner >> cell) & 1u; }
bool isCellAllowed(int effect, int cell)
{
    const EffectInfo* e = effectInfo(effect);
    // For effect 0 and cell 19, the mask includes kRightColumn, so bit 19 is set and the cell is
    // allowed; cell 0 is not.
    return e && isValidStartCell(cell) && ((e->allowedCells >> cell) & 1u);
}
bool isCellForbidden(int effect, int cell)
{
    // This is not simply the negation of isCellAllowed, because an invalid effect or cell also
    // gives false here, so forbiddenCells returns nothing for it.
    return isValidEffect(effect) && isValidStartCell(cell) && !isCellAllowed(effect, cell);
}
QList<int> forbiddenCells(int effect)
{
    QList<int> list;
    for (int c = 0; c < kStartCellCount; ++c)
        if (isCellForbidden(effect, c))
            list << c;
    return list;
}
QList<int> allowedCells(int effect)
{
    QList<int> list;
    for (int c = 0; c < kStartCellCount; ++c)
        if (isCellAllowed(effect, c))
            list << c;
    return list;
}
