#include "app/wiring.h"
#include "foundation/startup.h"
#include "mainwindow/frmmain.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifdef KINETRA_FAULT_HOOK
#include "faulthook.h"
#endif

namespace {

const char kNoDisplay[] = "Kinetra needs a graphical display: start it in an X11 or Wayland session";

// Whether the window system Qt will use has a display to talk to. A platform named in
// QT_QPA_PLATFORM other than X11 and Wayland (offscreen, vnc, ...) brings its own.
bool displayNamed()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform.startsWith("xcb"))
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    return true;
}

// While the application starts, a fatal message is Qt giving up on the display (one named but
// not reachable): one line of ours instead of an abort.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s (no display could be opened)\n", kNoDisplay);
        std::_Exit(kStartupFailureStatus);
    }
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, text);
    qInstallMessageHandler(startupMessages);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayNamed()) {
        std::fprintf(stderr, "%s (DISPLAY and WAYLAND_DISPLAY are not set)\n", kNoDisplay);
        return kStartupFailureStatus;
    }
    // A write past the process's file-size limit fails like a full disk and is reported, instead
    // of ending the program and losing the project in memory.
    std::signal(SIGXFSZ, SIG_IGN);
    qInstallMessageHandler(startupMessages);
    KinetraApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    installAreas();

    setMainWindowLauncher([] {
        frmMain* window = createMainWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Form_Load();
    });

#ifdef KINETRA_FAULT_HOOK
    installFaultHook();
#endif

    runTrapped(Main, true);
    if (startupFailed())
        return kStartupFailureStatus;
    const int status = app.exec();
    return startupFailed() ? kStartupFailureStatus : status;
}
