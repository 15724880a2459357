// The toolbar of the main window.
#include "toolbar.h"

#include "frmmain.h"
#include "projectio.h"

#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The busy pointer for the length of a command; the default pointer on every way out.
class BusyPointer {
public:
    BusyPointer() { SetBusyCursor(); }
    ~BusyPointer() { SetNormalCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// ---- The commands of quatool.

void previewCommand(frmMain* w)
{
    // Something to show: a frame, or at least a background picture.
    if (P().gFrameCount <= 0 && IsBlankText(w->txtBackImage->text())) {
        MsgBox(QStringLiteral("There is nothing to Preview!"), Mb::OkOnly + Mb::Exclamation);
        return;
    }
    // The browser (the one chosen, the default one, or one the user is asked for) shows the page.
    callHook(hooks().preview);
}

void newCommand(frmMain* w)
{
    if (!ConfirmSaveChanges(w))
        return;
    w->ClearFields();
    G().gDialogResult = SaveProject(w, 1) ? 1 : 0;
    P().gProjectDirty = false;
}

void openCommand(frmMain* w)
{
    if (!ConfirmSaveChanges(w))
        return;

    // The open dialog.
    CommonDialog& dlg = w->cmDlg;
    dlg.FileName.clear();
    dlg.DialogTitle = QStringLiteral("Kinetra") + QStringLiteral(" - Open File");
    dlg.Filter = QStringLiteral("ZEL Files (*.zel)|*.zel");
    dlg.FilterIndex = 1;
    dlg.DefaultExt = QStringLiteral("zel");
    dlg.Flags = 36868;
    dlg.InitDir = w->txtOptions[0]->text();
    dlg.CancelError = true;

    // Cancelled (or a name that cannot be kept): the project stays as it is, modified or not.
    if (!dlg.ShowOpen())
        return;
    const QString path = dlg.FileName;
    if (refuseLineBreakName(path))
        return;

    w->ClearFields();

    // The dialog said yes but gave no name: the window stays reset to an empty project.
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("Resource shortage: filename not returned."), Mb::OkOnly + Mb::Exclamation,
               QStringLiteral("Out of Memory"));
        P().gProjectDirty = false;
        return;
    }

    // The project read from the path as the dialog gave it.
    QCoreApplication::processEvents();
    LoadProject(w, path);

    // The Effects tab's controls follow the frames read, from frame 1.
    if (P().gFrameCount >= 1)
        w->tabMain_Click(w->tabMain->currentIndex());

    // Reading the project into the fields is no change of it.
    P().gProjectDirty = false;
}

void saveCommand(frmMain* w)
{
    // The mark is cleared by the save itself, and only when it saved.
    G().gDialogResult = SaveProject(w, 2) ? 1 : 0;
}

void outputCommand()
{
    if (P().gFrameCount <= 0) {
        MsgBox(QStringLiteral("You need at least one image to compile."), Mb::OkOnly);
        return;
    }
    // An element that cannot be built places nothing.
    const std::optional<QString> html = hooks().buildAppletHtml ? hooks().buildAppletHtml() : std::nullopt;
    if (!html || html->isEmpty())
        return;
    G().gAppletHtml = *html;

    // The clipboard holds exactly the element.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(G().gAppletHtml);

    MsgBox(QString::fromLatin1(kOutputDoneText), Mb::OkOnly);
}

void helpCommand(frmMain* w)
{
    // F1 to the program's active window, as if the user had pressed it: the control with the focus
    // answers. A click leaves the focus on the Help button, which then opens its own topic; the
    // access key leaves it where it was, and a control without help of its own passes the F1 to
    // the Help button, so that the current help file opens.
    QWidget* target = QApplication::focusWidget();
    const auto* button = qobject_cast<Button3D*>(target);
    if (!button || !button->answersHelp())
        target = w->quatool[8];
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

void quatool_Click(frmMain* w, int index)
{
    if (!w)
        return;
    BusyPointer busy;
    w->cmDlg.FileName.clear();
    switch (index) {
    case 0:
        previewCommand(w);
        break;
    case 1:
        newCommand(w);
        break;
    case 2:
        openCommand(w);
        break;
    case 3:
        saveCommand(w);
        break;
    case 4:
        callHook(hooks().openFileManager);
        break;
    case 5:
        outputCommand();
        break;
    case 7:
        w->QueryUnload();
        break;
    case 8:
        helpCommand(w);
        break;
    default:
        break;
    }
}

void cmdImport_Click(frmMain*)
{
    callHook(hooks().openImageConverter);
}

void cmdUpload_Click(frmMain*)
{
    callHook(hooks().openUpload);
}

void cmdCheckIt_Click(frmMain*)
{
    callHook(hooks().checkIt);
}

void toolbarHelp(frmMain* w, int helpContext, bool editButton)
{
    if (!w)
        return;
    w->cmdHELP.HelpContext = helpContext;
    w->cmdHELP.HelpFile = editButton ? JoinPath(ProgramFolder(), QStringLiteral("Kinx.hlp")) : G().gAppHelpFile;
    w->cmdHELP.ShowHelp();
}

void connectToolbar(frmMain* w)
{
    // Every button: its command, run as the window runs commands, and its F1 help.
    const auto connectButton = [w](Button3D* button, auto command, bool editButton) {
        w->connectCommand(button, &QPushButton::clicked, command);
        QObject::connect(button, &Button3D::helpRequested, w,
                         [w, editButton](int context) { toolbarHelp(w, context, editButton); });
    };
    for (int i = 0; i < w->quatool.size(); ++i) {
        if (Button3D* b = w->quatool[i])
            connectButton(b, [w, i] { quatool_Click(w, i); }, false);
    }
    connectButton(w->cmdImport, [w] { cmdImport_Click(w); }, true);
    connectButton(w->cmdUpload, [w] { cmdUpload_Click(w); }, false);
    connectButton(w->cmdCheckIt, [w] { cmdCheckIt_Click(w); }, false);
}
