#pragma once
// Values that start-up sets once and every window reads.
#include <QString>

struct FoundationGlobals {
    bool gStartingUp = false;      // error-trap switch: set by Main, cleared by the main window's load
    QString gSettingsFile;         // program folder + "kinetra.ini"
    QString gCrLf = QStringLiteral("\r\n");
    QString gPreviewFolder;        // program folder, later its "temp" folder
    QString gHelpFileName;         // "kinx.hlp", or "Kinxtut.hlp" while the tutorial is open
    QString gAppHelpFile;          // the file F1 opens: program folder joined with gHelpFileName
    QString gAppletHtml;           // last generated applet element
    int gDialogResult = 0;         // answer of the last asking message box, or whether a save saved
    bool gSuppressChange = false;  // set while the program itself changes a list or a box
    bool gSettingsWriteFailShown = false; // the user was told the settings file cannot be written;
                                          // cleared by the next write that succeeds
};

// The one instance for the run. Tests call resetFoundationGlobals() to start fresh.
FoundationGlobals& G();
void resetFoundationGlobals();
