/*
 * Qt Test suite for the picture store frmArtwork and the logo source frmLogo. It checks that each
 * named picture set has the expected frame count and pixel size, and that indexes outside a set
 * give null pixmaps. It also checks that the animation stills hold the sample picture at the
 * expected frame and show each effect's direction half-way. A last test checks that drawing with
 * the pic tool leaves its kept picture untouched. Data-driven slots pair a `_data` function that
 * adds rows with a body that reads them through QFETCH.
 */
#include "testmain.h"

#include "foundation/drawings.h"
#include "foundation/frmartwork.h"
#include "foundation/frmlogo.h"

class TestArtwork : public QObject {
    Q_OBJECT

    static QImage still(const QString& name, int i)
    {
        // Converting to an RGB32 QImage makes `==` and pixel() compare colours, not pixmap
        // identity, whatever format the store keeps.
        return frmArtwork::instance().picture(name, i).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage sample() { return Drawings::samplePicture().convertToFormat(QImage::Format_RGB32); }

    // True when `img` shows `source` moved by (dx, dy) inside `area`.
    static bool showsMoved(const QImage& img, const QImage& source, int dx, int dy, const QRect& area)
    {
        // Each pixel (x, y) of `area` is compared with `source` at (x - dx, y - dy), so `area`
        // shifted back by (dx, dy) must lie inside `source`. For example, dx = 73 over x 73..145
        // reads source x 0..72, the sample's left half drawn on the right. An empty area returns
        // true.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (img.pixel(x, y) != source.pixel(x - dx, y - dy))
                    return false;
        return true;
    }
    static bool allGrey(const QImage& img, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (img.pixel(x, y) != qRgb(192, 192, 192))
                    return false;
        return true;
    }

private slots:
    void everyPictureHasItsCountAndSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("size");
        // The twip sizes divide by 15 per pixel: 2190 / 15 = 146 and 1560 / 15 = 104. The icon
        // sizes below follow the same rule, 240 / 15 = 16.
        const QSize still(146, 104);   // 2190 x 1560 twips
        QTest::newRow("imghscroll") << "imghscroll" << 11 << still;
        QTest::newRow("oScrollleft") << "oScrollleft" << 6 << still;
        QTest::newRow("imgOscrollRight") << "imgOscrollRight" << 6 << still;
        QTest::newRow("imgVScroll") << "imgVScroll" << 8 << still;
        QTest::newRow("imgOScrollUp") << "imgOScrollUp" << 4 << still;
        QTest::newRow("imgOScrollDown") << "imgOScrollDown" << 4 << still;
        QTest::newRow("imgappear") << "imgappear" << 2 << still;
        for (const char* name : {"imgrotate", "imgGrow", "imgShrink", "imgRevealLeft", "imgRevealRight", "imgRevealUp",
                                 "imgRevealDown", "imgWipeLeft", "imgWipeRight", "imgWipeUp", "imgWipeDown"})
            QTest::newRow(name) << name << 5 << still;
        for (const char* name : {"imgleftup", "imgleftdown", "imgRightUp", "imgRightDown"})
            QTest::newRow(name) << name << 1 << QSize(16, 16);   // 240 x 240 twips
        QTest::newRow("imgTick") << "imgTick" << 1 << QSize(12, 13);
        QTest::newRow("imgCross") << "imgCross" << 1 << QSize(11, 13);
        QTest::newRow("imgTrashBack") << "imgTrashBack" << 1 << QSize(120, 80);
        // A default QSize() is invalid, so these rows skip the size comparison and only check the
        // count and that each frame is non-null.
        for (const char* name : {"imgProperties", "imgColor", "imgBrowse", "icoProgram", "icoTutorial", "cmdImport",
                                 "cmdUpload", "cmdCheckIt"})
            QTest::newRow(name) << name << 1 << QSize();
    }
    void everyPictureHasItsCountAndSize()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QSize, size);
        frmArtwork& store = frmArtwork::instance();
        // The count must match exactly, so an extra or missing frame fails before any frame is
        // looked at.
        QCOMPARE(store.count(name), count);
        for (int i = 0; i < count; ++i) {
            const QPixmap picture = store.picture(name, i);
            QVERIFY2(!picture.isNull(), qPrintable(QString::number(i)));
            if (size.isValid())
                QCOMPARE(picture.size(), size);
            // Copies are the stored picture itself.
            QCOMPARE(store.picture(name, i).cacheKey(), picture.cacheKey());
            // Neighbouring frames must differ in at least one pixel, so a repeated frame fails.
            if (i > 0)
                QVERIFY2(still(name, i) != still(name, i - 1), qPrintable(QString::number(i)));
        }
        // Index `count` is one past the last frame and -1 is before the first, so both ends of the
        // range must give null.
        QVERIFY(store.picture(name, count).isNull());
        QVERIFY(store.picture(name, -1).isNull());
    }

    void toolbarAndGuillotinePictures()
    {
        frmArtwork& store = frmArtwork::instance();
        QCOMPARE(store.count("quatool"), 9);
        for (int i = 0; i <= 8; ++i)
            QCOMPARE(store.picture("quatool", i).isNull(), i == 6);   // there is no button 6
        const QSize trash[] = {{27, 30}, {27, 30}, {29, 44}, {48, 62}, {69, 65}, {77, 37}};
        QCOMPARE(store.count("imgTrash"), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(store.picture("imgTrash", i).size(), trash[i]);
        // An unknown name gives a null picture and a count of 0 rather than failing.
        QVERIFY(store.picture("imgNothing").isNull());
        QCOMPARE(store.count("imgNothing"), 0);
    }

    void logos()
    {
        for (int i = 0; i < 5; ++i) {
            // Five logos, indexes 0 to 4, each 190 x 270, with each one differing from the one
            // before.
            QCOMPARE(frmLogo::instance().imgLogo(i).size(), QSize(190, 270));
            if (i > 0)
                QVERIFY(frmLogo::instance().imgLogo(i).toImage() != frmLogo::instance().imgLogo(i - 1).toImage());
        }
        QVERIFY(frmLogo::instance().imgLogo(5).isNull());
        QVERIFY(frmLogo::instance().imgLogo(-1).isNull());
    }

    // Each effect ends (or, for the effects that take the picture away, starts) with the sample
    // picture in place.
    void sampleInPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        // For the scrolls, overlaps and appear, the index is the last frame (count - 1); rotate,
        // grow and shrink use frame 0; the reveals and wipes use their last frame, 4.
        QTest::newRow("scroll") << "imghscroll" << 10;
        QTest::newRow("vertical scroll") << "imgVScroll" << 7;
        QTest::newRow("overlap left") << "oScrollleft" << 5;
        QTest::newRow("overlap right") << "imgOscrollRight" << 5;
        QTest::newRow("overlap up") << "imgOScrollUp" << 3;
        QTest::newRow("overlap down") << "imgOScrollDown" << 3;
        QTest::newRow("appear") << "imgappear" << 1;
        QTest::newRow("rotate") << "imgrotate" << 0;
        QTest::newRow("shrink up") << "imgGrow" << 0;
        QTest::newRow("shrink down") << "imgShrink" << 0;
        for (const char* name : {"imgRevealLeft", "imgRevealRight", "imgRevealUp", "imgRevealDown", "imgWipeLeft",
                                 "imgWipeRight", "imgWipeUp", "imgWipeDown"})
            QTest::newRow(name) << name << 4;
    }
    void sampleInPlace()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        // The still must match the sample pixel for pixel, with no tolerance.
        QCOMPARE(still(name, index), sample());
    }

    // Half-way, each still shows the sample moved, uncovered or squeezed on the right side.
    void effectsShowTheirDirection()
    {
        const QImage day = sample();
        const QRect all(0, 0, 146, 104);
        // Scrolls: the picture comes in from the side the effect starts at.
        QVERIFY(showsMoved(still("imghscroll", 5), day, 73, 0, QRect(73, 0, 73, 104)));
        QVERIFY(showsMoved(still("oScrollleft", 2), day, 73, 0, QRect(73, 0, 73, 104)));
        QVERIFY(showsMoved(still("imgOscrollRight", 2), day, -73, 0, QRect(0, 0, 73, 104)));
        // Vertical cases use half the height: rows 52..103 must hold sample rows 0..51, and the
        // down case mirrors this with dy = -52.
        QVERIFY(showsMoved(still("imgOScrollUp", 1), day, 0, 52, QRect(0, 52, 146, 52)));
        QVERIFY(showsMoved(still("imgOScrollDown", 1), day, 0, -52, QRect(0, 0, 146, 52)));
        // Wipes and reveals: the sample stands still and shows on the side the edge has passed.
        const QRect left(0, 0, 20, 104), right(126, 0, 20, 104), top(0, 0, 146, 15), bottom(0, 89, 146, 15);
        struct Case { const char* name; QRect uncovered, covered; };
        const Case cases[] = {{"imgWipeLeft", right, left},   {"imgWipeRight", left, right},
                              {"imgWipeUp", bottom, top},     {"imgWipeDown", top, bottom},
                              {"imgRevealLeft", right, left}, {"imgRevealRight", left, right},
                              {"imgRevealUp", bottom, top},   {"imgRevealDown", top, bottom}};
        for (const Case& c : cases) {
            const QImage img = still(c.name, 1);
            // The uncovered strip must equal the sample unmoved; the covered strip only needs one
            // differing pixel to pass.
            QVERIFY2(showsMoved(img, day, 0, 0, c.uncovered), c.name);
            QVERIFY2(!showsMoved(img, day, 0, 0, c.covered), c.name);
        }
        // Rotation narrows the picture to its middle; the shrinks flatten it to one edge.
        QVERIFY(allGrey(still("imgrotate", 2), QRect(0, 0, 20, 104)));
        QVERIFY(allGrey(still("imgrotate", 2), QRect(126, 0, 20, 104)));
        QVERIFY(!allGrey(still("imgrotate", 2), QRect(63, 0, 20, 104)));
        QVERIFY(allGrey(still("imgGrow", 2), bottom));
        QVERIFY(!allGrey(still("imgGrow", 2), top));
        QVERIFY(allGrey(still("imgShrink", 2), top));
        QVERIFY(!allGrey(still("imgShrink", 2), bottom));
        // Appear: nothing of the sample before.
        QVERIFY(!showsMoved(still("imgappear", 0), day, 0, 0, all));
    }

    void picToolKeepsItsCopyApartFromTheDrawing()
    {
        frmArtwork& store = frmArtwork::instance();
        QImage white(20, 10, QImage::Format_RGB32);
        white.fill(Qt::white);
        // The white 20 x 10 image is the baseline that both the drawn image and the kept picture
        // are compared against.
        store.setPicToolPicture(QPixmap::fromImage(white));
        // Mask-not-pen: a black pen leaves the picture as it was, a white one darkens the edge.
        store.picToolDrawRectangle(Qt::black);
        QCOMPARE(store.picToolImage().toImage().convertToFormat(QImage::Format_RGB32), white);
        store.picToolDrawRectangle(Qt::white);
        const QImage drawn = store.picToolImage().toImage();
        // The pixel at (1, 0) lies on the top edge and turns black, while the centre (10, 5) stays
        // white, so only the rectangle's outline is drawn.
        QCOMPARE(drawn.pixel(1, 0), qRgb(0, 0, 0));   // on a dash of the top edge
        QCOMPARE(drawn.pixel(10, 5), qRgb(255, 255, 255));
        // The picture set earlier is still pure white, so the rectangles were drawn on a separate
        // copy.
        QCOMPARE(store.picToolPicture().toImage().convertToFormat(QImage::Format_RGB32), white);
    }
};

KINETRA_TEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
