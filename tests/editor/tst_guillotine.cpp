// The guillotine: a thumbnail dropped on the beaker deletes its frame, the later thumbnails close
// the gap, and the animation plays its six pictures.
#include "stripfixture.h"

#include "foundation/frmartwork.h"

#include <QElapsedTimer>
#include <QPointer>

using namespace edtest;

class TestGuillotine : public QObject {
    Q_OBJECT

    StripFixture fx;

    frmMain* w() const { return fx.w.get(); }

    // The animation's pictures that are showing.
    QList<int> shownPictures() const
    {
        QList<int> shown;
        for (int i = 0; i < 6; ++i)
            if (!w()->imgTrash[i]->isHidden())
                shown << i;
        return shown;
    }

private slots:
    void init() { fx.loadStrip(); }
    void cleanup() { fx.w.reset(); }

    void deletesAFrame_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a middle frame") << QStringList{"A.jpg", "B.jpg", "C.jpg", "D.jpg"} << "B.jpg"
                                        << QStringList{"A.jpg", "C.jpg", "D.jpg"};
        QTest::newRow("the first frame") << QStringList{"A.jpg", "B.jpg", "C.jpg"} << "A.jpg"
                                         << QStringList{"B.jpg", "C.jpg"};
        QTest::newRow("the last frame") << QStringList{"A.jpg", "B.jpg", "C.jpg", "D.jpg"} << "D.jpg"
                                        << QStringList{"A.jpg", "B.jpg", "C.jpg"};
        QTest::newRow("the only frame") << QStringList{"A.jpg"} << "A.jpg" << QStringList{};
        QTest::newRow("of six, scrolled") << QStringList{"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg", "F.jpg"}
                                          << "C.jpg" << QStringList{"A.jpg", "B.jpg", "D.jpg", "E.jpg", "F.jpg"};
    }
    void deletesAFrame()
    {
        QFETCH(QStringList, frames);
        QFETCH(QString, deleted);
        QFETCH(QStringList, expected);
        fx.addFrames(frames);
        const int count = int(frames.size());
        // Every field but the start offsets moves with its frame.
        for (int n = 1; n <= count; ++n) {
            FrameInfo& f = P().frame(n);
            f.Url = "http://" + frames[n - 1];
            f.Target = qint16(n % 4);
            f.Effect = qint16(n);
            f.Speed = QString::number(n);
            f.Delay = QString::number(10 * n);
            f.RotateCount = QString::number(100 * n);
            f.StartPos = qint16(n);
            f.StartX = qint16(1000 + n);
        }
        w()->HScroll1->setValue(w()->HScroll1->maximum());
        const int holderWidth = w()->picFrameHolder->width(), holderLeft = w()->picFrameHolder->x();
        const int scrollMax = w()->HScroll1->maximum();
        const int k = fx.indexOf(deleted);
        QPointer<QWidget> gone = w()->ledframe[k];
        // Thumbnails before the deleted one stay where they are.
        QList<QPair<QWidget*, QPoint>> before;
        for (int n = 1; n < frames.indexOf(deleted) + 1; ++n)
            before << qMakePair(fx.thumb(frames[n - 1]), fx.thumb(frames[n - 1])->pos());
        P().gCurrentFrame = count;
        P().gProjectDirty = false;

        QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData(deleted)));

        QCOMPARE(fx.order(), expected);
        QCOMPARE(fx.stripMismatch(), QString());
        QCOMPARE(P().gFrameCount, count - 1);
        QCOMPARE(P().gThumbCount, count);
        QCOMPARE(P().animation().Frames.size(), count);   // element 0 stays
        QVERIFY(!w()->ledframe[k]);
        QVERIFY(!gone);
        QCOMPARE(P().gDeletePos, int(frames.indexOf(deleted)) + 1);
        QVERIFY(P().gProjectDirty);
        QCOMPARE(P().gCurrentFrame, count);
        QVERIFY(w()->Timer2->isActive());
        for (const auto& [thumb, pos] : before)
            QCOMPARE(thumb->pos(), pos);
        for (int n = 1; n <= count - 1; ++n) {
            const int was = int(frames.indexOf(expected[n - 1])) + 1;
            const FrameInfo& f = P().frame(n);
            QCOMPARE(f.Url, "http://" + expected[n - 1]);
            QCOMPARE(f.Target, qint16(was % 4));
            QCOMPARE(f.Effect, qint16(was));
            QCOMPARE(f.Speed, QString::number(was));
            QCOMPARE(f.Delay, QString::number(10 * was));
            QCOMPARE(f.RotateCount, QString::number(100 * was));
            QCOMPARE(f.StartPos, qint16(was));
            QCOMPARE(f.StartX, qint16(1000 + n));
        }
        // The strip keeps its width and scroll range; the last slot is empty.
        QCOMPARE(w()->picFrameHolder->width(), holderWidth);
        QCOMPARE(w()->picFrameHolder->x(), holderLeft);
        QCOMPARE(w()->HScroll1->maximum(), scrollMax);

        // The next file added is the next frame, on a new control index, right of the others.
        fx.addFrames({"N.gif"});
        QCOMPARE(fx.order(), expected << "N.gif");
        QCOMPARE(thumbnailIndexByTag(w(), count), count + 1);
        QCOMPARE(fx.stripMismatch(), QString());
    }

    // Files from the file manager dropped on the guillotine: nothing happens.
    void filesAreIgnored()
    {
        fx.addFrames({"A.jpg", "B.jpg"});
        fx.makeFiles({"X.jpg"});
        P().gProjectDirty = false;
        fx.statuses.clear();
        w()->setProjectPath(QString());   // no save-first test either
        QVERIFY(!fx.drop(w()->imgTrashBack, fx.files(fx.dir->path(), {"X.jpg", "A.jpg"}, "A.jpg")));
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        QVERIFY(!P().gProjectDirty);
        QVERIFY(!w()->Timer2->isActive());
        QVERIFY(fx.statuses.isEmpty());
        QVERIFY(fx.s.messages->calls.isEmpty());
        QVERIFY(shownPictures().isEmpty());
    }

    // The animation tick by tick: each picture replaces the one before, the seventh tick hides the
    // last and stops the timer; the next drop starts from the first picture again.
    void animationTickByTick()
    {
        const frmArtwork& store = frmArtwork::instance();
        QCOMPARE(w()->imgTrashBack->pixmap().cacheKey(), store.picture("imgTrashBack").cacheKey());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(w()->imgTrash[i]->pixmap().cacheKey(), store.picture("imgTrash", i).cacheKey());
        QCOMPARE(w()->Timer2->interval(), 100);

        fx.addFrames({"A.jpg", "B.jpg", "C.jpg"});
        QVERIFY(shownPictures().isEmpty());
        QVERIFY(!w()->Timer2->isActive());
        for (int run = 0; run < 2; ++run) {
            QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData(fx.order().first())));
            QVERIFY(w()->Timer2->isActive());
            QVERIFY(shownPictures().isEmpty());
            for (int tick = 1; tick <= 6; ++tick) {
                Timer2_Timer(w());
                QCOMPARE(shownPictures(), QList<int>{tick - 1});
                QVERIFY(w()->Timer2->isActive());
            }
            Timer2_Timer(w());
            QVERIFY(shownPictures().isEmpty());
            QVERIFY(!w()->Timer2->isActive());
        }
        QCOMPARE(fx.order(), QStringList{"C.jpg"});
    }

    // A second drop while the animation runs deletes its frame and lets the animation go on.
    void secondDropDuringTheAnimation()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg"});
        QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData("B.jpg")));
        for (int tick = 0; tick < 3; ++tick)
            Timer2_Timer(w());
        QCOMPARE(shownPictures(), QList<int>{2});
        QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData("D.jpg")));
        QCOMPARE(fx.order(), QStringList({"A.jpg", "C.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        QCOMPARE(shownPictures(), QList<int>{2});
        for (int tick = 0; tick < 3; ++tick)
            Timer2_Timer(w());
        QCOMPARE(shownPictures(), QList<int>{5});
        Timer2_Timer(w());
        QVERIFY(shownPictures().isEmpty());
        QVERIFY(!w()->Timer2->isActive());
    }

    // The real timer: about 0.7 seconds from the drop to the empty guillotine.
    void animationRunsOnItsTimer()
    {
        fx.addFrames({"A.jpg"});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData("A.jpg")));
        QTRY_COMPARE_WITH_TIMEOUT(shownPictures(), QList<int>{0}, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!w()->Timer2->isActive(), 3000);
        QVERIFY(shownPictures().isEmpty());
        QVERIFY(clock.elapsed() >= 600);
        QCOMPARE(P().gFrameCount, 0);
    }

    // Unloading leaves a hole; holes and indexes out of range are passed over.
    void unloadingLeavesAHole()
    {
        fx.addFrames({"A.jpg", "B.jpg"});
        QPointer<QWidget> a = fx.thumb("A.jpg");
        unloadThumbnail(w(), fx.indexOf("A.jpg"));
        QVERIFY(!a);
        QVERIFY(!w()->ledframe[1]);
        unloadThumbnail(w(), 1);   // a hole: nothing
        unloadThumbnail(w(), 99);  // out of range: nothing
        QVERIFY(w()->ledframe[2]);
    }
};

KINETRA_TEST_MAIN(TestGuillotine)
#include "tst_guillotine.moc"
