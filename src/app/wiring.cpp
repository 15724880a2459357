/*
 * Puts the program together once at start-up. installAreas sets the window icon from frmArtwork's
 * store, fills hooks() with routines of the picture store and tutorial, and calls each area's
 * installer. createMainWindow builds a frmMain and attaches the editor's and the output's
 * behaviour to it.
 */
#include "wiring.h"

#include "editor/clearfields.h"
#include "editor/effectpreview.h"
#include "editor/effectstab.h"
#include "editor/framelist.h"
#include "editor/strip.h"
#include "filemanager/frmfiles.h"
#include "foundation/frmartwork.h"
#include "foundation/frmtutorial.h"
#include "imageconverter/frmimageproc.h"
#include "mainwindow/frmmain.h"
#include "output/linkchecker.h"
#include "output/preview.h"
#include "output/windowfields.h"
#include "project/hooks.h"
#include "upload/frmupload.h"

#include <QApplication>
#include <QIcon>

void installAreas()
{
    // Every window shows the program's icon unless it has one of its own.
    QApplication::setWindowIcon(QIcon(frmArtwork::instance().picture(QStringLiteral("icoProgram"))));
    hooks().storePicture = [](const QString& name) { return frmArtwork::instance().picture(name); };
    hooks().showTutorial = [] { frmTutorial::showModal(gMainForm()); };
    setTutorialOptionsSwitch([](bool ticked) { callHook(hooks().setOptionsTutorialSwitch, ticked); });
    // With no window given, the reset looks up gMainForm at each call, so it reaches the window
    // that createMainWindow builds later.
    installClearFields();
    installAppletBuild();
    installLinkChecker();
    installUploadWindow();
    installFileManager();
    installImageConverter();
}

frmMain* createMainWindow()
{
    auto* window = new frmMain;
    installFrameList(*window);
    installStrip(*window);
    installEffectPreview(*window);
    installEffectsTab(*window);
    // installPreview takes a pointer where the other installers take a reference.
    installPreview(window);
    return window;
}
