#include "foundation/globals.h"
#include "foundation/startup.h"

#include <QWidget>

#ifdef KINETRA_FAULT_HOOK
#include "faulthook.h"
#endif

int main(int argc, char* argv[])
{
    KinetraApplication app(argc, argv);

    // The main window: until its own window lands, the least window that loads. Like the real
    // one, its load ends the start-up.
    setMainWindowLauncher([] {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("frmMain"));
        window->setWindowTitle(QStringLiteral("Kinetra"));
        window->resize(7920 / 15, 6030 / 15);
        G().gStartingUp = false;
        window->show();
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
