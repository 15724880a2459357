#include "testmain.h"

#include "editor/effectpreview.h"
#include "foundation/frmartwork.h"
#include "mainwindow/frmmain.h"

#include <QHash>
#include <QTimer>

namespace {

// The pictures that ticks of one effect show, as "index" or "-" for a tick that keeps the picture.
QString run(EffectPreview& preview, int effect, int ticks, QString* array = nullptr)
{
    QStringList shown;
    for (int i = 0; i < ticks; ++i) {
        const std::optional<PreviewPicture> picture = preview.tick(effect);
        if (!picture) {
            shown << QStringLiteral("-");
            continue;
        }
        shown << QString::number(picture->index);
        if (array)
            *array = picture->array;
    }
    return shown.join(QLatin1Char(' '));
}

// Stand-in stills: one distinct picture per array element, told apart by its cacheKey.
struct Stills {
    QHash<QString, QPixmap> pictures;
    QStringList asked;
    QPixmap get(const QString& array, int index)
    {
        const QString key = array + QLatin1Char(':') + QString::number(index);
        asked << key;
        if (!pictures.contains(key)) {
            QPixmap p(146, 104);
            p.fill(QColor::fromRgb(uint(qHash(key))));
            pictures.insert(key, p);
        }
        return pictures.value(key);
    }
    // The element the box shows, or "" when it shows none of them.
    QString shownIn(const QLabel* box) const
    {
        const qint64 key = box->pixmap().cacheKey();
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            if (it.value().cacheKey() == key)
                return it.key();
        return QString();
    }
};

} // namespace

class TestEffectPreview : public QObject {
    Q_OBJECT
private slots:
    void sequenceFromTheStart_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("array");
        QTest::addColumn<QString>("pictures");
        QTest::newRow("0 forward") << 0 << "imghscroll" << "0 1 2 3 4 5 6 7 8 9 10 0 1";
        QTest::newRow("1 forward") << 1 << "oScrollleft" << "0 1 2 3 4 5 0 1";
        QTest::newRow("2 backward from the end") << 2 << "imghscroll" << "10 9 8 7 6 5 4 3 2 1 0 10 9";
        QTest::newRow("3 forward") << 3 << "imgOscrollRight" << "0 1 2 3 4 5 0";
        QTest::newRow("4 forward") << 4 << "imgVScroll" << "0 1 2 3 4 5 6 7 0";
        QTest::newRow("5 forward with a hold") << 5 << "imgOScrollUp" << "0 1 2 3 - 0 1 2 3 - 0";
        QTest::newRow("6 backward from the end") << 6 << "imgVScroll" << "7 6 5 4 3 2 1 0 7 6";
        QTest::newRow("7 forward with a hold") << 7 << "imgOScrollDown" << "0 1 2 3 - 0 1";
        QTest::newRow("8 forward") << 8 << "imgappear" << "0 1 0 1";
        QTest::newRow("9 forward") << 9 << "imgrotate" << "0 1 2 3 4 0";
        QTest::newRow("10 backward from 0") << 10 << "imgrotate" << "0 4 3 2 1 0 4";
        QTest::newRow("11 forward") << 11 << "imgGrow" << "0 1 2 3 4 0";
        QTest::newRow("16 forward") << 16 << "imgRevealDown" << "0 1 2 3 4 0";
        QTest::newRow("20 forward") << 20 << "imgWipeDown" << "0 1 2 3 4 0";
        QTest::newRow("no selection") << -1 << "" << "- -";
        QTest::newRow("past the table") << 21 << "" << "- -";
    }
    void sequenceFromTheStart()
    {
        QFETCH(int, effect);
        QFETCH(QString, array);
        QFETCH(QString, pictures);
        EffectPreview preview;
        QString shownArray;
        QCOMPARE(run(preview, effect, int(pictures.count(QLatin1Char(' '))) + 1, &shownArray), pictures);
        QCOMPARE(shownArray, array);
    }

    void eachEffectResumesWhereItStopped()
    {
        EffectPreview preview;
        QCOMPARE(run(preview, 0, 4), QString("0 1 2 3"));
        QCOMPARE(run(preview, 8, 1), QString("0"));
        QCOMPARE(run(preview, 0, 1), QString("4"));
        // Scroll Right shares Scroll Left's pictures but not its place; its first tick is picture 10.
        QCOMPARE(run(preview, 2, 2), QString("10 9"));
        QCOMPARE(run(preview, 0, 1), QString("5"));
        QCOMPARE(run(preview, 2, 1), QString("8"));
        // Effects 9 and 10 share imgrotate with steps of their own.
        QCOMPARE(run(preview, 9, 2), QString("0 1"));
        QCOMPARE(run(preview, 10, 2), QString("0 4"));
        QCOMPARE(run(preview, 9, 1), QString("2"));
        // A hold that was due stays due across a switch.
        QCOMPARE(run(preview, 5, 4), QString("0 1 2 3"));
        QCOMPARE(run(preview, 1, 1), QString("0"));
        QCOMPARE(run(preview, 5, 2), QString("- 0"));
        // Effects outside the table change nothing.
        QCOMPARE(run(preview, 21, 1), QString("-"));
        QCOMPARE(preview.step(0), 6);
        QCOMPARE(preview.step(2), 7);
    }

    // The window: the steps of the run are shared by these tests, so each uses effects of its own.
    void windowShowsTheFirstStillAndTogglesTheTimer()
    {
        Stills stills;
        frmMain w;
        w.cmbeffect->addItems(effectCaptions());
        w.cmbeffect->setCurrentIndex(3);
        installEffectPreview(w, [&](const QString& a, int i) { return stills.get(a, i); });
        QCOMPARE(stills.shownIn(w.imgEffect), QString("oScrollleft:0"));
        QVERIFY(!w.timeffect->isActive());
        QCOMPARE(w.timeffect->interval(), 250);

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.imgEffect, Qt::LeftButton);
        QVERIFY(w.timeffect->isActive());
        // The running timer shows the selected effect's stills, one a tick.
        QTRY_COMPARE_WITH_TIMEOUT(stills.shownIn(w.imgEffect), QString("imgOscrollRight:1"), 2000);
        QTest::mouseClick(w.imgEffect, Qt::LeftButton);
        QVERIFY(!w.timeffect->isActive());
        const QString kept = stills.shownIn(w.imgEffect);
        QTest::qWait(600);
        QCOMPARE(stills.shownIn(w.imgEffect), kept);
        // Another click goes on from the kept step.
        const int next = kept.section(QLatin1Char(':'), 1).toInt() + 1;
        timeffect_Timer(w);
        QCOMPARE(stills.shownIn(w.imgEffect), QStringLiteral("imgOscrollRight:%1").arg(next % 6));
    }

    void stillsOfThePictureStore()
    {
        // Every effect's array holds the pictures its sequence walks through.
        for (int effect = 0; effect < kEffectCount; ++effect) {
            const EffectInfo* info = effectInfo(effect);
            QCOMPARE(frmArtwork::instance().count(QString::fromLatin1(info->previewArray)), info->previewPictures);
        }
        frmMain w;
        w.cmbeffect->addItems(effectCaptions());
        installEffectPreview(w);
        QCOMPARE(w.imgEffect->pixmap().cacheKey(), frmArtwork::instance().picture("oScrollleft", 0).cacheKey());
        w.cmbeffect->setCurrentIndex(13);   // Reveal Left
        timeffect_Timer(w);
        timeffect_Timer(w);
        QCOMPARE(w.imgEffect->pixmap().cacheKey(), frmArtwork::instance().picture("imgRevealLeft", 1).cacheKey());
        QCOMPARE(w.imgEffect->pixmap().size(), QSize(146, 104));
    }

    void windowTicksFollowTheSelectedEffect()
    {
        Stills stills;
        frmMain w;
        w.cmbeffect->addItems(effectCaptions());
        installEffectPreview(w, [&](const QString& a, int i) { return stills.get(a, i); });
        w.cmbeffect->setCurrentIndex(7);   // Scroll Down & Overlap: 0 1 2 3, then a hold
        for (int i = 0; i < 4; ++i)
            timeffect_Timer(w);
        QCOMPARE(stills.shownIn(w.imgEffect), QString("imgOScrollDown:3"));
        w.cmbeffect->setCurrentIndex(12);  // Shrink Down
        timeffect_Timer(w);
        QCOMPARE(stills.shownIn(w.imgEffect), QString("imgShrink:0"));
        // Back to the effect whose hold is due: the box keeps the other effect's picture.
        w.cmbeffect->setCurrentIndex(7);
        stills.asked.clear();
        timeffect_Timer(w);
        QCOMPARE(stills.shownIn(w.imgEffect), QString("imgShrink:0"));
        QVERIFY(stills.asked.isEmpty());
        timeffect_Timer(w);
        QCOMPARE(stills.shownIn(w.imgEffect), QString("imgOScrollDown:0"));
        // No selection: the box keeps its picture.
        w.cmbeffect->setCurrentIndex(-1);
        timeffect_Timer(w);
        QCOMPARE(stills.shownIn(w.imgEffect), QString("imgOScrollDown:0"));
    }
};

KINETRA_TEST_MAIN(TestEffectPreview)
#include "tst_effectpreview.moc"
