#pragma once
// Puts the program together: every area installs what it offers to the areas below it, and the
// main window is built with the behaviour of the editor and the output attached.
class frmMain;

// The routines that do not need the main window; once, before the window is built.
void installAreas();
// A new main window with the editor's and the output's behaviour attached, not yet loaded.
frmMain* createMainWindow();
