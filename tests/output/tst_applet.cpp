/*
 * Tests BuildAppletHtml, which turns the typed fields, a context and a frame list into the applet
 * element. Its result also carries a refusal text and the width and height to write back into
 * empty fields. ComputeStartOffsets and MeasurePictureSize, which it relies on, are tested
 * separately. Frame lists count from 1: element 0 is an unused FrameInfo, and the count argument
 * says how many records follow it. Most cases measure pictures through a map instead of files.
 * init resets the project state, the project-path hook and the preview switch because the last
 * test builds over those globals.
 */
#include "testmain.h"

#include "output/applet.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMap>

// Lets FrameInfo be a QTest data column in frameValue_data.
Q_DECLARE_METATYPE(FrameInfo)

namespace {

// The default project. Its folder is what pictures and the class folder are made relative to, so
// /u/Web/pics/a.gif is written as pics/a.gif.
const QString kProject = QStringLiteral("/u/Web/Anim.zel");

// Converts the ints to qint16 and leaves speed, delay, link and rotate count empty and the target
// 0 unless given.
FrameInfo frame(const QString& file, int effect, int cell, const QString& speed = {}, const QString& delay = {},
                const QString& url = {}, int target = 0, const QString& rotate = {})
{
    FrameInfo f;
    f.ImageFile = file;
    f.Effect = qint16(effect);
    f.StartPos = qint16(cell);
    f.Speed = speed;
    f.Delay = delay;
    f.Url = url;
    f.Target = qint16(target);
    f.RotateCount = rotate;
    return f;
}

// Picture sizes without files: a missing entry cannot be read.
AppletContext context(QMap<QString, QSize> sizes = {}, const QString& project = kProject)
{
    AppletContext c;
    c.projectPath = project;
    // The map is captured by value, so the context can outlive the argument. A path missing from
    // the map measures 0 by 0, like an unreadable file in MeasurePictureSize.
    c.measure = [sizes](const QString& path) { return sizes.value(path, QSize(0, 0)); };
    return c;
}

AppletFields fields(const QString& width, const QString& height)
{
    // Only width and height are set; every other field keeps its default.
    AppletFields f;
    f.width = width;
    f.height = height;
    return f;
}

} // namespace

class TestApplet : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        resetProjectState();
        hooks().projectPath = nullptr;
        gPreviewMode = false;
    }

    // With no frames, empty fields and no largest picture, the size is 0 by 0, and both values are
    // handed back to be written into the fields.
    void noFrames()
    {
        QVector<FrameInfo> frames{FrameInfo()};
        const AppletOutput out = BuildAppletHtml(fields("", ""), context(), frames, 0);
        QVERIFY(out.html);
        QCOMPARE(*out.html, QString("<APPLET Code=\"zel.class\" WIDTH=0 HEIGHT=0>\r\n"
                                    "<param name=\"center\" value=\"true\">\r\n"
                                    "\r\n"
                                    "</APPLET>\r\n"));
        QCOMPARE(out.newWidth, std::optional<QString>("0"));
        QCOMPARE(out.newHeight, std::optional<QString>("0"));

        // Without frames too the size is the 16-bit number of pixels, in plain digits.
        const AppletOutput sized = BuildAppletHtml(fields("2.5", "1E2"), context(), frames, 0);
        QVERIFY(sized.html && sized.html->startsWith("<APPLET Code=\"zel.class\" WIDTH=2 HEIGHT=100>\r\n"));
        QVERIFY(!sized.newWidth && !sized.newHeight);

        // A reset leaves no record at all, not even element 0: the element is built all the same,
        // so that a background picture alone can be previewed.
        QVector<FrameInfo> none;
        const AppletOutput reset = BuildAppletHtml(fields("", ""), context(), none, 0);
        QVERIFY(reset.html);
        QCOMPARE(*reset.html, *out.html);
    }

    // Frame 1 is 40 by 30 at cell 19, so x = 120 + 40 = 160 and y = (80 − 30) / 2 = 25. Frame 2 is
    // 20 by 10 at the centre cell 10, so x = (120 − 20) / 2 = 50 and y = (80 − 10) / 2 = 35. Only
    // frame 2, with effect 9, gets a rotate line, and its empty count is written as 0. The class
    // folder becomes "classes", relative to the project.
    void twoFramesWithLinkAndRotate()
    {
        AppletFields f = fields("120", "80");
        f.classFolder = "/u/Web/classes";
        f.repeat = "3";
        f.colour = "255,00,00";
        QVector<FrameInfo> frames{FrameInfo(),
                                  frame("/u/Web/pics/a.gif", 0, 19, "", "", "news.htm", 1),
                                  frame("/u/Web/pics/b.gif", 9, 10, "7", "100")};
        const AppletOutput out = BuildAppletHtml(
            f, context({{"/u/Web/pics/a.gif", QSize(40, 30)}, {"/u/Web/pics/b.gif", QSize(20, 10)}}), frames, 2);
        QVERIFY(out.html);
        QCOMPARE(*out.html, QString("<APPLET CodeBase=\"classes\" Code=\"zel.class\" WIDTH=120 HEIGHT=80>\r\n"
                                    "<param name=\"center\" value=\"true\">\r\n"
                                    "<param name=\"repeat\" value=\"3\">\r\n"
                                    "<param name=\"bgcolor\" value=\"255,00,00\">\r\n"
                                    "<param name=\"no1\" value=\"pics/a.gif, 160, 25, scrollleft, 5, 0, news.htm, _Blank\">\r\n"
                                    "<param name=\"no2\" value=\"pics/b.gif, 50, 35, rotatehorzsmall, 7, 100\">\r\n"
                                    "<param name=\"rotate2\" value=\"0\">\r\n"
                                    "\r\n"
                                    "</APPLET>\r\n"));
        QVERIFY(!out.newWidth && !out.newHeight);
        // The offsets are stored back into the frame records passed in.
        QCOMPARE(frames[1].StartX, qint16(160));
        QCOMPARE(frames[1].StartY, qint16(25));
        QCOMPARE(frames[2].StartX, qint16(50));
        QCOMPARE(frames[2].StartY, qint16(35));
    }

    void rotateLinesFollowTheFrames()
    {
        // Frames without pictures measure 0 by 0, so cell 10 in a 10 by 10 applet gives 5, 5.
        // Rotate lines follow all the frame lines. Here only effects 9 and 10 get one; effect 8
        // gets none.
        QVector<FrameInfo> frames{FrameInfo(), frame("", 8, 10), frame("", 9, 10), frame("", 10, 10, "", "", "", 0, "3")};
        const AppletOutput out = BuildAppletHtml(fields("10", "10"), context(), frames, 3);
        QVERIFY(out.html);
        QVERIFY(out.html->endsWith("<param name=\"no3\" value=\"5, 5, rotatehorzgrow, 5, 0\">\r\n"
                                   "<param name=\"rotate2\" value=\"0\">\r\n"
                                   "<param name=\"rotate3\" value=\"3\">\r\n"
                                   "\r\n"
                                   "</APPLET>\r\n"));
    }

    // centerIndex and tiledIndex 0 give "true"; 1 and no selection (−1) give "false".
    void backgroundPicture_data()
    {
        QTest::addColumn<int>("center");
        QTest::addColumn<int>("tiled");
        QTest::addColumn<QString>("centerText");
        QTest::addColumn<QString>("tiledText");
        QTest::newRow("tiled") << 0 << 0 << "true" << "true";
        QTest::newRow("not tiled, no centre") << 1 << 1 << "false" << "false";
        QTest::newRow("nothing selected") << -1 << -1 << "false" << "false";
    }
    void backgroundPicture()
    {
        QFETCH(int, center);
        QFETCH(int, tiled);
        QFETCH(QString, centerText);
        QFETCH(QString, tiledText);
        // The empty size fields take the largest picture, 64 by 48, and hand it back. The bgimage
        // and tiled lines appear only when a background picture is given.
        AppletFields f = fields("", "");
        f.backImage = "/u/Web/back/tile.gif";
        f.centerIndex = center;
        f.tiledIndex = tiled;
        QVector<FrameInfo> frames{FrameInfo()};
        AppletContext c = context();
        c.maxFrameWidth = 64;
        c.maxFrameHeight = 48;
        const AppletOutput out = BuildAppletHtml(f, c, frames, 0);
        QVERIFY(out.html);
        QCOMPARE(*out.html, "<APPLET Code=\"zel.class\" WIDTH=64 HEIGHT=48>\r\n"
                            "<param name=\"center\" value=\"" + centerText + "\">\r\n"
                            "<param name=\"bgimage\" value=\"back/tile.gif\">\r\n"
                            "<param name=\"tiled\" value=\"" + tiledText + "\">\r\n"
                            "\r\n"
                            "</APPLET>\r\n");
        QCOMPARE(out.newWidth, std::optional<QString>("64"));
        QCOMPARE(out.newHeight, std::optional<QString>("48"));
    }

    // Two worked offsets: cell 19 gives 120 + 40 = 160, 25, and cell 10 gives (120 − 40) / 2 = 40,
    // 25. Targets 0, 1 and 3 map to _Self, _Blank and _Parent, while 9 gives an empty target. A
    // blank link drops both the link and the target. A picture not in the map measures 0 by 0, so
    // cell 19 gives 120 + 0 = 120 and 80 / 2 = 40. An effect outside the table drops the effect
    // name. For a cell outside the grid, the offsets keep the record's value, 0.
    void frameValue_data()
    {
        QTest::addColumn<FrameInfo>("record");
        QTest::addColumn<QString>("value");
        // Applet 120 by 80; the picture measures 40 by 30.
        const QString pic = "/u/Web/a.gif";
        QTest::newRow("empty speed and delay") << frame(pic, 0, 19) << "a.gif, 160, 25, scrollleft, 5, 0";
        QTest::newRow("blank speed and delay") << frame(pic, 0, 19, "   ", " ") << "a.gif, 160, 25, scrollleft, 5, 0";
        QTest::newRow("speed and delay in plain digits") << frame(pic, 0, 19, "7 ", "1,000") << "a.gif, 160, 25, scrollleft, 7, 1000";
        QTest::newRow("blank link") << frame(pic, 0, 19, "", "", "   ", 2) << "a.gif, 160, 25, scrollleft, 5, 0";
        QTest::newRow("link and target") << frame(pic, 20, 10, "", "", "http://x.org/a?b=1&c=2", 3)
                                         << "a.gif, 40, 25, wipedown, 5, 0, http://x.org/a?b=1&amp;c=2, _Parent";
        QTest::newRow("target outside the list") << frame(pic, 0, 19, "", "", "a.htm", 9) << "a.gif, 160, 25, scrollleft, 5, 0, a.htm, ";
        QTest::newRow("no picture") << frame("", 0, 19) << "120, 40, scrollleft, 5, 0";
        QTest::newRow("unreadable picture") << frame("/u/Web/gone.gif", 0, 4) << "gone.gif, 0, 0, scrollleft, 5, 0";
        QTest::newRow("effect outside the table") << frame(pic, 21, 19) << "a.gif, 160, 25, 5, 0";
        QTest::newRow("cell outside the grid") << frame(pic, 0, 21) << "a.gif, 0, 0, scrollleft, 5, 0";
        QTest::newRow("ampersand in a name") << frame("/u/Web/x&amp;y.gif", 0, 19)
                                             << "x&amp;amp;y.gif, 120, 40, scrollleft, 5, 0";
        QTest::newRow("markup escaped") << frame("/u/Web/\"q\".gif", 0, 19, "", "", "a.htm\"><b x=\"", 0)
                                        << "&quot;q&quot;.gif, 120, 40, scrollleft, 5, 0, a.htm&quot;&gt;&lt;b x=&quot;, _Self";
    }
    void frameValue()
    {
        QFETCH(FrameInfo, record);
        QFETCH(QString, value);
        QVector<FrameInfo> frames{FrameInfo(), record};
        // Only /u/Web/a.gif has a size; every other picture measures 0 by 0.
        const AppletOutput out = BuildAppletHtml(fields("120", "80"), context({{"/u/Web/a.gif", QSize(40, 30)}}), frames, 1);
        QVERIFY(out.html);
        const QStringList lines = out.html->split("\r\n");
        QCOMPARE(lines.value(2), "<param name=\"no1\" value=\"" + value + "\">");
        QCOMPARE(lines.size(), 6); // APPLET, center, no1, empty, </APPLET>, and the text after the last CR LF
        QCOMPARE(lines.last(), QString());
    }

    void markupInFieldsEscaped()
    {
        // Quotes and angle brackets in the class folder, repeat and colour are written as
        // entities.
        AppletFields f = fields("1", "1");
        f.classFolder = "/u/Web/c\"<l>";
        f.repeat = "3";
        f.colour = "\"";
        QVector<FrameInfo> frames{FrameInfo()};
        const AppletOutput out = BuildAppletHtml(f, context(), frames, 0);
        QVERIFY(out.html);
        QCOMPARE(*out.html, QString("<APPLET CodeBase=\"c&quot;&lt;l&gt;\" Code=\"zel.class\" WIDTH=1 HEIGHT=1>\r\n"
                                    "<param name=\"center\" value=\"true\">\r\n"
                                    "<param name=\"repeat\" value=\"3\">\r\n"
                                    "<param name=\"bgcolor\" value=\"&quot;\">\r\n"
                                    "\r\n"
                                    "</APPLET>\r\n"));
    }

    // The columns a and b are the applet's width and height, w and h the picture's. Cell 10
    // centres: (51 − 30) / 2 = 10.5 becomes 10, and in 91 by 81, 25.5 becomes 26, so halves go to
    // the even number. Cell 1 in 100 by 25 gives −40 and (25 − 30) / 2 = −2.5, which becomes −2.
    // Cell 16 gives a − w = 60 and b − h = 20.
    void startOffsetExamples_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("centre, half to even") << 10 << 100 << 51 << 40 << 30 << 30 << 10;
        QTest::newRow("new frame's cell") << 19 << 120 << 80 << 40 << 30 << 160 << 25;
        QTest::newRow("half up to even") << 10 << 91 << 81 << 40 << 30 << 26 << 26;
        QTest::newRow("negative half") << 1 << 100 << 25 << 40 << 30 << -40 << -2;
        QTest::newRow("above and left") << 3 << 100 << 50 << 40 << 30 << 0 << -30;
        QTest::newRow("below") << 12 << 100 << 50 << 40 << 30 << 30 << 80;
        QTest::newRow("right column, bottom") << 16 << 100 << 50 << 40 << 30 << 60 << 20;
        QTest::newRow("right of square, bottom") << 20 << 100 << 50 << 40 << 30 << 140 << 20;
        QTest::newRow("left of square, top") << 0 << 100 << 50 << 40 << 30 << -40 << 0;
        QTest::newRow("right column, below") << 17 << 100 << 50 << 40 << 30 << 60 << 80;
    }
    void startOffsetExamples()
    {
        QFETCH(int, cell);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, x);
        QFETCH(int, y);
        FrameInfo f = frame("/p.gif", 0, cell);
        ComputeStartOffsets(f, qint16(a), qint16(b), [&](const QString&) { return QSize(w, h); });
        QCOMPARE(int(f.StartX), x);
        QCOMPARE(int(f.StartY), y);
    }

    // For cell 19, x would be 32767 + 10, which does not fit in 16 bits, so StartX keeps 123.
    // StartY is still computed as (100 − 20) / 2 = 40. With StartPos −1 neither offset changes.
    void offsetsOutsideSixteenBitsKeepTheirValue()
    {
        FrameInfo f = frame("/p.gif", 0, 19);
        f.StartX = 123;
        f.StartY = 456;
        ComputeStartOffsets(f, 32767, 100, [](const QString&) { return QSize(10, 20); });
        QCOMPARE(f.StartX, qint16(123)); // 32767 + 10 does not fit
        QCOMPARE(f.StartY, qint16(40));
        f.StartPos = -1;
        ComputeStartOffsets(f, 100, 100, [](const QString&) { return QSize(10, 20); });
        QCOMPARE(f.StartX, qint16(123));
        QCOMPARE(f.StartY, qint16(40));
    }

    // With frames or without (a page with only a background picture).
    void sizeThatIsNoSixteenBitNumberFails_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<bool>("writeBack");
        // Each case appears twice, with and without a frame. The test reads the ", no frame" tag
        // back to choose a count of 0 or 1.
        for (int count : {1, 0}) {
            const QByteArray tail = count ? "" : ", no frame";
            QTest::newRow("past the range" + tail) << "40000" << 0 << false;
            QTest::newRow("exponent past the range" + tail) << "1e5" << 0 << false;
            QTest::newRow("just past" + tail) << "32767.5" << 0 << false;
            QTest::newRow("negative" + tail) << "-1" << 0 << false;
            QTest::newRow("far negative" + tail) << "-5" << 0 << false;
            QTest::newRow("not a number" + tail) << "wide" << 0 << false;
            // An empty width takes the largest picture's 40000. That value is still handed back to
            // be written into the field, even though the build is refused.
            QTest::newRow("empty, largest picture too wide" + tail) << "" << 40000 << true;
        }
    }
    void sizeThatIsNoSixteenBitNumberFails()
    {
        QFETCH(QString, width);
        QFETCH(int, maxWidth);
        QFETCH(bool, writeBack);
        const int count = QByteArray(QTest::currentDataTag()).endsWith("no frame") ? 0 : 1;
        QVector<FrameInfo> frames{FrameInfo(), frame("/u/Web/a.gif", 0, 19)};
        frames[1].StartX = 7;
        AppletContext c = context({{"/u/Web/a.gif", QSize(40, 30)}});
        c.maxFrameWidth = maxWidth;
        const AppletOutput out = BuildAppletHtml(fields(width, "80"), c, frames, count);
        QVERIFY(!out.html);
        QCOMPARE(out.refusal, QStringLiteral("The Width must be a number of pixels from 0 to 32767 to build the applet."));
        QCOMPARE(out.newWidth.has_value(), writeBack); // a width written back stays written
        // The refusal comes before any offsets are computed, so frame 1 keeps its StartX.
        QCOMPARE(frames[1].StartX, qint16(7));
        // The edge of the range still builds.
        QVERIFY(BuildAppletHtml(fields("32767", "0"), c, frames, count).html);
    }

    // Every number field reaches the element as the plain number the user meant, in any locale;
    // a text that is no number builds nothing and says which field it is.
    void numbersInPlainDigits_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("typed");   // width, height, repeat, speed, delay, rotate
        QTest::addColumn<QStringList>("written"); // first line's size, repeat, frame value's tail, rotate; or the refusal
        QTest::newRow("C grouping") << "C" << QStringList{"1,000", "80", "1,000", "1,000", "1,500", "1,000"}
                                    << QStringList{"WIDTH=1000 HEIGHT=80", "1000", "1000, 1500", "1000"};
        QTest::newRow("C exponent and fraction") << "C" << QStringList{"1.2e2", "80.5", "2.5", "2.5", "1E3", "0.5"}
                                                 << QStringList{"WIDTH=120 HEIGHT=80", "2.5", "2.5, 1000", "0.5"};
        // In German, "1.000" is 1000, and "80,5" is 80.5, whose size becomes 80 while the repeat
        // keeps its fraction, 2.5.
        QTest::newRow("German") << "de_DE" << QStringList{"1.000", "80,5", "2,5", "2,5", "1.000", "1.000,5"}
                                << QStringList{"WIDTH=1000 HEIGHT=80", "2.5", "2.5, 1000", "1000.5"};
        // A C-style "2.5" typed as the delay under German is refused, and the message names the
        // frame.
        QTest::newRow("German C text") << "de_DE" << QStringList{"120", "80", "", "1,5", "2.5", ""}
                                       << QStringList{"Frame 1: The delay should be a number, with 1000 representing a second."};
        QTest::newRow("on its way") << "C" << QStringList{"120", "80", "", "1,", "", ""}
                                    << QStringList{"Frame 1: The speed should be a number, usually between 1 and 20."};
        QTest::newRow("repeat") << "C" << QStringList{"120", "80", "-", "5", "", ""}
                                << QStringList{"The Repeat should be a number, representing how many times the sequence "
                                               "will repeat itself before stopping."};
        QTest::newRow("rotate") << "C" << QStringList{"120", "80", "", "", "", "1E"}
                                << QStringList{"Frame 1: The repeat should be a number."};
    }
    void numbersInPlainDigits()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, written);
        // The default locale is set only for the build and reset before any check can return
        // early, so a failure cannot leave the German locale for later tests.
        QLocale::setDefault(QLocale(locale));
        AppletFields f = fields(typed[0], typed[1]);
        f.repeat = typed[2];
        // Effect 9 at cell 4 with no picture gives "0, 0, rotatehorzsmall" and a rotate1 line,
        // which the checks below rely on.
        QVector<FrameInfo> frames{FrameInfo(), frame("", 9, 4, typed[3], typed[4], {}, 0, typed[5])};
        const AppletOutput out = BuildAppletHtml(f, context(), frames, 1);
        QLocale::setDefault(QLocale::c());
        if (written.size() == 1) {
            QVERIFY(!out.html);
            QCOMPARE(out.refusal, written[0]);
            return;
        }
        QVERIFY2(out.html, qPrintable(out.refusal));
        const QStringList lines = out.html->split("\r\n");
        QCOMPARE(lines.value(0), "<APPLET Code=\"zel.class\" " + written[0] + ">");
        QCOMPARE(lines.value(2), "<param name=\"repeat\" value=\"" + written[1] + "\">");
        QCOMPARE(lines.value(3), "<param name=\"no1\" value=\"0, 0, rotatehorzsmall, " + written[2] + "\">");
        QCOMPARE(lines.value(4), "<param name=\"rotate1\" value=\"" + written[3] + "\">");
    }

    void frameCountOutsideTheListFails()
    {
        QVector<FrameInfo> frames{FrameInfo(), frame("", 0, 19)};
        // The list holds only record 1, so a count of 2 or of −1 builds nothing.
        QVERIFY(!BuildAppletHtml(fields("1", "1"), context(), frames, 2).html);
        QVERIFY(!BuildAppletHtml(fields("1", "1"), context(), frames, -1).html);
    }

    void previewModeWritesFileAddresses()
    {
        AppletFields f = fields("120", "80");
        f.classFolder = "/opt/Kinetra";
        f.backImage = "/u/My Pics/BACK.GIF";
        QVector<FrameInfo> frames{FrameInfo(), frame("/u/Web/pics/a.gif", 0, 19)};
        AppletContext c = context({{"/u/Web/pics/a.gif", QSize(40, 30)}}, QString()); // untitled is fine
        c.previewMode = true;
        c.alwaysAbsolute = false;
        const AppletOutput out = BuildAppletHtml(f, c, frames, 1);
        QVERIFY(out.html);
        QCOMPARE(*out.html, QString("<APPLET CodeBase=\"file:///opt/Kinetra\" Code=\"zel.class\" WIDTH=120 HEIGHT=80>\r\n"
                                    "<param name=\"center\" value=\"true\">\r\n"
                                    "<param name=\"bgimage\" value=\"file:///u/My Pics/BACK.GIF\">\r\n"
                                    "<param name=\"tiled\" value=\"false\">\r\n"
                                    "<param name=\"no1\" value=\"file:///u/Web/pics/a.gif, 160, 25, scrollleft, 5, 0\">\r\n"
                                    "\r\n"
                                    "</APPLET>\r\n"));
    }

    // The preview page lies in the temp folder: a class-files folder typed relative to the project
    // is written as the address of that folder beside the project, as Output refers to it.
    void previewCodeBaseOfARelativeClassFolder_data()
    {
        QTest::addColumn<QString>("classFolder");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("codeBase");
        // A relative class folder is joined to the project's folder and its steps resolved. A % in
        // the folder is escaped as %25, so "%20" becomes "%2520".
        QTest::newRow("relative") << "classes" << "/u/Web/anim.zel" << "file:///u/Web/classes";
        QTest::newRow("relative with steps") << "./java/../classes/" << "/u/Web/anim.zel" << "file:///u/Web/classes";
        QTest::newRow("one folder up") << "../classes" << "/u/Web/anim.zel" << "file:///u/classes";
        QTest::newRow("absolute") << "/opt/Kinetra" << "/u/Web/anim.zel" << "file:///opt/Kinetra";
        QTest::newRow("percent in the project folder") << "classes" << "/u/my%20site/anim.zel"
                                                       << "file:///u/my%2520site/classes";
    }
    void previewCodeBaseOfARelativeClassFolder()
    {
        QFETCH(QString, classFolder);
        QFETCH(QString, project);
        QFETCH(QString, codeBase);
        AppletFields f = fields("120", "80");
        f.classFolder = classFolder;
        QVector<FrameInfo> frames{FrameInfo(), frame("/u/Web/pics/a.gif", 0, 19)};
        AppletContext c = context({{"/u/Web/pics/a.gif", QSize(40, 30)}}, project);
        c.previewMode = true;
        const AppletOutput out = BuildAppletHtml(f, c, frames, 1);
        QVERIFY(out.html);
        QVERIFY2(out.html->startsWith("<APPLET CodeBase=\"" + codeBase + "\" Code=\"zel.class\""), qPrintable(*out.html));
    }

    // Outside preview, an untitled project has no folder to be relative to, so the class folder,
    // the background and the frame picture are all written as empty text.
    void untitledProjectGivesEmptyReferences()
    {
        AppletFields f = fields("120", "80");
        f.classFolder = "/u/Web/classes";
        f.backImage = "/u/Web/b.gif";
        QVector<FrameInfo> frames{FrameInfo(), frame("/u/Web/a.gif", 0, 19)};
        const AppletOutput out = BuildAppletHtml(f, context({{"/u/Web/a.gif", QSize(40, 30)}}, QString()), frames, 1);
        QVERIFY(out.html);
        QCOMPARE(*out.html, QString("<APPLET CodeBase=\"\" Code=\"zel.class\" WIDTH=120 HEIGHT=80>\r\n"
                                    "<param name=\"center\" value=\"true\">\r\n"
                                    "<param name=\"bgimage\" value=\"\">\r\n"
                                    "<param name=\"tiled\" value=\"false\">\r\n"
                                    "<param name=\"no1\" value=\", 160, 25, scrollleft, 5, 0\">\r\n"
                                    "\r\n"
                                    "</APPLET>\r\n"));
    }

    // The sizes are read from real files, whatever the case of the extension. A file with only a
    // GIF header, a missing file and an empty path all give 0 by 0.
    void picturesMeasuredFromTheirFiles()
    {
        const QString dir = testHome();
        QImage(40, 30, QImage::Format_RGB32).save(dir + "/a.png");
        QImage(17, 9, QImage::Format_RGB32).save(dir + "/b.JPG", "JPEG");
        QFile junk(dir + "/junk.gif");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("GIF89a not really");
        junk.close();
        QCOMPARE(MeasurePictureSize(dir + "/a.png"), QSize(40, 30));
        QCOMPARE(MeasurePictureSize(dir + "/b.JPG"), QSize(17, 9));
        QCOMPARE(MeasurePictureSize(dir + "/junk.gif"), QSize(0, 0));
        QCOMPARE(MeasurePictureSize(dir + "/missing.gif"), QSize(0, 0));
        QCOMPARE(MeasurePictureSize(""), QSize(0, 0));
    }

    // The overload without a context reads the program's frames, largest size, project-path hook
    // and preview switch. The empty width takes 100 and is handed back. Cell 10 gives (100 − 40) /
    // 2 = 30 and (51 − 30) / 2 = 10.5, which becomes 10. The appended record is frame 1, because
    // the reset leaves element 0 in place.
    void buildsOverTheProject()
    {
        // The window's call: frames, largest size, project path and preview switch of the program.
        P().gFrameCount = 1;
        P().animation().Frames.append(frame(testHome() + "/a.png", 0, 10));
        P().gMaxFrameWidth = 100;
        P().gMaxFrameHeight = 51;
        QImage(40, 30, QImage::Format_RGB32).save(testHome() + "/a.png");
        hooks().projectPath = [] { return testHome() + "/Anim.zel"; };
        const AppletOutput out = BuildAppletHtml(fields("", ""));
        QVERIFY(out.html);
        QCOMPARE(out.newWidth, std::optional<QString>("100"));
        QVERIFY(out.html->contains("<param name=\"no1\" value=\"a.png, 30, 10, scrollleft, 5, 0\">\r\n"));
        // The offset is stored into the program's own frame record.
        QCOMPARE(P().frame(1).StartX, qint16(30));
        gPreviewMode = true;
        const AppletOutput preview = BuildAppletHtml(fields("100", "51"));
        QVERIFY(preview.html->contains("value=\"file://" + testHome() + "/a.png, 30, 10,"));
    }
};


KINETRA_TEST_MAIN(TestApplet)
#include "tst_applet.moc"
