#include "foundation/frmartwork.h"
#include "foundation/frmtutorial.h"
#include "foundation/globals.h"
#include "foundation/startup.h"
#include "mainwindow/frmmain.h"
#include "editor/clearfields.h"
#include "editor/effectpreview.h"
#include "editor/effectstab.h"
#include "editor/framelist.h"
#include "editor/strip.h"
#include "filemanager/frmfiles.h"
#include "imageconverter/frmimageproc.h"
#include "output/linkchecker.h"
#include "output/preview.h"
#include "output/windowfields.h"
#include "upload/frmupload.h"
#include "project/hooks.h"

#ifdef KINETRA_FAULT_HOOK
#include "faulthook.h"
#endif

// Installs the routines that each area offers to the areas below it.
static void installAreas()
{
    hooks().storePicture = [](const QString& name) { return frmArtwork::instance().picture(name); };
    hooks().showTutorial = [] { frmTutorial::showModal(gMainForm()); };
    setTutorialOptionsSwitch([](bool ticked) { callHook(hooks().setOptionsTutorialSwitch, ticked); });
    installClearFields();
    installAppletBuild();
    installLinkChecker();
    installUploadWindow();
    installFileManager();
    installImageConverter();
}

int main(int argc, char* argv[])
{
    KinetraApplication app(argc, argv);
    installAreas();

    setMainWindowLauncher([] {
        auto* window = new frmMain;
        window->setAttribute(Qt::WA_DeleteOnClose);
        installFrameList(*window);
        installStrip(*window);
        installEffectPreview(*window);
        installEffectsTab(*window);
        installPreview(window);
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
