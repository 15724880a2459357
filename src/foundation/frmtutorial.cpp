/*
 * Builds the tutorial prompt dialog and ties it to the program's help. While the prompt is open,
 * the global help file names the tutorial's file, and every close through done() points it back
 * and sets a busy cursor. The Tutorial button sends an F1 key press to the focused control. The
 * check box saves the don't-show choice to the settings file and, once the main window has
 * installed a routine, mirrors the choice on its Options tab.
 */
#include "frmtutorial.h"
#include "button3d.h"
#include "frmartwork.h"
#include "globals.h"
#include "paths.h"
#include "services.h"
#include "settings.h"
#include "textutil.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
// Empty until setTutorialOptionsSwitch installs a routine; chkTutorial_Click tests it before
// calling.
std::function<void(bool)> g_optionsSwitch;

QFont formFont(bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}
} // namespace

void setTutorialOptionsSwitch(std::function<void(bool)> setSwitch)
{
    g_optionsSwitch = std::move(setSwitch);
}

frmTutorial::frmTutorial(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTutorial"));
    setWindowTitle(QStringLiteral("Kinetra Tutorial "));
    // If nothing has built the artwork store yet, it is built here.
    setWindowIcon(QIcon(frmArtwork::instance().picture(QStringLiteral("icoTutorial"))));
    setFixedSize(3885 / 15, 4635 / 15);
    setFont(formFont(false));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Click the tutorial button for a short tutorial of Kinetra"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 10, width() - 16, 34);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(formFont(true));

    imgtutorial = new QLabel(this);
    imgtutorial->setObjectName(QStringLiteral("imgtutorial"));
    imgtutorial->setGeometry((width() - 96) / 2, 54, 96, 96);

    cmdTutorial = new Button3D(QStringLiteral("&Tutorial"), this);
    cmdTutorial->setObjectName(QStringLiteral("cmdTutorial"));
    cmdTutorial->setGeometry(16, 170, 105, 44);
    connect(cmdTutorial, &QPushButton::clicked, this, &frmTutorial::cmdTutorial_Click);
    connect(cmdTutorial, &Button3D::helpRequested, this, &frmTutorial::showHelp);

    cmdClose = new Button3D(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(width() - 16 - 105, 170, 105, 44);
    connect(cmdClose, &QPushButton::clicked, this, &frmTutorial::cmdClose_Click);
    connect(cmdClose, &Button3D::helpRequested, this, &frmTutorial::showHelp);

    chkTutorial = new QCheckBox(QStringLiteral("Don't show this screen in the future."), this);
    chkTutorial->setObjectName(QStringLiteral("chkTutorial"));
    chkTutorial->setGeometry(16, 236, width() - 32, 24);
    connect(chkTutorial, &QCheckBox::toggled, this, &frmTutorial::chkTutorial_Click);

    // Run last because it fills imgtutorial, which must already exist.
    Form_Load();
}

void frmTutorial::showModal(QWidget* owner)
{
    // A stack object: exec() blocks until the dialog closes, and the dialog is destroyed when
    // showModal returns.
    frmTutorial tutorial(owner);
    tutorial.exec();
}

void frmTutorial::Form_Load()
{
    CenterForm(this);
    G().gHelpFileName = QStringLiteral("Kinxtut.hlp");
    // The help path is rebuilt from gHelpFileName, so F1 and showHelp open the tutorial's file
    // while the prompt is open.
    G().gAppHelpFile = JoinPath(ProgramFolder(), G().gHelpFileName);
    imgtutorial->setPixmap(frmArtwork::instance().picture(QStringLiteral("imgProperties")));
}

void frmTutorial::cmdTutorial_Click()
{
    // F1 goes to the control that has the focus, which opens the help file at its topic.
    QWidget* target = QApplication::focusWidget();
    // With focus in another window, or no focus at all, the key goes to the Tutorial button
    // instead, so it never reaches a different window.
    if (!target || target->window() != this)
        target = cmdTutorial;
    // sendEvent delivers the press at once, so the help opens before this click handler returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

void frmTutorial::cmdClose_Click()
{
    SetBusyCursor();
    close();
}

void frmTutorial::chkTutorial_Click()
{
    const bool ticked = chkTutorial->isChecked();
    WriteUserSetting(QStringLiteral("General"), QStringLiteral("INI_GEN_TUTORIAL"),
                     ticked ? QStringLiteral("Yes") : QStringLiteral("False"));
    // Called after the file is written; before the main window installs its routine, only the file
    // changes.
    if (g_optionsSwitch)
        g_optionsSwitch(ticked);
}

void frmTutorial::Form_QueryUnload()
{
    // Restores the program's own help file once the prompt goes away.
    G().gHelpFileName = QStringLiteral("Kinx.hlp");
    G().gAppHelpFile = JoinPath(ProgramFolder(), G().gHelpFileName);
    SetBusyCursor();
}

void frmTutorial::done(int result)
{
    // The help file is switched back before the base class hides the dialog and ends exec().
    Form_QueryUnload();
    QDialog::done(result);
}

void frmTutorial::keyPressEvent(QKeyEvent* event)
{
    // F1 on a control without a help topic of its own: the window's.
    if (event->key() == Qt::Key_F1) {
        // Accepted here, so F1 is not passed on to the owner window.
        showHelp(0);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTutorial::showHelp(int helpContext)
{
    // gAppHelpFile is read at call time, so while the prompt is open it names the tutorial file.
    services().help->showHelp(G().gAppHelpFile, helpContext);
}
