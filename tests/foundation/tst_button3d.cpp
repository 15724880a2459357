/*
 * Checks what Button3D adds to a push button, each test on a fresh button: F1 reports the help
 * context id through helpRequested without clicking, while other keys click as usual; setPictures
 * sets the picture, the alternate picture and the icon together; setValue(true) presses the button
 * from code.
 */
#include "testmain.h"

#include "foundation/button3d.h"

class TestButton3D : public QObject {
    Q_OBJECT
private slots:
    void f1ReportsTheHelpContext()
    {
        Button3D button("&Add");
        button.setHelpContextId(1200);
        QSignalSpy help(&button, &Button3D::helpRequested);
        QSignalSpy clicks(&button, &QPushButton::clicked);
        QTest::keyClick(&button, Qt::Key_F1);
        QCOMPARE(help.size(), 1);
        QCOMPARE(help[0][0].toInt(), 1200);
        QTest::keyClick(&button, Qt::Key_Space);   // other keys work as on any button
        QCOMPARE(help.size(), 1);
        QCOMPARE(clicks.size(), 1);
    }

    void picturesAreSetTogether()
    {
        Button3D button;
        QPixmap tick(12, 13), cross(11, 13);
        tick.fill(Qt::green);
        cross.fill(Qt::red);
        button.setPictures(tick, tick);
        QCOMPARE(button.picture().cacheKey(), tick.cacheKey());
        QCOMPARE(button.altPicture().cacheKey(), tick.cacheKey());
        QVERIFY(!button.icon().isNull());
        // Passing two null pixmaps clears both pictures and the icon with them.
        button.setPictures(QPixmap(), QPixmap());
        QVERIFY(button.picture().isNull() && button.altPicture().isNull());
        QVERIFY(button.icon().isNull());
    }

    void pressFromCode()
    {
        Button3D button("&Remove File(s)");
        QSignalSpy clicks(&button, &QPushButton::clicked);
        button.setValue(false);
        QCOMPARE(clicks.size(), 0);
        button.setValue(true);
        QCOMPARE(clicks.size(), 1);
        // Once disabled, setValue(true) no longer clicks, so the count stays at one.
        button.setEnabled(false);
        button.setValue(true);
        QCOMPARE(clicks.size(), 1);
    }
};

KINETRA_TEST_MAIN(TestButton3D)
#include "tst_button3d.moc"
