#include "startup.h"
#include "frmabout.h"
#include "globals.h"
#include "paths.h"
#include "services.h"

#include <QGuiApplication>

#include <exception>

namespace {

std::function<void()> g_launcher;
bool g_failed = false;

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        return text.isEmpty() ? QStringLiteral("Unexpected error") : text;
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
}

// A failure that the trap met: skipped, or the end of the program.
void meetFailure(std::exception_ptr failure, bool fatal)
{
    const QString error = describe(failure);
    if (!fatal) {
        qWarning("Kinetra: a failing step was skipped: %s", qPrintable(error));
        return;
    }
    if (g_failed)
        return;   // the program is ending already
    g_failed = true;
    // The splash stays on top of everything and its timers would go on: put it away first.
    if (frmAbout* splash = frmAbout::existing()) {
        splash->timsplash->stop();
        splash->Timer2->stop();
        splash->close();
    }
    try {
        MsgBox(error, Mb::OkOnly + Mb::Critical);
    } catch (...) {
        qCritical("Kinetra: %s", qPrintable(error));
    }
    services().exit->exitProgram(kStartupFailureStatus);
}

// Runs one statement of Main whose failure is skipped.
template <typename F>
void skipOnFailure(F statement)
{
    try {
        statement();
    } catch (...) {
    }
}

} // namespace

void setMainWindowLauncher(std::function<void()> launcher)
{
    g_launcher = std::move(launcher);
}

const std::function<void()>& mainWindowLauncher()
{
    return g_launcher;
}

void Main()
{
    G().gStartingUp = true;
    // The help file name is still empty: the help file is the program folder until the main
    // window's load names it.
    skipOnFailure([] { G().gAppHelpFile = JoinPath(ProgramFolder(), G().gHelpFileName); });
    skipOnFailure([] { G().gSettingsFile = JoinPath(ProgramFolder(), QStringLiteral("kinetra.ini")); });
    // From here a failure ends the program.
    G().gCrLf = QStringLiteral("\r\n");
    G().gPreviewFolder = ProgramFolder();
    // Until the main window is up, a box of the start-up (a settings file that cannot be read, say)
    // is the only window that counts as one of the program's: answering it must not end the
    // program. The splash gives this back once the main window has been shown.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Referring to the splash makes it (its load runs); the caption change then shows it.
    frmAbout::instance()->setRefreshCaption(QStringLiteral("intro"));
}

bool runTrapped(const std::function<void()>& work, bool fatal)
{
    try {
        work();
        return true;
    } catch (...) {
        meetFailure(std::current_exception(), fatal);
        return false;
    }
}

bool startupFailed()
{
    return g_failed;
}

void clearStartupFailure()
{
    g_failed = false;
}

KinetraApplication::KinetraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool KinetraApplication::notify(QObject* receiver, QEvent* event)
{
    const bool fatal = G().gStartingUp;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        meetFailure(std::current_exception(), fatal);
        return false;
    }
}
