/*
 * Checks the table of 21 effects and the grid of start cells they may begin from. The grid is 5 by
 * 5 without its four corners, numbered column by column, so column 0 holds cells 0 to 2, columns 1
 * to 3 hold five cells each and column 4 holds 18 to 20. rows compares each effect's caption,
 * keyword, default cell, forbidden cells and repeat flag with a literal table. The other tests
 * check shared preview pictures, answers for indexes outside the table, and the grid numbering
 * itself.
 */
#include "testmain.h"

#include "project/effecttable.h"

class TestEffectTable : public QObject {
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("defaultCell");
        QTest::addColumn<QList<int>>("forbidden");

        // The forbidden sets leave open the edge an effect enters from. Left allows only column 4
        // (18 to 20), with default 19 at its middle. Up allows only the bottom row (7, 12, 17),
        // with default 12. Rest forbids all twelve outer cells, which leaves the centre 10.
        const QList<int> left{0, 1, 2, 3, 7, 8, 12, 13, 17};
        const QList<int> right{3, 7, 8, 12, 13, 17, 18, 19, 20};
        const QList<int> up{0, 1, 2, 3, 8, 13, 18, 19, 20};
        const QList<int> down{0, 1, 2, 7, 12, 17, 18, 19, 20};
        const QList<int> rest{0, 1, 2, 3, 7, 8, 12, 13, 17, 18, 19, 20};
        const struct { const char* caption; const char* keyword; int cell; QList<int> forbidden; } rows[] = {
            {"Scroll Left", "scrollleft", 19, left},
            {"Scroll Left & Overlap", "oscrollleft", 19, left},
            {"Scroll Right", "scrollright", 1, right},
            {"Scroll Right & Overlap", "oscrollright", 1, right},
            {"Scroll Up", "scrollup", 12, up},
            {"Scroll Up & Overlap", "oscrollup", 12, up},
            {"Scroll Down", "scrolldown", 8, down},
            {"Scroll Down & Overlap", "oscrolldown", 8, down},
            {"Appear", "appear", 10, rest},
            {"Rotate Horizontally & Shrink", "rotatehorzsmall", 10, rest},
            {"Rotate Horizontally & Grow", "rotatehorzgrow", 10, rest},
            {"Shrink Up", "growup", 10, rest},
            {"Shrink Down", "shrinkdown", 10, rest},
            {"Reveal Left", "revealleft", 10, rest},
            {"Reveal Right", "revealright", 10, rest},
            {"Reveal Up", "revealup", 10, rest},
            {"Reveal Down", "revealdown", 10, rest},
            {"Wipe Left", "wipeleft", 10, rest},
            {"Wipe Right", "wiperight", 10, rest},
            {"Wipe Up", "wipeup", 10, rest},
            {"Wipe Down", "wipedown", 10, rest},
        };
        int i = 0;
        for (const auto& r : rows) {
            // The row index is passed as data because the effect functions are looked up by
            // position.
            QTest::addRow("%d %s", i, r.keyword) << i << r.caption << r.keyword << r.cell << r.forbidden;
            ++i;
        }
    }
    void rows()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, keyword);
        QFETCH(int, defaultCell);
        QFETCH(QList<int>, forbidden);
        QCOMPARE(effectCaption(index), caption);
        QCOMPARE(effectCaptions().value(index), caption);
        QCOMPARE(effectKeyword(index), keyword);
        QCOMPARE(effectDefaultCell(index), defaultCell);
        QCOMPARE(forbiddenCells(index), forbidden);
        QVERIFY(isCellAllowed(index, defaultCell));
        // Allowed and forbidden counts together cover the grid, for example 9 allowed plus 12
        // forbidden for the rest group.
        QCOMPARE(allowedCells(index).size() + forbidden.size(), kStartCellCount);
        // Only rows 9 and 10, the two Rotate Horizontally effects, report a repeat.
        QCOMPARE(effectHasRepeat(index), index == 9 || index == 10);
        // Every effect allows the inner nine.
        for (int c = 0; c < kStartCellCount; ++c)
            if (isInnerCell(c))
                QVERIFY(isCellAllowed(index, c));
    }
    void previewArrays()
    {
        // Pairs played in opposite directions share their pictures.
        QCOMPARE(QString(effectInfo(0)->previewArray), QString(effectInfo(2)->previewArray));
        QCOMPARE(QString(effectInfo(4)->previewArray), QString(effectInfo(6)->previewArray));
        QCOMPARE(QString(effectInfo(9)->previewArray), QString(effectInfo(10)->previewArray));
        int steps = 0;
        for (int e = 0; e < kEffectCount; ++e)
            steps += effectInfo(e)->previewSteps;
        // The expected total of preview steps over all effects is 122.
        QCOMPARE(steps, 11 + 6 + 11 + 6 + 8 + 5 + 8 + 5 + 2 + 12 * 5);
    }
    void outsideTheTable()
    {
        // 21 is one past the last row, and the other values cover a negative index and both ends
        // of the 16-bit range.
        for (int bad : {-1, 21, 32767, -32768}) {
            QVERIFY(!effectInfo(bad));
            QVERIFY(effectCaption(bad).isEmpty());
            QVERIFY(effectKeyword(bad).isEmpty());
            QCOMPARE(effectDefaultCell(bad), -1);
            QVERIFY(forbiddenCells(bad).isEmpty());
            // For a cell outside the grid, allowed and forbidden are both false, so neither answer
            // is the negation of the other there.
            QVERIFY(!isCellAllowed(0, bad) && !isCellForbidden(0, bad));
            QCOMPARE(cellColumn(bad), -1);
        }
        QCOMPARE(effectCaptions().size(), kEffectCount);
    }
    void gridNumbering()
    {
        QList<int> inner;
        for (int c = 0; c < kStartCellCount; ++c)
            if (isInnerCell(c))
                inner << c;
        QCOMPARE(inner, (QList<int>{4, 5, 6, 9, 10, 11, 14, 15, 16}));
        // Column by column from the left, top to bottom within a column; no corners.
        int previous = -1;
        for (int c = 0; c < kStartCellCount; ++c) {
            // The key orders cells by column, then by row. For example, cell 3 is column 1, row 0,
            // key 5, so a rising key shows that numbering runs down each column before moving
            // right.
            const int key = cellColumn(c) * 5 + cellRow(c);
            QVERIFY(key > previous);
            previous = key;
            // The four corners of the 5 by 5 grid are never cells, which leaves the 21 that the
            // numbering covers.
            const bool corner = (cellColumn(c) == 0 || cellColumn(c) == 4) && (cellRow(c) == 0 || cellRow(c) == 4);
            QVERIFY(!corner);
            QCOMPARE(isInnerCell(c), cellColumn(c) >= 1 && cellColumn(c) <= 3 && cellRow(c) >= 1 && cellRow(c) <= 3);
        }
    }
};

KINETRA_TEST_MAIN(TestEffectTable)
#include "tst_effecttable.moc"
