#pragma once
// Seams between the windows and the outside world. Windows never call QMessageBox, QFileDialog,
// QProcess, the clock or exit directly: they go through these services, whose real implementations
// use Qt and whose scripted implementations (tests/support) queue answers and record every call.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>

// Message box styles and answers, as the program's message boxes use them.
namespace Mb {
// buttons
constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
// icons, added to the buttons
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
// the second button is the default one (Enter presses it), added to the buttons
constexpr int DefaultButton2 = 256;
// answers
constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}

class MessageService {
public:
    virtual ~MessageService() = default;
    // style = buttons + icon; an empty title means the program's title "Kinetra". Returns an Mb::Answer.
    virtual int show(const QString& text, int style, const QString& title) = 0;
};

// Settings of one file or colour dialog; the common dialog object fills it from its properties.
struct FileDialogRequest {
    bool save = false;            // Action 2 (save) or 1 / ShowOpen (open)
    QString title;                // DialogTitle
    QString filter;               // "desc|pattern|desc|pattern"
    int filterIndex = 1;          // 1-based
    QString defaultExt;
    QString initDir;
    QString fileName;             // preset name
    int flags = 0;
    bool multiSelect = false;
    bool cancelError = false;     // CancelError, as the caller left it
};
struct FileDialogAnswer {
    bool accepted = false;
    QString fileName;             // full path of the choice
    int filterIndex = 1;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual FileDialogAnswer showFile(const FileDialogRequest& request) = 0;
    // Returns an invalid colour on cancel.
    virtual QColor showColor(const QColor& initial) = 0;
    // A folder chooser; empty on cancel.
    virtual QString showFolder(const QString& title, const QString& initDir) = 0;
};

class HelpService {
public:
    virtual ~HelpService() = default;
    // Opens the help file at the topic; a missing file gives an error box naming it.
    virtual void showHelp(const QString& helpFile, int context) = 0;
};

// The help file as it is on disk: a bare name is looked for in the program folder, a path in its
// own folder; the name is matched without regard to case (an exact match wins). Empty when there
// is no such file.
QString LocateHelpFile(const QString& helpFile);

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Starts a program with an argument list, never through a shell. False when it cannot start.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};

class CursorService {
public:
    virtual ~CursorService() = default;
    virtual void setBusy() = 0;
    virtual void setNormal() = 0;
    virtual bool isBusy() const = 0;
};

class ExitService {
public:
    virtual ~ExitService() = default;
    // Ends the program at once with the status.
    virtual void exitProgram(int status) = 0;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual QTime now() = 0;
};

struct ServiceSet {
    std::unique_ptr<MessageService> messages;
    std::unique_ptr<DialogService> dialogs;
    std::unique_ptr<HelpService> help;
    std::unique_ptr<ProcessService> processes;
    std::unique_ptr<CursorService> cursor;
    std::unique_ptr<ExitService> exit;
    std::unique_ptr<ClockService> clock;
};

// The services in force; the real ones unless a test installed others.
ServiceSet& services();
void installRealServices();
// Single real services, for tests that script the rest.
std::unique_ptr<DialogService> createRealDialogService();
std::unique_ptr<HelpService> createRealHelpService();
std::unique_ptr<MessageService> createRealMessageService();

// Shortcut for the program's message boxes: MsgBox("text", Mb::YesNo + Mb::Question, "title").
int MsgBox(const QString& text, int style = Mb::OkOnly, const QString& title = QString());

// The program folder: the executable's folder, or $KINETRA_HOME when set.
QString ProgramFolder();
