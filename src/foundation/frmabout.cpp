#include "frmabout.h"
#include "frmlogo.h"
#include "startup.h"
#include "textutil.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {
QPointer<frmAbout> g_about;   // the program's reference to the splash

QFont splashFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}
} // namespace

// Marks a handler of the splash as running, so that the splash is never released under it.
class HandlerScope {
public:
    explicit HandlerScope(frmAbout* w) : m_window(w) { m_window->enterHandler(); }
    ~HandlerScope() { m_window->leaveHandler(); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    frmAbout* m_window;
};

frmAbout* frmAbout::instance()
{
    if (!g_about) {
        g_about = new frmAbout;
        g_about->Form_Load();
    }
    return g_about;
}

frmAbout* frmAbout::existing()
{
    return g_about;
}

frmAbout::frmAbout()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString());
    // The splash never ends the program by closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(2820 / 15, 5670 / 15);
    setFont(splashFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(0, 0, 2850 / 15, 4050 / 15);
    imgLogo->setScaledContents(true);
    imgLogo->setPixmap(frmLogo::instance().imgLogo(0));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 4050 / 15, 2835 / 15, 1335 / 15);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label1->setText(QStringLiteral("Picture animations for your web pages"));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(width() - 495 / 15, height() - 285 / 15, 495 / 15, 285 / 15);
    Label3->setStyleSheet(QStringLiteral("color: white; background: black;"));
    Label3->setText(QStringLiteral("v 1.0"));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(0, height() + 2, 3480 / 15, 255 / 15);   // below the visible height
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setStyleSheet(QStringLiteral("background: transparent;"));

    lblRefresh = new QLabel(this);
    lblRefresh->setObjectName(QStringLiteral("lblRefresh"));
    lblRefresh->setVisible(false);

    timsplash = new QTimer(this);
    timsplash->setObjectName(QStringLiteral("timsplash"));
    timsplash->setInterval(100);
    timsplash->setTimerType(Qt::PreciseTimer);
    connect(timsplash, &QTimer::timeout, this, &frmAbout::timsplash_Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(3000);
    Timer2->setSingleShot(true);
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer2, &QTimer::timeout, this, &frmAbout::Timer2_Timer);
    Timer2->start();
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load()
{
    HandlerScope scope(this);
    setWindowState(Qt::WindowNoState);
    lblVersion->setText(QStringLiteral("Kinetra") + QStringLiteral(" v") + QStringLiteral("1.0"));
    timsplash->start();
    QCoreApplication::processEvents();
    if (isVisible())
        raise();
    SetNormalCursor();
}

void frmAbout::setRefreshCaption(const QString& caption)
{
    if (lblRefresh->text() == caption)
        return;
    lblRefresh->setText(caption);
    lblRefresh_Change();
}

void frmAbout::lblRefresh_Change()
{
    HandlerScope scope(this);
    if (lblRefresh->text() != QLatin1String("intro"))
        return;
    SetBusyCursor();
    setRefreshCaption(QString());
    CenterForm(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    QCoreApplication::processEvents();
}

void frmAbout::timsplash_Timer()
{
    HandlerScope scope(this);
    if (LogoStep >= frmLogo::kLogoCount) {
        timsplash->stop();
        showMainWindowOnce();
        return;
    }
    imgLogo->setPixmap(frmLogo::instance().imgLogo(LogoStep));
    QCoreApplication::processEvents();
    repaint();
    ++LogoStep;
}

void frmAbout::Timer2_Timer()
{
    HandlerScope scope(this);
    timsplash->stop();
    Timer2->stop();
    close();
    m_releasePending = true;
    // A slow start: the sixth beat never came, so the main window has not been shown yet.
    showMainWindowOnce();
    QCoreApplication::processEvents();
    SetNormalCursor();
}

void frmAbout::showMainWindowOnce()
{
    if (m_mainWindowShown)
        return;
    m_mainWindowShown = true;
    if (mainWindowLauncher())
        mainWindowLauncher()();
    // The main window is up: from here closing the program's last window ends the program.
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // A later reference makes a fresh splash.
    if (g_about == this)
        g_about = nullptr;
    QWidget::closeEvent(event);
}

void frmAbout::leaveHandler()
{
    // The main window's load, with its modal tutorial, runs inside the sixth beat: a close that
    // comes meanwhile releases the window only once no handler of it is running.
    if (--m_handlerDepth == 0 && m_releasePending) {
        m_releasePending = false;
        deleteLater();
    }
}
