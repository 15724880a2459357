#pragma once
// The frame list: a picture file becomes a new last frame, a frame record gets its thumbnail in
// the Sequence tab's strip, the whole strip is built again after a project was read, a frame is
// loaded into the Effects tab, and a frame record moves to another place.
//
// The strip (sizes in twips, 15 twips to the pixel): the thumbnails are elements 1.. of the main
// window's ledframe, children of picFrameHolder. Element k is the k-th thumbnail created since the
// last reset; a deleted thumbnail leaves a hole (nullptr) and k never falls. Each thumbnail carries
// its frame's number as decimal text in its "Tag" property and lies at Top 0, Left (n - 1) x 1560
// for frame n.
#include <QString>
#include <functional>

class frmMain;
class QWidget;

// The frame list's part of start-up: installs the routines that lower areas reach through hooks()
// (ShowFrame, Set_StartPos, Setup_StartPos, AddFrameFile, RebuildFrameStrip) and connects the
// window's start-position buttons to their click. Call it once for the main window, before its load.
void installFrameList(frmMain& window);

// Appends the file as the new last frame when it exists, its name ends in ".gif" or ".jpg" (any
// case) and the path holds no line break; otherwise nothing is added. Writes "Adding File " and
// the path to the file manager's status line for every existing file it looks at.
void AddFrameFile(const QString& path);
// Whether a file's type is one a frame can have: its name ends in ".gif" or ".jpg" (any case).
bool IsFrameFileType(const QString& path);

// Creates the thumbnail of frame gFrameCount + 1, showing the picture of record `frame`, and
// widens the strip when it needs room. Callers pass gFrameCount + 1.
void AddFrameThumbnail(int frame);

// Creates the thumbnails of every frame record, after a reset removed the old ones and the project
// reader filled the records. No test of the files is made: a missing picture gives an empty
// thumbnail that counts with size 0.
void RebuildFrameStrip();

// Loads frame record `frame` into the Effects tab. With no frames, only empties the path box and
// the link box's text; with frames, a number outside 1..gFrameCount changes nothing.
void ShowFrame(int frame);

// Moves record `from` to place `to`; the records in between shift by one. StartX and StartY stay
// with the places. Both numbers must be frames (1..gFrameCount), otherwise nothing changes.
// Leaves the thumbnails and the modified flag to the caller.
void MoveFrame(int from, int to);

// ---- Thumbnails by tag, for the strip's moves and the guillotine.

// Tag of a thumbnail: its frame number, 0 when it has none (the template).
int thumbnailTag(const QWidget* thumbnail);
// Gives element k of ledframe the tag `frame`. Every change of a thumbnail's tag goes through here
// so that finding it again stays cheap.
void setThumbnailTag(frmMain* window, int k, int frame);
// Index k (1..gThumbCount) of the thumbnail tagged `frame`, holes passed over; -1 when none.
int thumbnailIndexByTag(frmMain* window, int frame);

// Called with each thumbnail just created (hidden, before its picture is loaded), so that the
// strip can give it the template's mouse and drop handling.
void setThumbnailCreatedHandler(std::function<void(QWidget* thumbnail, int k)> handler);
