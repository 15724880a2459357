#pragma once
// Values that start-up sets once and every window reads.
#include <QList>
#include <QString>

// A setting of the settings file `file` that waits for a write to succeed.
struct UnsavedSetting {
    QString file;
    QString section;
    QString key;
    QString value;
};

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
    // Settings the user chose that the file could not take yet (WriteUserSetting), oldest first.
    QList<UnsavedSetting> gUnsavedSettings;
    bool gSettingsReadFailShown = false;  // the user was told the settings file cannot be read;
                                          // cleared when it reads again
};

// The one instance for the run. Tests call resetFoundationGlobals() to start fresh.
FoundationGlobals& G();
void resetFoundationGlobals();
