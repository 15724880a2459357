#pragma once
// The guillotine of the Sequence tab: a thumbnail dropped on imgTrashBack deletes its frame, the
// later thumbnails close the gap, and a short animation of six pictures plays over the beaker.
class frmMain;
class QMimeData;

// Gives imgTrashBack and imgTrash 0-5 their pictures, makes imgTrashBack take thumbnail drops and
// connects Timer2 to the animation. installStrip() calls it.
void installGuillotine(frmMain& window);

// A drop on imgTrashBack: a loaded thumbnail of this run deletes its frame; anything else
// (files from the file manager included) changes nothing and does not mark the project modified.
void imgTrashBack_DragDrop(frmMain* window, const QMimeData* data);

// Removes frame record gDeletePos from the animation, the later records moving one place towards
// the front, and shrinks the records to 0..gFrameCount - 1. Expects gFrameCount to be the count
// before the deletion.
void RemoveFrameRecord();

// One tick of the animation: shows the next picture, hides the one before, and after the seventh
// tick stops Timer2 and starts again from the first picture next time.
void Timer2_Timer(frmMain* window);
