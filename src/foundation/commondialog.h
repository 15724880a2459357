#pragma once
// The common dialog object: file, colour and help dialogs whose properties persist between uses.
// Every show goes through services().dialogs / services().help, so tests script the answers.
#include <QString>

class CommonDialog {
public:
    // Properties, kept between uses.
    QString FileName;
    QString FileTitle;
    QString DialogTitle;
    QString Filter;           // "desc|pattern|desc|pattern"
    int FilterIndex = 1;
    QString DefaultExt;
    QString InitDir;
    int Flags = 0;            // 2 overwrite prompt, 4096 file must exist, 2048 path must exist, ...
    bool CancelError = false;
    int Color = 0;            // red in the lowest byte
    QString HelpFile;
    int HelpContext = 0;

    // Show a file dialog: 1 open, 2 save. Returns true when the user chose a file; false on cancel
    // (the properties are then left as they were). Callers stop on false.
    bool setAction(int action);
    bool ShowOpen() { return setAction(1); }
    bool ShowSave() { return setAction(2); }
    // Returns true when a colour was chosen; Color holds it.
    bool ShowColor();
    void ShowHelp();
};
