#pragma once
// The applet element of the main window: the fields it reads gathered from the window's controls,
// and the build over the window's fields and the project's frames.
#include "output/applet.h"

#include <optional>

class frmMain;

// txtOptions_2, txtWidth, txtHeight, cmbCenter, txtRepeat, txtColour, txtBackImage, cmbTiled and
// cmbTarget's entries. Empty fields for no window.
AppletFields appletFields(const frmMain* window);

// Writes the width and height the build filled in back into txtWidth and txtHeight.
void applyAppletSize(frmMain* window, const AppletOutput& output);

// BuildAppletHtml over the window's fields and P()'s frames, with the write-back; nothing when the
// element could not be built, after a message that names the field at fault.
std::optional<QString> buildWindowAppletHtml(frmMain* window);

// Installs hooks().buildAppletHtml (the toolbar's Output). With a window given, builds from that
// window; without one, from the main window of the run (gMainForm) at each call.
void installAppletBuild(frmMain* window = nullptr);
