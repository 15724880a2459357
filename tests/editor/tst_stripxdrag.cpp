// Real drags with the mouse on an X display: the X server is told to move the pointer and press
// and release the button (XTest), and the toolkit runs the drag as it does for a user. Runs under
// a virtual X display (stripxdrag.sh); on any other platform it is skipped.
#include "stripfixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTimer>
#include <dlfcn.h>
#include <functional>

using namespace edtest;

namespace {

// The few X calls needed, looked up at run time.
struct FakeInput {
    using OpenDisplay = void* (*)(const char*);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned int, int, unsigned long);

    void* display = nullptr;
    Flush flush = nullptr;
    FakeMotion motion = nullptr;
    FakeButton button = nullptr;

    bool open()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return false;
        auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        motion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        if (!openDisplay || !flush || !motion || !button)
            return false;
        display = openDisplay(nullptr);
        return display != nullptr;
    }
    void moveTo(QPoint global) { motion(display, -1, global.x(), global.y(), 0); flush(display); }
    void press() { button(display, 1, 1, 0); flush(display); }
    void release() { button(display, 1, 0, 0); flush(display); }
};

} // namespace

class TestStripXDrag : public QObject {
    Q_OBJECT

    StripFixture fx;
    FakeInput input;

    frmMain* w() const { return fx.w.get(); }

    // Presses on `from`, drags in small steps to `to` (both global) and releases there. The
    // steps are timed, so that they also run inside the drag's own event loop.
    void dragWithTheMouse(QPoint from, QPoint to, int hoverSteps = 0)
    {
        QList<std::function<void()>> steps;
        steps << [=, this] { input.moveTo(from); } << [this] { input.press(); };
        const int n = 12;
        for (int i = 1; i <= n; ++i) {
            const QPoint p = from + (to - from) * i / n;
            steps << [=, this] { input.moveTo(p); };
        }
        // Small moves on the spot: each one a drag-over event.
        for (int i = 0; i < hoverSteps; ++i) {
            const QPoint p = to + QPoint(i % 2 ? 1 : -1, 0);
            steps << [=, this] { input.moveTo(p); };
        }
        steps << [=, this] { input.moveTo(to); } << [this] { input.release(); };

        bool done = false;
        auto* timer = new QTimer(this);
        int next = 0;
        connect(timer, &QTimer::timeout, this, [&, timer] {
            if (next < steps.size()) {
                steps[next++]();
                return;
            }
            timer->stop();
            done = true;
        });
        timer->start(40);
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QTest::qWait(200);
        delete timer;
    }

    static QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run by stripxdrag.sh under a virtual one)");
        QVERIFY(input.open());
    }

    void init()
    {
        fx.loadStrip();
        w()->tabMain->setCurrentIndex(1);
        w()->move(0, 0);
        w()->raise();
        w()->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        QTest::qWait(100);
    }
    void cleanup() { fx.w.reset(); }

    void thumbnailOnThumbnail()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg"});
        QTest::qWait(100);
        P().gProjectDirty = false;
        dragWithTheMouse(centreOf(fx.thumb("A.jpg")), centreOf(fx.thumb("C.jpg")));
        QCOMPARE(fx.order(), QStringList({"B.jpg", "C.jpg", "A.jpg", "D.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        QVERIFY(P().gProjectDirty);
    }

    void thumbnailOnTheEmptyStrip()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg"});
        QTest::qWait(100);
        const QPoint empty = w()->picFrameHolder->mapToGlobal(QPoint(3 * kSlot + 30, 40));
        dragWithTheMouse(centreOf(fx.thumb("A.jpg")), empty);
        QCOMPARE(fx.order(), QStringList({"B.jpg", "C.jpg", "A.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
    }

    // The dragged thumbnail itself goes while its drag ends; the program runs on.
    void thumbnailOnTheGuillotine()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg"});
        QTest::qWait(100);
        QPointer<QWidget> b = fx.thumb("B.jpg");
        dragWithTheMouse(centreOf(b), centreOf(w()->imgTrashBack));
        QCOMPARE(fx.order(), QStringList({"A.jpg", "C.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        QTRY_VERIFY(!b);
        QTRY_VERIFY_WITH_TIMEOUT(!w()->Timer2->isActive(), 3000);
        // And the strip still works.
        dragWithTheMouse(centreOf(fx.thumb("C.jpg")), centreOf(fx.thumb("A.jpg")));
        QCOMPARE(fx.order(), QStringList({"C.jpg", "A.jpg"}));
    }

    // Hovering over the right arrow scrolls the strip; the drop there does nothing.
    void thumbnailOverTheArrow()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg", "F.jpg"});
        QTest::qWait(100);
        P().gProjectDirty = false;
        dragWithTheMouse(centreOf(fx.thumb("A.jpg")), centreOf(w()->imgRightScroll), 6);
        QVERIFY(w()->HScroll1->value() >= 5 * 6);
        QCOMPARE(w()->HScroll1->value() % 5, 0);
        QCOMPARE(w()->picFrameHolder->x(), qRound(-(w()->HScroll1->value() + 0.5) * 10 / 15.0));
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg", "F.jpg"}));
        QVERIFY(!P().gProjectDirty);
    }

    // A thumbnail held still over an arrow goes on scrolling the strip, a step at a time, up to
    // the end; moved off the arrow it stops.
    void thumbnailRestingOverTheArrow()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg"});
        QTest::qWait(100);
        QScrollBar* bar = w()->HScroll1;
        QCOMPARE(bar->maximum(), 276);
        const QPoint from = centreOf(fx.thumb("A.jpg"));
        const QPoint right = centreOf(w()->imgRightScroll);
        const QPoint left = centreOf(w()->imgLeftScroll);
        const QPoint off = centreOf(w()->picContainer);
        QList<int> valuesSeen;
        int valueOff = -1;
        int valueLeaving = -1;
        bool stillAfterLeaving = false;

        // The steps run inside the drag's own event loop; a waiting step repeats until its
        // condition holds or its time is up.
        QElapsedTimer clock;
        QList<std::function<bool()>> steps;
        steps << [&] { input.moveTo(from); return true; } << [&] { input.press(); return true; };
        for (int i = 1; i <= 8; ++i)
            steps << [&, i] { input.moveTo(from + (right - from) * i / 8); return true; };
        // Held still: the value climbs to the maximum with no further motion.
        steps << [&] { clock.start(); return true; };
        steps << [&] {
            valuesSeen << bar->value();
            return bar->value() == bar->maximum() || clock.elapsed() > 20000;
        };
        // Over the left arrow, held still: down to 100 or less, then off the arrows.
        steps << [&] { input.moveTo(left); clock.start(); return true; };
        steps << [&] { return bar->value() <= 100 || clock.elapsed() > 20000; };
        // Off the arrows the strip stays put: half a second without a change, within a deadline
        // that leaves room for the leave event of a busy machine.
        QElapsedTimer deadline;
        steps << [&] {
            input.moveTo(off);
            deadline.start();
            clock.start();
            valueLeaving = valueOff = bar->value();
            return true;
        };
        steps << [&] {
            if (bar->value() != valueOff) {
                valueOff = bar->value();
                clock.start();
            }
            stillAfterLeaving = clock.elapsed() > 500;
            return stillAfterLeaving || deadline.elapsed() > 5000;
        };
        steps << [&] { input.moveTo(right); return true; } << [&] { input.release(); return true; };

        bool done = false;
        int next = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (next >= steps.size()) {
                timer.stop();
                done = true;
                return;
            }
            if (steps[next]())
                ++next;
        });
        timer.start(40);
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);

        QCOMPARE(valuesSeen.last(), bar->maximum());
        QVERIFY2(valuesSeen.size() > 5, "the maximum came with the motion, not while held still");
        QVERIFY(valueLeaving > 0 && valueLeaving <= 100);
        QVERIFY2(valueOff >= valueLeaving - 2 * 5, qPrintable(QStringLiteral("%1 -> %2").arg(valueLeaving).arg(valueOff)));
        QVERIFY2(stillAfterLeaving, qPrintable(QString::number(bar->value())));
        QCOMPARE(bar->value() % 5, 1);   // 276 less whole steps of 5
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg"}));
    }

    // A click is a drop on itself.
    void clickWithTheMouse()
    {
        fx.addFrames({"A.jpg", "B.jpg"});
        QTest::qWait(100);
        P().gProjectDirty = false;
        const QPoint at = centreOf(fx.thumb("B.jpg"));
        input.moveTo(at);
        QTest::qWait(50);
        input.press();
        QTest::qWait(50);
        input.release();
        QTRY_VERIFY(P().gProjectDirty);
        QCOMPARE(P().gDragIndex, 2);
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg"}));
    }
};

KINETRA_TEST_MAIN(TestStripXDrag)
#include "tst_stripxdrag.moc"
