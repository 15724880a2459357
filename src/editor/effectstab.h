#pragma once
// The Effects tab's frame fields: the effect list, speed, delay and repeat, the link box with its
// remembered URLs and its browse button, the target list, the two apply switches, the frame-number
// box and the two arrows. Every edit goes into the frame records at once, by the propagation rule
// of the start grid (the shown frame; or every frame, or the shown and every later frame, while a
// switch is ticked and the edit is the user's).
//
// The handlers run whenever their control's value really changes, by the user or by the program
// (ShowFrame filling the tab runs them too).
class frmMain;
class RememberedList;

// Attaches the handlers to the main window's Effects controls. Call once for the window, before
// its load.
void installEffectsTab(frmMain& window);

// ---- The handlers, as the controls run them.
void cmbeffect_Click(frmMain& w);
void txtSpeed_Change(frmMain& w);
void txtDelay_Change(frmMain& w);
void txtRotate_Change(frmMain& w);
void cmbTarget_Click(frmMain& w);
void cmbFrameURL_Change(frmMain& w);
// keyAscii 13 (Enter) commits the link box's text; every other key does nothing here.
void cmbFrameURL_KeyPress(frmMain& w, int keyAscii);
// The commit as if Enter had been pressed: a pick from the list, leaving the box, the arrows.
void commitFrameUrl(frmMain& w);
void imgURL_Click(frmMain& w);
void chkGlobal_Click(frmMain& w);
void chkRest_Click(frmMain& w);
void txtCurrentImage_Change(frmMain& w);
void imgBack_Click(frmMain& w);
void imgForward_Click(frmMain& w);
void txtFrame_Click(frmMain& w);

// The remembered link URLs: section "URLCOMBO", keys "COMBO0" .. "COMBO9", compared without regard
// to case, an empty text never committed. The link box lists what the settings file holds: the
// reset loads the box from the file and every commit writes the file back.
RememberedList& rememberedUrls();
