#pragma once
// Scripted services for tests: answers are queued beforehand, every call is recorded.
#include "foundation/services.h"

#include <QColor>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

struct MessageCall { QString text; int style; QString title; };

class ScriptedMessages : public MessageService {
public:
    QQueue<int> answers;          // answers to give in order; when empty, the box's default button (the first unless DefaultButton2)
    QList<MessageCall> calls;
    int show(const QString& text, int style, const QString& title) override;
};

class ScriptedDialogs : public DialogService {
public:
    QQueue<FileDialogAnswer> fileAnswers;   // an answer with accepted=false is a cancel
    QQueue<QColor> colorAnswers;            // an invalid colour is a cancel
    QQueue<QString> folderAnswers;          // an empty text is a cancel
    QList<FileDialogRequest> fileCalls;
    QList<QColor> colorCalls;
    QStringList folderCalls;
    FileDialogAnswer showFile(const FileDialogRequest& request) override;
    QColor showColor(const QColor& initial) override;
    QString showFolder(const QString& title, const QString& initDir) override;

    // Queue a chosen file / a cancel.
    void choose(const QString& path, int filterIndex = 1);
    void cancel();
};

struct HelpCall { QString file; int context; };
class ScriptedHelp : public HelpService {
public:
    QList<HelpCall> calls;
    void showHelp(const QString& helpFile, int context) override { calls.append({helpFile, context}); }
};

struct ProcessCall { QString program; QStringList arguments; };
class ScriptedProcesses : public ProcessService {
public:
    bool result = true;
    QList<ProcessCall> calls;
    bool start(const QString& program, const QStringList& arguments) override
    {
        calls.append({program, arguments});
        return result;
    }
};

class ScriptedCursor : public CursorService {
public:
    bool busy = false;
    QList<bool> history;          // every change, true = busy
    void setBusy() override { busy = true; history.append(true); }
    void setNormal() override { busy = false; history.append(false); }
    bool isBusy() const override { return busy; }
};

class ScriptedExit : public ExitService {
public:
    QList<int> calls;
    void exitProgram(int status) override { calls.append(status); }
};

class ScriptedClock : public ClockService {
public:
    QTime time = QTime(12, 34, 56);
    QTime now() override { return time; }
};

// Installs a fresh scripted set into services() and gives access to it.
struct Scripted {
    ScriptedMessages* messages;
    ScriptedDialogs* dialogs;
    ScriptedHelp* help;
    ScriptedProcesses* processes;
    ScriptedCursor* cursor;
    ScriptedExit* exit;
    ScriptedClock* clock;
};
Scripted installScriptedServices();
