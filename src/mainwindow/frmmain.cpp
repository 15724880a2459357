// The main window: start-up load, tab change, caption and exit prompt.
#include "frmmain.h"

#include "projectio.h"
#include "toolbar.h"

#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "project/hooks.h"
#include "project/model.h"

#include <utility>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
frmMain* s_mainForm = nullptr;

const QString kProductName = QStringLiteral("Kinetra");
const QString kVersion = QStringLiteral("1.0");
}

frmMain* gMainForm()
{
    return s_mainForm;
}

void showStorePicture(QLabel* target, const char* name)
{
    if (!hooks().storePicture)
        return;
    const QPixmap picture = hooks().storePicture(QString::fromLatin1(name));
    if (!picture.isNull())
        target->setPixmap(picture);
}

frmMain::frmMain(QWidget* parent)
    : QWidget(parent)
{
    // The window system tells the main window from the boxes that share its title by its role.
    setWindowRole(QStringLiteral("frmMain"));
    buildFrame();
    buildToolbar();
    buildEffectsTab();
    buildSequenceTab();
    buildPropertiesTab();
    buildOptionsTab();
    connectPropertiesTab();

    timeffect = new QTimer(this);
    timeffect->setObjectName(QStringLiteral("timeffect"));
    timeffect->setInterval(250);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    Timer2->setProperty("Tag", QStringLiteral("Timer for guillotine"));

    connect(tabMain, &QTabWidget::currentChanged, this, [this](int index) {
        const int before = m_shownTab;
        m_shownTab = index;
        tabMain_Click(before);
    });
    connectToolbar(this);
    connectOptionsTab();
}

frmMain::~frmMain()
{
    if (s_mainForm == this)
        s_mainForm = nullptr;
    const QList<QPointer<QObject>> watchers = std::exchange(m_watchers, {});
    for (const QPointer<QObject>& watcher : watchers)
        delete watcher.data();
}

void frmMain::addControlWatcher(QObject* watcher)
{
    if (watcher)
        m_watchers.append(watcher);
}

void frmMain::installHooks()
{
    Hooks& h = hooks();
    installSaveProject(this);
    h.tabMain_Click = [](int index) {
        if (frmMain* w = gMainForm())
            w->tabMain_Click(index);
    };
    h.setOptionsTutorialSwitch = [](bool on) {
        if (frmMain* w = gMainForm())
            w->chkOptions[2]->setChecked(on);
    };
    h.projectPath = []() -> QString {
        frmMain* w = gMainForm();
        return w ? w->projectPath() : QString();
    };
    h.setProjectPath = [](const QString& path) {
        if (frmMain* w = gMainForm())
            w->setProjectPath(path);
    };
}

void frmMain::setProjectPath(const QString& path)
{
    m_projectPath = path;
    setWindowTitle(path.isEmpty() ? kProductName : kProductName + QStringLiteral(" - ") + path);
}

void frmMain::ClearFields()
{
    callHook(hooks().ClearFields);
}

void frmMain::Set_StartPos(int index)
{
    callHook(hooks().Set_StartPos, index);
}

void frmMain::Setup_StartPos()
{
    callHook(hooks().Setup_StartPos);
}

void frmMain::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;

    // This is the main window of the run.
    s_mainForm = this;
    installHooks();
    SetBusyCursor();

    // Untitled.
    setProjectPath(QString());

    // In the middle of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    // Pictures from the picture store.
    showStorePicture(imgProperties, "imgProperties");
    showStorePicture(imgBack, "imgleftup");
    showStorePicture(imgForward, "imgRightUp");
    showStorePicture(imgColourChoice, "imgColor");

    // The Effects tab shown.
    tabMain->setCurrentIndex(0);

    // One empty animation.
    P().gCurrentAnimation = 0;
    P().gAnimations = QVector<AnimationInfo>{AnimationInfo()};

    // The thumbnail template out of sight.
    ledframe[0]->move(-ledframe[0]->width(), ledframe[0]->y());

    // The first frame shown; no thumbnail being dragged.
    P().gCurrentFrame = 1;
    P().gDragIndex = -1;

    // Reset for a new project.
    ClearFields();

    // About text.
    const QString crlf = QStringLiteral("\r\n");
    lblAbout->setText(kProductName + QLatin1Char(' ') + kVersion + crlf +
                      QStringLiteral("Written and published by the Kinetra developers.") + crlf + crlf +
                      QStringLiteral("Visit our web site for more information about Kinetra and our other products."));

    // Start-up is over: from here on a failure is skipped and no longer ends the program.
    G().gStartingUp = false;

    LoadOptions();

    // Shown, and the events it raises handled, before the first frame is put into it.
    show();
    QCoreApplication::processEvents();

    // With no frames, this empties the Effects tab's path and link.
    callHook(hooks().ShowFrame, P().gCurrentFrame);

    // The tutorial window, unless the settings say not to.
    if (IsYes(ReadSetting(QStringLiteral("General"), QStringLiteral("INI_GEN_TUTORIAL"))))
        chkOptions[2]->setChecked(true);
    else
        callHook(hooks().showTutorial);

    // The program's help file.
    G().gHelpFileName = QStringLiteral("kinx.hlp");
    G().gAppHelpFile = JoinPath(ProgramFolder(), G().gHelpFileName);

    // Nothing the load put into the fields counts as a change of the project.
    P().gProjectDirty = false;
    tabMain_Click(0);
    SetNormalCursor();
}

void frmMain::tabMain_Click(int /*index*/)
{
    const bool frames = P().gFrameCount != 0;

    chkGlobal->setEnabled(frames);
    chkRest->setEnabled(frames);
    if (!frames)
        cmbFrameURL->setEditText(QString());
    cmbFrameURL->setEnabled(frames);
    imgURL->setEnabled(frames);
    if (!frames && cmbTarget->count() > 0)
        cmbTarget->setCurrentIndex(0);
    cmbTarget->setEnabled(frames);
    if (!frames && cmbeffect->count() > 0)
        cmbeffect->setCurrentIndex(0);
    cmbeffect->setEnabled(frames);
    if (!frames)
        txtSpeed->clear();
    txtSpeed->setEnabled(frames);
    txtDelay->setEnabled(frames);
    if (!frames) {
        txtRotate->clear();
        txtRotate->setEnabled(false);
        lblRotate->setEnabled(false);
        lblRTimes->setEnabled(false);
    }
    if (frames) {
        txtCurrentImage->setText(QStringLiteral("1"));
        txtCurrentImage->setEnabled(true);
        lblEndImage->setText(QString::number(P().gFrameCount));
    } else {
        txtCurrentImage->clear();
        txtCurrentImage->setEnabled(false);
        lblEndImage->clear();
    }
    for (QLabel* l : {lblSpeed, lblDelay, lblMS, lblURL, lblTarget})
        l->setEnabled(frames);
    if (!frames)
        clearImagingView(ledAssociations);

    P().gCurrentFrame = 1;

    if (tabMain->currentIndex() == 0) {
        P().gUserEdit = false;
        callHook(hooks().ShowFrame, 1);
        P().gUserEdit = true;
    }
}

bool frmMain::QueryUnload()
{
    if (!P().gProjectDirty) {
        services().exit->exitProgram(0);
        return true;
    }

    const QString document = m_projectPath.isEmpty() ? QStringLiteral("(Untitled)") : m_projectPath;
    G().gDialogResult = MsgBox(QStringLiteral("Do you want to save changes to document ") + document,
                               Mb::YesNoCancel + Mb::Question, QStringLiteral("Save Changes?"));
    switch (G().gDialogResult) {
    case Mb::Yes: {
        const bool saved = hooks().SaveProject ? hooks().SaveProject(2) : false;
        G().gDialogResult = saved ? 1 : 0;
        if (!saved) {
            // The work the user asked to keep was not saved: stay open, still modified.
            P().gProjectDirty = true;
            return false;
        }
        services().exit->exitProgram(0);
        return true;
    }
    case Mb::No:
        services().exit->exitProgram(0);
        return true;
    default:
        return false;
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (runCommand([this] { return QueryUnload(); }))
        event->accept();
    else
        event->ignore();
}
