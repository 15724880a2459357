#include "app/wiring.h"
#include "foundation/startup.h"
#include "mainwindow/frmmain.h"

#ifdef KINETRA_FAULT_HOOK
#include "faulthook.h"
#endif

int main(int argc, char* argv[])
{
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
