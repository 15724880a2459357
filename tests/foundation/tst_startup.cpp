#include "testmain.h"

#include "foundation/frmabout.h"
#include "foundation/frmlogo.h"
#include "foundation/globals.h"
#include "foundation/services.h"
#include "foundation/startup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

// While it lives, the splash's timers run but never beat: their timer events are dropped.
class HeldSplashTimers : public QObject {
public:
    HeldSplashTimers() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldSplashTimers() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Timer && qobject_cast<frmAbout*>(watched->parent())
            && (watched->objectName() == QLatin1String("timsplash") || watched->objectName() == QLatin1String("Timer2"));
    }
};

class TestStartup : public QObject {
    Q_OBJECT

    Scripted s;
    int launches = 0;
    std::function<void()> duringLaunch;   // what the main window's load does, when a test asks

    static QImage shown(const frmAbout* splash) { return splash->imgLogo->pixmap().toImage(); }
    static QImage logo(int i) { return frmLogo::instance().imgLogo(i).toImage(); }

    // Main, with the splash's timers stopped so that the test beats it by hand.
    frmAbout* startByHand()
    {
        Main();
        frmAbout* splash = frmAbout::existing();
        splash->timsplash->stop();
        splash->Timer2->stop();
        return splash;
    }

    static void releasePosted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void init()
    {
        resetFoundationGlobals();
        clearStartupFailure();
        s = installScriptedServices();
        launches = 0;
        duringLaunch = nullptr;
        setMainWindowLauncher([this] {
            ++launches;
            if (duringLaunch)
                duringLaunch();
        });
    }

    void cleanup()
    {
        if (frmAbout* splash = frmAbout::existing()) {
            splash->timsplash->stop();
            splash->Timer2->stop();
            delete splash;
        }
        releasePosted();
        QVERIFY(!frmAbout::existing());
    }

    void mainSetsTheModuleVariablesAndShowsTheSplash()
    {
        // Main starts the splash's timers and runs pending events: on a busy machine the picture
        // timer could beat in there and change the logo. Here neither timer beats.
        HeldSplashTimers held;
        Main();
        QCOMPARE(G().gStartingUp, true);
        // The help file's name is still empty: the program folder and a separator.
        QCOMPARE(G().gAppHelpFile, ProgramFolder() + "/");
        QCOMPARE(G().gSettingsFile, ProgramFolder() + "/kinetra.ini");
        QCOMPARE(G().gCrLf, QString("\r\n"));
        QCOMPARE(G().gPreviewFolder, ProgramFolder());

        frmAbout* splash = frmAbout::existing();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->windowTitle().isEmpty());
        QCOMPARE(splash->size(), QSize(188, 378));
        QCOMPARE(splash->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(splash->imgLogo->geometry(), QRect(0, 0, 190, 270));
        QCOMPARE(shown(splash), logo(0));
        QCOMPARE(splash->Label3->text(), QString("v 1.0"));
        QCOMPARE(splash->lblVersion->text(), QString("Kinetra v1.0"));
        QVERIFY(splash->lblVersion->geometry().top() >= splash->height());   // never seen
        QVERIFY(!splash->lblRefresh->isVisible());
        QVERIFY(splash->lblRefresh->text().isEmpty());   // the signal is taken and cleared
        QCOMPARE(splash->logoStep(), 0);
        QVERIFY(splash->timsplash->isActive());
        QCOMPARE(splash->timsplash->interval(), 100);
        QVERIFY(splash->Timer2->isActive());
        QCOMPARE(splash->Timer2->interval(), 3000);
        // Normal after the splash's load, busy from the start signal on.
        QCOMPARE(s.cursor->history, (QList<bool>{false, true}));
        QCOMPARE(launches, 0);
    }

    void emptySignalDoesNothing()
    {
        frmAbout* splash = frmAbout::instance();
        splash->timsplash->stop();
        splash->Timer2->stop();
        splash->setRefreshCaption("intro-not");
        splash->setRefreshCaption(QString());
        QVERIFY(!splash->isVisible());
        QCOMPARE(s.cursor->history, QList<bool>{false});
        splash->setRefreshCaption("intro");
        QVERIFY(splash->isVisible());
    }

    void beatsShowTheLogosThenTheMainWindow()
    {
        frmAbout* splash = startByHand();
        // On a busy machine the real timer may have beaten once or twice in Main's own event runs.
        QVERIFY(splash->logoStep() <= 2);
        QCOMPARE(launches, 0);
        for (int beat = splash->logoStep() + 1; beat <= 5; ++beat) {
            splash->timsplash_Timer();
            QCOMPARE(shown(splash), logo(beat - 1));
            QCOMPARE(launches, 0);
        }
        splash->timsplash->start();
        splash->timsplash_Timer();   // beat 6
        QCOMPARE(launches, 1);
        QVERIFY(!splash->timsplash->isActive());
        QCOMPARE(shown(splash), logo(4));   // the last logo stays
        QVERIFY(splash->isVisible());       // until Timer2
        splash->timsplash_Timer();
        QCOMPARE(launches, 1);
    }

    void timer2ClosesTheSplash()
    {
        QPointer<frmAbout> splash = startByHand();
        for (int beat = 1; beat <= 6; ++beat)
            splash->timsplash_Timer();
        splash->Timer2_Timer();
        QVERIFY(!splash->isVisible());
        QVERIFY(!frmAbout::existing());   // a later reference makes a fresh one
        QCOMPARE(launches, 1);
        QCOMPARE(s.cursor->busy, false);
        releasePosted();
        QVERIFY(splash.isNull());
    }

    // A slow machine: the closing timer comes before the sixth beat. The main window is shown all
    // the same, once.
    void timer2BeforeTheSixthBeatStillShowsTheMainWindow()
    {
        QPointer<frmAbout> splash = startByHand();
        splash->timsplash->start();
        splash->timsplash_Timer();
        splash->timsplash_Timer();
        splash->Timer2_Timer();
        QCOMPARE(launches, 1);
        QVERIFY(!splash->timsplash->isActive());
        QVERIFY(!splash->isVisible());
        releasePosted();
        QVERIFY(splash.isNull());
    }

    // The main window's load (and its modal tutorial) runs inside the sixth beat; the closing timer
    // fires in that inner loop. The splash closes at once but is released only after the beat.
    void timer2DuringTheSixthBeatReleasesTheSplashAfterIt()
    {
        QPointer<frmAbout> splash = startByHand();
        bool aliveAfterInnerLoop = false;
        duringLaunch = [&] {
            QEventLoop inner;
            QTimer::singleShot(0, splash, [&] { splash->Timer2_Timer(); });
            QTimer::singleShot(50, &inner, &QEventLoop::quit);
            inner.exec();
            aliveAfterInnerLoop = !splash.isNull();
            QVERIFY(!splash->isVisible());
        };
        for (int beat = 1; beat <= 6; ++beat)
            splash->timsplash_Timer();
        QCOMPARE(launches, 1);
        QVERIFY(aliveAfterInnerLoop);
        QVERIFY(!frmAbout::existing());
        releasePosted();
        QVERIFY(splash.isNull());
    }

    // The real timers: the main window about 600 ms after the splash was made, the last logo on
    // show, and the splash gone after 3000 ms. On a machine too busy for six beats in 3000 ms the
    // closing timer comes first: it closes the splash and then shows the main window.
    void realTimersRunTheWholeStart()
    {
        QElapsedTimer clock;
        clock.start();
        QImage logoAtLaunch;
        bool splashUpAtLaunch = false;
        qint64 launchedAt = 0;
        duringLaunch = [&] {
            launchedAt = clock.elapsed();
            const frmAbout* up = frmAbout::existing();
            splashUpAtLaunch = up && up->isVisible();
            if (splashUpAtLaunch)
                logoAtLaunch = shown(up);
        };
        Main();
        QPointer<frmAbout> splash = frmAbout::existing();
        QTRY_COMPARE_WITH_TIMEOUT(launches, 1, 60000);
        QVERIFY2(launchedAt >= 500, qPrintable(QString::number(launchedAt)));
        if (splashUpAtLaunch)
            QCOMPARE(logoAtLaunch, logo(4));
        else
            QVERIFY2(launchedAt >= 2900, qPrintable(QString::number(launchedAt)));
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 60000);
        QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(launches, 1);
        QCOMPARE(s.cursor->busy, false);
    }

    void failureWhileStartingUpEndsTheProgram_data()
    {
        QTest::addColumn<bool>("standardError");
        QTest::newRow("std::exception") << true;
        QTest::newRow("anything else") << false;
    }
    void failureWhileStartingUpEndsTheProgram()
    {
        QFETCH(bool, standardError);
        QPointer<frmAbout> splash = startByHand();
        splash->timsplash->start();
        const bool finished = runTrapped([&] {
            if (standardError)
                throw std::runtime_error("The frame list is damaged");
            throw 42;
        }, G().gStartingUp);
        QVERIFY(!finished);
        QVERIFY(startupFailed());
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text,
                 standardError ? QString("The frame list is damaged") : QString("Unexpected error"));
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Critical);
        QCOMPARE(s.exit->calls, QList<int>{kStartupFailureStatus});
        // The splash is put away and starts nothing more.
        QVERIFY(!splash->isVisible());
        QVERIFY(!splash->timsplash->isActive());
        QTest::qWait(300);
        QCOMPARE(launches, 0);
        // A second failure on the way out shows no second box.
        runTrapped([] { throw std::runtime_error("again"); }, true);
        QCOMPARE(s.messages->calls.size(), 1);
    }

    void failureAfterStartUpIsSkipped()
    {
        G().gStartingUp = false;
        bool after = false;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipped.*not today"));
        QVERIFY(!runTrapped([&] { throw std::runtime_error("not today"); after = true; }, G().gStartingUp));
        QVERIFY(!after);
        QVERIFY(!startupFailed());
        QVERIFY(s.messages->calls.isEmpty());
        QVERIFY(s.exit->calls.isEmpty());
        QVERIFY(runTrapped([] {}, true));
    }
};

KINETRA_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
