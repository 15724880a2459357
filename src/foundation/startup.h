#pragma once
// Start-up of the program: Main, the error trap of the start-up and the seam through which the
// splash shows the main window.
#include <QApplication>
#include <functional>

// The program's entry procedure: raises gStartingUp, sets the help file, gSettingsFile, gCrLf and
// gPreviewFolder, and wakes the splash (frmAbout) through its lblRefresh caption "intro". Until the
// splash has shown the main window, closing the last window (a box of the start-up) does not end
// the program.
void Main();

// The main window belongs to a higher area: main() installs the routine that shows it (its load
// runs inside the call). The splash calls it once, on its sixth beat or, should its closing timer
// come first, when it closes.
void setMainWindowLauncher(std::function<void()> launcher);
const std::function<void()>& mainWindowLauncher();

// ---- the error trap ----------------------------------------------------------------------------
// While gStartingUp is set, a failure (an exception) that escapes a piece of work shows an error box
// that gives it and ends the program with kStartupFailureStatus. After start-up a failure that
// escapes an event handler is skipped: the handler's remaining work is dropped, the program goes on.

constexpr int kStartupFailureStatus = 1;

// Runs `work`. When it fails, `fatal` decides: true ends the program as above, false skips the
// failure. Returns true when the work ran to its end. Callers pass G().gStartingUp as read at
// their entry, or true for work that must not fail (Main).
bool runTrapped(const std::function<void()>& work, bool fatal);

// True once a fatal failure has been met; main() then returns kStartupFailureStatus.
bool startupFailed();
void clearStartupFailure();   // for tests

// The application object of the program: every event is delivered under the error trap, which
// consults gStartingUp when the event's delivery begins.
class KinetraApplication : public QApplication {
public:
    KinetraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
