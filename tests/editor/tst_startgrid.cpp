// The start-position grid: marks for each effect and stored cell, clicks, the start-up difference
// and the propagation of a new start cell to the frame records.
#include "editorfixture.h"

using namespace edtest;

namespace {
const QList<int> kCrossesScrollLeft{0, 1, 2, 3, 7, 8, 12, 13, 17};
const QList<int> kCrossesScrollRight{3, 7, 8, 12, 13, 17, 18, 19, 20};
const QList<int> kCrossesScrollUp{0, 1, 2, 3, 8, 13, 18, 19, 20};
const QList<int> kCrossesScrollDown{0, 1, 2, 7, 12, 17, 18, 19, 20};
const QList<int> kCrossesInnerOnly{0, 1, 2, 3, 7, 8, 12, 13, 17, 18, 19, 20};

QList<qint16> storedCells()
{
    QList<qint16> cells;
    for (int i = 1; i <= P().gFrameCount; ++i)
        cells << P().frame(i).StartPos;
    return cells;
}
} // namespace

class TestStartGrid : public QObject {
    Q_OBJECT

    EditorFixture fx;

    // n frames at cell 19 with effect 0, frame 1 shown by the tab change (clicks accepted).
    frmMain* withFrames(int n)
    {
        QList<QPair<QString, QSize>> pictures;
        for (int i = 1; i <= n; ++i)
            pictures.append({QString("f%1.jpg").arg(i), QSize(32, 24)});
        fx.rebuildWith(pictures);
        fx.w->tabMain_Click(0);
        P().gProjectDirty = false;
        return fx.w.get();
    }

    // Shows the grid for effect and stored cell of the current frame, as the effect list does.
    void redraw(int effect)
    {
        fx.w->cmbeffect->setCurrentIndex(effect);
        fx.w->Setup_StartPos();
    }

    void click(int cell) { fx.w->cmdStartPos[cell]->click(); }

private slots:
    void init() { fx.load(); }
    void cleanup() { fx.w.reset(); }

    void startUpShowsCrossesWithoutTick()
    {
        frmMain* w = fx.w.get();
        QCOMPARE(cellsWith(w, StartMark::Cross), kCrossesScrollLeft);
        QCOMPARE(tickedCell(w), -1);
        QVERIFY(!w->bStartPosClick);
        QVERIFY(fx.picturesFollowMarks());

        // A later reset ticks the default cell; clicks stay refused without frames.
        w->ClearFields();
        QCOMPARE(cellsWith(w, StartMark::Cross), kCrossesScrollLeft);
        QCOMPARE(tickedCell(w), 19);
        QVERIFY(fx.picturesFollowMarks());
        P().gProjectDirty = false;
        for (int cell : {10, 19, 1}) {
            click(cell);
            w->Set_StartPos(cell);
        }
        w->bStartPosClick = true;   // as after the guillotine removed the last frame
        click(10);
        QCOMPARE(tickedCell(w), 19);
        QVERIFY(!P().gProjectDirty);
    }

    void gridForEffectAndStoredCell_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QList<int>>("crosses");
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("storedAfter");
        QTest::newRow("Wipe Left from 19") << 19 << 17 << kCrossesInnerOnly << 10 << 10;
        QTest::newRow("Scroll Right at 10") << 10 << 2 << kCrossesScrollRight << 10 << 10;
        QTest::newRow("Scroll Left from 1") << 1 << 0 << kCrossesScrollLeft << 19 << 19;
        QTest::newRow("Scroll Left & Overlap at 20") << 20 << 1 << kCrossesScrollLeft << 20 << 20;
        QTest::newRow("Scroll Right & Overlap from 19") << 19 << 3 << kCrossesScrollRight << 1 << 1;
        QTest::newRow("Scroll Up at 7") << 7 << 4 << kCrossesScrollUp << 7 << 7;
        QTest::newRow("Scroll Up & Overlap from 18") << 18 << 5 << kCrossesScrollUp << 12 << 12;
        QTest::newRow("Scroll Down at 3") << 3 << 6 << kCrossesScrollDown << 3 << 3;
        QTest::newRow("Scroll Down & Overlap from 12") << 12 << 7 << kCrossesScrollDown << 8 << 8;
        QTest::newRow("Appear at 14") << 14 << 8 << kCrossesInnerOnly << 14 << 14;
        QTest::newRow("Wipe Down from 0") << 0 << 20 << kCrossesInnerOnly << 10 << 10;
        QTest::newRow("cell 21") << 21 << 0 << kCrossesScrollLeft << -1 << 21;
        QTest::newRow("cell -3") << -3 << 9 << kCrossesInnerOnly << -1 << -3;
        QTest::newRow("cell 300") << 300 << 2 << kCrossesScrollRight << -1 << 300;
    }
    void gridForEffectAndStoredCell()
    {
        QFETCH(int, stored);
        QFETCH(int, effect);
        QFETCH(QList<int>, crosses);
        QFETCH(int, tick);
        QFETCH(int, storedAfter);
        frmMain* w = withFrames(3);
        P().gCurrentFrame = 2;
        P().frame(2).StartPos = qint16(stored);
        P().frame(2).Effect = qint16(effect);

        redraw(effect);

        QCOMPARE(cellsWith(w, StartMark::Cross), crosses);
        QCOMPARE(tickedCell(w), tick);
        QCOMPARE(cellsWith(w, StartMark::Tick).size(), tick >= 0 ? 1 : 0);
        QVERIFY(fx.picturesFollowMarks());
        QCOMPARE(storedCells(), (QList<qint16>{19, qint16(storedAfter), 19}));
        QCOMPARE(P().gProjectDirty, tick >= 0);   // the closing click marks the project modified
    }

    void clickOnTheGrid()
    {
        frmMain* w = withFrames(2);
        QCOMPARE(tickedCell(w), 19);

        // A crossed cell: nothing changes, the project stays unmodified.
        click(1);
        w->Set_StartPos(13);
        QCOMPARE(tickedCell(w), 19);
        QCOMPARE(storedCells(), (QList<qint16>{19, 19}));
        QVERIFY(!P().gProjectDirty);

        // An allowed cell takes the tick and becomes the shown frame's start cell.
        click(10);
        QCOMPARE(tickedCell(w), 10);
        QCOMPARE(cellsWith(w, StartMark::Tick).size(), 1);
        QVERIFY(fx.picturesFollowMarks());
        QCOMPARE(storedCells(), (QList<qint16>{10, 19}));
        QVERIFY(P().gProjectDirty);

        // The ticked cell again: the grid stays, the project is marked and the cell stored again.
        P().gProjectDirty = false;
        P().frame(1).StartPos = 4;
        click(10);
        QCOMPARE(tickedCell(w), 10);
        QVERIFY(P().gProjectDirty);
        QCOMPARE(P().frame(1).StartPos, qint16(10));

        // Refused while the switch is off.
        w->bStartPosClick = false;
        P().gProjectDirty = false;
        click(14);
        w->Set_StartPos(14);
        QCOMPARE(tickedCell(w), 10);
        QCOMPARE(P().frame(1).StartPos, qint16(10));
        QVERIFY(!P().gProjectDirty);

        // No cell outside the grid, from the program either.
        w->bStartPosClick = true;
        for (int cell : {21, -1, 99}) {
            w->Set_StartPos(cell);
            QCOMPARE(tickedCell(w), 10);
        }
        QCOMPARE(P().frame(1).StartPos, qint16(10));
        QVERIFY(!P().gProjectDirty);
    }

    void setStartPos19_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("accepted");
        for (int e = 0; e < kEffectCount; ++e)
            QTest::addRow("%s", qPrintable(effectCaption(e))) << e << (e == 0 || e == 1);
    }
    void setStartPos19()
    {
        QFETCH(int, effect);
        QFETCH(bool, accepted);
        frmMain* w = withFrames(1);
        P().frame(1).StartPos = 10;   // allowed by every effect
        P().frame(1).Effect = qint16(effect);
        redraw(effect);
        QCOMPARE(tickedCell(w), 10);
        w->Set_StartPos(19);
        QCOMPARE(tickedCell(w), accepted ? 19 : 10);
        QCOMPARE(P().frame(1).StartPos, qint16(accepted ? 19 : 10));
    }

    void propagation_data()
    {
        QTest::addColumn<bool>("global");
        QTest::addColumn<bool>("rest");
        QTest::addColumn<bool>("userEdit");
        QTest::addColumn<QList<qint16>>("cells");
        const QList<qint16> shownOnly{19, 19, 14, 19, 19};
        QTest::newRow("no switch") << false << false << true << shownOnly;
        QTest::newRow("global") << true << false << true << QList<qint16>{14, 14, 14, 14, 14};
        QTest::newRow("rest") << false << true << true << QList<qint16>{19, 19, 14, 14, 14};
        QTest::newRow("both: global first") << true << true << true << QList<qint16>{14, 14, 14, 14, 14};
        QTest::newRow("global, program's change") << true << false << false << shownOnly;
        QTest::newRow("rest, program's change") << false << true << false << shownOnly;
    }
    void propagation()
    {
        QFETCH(bool, global);
        QFETCH(bool, rest);
        QFETCH(bool, userEdit);
        QFETCH(QList<qint16>, cells);
        frmMain* w = withFrames(5);
        P().gCurrentFrame = 3;
        w->chkGlobal->setChecked(global);
        w->chkRest->setChecked(rest);
        for (int i = 1; i <= 5; ++i)
            P().frame(i).StartPos = 19;
        P().gUserEdit = userEdit;

        click(14);
        QCOMPARE(storedCells(), cells);
        QCOMPARE(tickedCell(w), 14);

        // A new effect that forbids the shown frame's cell spreads its default cell the same way.
        for (int i = 1; i <= 5; ++i)
            P().frame(i).StartPos = 19;
        redraw(2);   // Scroll Right forbids 19; its default cell is 1
        QList<qint16> expected = cells;
        for (qint16& c : expected)
            c = c == 14 ? 1 : c;
        QCOMPARE(storedCells(), expected);
        QCOMPARE(tickedCell(w), 1);
    }

    // A stored cell that the frame's own effect forbids (only a project file brings one) stays in
    // the record when the frame is shown; the tick stays where it was.
    void forbiddenStoredCellIsKeptWhenShown()
    {
        frmMain* w = withFrames(2);
        QCOMPARE(tickedCell(w), 19);
        P().frame(2).StartPos = 1;   // crossed for Scroll Left
        P().gCurrentFrame = 2;
        P().gUserEdit = false;
        w->cmbeffect->setCurrentIndex(0);
        ShowFrame(2);
        P().gUserEdit = true;
        QCOMPARE(P().frame(2).StartPos, qint16(1));
        QCOMPARE(tickedCell(w), 19);
        QCOMPARE(P().frame(1).StartPos, qint16(19));
    }

    // Out-of-range values in a record: kept, never ticked, never an entry of a list.
    void outOfRangeValuesAreKept()
    {
        frmMain* w = withFrames(2);
        P().frame(2).StartPos = 40;
        P().frame(2).Effect = 30;
        P().gCurrentFrame = 2;
        P().gUserEdit = false;
        ShowFrame(2);
        P().gUserEdit = true;
        QCOMPARE(w->cmbeffect->currentIndex(), -1);
        QCOMPARE(tickedCell(w), 19);   // refused: the grid keeps the previous frame's tick
        w->Setup_StartPos();           // no effect selected: the grid of effect 0, no tick
        QCOMPARE(cellsWith(w, StartMark::Cross), kCrossesScrollLeft);
        QCOMPARE(tickedCell(w), -1);
        QVERIFY(fx.picturesFollowMarks());
        QCOMPARE(P().frame(2).StartPos, qint16(40));
        QCOMPARE(P().frame(2).Effect, qint16(30));
        QCOMPARE(P().frame(1).StartPos, qint16(19));
    }
};

KINETRA_TEST_MAIN(TestStartGrid)
#include "tst_startgrid.moc"
