/*
 * Installs editor hooks, then wires the given window's start-position buttons. The start-grid
 * hooks look up gMainForm at each call rather than using the window passed here.
 */
#include "editor.h"

#include "editor/framelist.h"
#include "editor/startgrid.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

void installEditor(frmMain* window)
{
    Hooks& h = hooks();
    h.ShowFrame = [](int frame) { ShowFrame(frame); };
    h.Set_StartPos = [](int index) { Set_StartPos(gMainForm(), index); };
    h.Setup_StartPos = [] { Setup_StartPos(gMainForm()); };
    h.AddFrameFile = [](const QString& path) { AddFrameFile(path); };
    h.RebuildFrameStrip = [] { RebuildFrameStrip(); };

    // Without a window, only the hooks are installed.
    if (!window)
        return;
    // Each button captures its own index; empty slots are skipped.
    for (int i = 0; i < window->cmdStartPos.size(); ++i) {
        if (Button3D* b = window->cmdStartPos[i])
            QObject::connect(b, &QPushButton::clicked, window, [window, i] { cmdStartPos_Click(window, i); });
    }
}
