// The project file through the main window: Save and New's dialog, the class files beside the
// project, the reader's cases, a failed save, and the save-changes question.
#include "projectfixture.h"

using namespace mwtest;
using namespace projtest;

// Registers the vector type so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(QVector<FrameInfo>)

namespace {

// Removes spaces only at the start, not tabs or trailing blanks; for example, "  news.htm" becomes
// "news.htm". It builds the expected read-back value from what was typed.
QString withoutLeadingBlanks(QString text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

// Text fields are compared after leading blanks are dropped from the expected side, since the
// read-back loses them. StartPos, Target and Effect are compared as they are.
void compareFrames(const QVector<FrameInfo>& actual, const QVector<FrameInfo>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        const FrameInfo& a = actual[i];
        const FrameInfo& e = expected[i];
        QCOMPARE(a.ImageFile, withoutLeadingBlanks(e.ImageFile));
        QCOMPARE(a.StartPos, e.StartPos);
        QCOMPARE(a.Url, withoutLeadingBlanks(e.Url));
        QCOMPARE(a.Target, e.Target);
        QCOMPARE(a.Effect, e.Effect);
        QCOMPARE(a.Speed, withoutLeadingBlanks(e.Speed));
        QCOMPARE(a.RotateCount, withoutLeadingBlanks(e.RotateCount));
        QCOMPARE(a.Delay, withoutLeadingBlanks(e.Delay));
    }
}

// The exact text shown when the reader rejects a file; reader() compares message texts against it.
const QString kNotValid = QStringLiteral("This is not a valid Kinetra Saved File.");

} // namespace

// Each test gets a new window from makeWindow that counts rebuilds, and runs SaveProject,
// LoadProject or ConfirmSaveChanges against scripted dialog and message answers.
class TestProjectIo : public QObject {
    Q_OBJECT

    Scripted s{};
    // Counts rebuild calls made by the window; roundTrip expects one per load that brings frames
    // and none otherwise.
    Rebuilds rebuilds;
    std::unique_ptr<frmMain> w;

    // The project's fields as the user typed them.
    void fill(const QString& codeBase, const QString& width, const QString& height, int center,
              const QString& repeat, const QString& colour, const QString& backImage, int tiled)
    {
        // Box 2 on the Options tab is the class folder, which is saved in the project as Code
        // Base.
        w->txtOptions[2]->setText(codeBase);
        w->txtWidth->setText(width);
        w->txtHeight->setText(height);
        w->cmbCenter->setCurrentIndex(center);
        w->txtRepeat->setText(repeat);
        w->txtColour->setText(colour);
        w->txtBackImage->setText(backImage);
        w->cmbTiled->setCurrentIndex(tiled);
    }

    // Only the texts, in call order, so a whole sequence of messages can be compared at once.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageCall& m : s.messages->calls)
            texts << m.text;
        return texts;
    }

private slots:
    void init()
    {
        s = freshState();
        rebuilds = Rebuilds();
        // A fresh window per test, wired to the rebuild counter that was just zeroed.
        w = makeWindow(&rebuilds);
    }
    void cleanup()
    {
        w.reset();
        // The program folder holds no class files unless a test puts them there.
        QFile::remove(JoinPath(testHome(), "zel.class"));
        QFile::remove(JoinPath(testHome(), "info.class"));
    }

    // swatch is the colour expected on piccolour after reading. An empty colour text reads back as
    // white, and "255,00,00" gives QColor(255, 0, 0), while the text keeps its "00" as typed.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("codeBase");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<int>("center");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QColor>("swatch");
        QTest::addColumn<QString>("backImage");
        QTest::addColumn<int>("tiled");
        QTest::addColumn<QVector<FrameInfo>>("frames");

        QTest::newRow("no frames") << "classes" << "120" << "80" << 1 << "3" << "" << QColor(255, 255, 255) << ""
                                   << 1 << QVector<FrameInfo>();
        QTest::newRow("two frames, link and rotate")
            << "" << "" << "" << 0 << "" << "0,128,255" << QColor(0, 128, 255) << "/w/bg.gif" << 0
            << QVector<FrameInfo>{frame("/w/pics/a.gif", 4, "news.htm", 1, 0, "7", "", "100"),
                                  frame("/w/pics/b.jpg", 10, "", 0, 9, "", "3", "")};
        QTest::newRow("zero component, leading blanks")
            << "  classes" << "64" << "" << 0 << "" << "255,00,00" << QColor(255, 0, 0) << "  /w/bg.gif" << 1
            << QVector<FrameInfo>{frame("/w/pics/a.gif", 19, "  news.htm", 3, 20, "  5", " 2", "  40")};
    }
    void roundTrip()
    {
        QFETCH(QString, codeBase);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(int, center);
        QFETCH(QString, repeat);
        QFETCH(QString, colour);
        QFETCH(QColor, swatch);
        QFETCH(QString, backImage);
        QFETCH(int, tiled);
        QFETCH(QVector<FrameInfo>, frames);

        fill(codeBase, width, height, center, repeat, colour, backImage, tiled);
        setFrames(frames);
        // Marked so the check below shows that a successful save clears the mark.
        P().gProjectDirty = true;
        const QString path = JoinPath(freshFolder("Round Trip"), "Walk Cycle.zel");
        s.dialogs->choose(path);

        QVERIFY(SaveProject(w.get(), 2));
        QCOMPARE(w->windowTitle(), "Kinetra - " + path);
        QVERIFY(!P().gProjectDirty);
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, "File " + path + " saved.");
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly);
        QVERIFY(s.messages->calls[0].title.isEmpty());   // the program's title
        const QByteArray bytes = fileBytes(path);
        // The count is 9 header lines, Zel Title through Tiled, plus, when there are frames, a
        // TotalFrames line and 8 lines per frame. For example, two frames give 9 + 1 + 16 = 26
        // CRLFs, and no frames gives 9 with no TotalFrames line.
        QCOMPARE(bytes.count("\r\n"), 9 + (frames.isEmpty() ? 0 : 1 + 8 * frames.size()));
        // Every LF belongs to a CRLF, so no line ends with a bare LF.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

        // Thrown away, then read back.
        w->ClearFields();
        setFrames({});
        LoadProject(w.get(), path);

        QCOMPARE(w->projectPath(), path);
        QCOMPARE(w->txtOptions[2]->text(), withoutLeadingBlanks(codeBase));
        QCOMPARE(w->txtWidth->text(), width);
        QCOMPARE(w->txtHeight->text(), height);
        QCOMPARE(w->cmbCenter->currentIndex(), center);
        QCOMPARE(w->txtRepeat->text(), repeat);
        // An empty colour is read back as "255,255,255", not as empty.
        QCOMPARE(w->txtColour->text(), colour.isEmpty() ? QString("255,255,255") : colour);
        QCOMPARE(w->piccolour->palette().color(QPalette::Window), swatch);
        QCOMPARE(w->txtBackImage->text(), withoutLeadingBlanks(backImage));
        QCOMPARE(w->cmbTiled->currentIndex(), tiled);
        // A load with no frames must not trigger a rebuild.
        QCOMPARE(rebuilds.calls, frames.isEmpty() ? 0 : 1);
        QCOMPARE(P().gFrameCount, int(frames.size()));
        // Compared from index 1, since frames are numbered from 1, as P().frame(1) shows.
        compareFrames(P().animation().Frames.mid(1), frames);
    }

    // A golden file pins the field order, the label padding, the CRLF ends and the "Target_:1"
    // form of the per-frame labels. The colour is written exactly as typed, "0,0,00", and empty
    // fields still get their line.
    void writtenBytesFollowTheControls()
    {
        fill("classes", "120", "80", 1, "", "0,0,00", "", 1);
        setFrames({frame("/w/a.gif", 19, "news.htm", 1, 9, "", "2", "")});
        const QString path = JoinPath(freshFolder("Golden"), "g.zel");
        s.dialogs->choose(path);
        QVERIFY(SaveProject(w.get(), 0));
        QCOMPARE(fileBytes(path), QByteArray("Zel Title:   ZEL\r\n"
                                             "Code Base :   classes\r\n"
                                             "Width :       120\r\n"
                                             "Height :      80\r\n"
                                             "Center :      1\r\n"
                                             "Repeat :      \r\n"
                                             "BG Color :    0,0,00\r\n"
                                             "BG Image :    \r\n"
                                             "Tiled  :      1\r\n"
                                             "TotalFrames: 1\r\n"
                                             "Frame_1 :       /w/a.gif\r\n"
                                             "StartPos_1 :    19\r\n"
                                             "URL_1 :         news.htm\r\n"
                                             "Target_:1 :      1\r\n"
                                             "Effect_:1 :      9\r\n"
                                             "Speed_:1 :      \r\n"
                                             "Rotate_:1 :      2\r\n"
                                             "Delay_:1 :      \r\n"));
    }

    // The number fields go into the file as plain numbers, whatever the locale they were typed in,
    // and come back in the locale of the reading program.
    void numbersInPlainDigits_data()
    {
        // Rows trace the rule. In C, "1,000" loses its grouping to become "1000", "80 " loses its
        // blank, and "1E2" becomes "100". In German, "1.000" becomes "1000" and "2,5" becomes
        // "2.5". The file read in German shows "2,5" again, and in C shows "1000.5".
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("typed");    // width, height, repeat, speed, rotate, delay
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("readLocale");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("C grouping") << "C" << QStringList{"1,000", "80 ", "1E2", "1,000", "2.5", "1,500"}
                                    << QStringList{"1000", "80", "100", "1000", "2.5", "1500"} << "C"
                                    << QStringList{"1000", "80", "100", "1000", "2.5", "1500"};
        QTest::newRow("German") << "de_DE" << QStringList{"1.000", "2,5", "", "2,5", "1.000", "-0,5"}
                                << QStringList{"1000", "2.5", "", "2.5", "1000", "-0.5"} << "de_DE"
                                << QStringList{"1000", "2,5", "", "2,5", "1000", "-0,5"};
        QTest::newRow("German file, C program") << "de_DE" << QStringList{"1.000", "2,5", "3", "2,5", "", "1.000,5"}
                                                << QStringList{"1000", "2.5", "3", "2.5", "", "1000.5"} << "C"
                                                << QStringList{"1000", "2.5", "3", "2.5", "", "1000.5"};
    }
    void numbersInPlainDigits()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, saved);
        QFETCH(QString, readLocale);
        QFETCH(QStringList, read);
        QLocale::setDefault(QLocale(locale));
        // Restores the C locale on every way out, including a failed QCOMPARE returning early, so
        // later tests don't run in German.
        auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        fill("", typed[0], typed[1], 0, typed[2], "", "", 1);
        setFrames({frame("/w/a.gif", 19, "", 0, 9, typed[3], typed[4], typed[5])});
        // No message from filling the fields means the locale-formatted numbers were accepted as
        // typed.
        QCOMPARE(messageTexts(), QStringList());
        const QString path = JoinPath(freshFolder("Plain"), "p.zel");
        s.dialogs->choose(path);
        QVERIFY(SaveProject(w.get(), 2));
        const QString text = QString::fromUtf8(fileBytes(path));
        // Each line is matched with its CRLF, so a kept blank or any extra trailing text fails the
        // check.
        for (const QString& line : {"Width :       " + saved[0], "Height :      " + saved[1],
                                    "Repeat :      " + saved[2], "Speed_:1 :      " + saved[3],
                                    "Rotate_:1 :      " + saved[4], "Delay_:1 :      " + saved[5]})
            QVERIFY2(text.contains(line + "\r\n"), qPrintable(line));

        // Switched after saving, so the read happens in a possibly different locale from the
        // write.
        QLocale::setDefault(QLocale(readLocale));
        w->ClearFields();
        setFrames({});
        // The save's own "saved" message is dropped, so the check after loading sees only what the
        // read says.
        s.messages->calls.clear();
        LoadProject(w.get(), path);
        QCOMPARE(messageTexts(), QStringList());
        QCOMPARE((QStringList{w->txtWidth->text(), w->txtHeight->text(), w->txtRepeat->text(), P().frame(1).Speed,
                              P().frame(1).RotateCount, P().frame(1).Delay}),
                 read);
    }

    // Mode 1 is titled "New File", and only mode 2 with a current path offers that path as the
    // file name; mode 0 offers none, even when titled.
    void saveDialog_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("offered");
        QTest::newRow("mode 0, titled") << 0 << "/w/A.zel" << "Kinetra - Save File" << "";
        QTest::newRow("mode 1") << 1 << "/w/A.zel" << "Kinetra - New File" << "";
        QTest::newRow("mode 2, untitled") << 2 << "" << "Kinetra - Save File" << "";
        QTest::newRow("mode 2, titled") << 2 << "/w/Mixed Case/A.zel" << "Kinetra - Save File" << "/w/Mixed Case/A.zel";
    }
    void saveDialog()
    {
        QFETCH(int, mode);
        QFETCH(QString, current);
        QFETCH(QString, title);
        QFETCH(QString, offered);

        w->setProjectPath(current);
        // Set to something else to show that the dialog is still given an empty starting folder.
        w->cmDlg.InitDir = "/somewhere/else";
        P().gProjectDirty = true;
        s.dialogs->cancel();

        // A cancelled dialog makes SaveProject return false.
        QVERIFY(!SaveProject(w.get(), mode));

        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest& r = s.dialogs->fileCalls[0];
        QVERIFY(r.save);
        QCOMPARE(r.title, title);
        QCOMPARE(r.filter, QString("All Files|*.*|ZEL Files|*.zel"));
        QCOMPARE(r.filterIndex, 2);
        QCOMPARE(r.defaultExt, QString("zel"));
        QCOMPARE(r.flags, 34822);
        QVERIFY(r.initDir.isEmpty());
        QCOMPARE(r.fileName, offered);
        // The dialog is asked to report a cancel, which is how SaveProject tells it from a choice.
        QVERIFY(w->cmDlg.CancelError);
        // Cancelled: nothing written, nothing said, nothing changed.
        QVERIFY(s.messages->calls.isEmpty());
        QCOMPARE(w->projectPath(), current);
        QVERIFY(P().gProjectDirty);
    }

    // testHome() stands for the program folder. Its zel.class and info.class are copied beside the
    // saved project, but a zel.class already in that folder is kept.
    void classFilesBesideTheProject_data()
    {
        QTest::addColumn<bool>("programHasThem");
        QTest::addColumn<bool>("folderHasZel");
        QTest::newRow("copied into a folder without them") << true << false;
        QTest::newRow("the folder's own zel.class kept") << true << true;
        QTest::newRow("none in the program folder") << false << false;
    }
    void classFilesBesideTheProject()
    {
        QFETCH(bool, programHasThem);
        QFETCH(bool, folderHasZel);
        const QString zel = JoinPath(testHome(), "zel.class"), info = JoinPath(testHome(), "info.class");
        QFile::remove(zel);
        QFile::remove(info);
        if (programHasThem) {
            QVERIFY(writeFile(zel, "ZEL applet"));
            QVERIFY(writeFile(info, "INFO applet"));
        }
        const QString folder = freshFolder("Classes");
        if (folderHasZel)
            QVERIFY(writeFile(JoinPath(folder, "zel.class"), "mine"));
        s.dialogs->choose(JoinPath(folder, "p.zel"));

        QVERIFY(SaveProject(w.get(), 2));

        QCOMPARE(fileBytes(JoinPath(folder, "zel.class")),
                 QByteArray(folderHasZel ? "mine" : programHasThem ? "ZEL applet" : ""));
        QCOMPARE(fileBytes(JoinPath(folder, "info.class")), QByteArray(programHasThem ? "INFO applet" : ""));
        QCOMPARE(QFile::exists(JoinPath(folder, "info.class")), programHasThem);
        // No word about the class files either way.
        QCOMPARE(messageTexts(), QStringList{"File " + JoinPath(folder, "p.zel") + " saved."});
    }

    // A link that leads nowhere takes the class file's name: the copy is not written through it,
    // and the user is told which file was left and why. The other class file is copied as ever.
    void classFilesNotWrittenThroughLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");   // relative to the project's folder, or absolute
        // "@" becomes the test root, giving an absolute target, while the second row's target is
        // relative to the link's own folder.
        QTest::newRow("zel.class to a name outside") << "zel.class" << "@/elsewhere/.bash_login";
        QTest::newRow("info.class to a relative name") << "info.class" << "../elsewhere/x";
    }
    void classFilesNotWrittenThroughLinks()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QVERIFY(writeFile(JoinPath(testHome(), "zel.class"), "ZEL applet"));
        QVERIFY(writeFile(JoinPath(testHome(), "info.class"), "INFO applet"));
        const QString root = freshFolder("Links");
        const QString folder = JoinPath(root, "project");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(JoinPath(root, "elsewhere")));
        target.replace("@", root);
        const QString link = JoinPath(folder, name);
        QVERIFY(QFile::link(target, link));
        const QString reached = QFileInfo(link).symLinkTarget();
        // The link is dangling on purpose: following it would create a new file at its target.
        QVERIFY(!QFileInfo::exists(reached));
        s.dialogs->choose(JoinPath(folder, "p.zel"));

        QVERIFY(SaveProject(w.get(), 2));

        // The target was not created, and the link itself was neither replaced nor removed.
        QVERIFY(!QFileInfo::exists(reached));
        QVERIFY(QFileInfo(link).isSymLink());
        const QString other = name == "zel.class" ? "info.class" : "zel.class";
        // The class file that is not a link is copied byte for byte.
        QCOMPARE(fileBytes(JoinPath(folder, other)), fileBytes(JoinPath(testHome(), other)));
        QCOMPARE(messageTexts(),
                 (QStringList{name + " was not copied to " + link + ": it is a symbolic link to " + reached
                                  + ", and nothing is written through a link.",
                              "File " + JoinPath(folder, "p.zel") + " saved."}));
        // The warning comes first, then the usual saved message; the save itself still succeeds.
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
    }

    // A picture named by a relative path lies beside the project file, wherever the program was
    // started from.
    void relativePicturesReadFromTheProjectsFolder()
    {
        const QString folder = freshFolder("Received");
        // The four frames cover a relative path, a relative path with "..", an absolute path and
        // an empty name. BG Image is relative too.
        const QByteArray bytes = "Zel Title:   ZEL\r\nCode Base :   \r\nWidth :       64\r\nHeight :      48\r\n"
                                 "Center :      0\r\nRepeat :      \r\nBG Color :    \r\nBG Image :    back/bg.gif\r\n"
                                 "Tiled  :      1\r\nTotalFrames: 4\r\n"
                                 "Frame_1 :       Pictures/private.jpg\r\nStartPos_1 :    \r\nURL_1 :         \r\n"
                                 "Target_:1 :      \r\nEffect_:1 :      \r\nSpeed_:1 :      \r\nRotate_:1 :      \r\n"
                                 "Delay_:1 :      \r\n"
                                 "Frame_2 :       ../up/a.gif\r\nStartPos_2 :    \r\nURL_2 :         \r\n"
                                 "Target_:2 :      \r\nEffect_:2 :      \r\nSpeed_:2 :      \r\nRotate_:2 :      \r\n"
                                 "Delay_:2 :      \r\n"
                                 "Frame_3 :       /w/abs.gif\r\nStartPos_3 :    \r\nURL_3 :         \r\n"
                                 "Target_:3 :      \r\nEffect_:3 :      \r\nSpeed_:3 :      \r\nRotate_:3 :      \r\n"
                                 "Delay_:3 :      \r\n"
                                 "Frame_4 :       \r\nStartPos_4 :    \r\nURL_4 :         \r\n"
                                 "Target_:4 :      \r\nEffect_:4 :      \r\nSpeed_:4 :      \r\nRotate_:4 :      \r\n"
                                 "Delay_:4 :      \r\n";
        const QString path = JoinPath(folder, "p.zel");
        QVERIFY(writeFile(path, bytes));
        const QString started = QDir::currentPath();
        // The working folder is moved away from the project's folder, so resolving against it
        // would give a different path; it is put back before the checks.
        QVERIFY(QDir::setCurrent(testHome()));
        LoadProject(w.get(), path);
        QDir::setCurrent(started);

        QCOMPARE(P().gFrameCount, 4);
        QCOMPARE(P().frame(1).ImageFile, folder + "/Pictures/private.jpg");
        // The ".." is kept as written, and the path is not tidied.
        QCOMPARE(P().frame(2).ImageFile, folder + "/../up/a.gif");
        QCOMPARE(P().frame(3).ImageFile, QString("/w/abs.gif"));
        // An empty name stays empty instead of becoming the project's folder.
        QCOMPARE(P().frame(4).ImageFile, QString());
        QCOMPARE(w->txtBackImage->text(), folder + "/back/bg.gif");
    }

    // The title must be ZEL in any case but with nothing after it: "zel" is accepted, while "ZEL "
    // and "ZELDA" are not. A file that ends early keeps what it read; for example, TotalFrames 3
    // with only frame 1 whole and part of frame 2 yields one frame.
    void reader_data()
    {
        QTest::addColumn<QByteArray>("bytes");     // empty: no file at all
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("frames");

        const QByteArray props = "Code Base :   \r\nWidth :       64\r\nHeight :      48\r\nCenter :      0\r\n"
                                 "Repeat :      \r\nBG Color :    10,20,30\r\nBG Image :    \r\nTiled  :      1\r\n";
        const QByteArray frame1 = "Frame_1 :       /w/a.gif\r\nStartPos_1 :    4\r\nURL_1 :         \r\n"
                                  "Target_:1 :      0\r\nEffect_:1 :      2\r\nSpeed_:1 :      \r\n"
                                  "Rotate_:1 :      \r\nDelay_:1 :      \r\n";
        QTest::newRow("title zel") << "Zel Title:   zel\r\n" + props << true << "64" << "10,20,30" << 0;
        QTest::newRow("title ZEL and a blank") << "Zel Title:   ZEL \r\n" + props << false << "" << "" << 0;
        QTest::newRow("other title") << "Zel Title:   ZELDA\r\n" + props << false << "" << "" << 0;
        QTest::newRow("missing file") << QByteArray() << false << "" << "" << 0;
        QTest::newRow("empty colour line")
            << QByteArray("Zel Title:   ZEL\r\n").append(QByteArray(props).replace("10,20,30", "")) << true << "64"
            << "255,255,255" << 0;
        QTest::newRow("LF line ends")
            << QByteArray("Zel Title:   ZEL\r\n" + props + "TotalFrames: 1\r\n" + frame1).replace("\r\n", "\n")
            << true << "64" << "10,20,30" << 1;
        QTest::newRow("truncated in frame 2")
            << "Zel Title:   ZEL\r\n" + props + "TotalFrames: 3\r\n" + frame1 + frame1.left(60) << true << "64"
            << "10,20,30" << 1;
        QTest::newRow("ends before the colour")
            << QByteArray("Zel Title:   ZEL\r\nCode Base :   \r\nWidth :       64\r\n") << true << "64" << "" << 0;
    }
    void reader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, width);
        QFETCH(QString, colour);
        QFETCH(int, frames);

        const QString path = JoinPath(freshFolder("Reader"), "Mixed Case.zel");
        if (!bytes.isEmpty())
            QVERIFY(writeFile(path, bytes));
        // What the reset before the read would have left in place of a value the file lacks.
        w->txtWidth->setText("99");
        w->txtFrame->setText("/w/old.gif");
        setFrames({frame("/w/old.gif", 19, "", 0, 0, "", "", "")});

        LoadProject(w.get(), path);

        // The frame box is emptied whether the file is accepted or not.
        QVERIFY(w->txtFrame->text().isEmpty());
        // A rejected file leaves the plain window title, no project path and the empty project
        // from the reset.
        if (!accepted) {
            QCOMPARE(messageTexts(), QStringList{kNotValid});
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QVERIFY(s.messages->calls[0].title.isEmpty());
            QCOMPARE(w->windowTitle(), QString("Kinetra"));
            QVERIFY(w->projectPath().isEmpty());
            // The reset ran: an empty project.
            QVERIFY(w->txtWidth->text().isEmpty());
            QCOMPARE(P().gFrameCount, 0);
            return;
        }
        QVERIFY(s.messages->calls.isEmpty());
        QCOMPARE(w->projectPath(), path);   // as given, never re-cased
        QCOMPARE(w->txtWidth->text(), width);
        // An empty colour column means the file ends before the colour, so the colour box is not
        // checked.
        if (!colour.isEmpty())
            QCOMPARE(w->txtColour->text(), colour);
        if (colour == "255,255,255")
            QCOMPARE(w->piccolour->palette().color(QPalette::Window), QColor(255, 255, 255));
        if (frames > 0) {
            QCOMPARE(P().gFrameCount, frames);
            QCOMPARE(P().frame(1).ImageFile, QString("/w/a.gif"));
            // Effect 2 from the file arrives as a number in the frame record.
            QCOMPARE(P().frame(1).Effect, qint16(2));
        }
    }

    void failedSaveKeepsTheOldFileAndTheMark()
    {
        const QString folder = freshFolder("Failed");
        const QString kept = JoinPath(folder, "Keep.zel");
        fill("", "120", "80", 0, "", "", "", 1);
        s.dialogs->choose(kept);
        QVERIFY(SaveProject(w.get(), 2));
        const QByteArray before = fileBytes(kept);
        s.messages->calls.clear();

        // A path inside a regular file cannot be written.
        w->txtWidth->setText("200");
        P().gProjectDirty = true;
        // The earlier save made this path a regular file, so nothing can be created inside it.
        const QString inside = JoinPath(kept, "inner.zel");
        s.dialogs->choose(inside);
        QVERIFY(!SaveProject(w.get(), 2));
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].title, QString("Kinetra - Error"));
        QVERIFY2(s.messages->calls[0].text.contains(inside), qPrintable(s.messages->calls[0].text));
        // After a failed save, the old path and the mark are kept and the old file is not touched.
        QCOMPARE(w->projectPath(), kept);
        QVERIFY(P().gProjectDirty);
        QCOMPARE(fileBytes(kept), before);
        // The busy cursor is released on the failure path too.
        QVERIFY(!s.cursor->busy);

        // A value with a line break is refused, naming it; the file there stays as it was.
        s.messages->calls.clear();
        w->txtBackImage->setText("/w/a\nb.gif");
        s.dialogs->choose(kept);
        QVERIFY(!SaveProject(w.get(), 2));
        QCOMPARE(s.messages->calls.size(), 1);
        // The message names the field with the line break, and it is not followed by a saved
        // message.
        QVERIFY2(s.messages->calls[0].text.contains("background image"), qPrintable(s.messages->calls[0].text));
        QVERIFY(!s.messages->calls[0].text.contains(" saved."));
        QCOMPARE(fileBytes(kept), before);
        QVERIFY(P().gProjectDirty);

        // A name with a line break from the dialog is refused before anything is written.
        s.messages->calls.clear();
        w->txtBackImage->clear();
        const QString broken = JoinPath(folder, "two\nlines.zel");
        s.dialogs->choose(broken);
        QVERIFY(!SaveProject(w.get(), 2));
        QCOMPARE(s.messages->calls.size(), 1);
        // The line break is shown escaped, as a backslash and "n", so the message stays on one
        // line.
        QVERIFY(s.messages->calls[0].text.contains("two\\nlines.zel"));
        QVERIFY(!QFile::exists(broken));
        // No file named "two" either, so the name was not split at the break and partly written.
        QVERIFY(!QFile::exists(JoinPath(folder, "two")));
        QCOMPARE(w->projectPath(), kept);
    }

    // No question is asked when there are no frames, even if the project is marked, or when frames
    // exist but nothing is marked.
    void saveChangesQuestion_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("answer");      // 0: no question expected
        QTest::addColumn<QString>("saveTo");  // "": dialog cancelled; "bad": a path that cannot be written
        QTest::addColumn<bool>("goOn");

        QTest::newRow("no frames, modified") << 0 << true << "" << 0 << "" << true;
        QTest::newRow("frames, not modified") << 1 << false << "" << 0 << "" << true;
        QTest::newRow("Cancel") << 1 << true << "" << int(Mb::Cancel) << "" << false;
        QTest::newRow("No") << 1 << true << "/w/A.zel" << int(Mb::No) << "" << true;
        QTest::newRow("Yes, saved") << 1 << true << "/w/A.zel" << int(Mb::Yes) << "q.zel" << true;
        QTest::newRow("Yes, dialog cancelled") << 2 << true << "" << int(Mb::Yes) << "" << false;
        QTest::newRow("Yes, save failed") << 1 << true << "" << int(Mb::Yes) << "bad" << false;
    }
    void saveChangesQuestion()
    {
        QFETCH(int, frames);
        QFETCH(bool, dirty);
        QFETCH(QString, current);
        QFETCH(int, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, goOn);

        QVector<FrameInfo> records;
        for (int i = 0; i < frames; ++i)
            records << frame(QString("/w/%1.gif").arg(i), 19, "", 0, 0, "", "", "");
        setFrames(records);
        w->setProjectPath(current);
        P().gProjectDirty = dirty;
        const QString folder = freshFolder("Question");
        QString target;
        if (answer) {
            s.messages->answers.enqueue(answer);
            if (answer == Mb::Yes) {
                if (saveTo.isEmpty()) {
                    s.dialogs->cancel();
                } else {
                    // A regular file named "file" makes the "bad" target, which lies inside it,
                    // impossible to create.
                    QVERIFY(writeFile(JoinPath(folder, "file"), "x"));
                    target = saveTo == "bad" ? JoinPath(folder, "file/q.zel") : JoinPath(folder, saveTo);
                    s.dialogs->choose(target);
                }
            }
        }

        QCOMPARE(ConfirmSaveChanges(w.get()), goOn);

        if (!answer) {
            QVERIFY(s.messages->calls.isEmpty());
            QVERIFY(s.dialogs->fileCalls.isEmpty());
            return;
        }
        const MessageCall& q = s.messages->calls.at(0);
        // An untitled project is named "(Untitled)" in the question.
        QCOMPARE(q.text, "Do you want to save changes to document " + (current.isEmpty() ? QString("(Untitled)") : current));
        QCOMPARE(q.style, Mb::YesNoCancel + Mb::Question);
        QCOMPARE(q.title, QString("Save Changes?"));
        if (answer != Mb::Yes) {
            QVERIFY(s.dialogs->fileCalls.isEmpty());
            // For No or Cancel the answer is kept in gDialogResult, and the mark is left as it
            // was.
            QCOMPARE(G().gDialogResult, answer);
            QCOMPARE(P().gProjectDirty, dirty);
            return;
        }
        // Yes: the save dialog with no name offered, even for a titled project.
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        QVERIFY(s.dialogs->fileCalls[0].fileName.isEmpty());
        QCOMPARE(s.dialogs->fileCalls[0].title, QString("Kinetra - Save File"));
        // The target exists as a file only when the save went through, which is exactly when the
        // caller may go on.
        QCOMPARE(QFile::exists(target) && QFileInfo(target).isFile(), goOn);
        QCOMPARE(P().gProjectDirty, !goOn);
        // After Yes, gDialogResult is 1 when the save worked and 0 when the dialog was cancelled
        // or the write failed.
        QCOMPARE(G().gDialogResult, goOn ? 1 : 0);
    }
};

KINETRA_TEST_MAIN(TestProjectIo)
#include "tst_projectio.moc"
