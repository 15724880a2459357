#pragma once
// The editor's part of start-up: installs the routines that lower areas reach through hooks()
// (ShowFrame, Set_StartPos, Setup_StartPos, AddFrameFile, RebuildFrameStrip) and connects the
// window's start-position buttons to their click. Call it once for the main window, before its
// load.
class frmMain;

void installEditor(frmMain* window);
