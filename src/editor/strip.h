#pragma once
// The Sequence tab's thumbnail strip: scrolling (the scroll bar under the strip, or a thumbnail
// dragged over the arrow images at either end) and every drop on it: a thumbnail moved to another
// thumbnail's place or to the end, files from the file manager's list appended or inserted before
// a thumbnail. Also the save-first test that comes before files are added to an untitled project.
//
// Drags carry the program's own data (project/dragtypes.h); the source of a drop is read from that
// data, and data from another program or another run is ignored.
class frmMain;
class QMimeData;
class QWidget;

// The strip's part of start-up: the scroll bar, the arrow images, the holder and every thumbnail
// (also those made later) get their mouse, drag and drop handling; the guillotine is installed
// (guillotine.h); hooks().saveFirstTest is installed. Call once for the main window, after
// installFrameList and before its load.
void installStrip(frmMain& window);

// Untitled project (the caption is the product name alone): the "File Not Saved" box, then the
// Save dialog. True when files may be added: the project was titled already or has just been saved.
bool SaveFirstTest();

// HScroll1's change (and its scroll box being dragged): places the holder for the bar's value,
// each unit 10 twips further left.
void HScroll1_Change(frmMain* window);

// A thumbnail dragged over an arrow image: moves the scroll bar's value by `step` units (-5 for
// the left image, +5 for the right), within 0 to its maximum, places the holder and repaints.
void scrollStripByDrag(frmMain* window, int step);

// A mouse button pressed on thumbnail k: it becomes the source of the next drag.
void ledframe_MouseDown(frmMain* window, int k);

// True when the drag's data comes from a source the strip takes: a loaded thumbnail of this
// window or the file manager's file list, both of this run.
bool stripAcceptsDrag(frmMain* window, const QMimeData* data);
// The thumbnail control index that the data carries when it is a loaded thumbnail of this run;
// 0 otherwise.
int draggedThumbnail(frmMain* window, const QMimeData* data);

// Something dropped on thumbnail k: a thumbnail takes k's place, files are inserted before it.
// Any other source changes nothing.
void ledframe_DragDrop(frmMain* window, int k, const QMimeData* data);
// Something dropped on the strip's empty area: a thumbnail moves to the end, the file list's
// current file is appended. Any other source changes nothing.
void picFrameHolder_DragDrop(frmMain* window, const QMimeData* data);

// Removes thumbnail k from the strip (ledframe[k] becomes a hole). A thumbnail that is being
// dragged right now is hidden at once and destroyed when its drag has ended.
void unloadThumbnail(frmMain* window, int k);
