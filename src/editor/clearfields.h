#pragma once
// The reset of the main window for a new, untitled project: the frame records, thumbnails and
// counters thrown away, the Properties and Effects fields emptied, the fixed lists filled with
// their defaults selected, the remembered link addresses loaded, and the preview folder prepared.
class frmMain;

// Resets `window`. Each step runs even when an earlier one failed; nothing is reported.
// Leaves alone: the modified mark (the Properties tab's own handlers set it as the fields change),
// the Options tab, chkGlobal and chkRest, the enabled state of the Effects fields (imgURL aside),
// txtFrame and txtCurrentImage, the strip's width and scroll range, the tab shown, the timers and
// the other windows.
void ClearFields(frmMain* window);

// Installs hooks().ClearFields, which frmMain::ClearFields calls. With a window given, the reset
// works on that window; without one, on the main window of the run (gMainForm) at each call.
void installClearFields(frmMain* window = nullptr);
