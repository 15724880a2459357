/*
 * Each double records every call, then returns the next queued answer, or a default when its queue
 * is empty. installScriptedServices moves fresh objects into services() and returns raw pointers
 * to them, so a test can queue answers and read the recorded calls.
 */
#include "scripted.h"

int ScriptedMessages::show(const QString& text, int style, const QString& title)
{
    calls.append({text, style, title});
    if (!answers.isEmpty())
        return answers.dequeue();
    // No answer queued: the default button, as Enter would press it.
    if (style & Mb::DefaultButton2) {
        switch (style & 0x0f) {
        case Mb::OkCancel:
        case Mb::RetryCancel: return Mb::Cancel;
        case Mb::AbortRetryIgnore: return Mb::Retry;
        case Mb::YesNoCancel:
        case Mb::YesNo: return Mb::No;
        default: break;
        }
    }
    // The button set sits in the low four bits of style; each set answers with its first button,
    // and any other set answers Ok.
    switch (style & 0x0f) {
    case Mb::AbortRetryIgnore: return Mb::Abort;
    case Mb::YesNoCancel:
    case Mb::YesNo: return Mb::Yes;
    case Mb::RetryCancel: return Mb::Retry;
    default: return Mb::Ok;
    }
}

FileDialogAnswer ScriptedDialogs::showFile(const FileDialogRequest& request)
{
    fileCalls.append(request);
    // An empty queue answers with the same default answer that cancel() queues.
    return fileAnswers.isEmpty() ? FileDialogAnswer() : fileAnswers.dequeue();
}

QColor ScriptedDialogs::showColor(const QColor& initial)
{
    colorCalls.append(initial);
    return colorAnswers.isEmpty() ? QColor() : colorAnswers.dequeue();
}

QString ScriptedDialogs::showFolder(const QString& title, const QString& initDir)
{
    folderCalls.append(initDir);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

void ScriptedDialogs::choose(const QString& path, int filterIndex)
{
    FileDialogAnswer a;
    a.accepted = true;
    a.fileName = path;
    a.filterIndex = filterIndex;
    fileAnswers.enqueue(a);
}

void ScriptedDialogs::cancel()
{
    fileAnswers.enqueue(FileDialogAnswer());
}

Scripted installScriptedServices()
{
    Scripted s;
    ServiceSet& set = services();
    auto messages = std::make_unique<ScriptedMessages>();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    auto help = std::make_unique<ScriptedHelp>();
    auto processes = std::make_unique<ScriptedProcesses>();
    auto cursor = std::make_unique<ScriptedCursor>();
    auto exit = std::make_unique<ScriptedExit>();
    auto clock = std::make_unique<ScriptedClock>();
    // The raw pointers are taken before the unique_ptrs are moved out, and they stay valid only
    // while services() holds these objects.
    s = {messages.get(), dialogs.get(), help.get(), processes.get(), cursor.get(), exit.get(), clock.get()};
    set.messages = std::move(messages);
    set.dialogs = std::move(dialogs);
    set.help = std::move(help);
    set.processes = std::move(processes);
    set.cursor = std::move(cursor);
    set.exit = std::move(exit);
    set.clock = std::move(clock);
    return s;
}
