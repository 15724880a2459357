#pragma once
// The common dialog object: file, colour and help dialogs whose properties persist between uses,
// as one shared dialog object does for every window that uses it. Every show goes through
// services().dialogs / services().help, so tests script the answers and see every property.
//
// A cancel is reported in one form everywhere: the showing call returns false and leaves every
// property as it was. CancelError is kept as a property (callers set it) and changes nothing.
#include <QFileDialog>
#include <QString>
#include <QStringList>

class CommonDialog {
public:
    // Properties, kept between uses.
    QString FileName;
    QString FileTitle;
    QString DialogTitle;
    QString Filter;           // "desc|pattern|desc|pattern"; several patterns separated by ";"
    int FilterIndex = 1;      // 1-based; 0 means the first
    QString DefaultExt;       // added to a chosen name without extension
    QString InitDir;
    int Flags = 0;            // 2 ask before overwriting, 2048 path must exist, 4096 file must exist, ...
    bool CancelError = false;
    int Color = 0;            // red in the lowest byte
    QString HelpFile;
    int HelpContext = 0;

    // Shows a file dialog: 1 open, 2 save. True when the user chose a file: FileName holds its full
    // path, FileTitle its name without the folder, FilterIndex the filter in force. False on cancel.
    bool setAction(int action);
    bool ShowOpen() { return setAction(1); }
    bool ShowSave() { return setAction(2); }
    // The folder of the file chosen last through this object; a dialog with the "keep the current
    // folder" bit (8) leaves it as it was. Empty until a file was chosen.
    QString lastFolder() const { return m_lastFolder; }
    // True when a colour was chosen; Color holds it. False on cancel.
    bool ShowColor();
    // Opens HelpFile at HelpContext.
    void ShowHelp();

private:
    QString m_lastFolder;
};

// "desc|pattern|..." as Qt name filters "desc (patterns)": ";" between patterns becomes a blank and
// "*.*" becomes "*", so that names without a dot show too. A description without a pattern is dropped.
// A program pattern (IsProgramPattern) becomes "*": which of those names show is left to the dialog.
QStringList ConvertDialogFilter(const QString& filter);

// "*.exe", in any letter case: programs. A program on Linux has no type of its own, so such a filter
// lists the files the user may run, whatever their names.
bool IsProgramPattern(const QString& pattern);
// For each filter that ConvertDialogFilter gives, in the same order: true when it lists programs.
QList<bool> ProgramDialogFilters(const QString& filter);

// The chosen path with the default extension added when its file name has no dot. An open dialog
// adds it only when the name as chosen does not exist. A pattern (IsWildcardName) is left as it is.
QString ApplyDefaultExt(const QString& path, const QString& defaultExt, bool save);

// True for a file name with "*" or "?" when the flags have the no-validation bit (256): the dialog
// returns such a name as typed, for the caller to expand.
bool IsWildcardName(const QString& path, int flags = 256);

// The file dialog the program shows. In a save dialog a name with "*" or "?" is a pattern, as the
// user types it to see only some files: the list then shows the files it matches (several patterns
// separated by ";" or blanks; a folder before it goes there first) and the dialog stays open. Such
// a name is never returned, so no file is ever written under it.
class CommonFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override;

private:
    // True when the typed name was a pattern and has been applied to the list.
    bool applyTypedPattern();
};
