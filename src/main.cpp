#include "app/wiring.h"
#include "foundation/startup.h"
#include "mainwindow/frmmain.h"

#include <csignal>

#ifdef KINETRA_FAULT_HOOK
#include "faulthook.h"
#endif

int main(int argc, char* argv[])
{
    // A write past the process's file-size limit fails like a full disk and is reported, instead
    // of ending the program and losing the project in memory.
    std::signal(SIGXFSZ, SIG_IGN);
    KinetraApplication app(argc, argv);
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
