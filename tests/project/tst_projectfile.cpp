/*
 * Tests the reading and writing of project files: SaveProjectFile, ReadProjectFile,
 * ParseProjectFile, ProjectFileText and ColourFromText. Documents are built with small helpers,
 * saved into temporary folders, read back, and compared through dump. Because dump names each
 * field, a mismatch shows which value differs. Other slots check the exact bytes written and which
 * values are refused. They also check that a failed save leaves the old file and no extra file,
 * how leniently lines, numbers, encodings and line ends are parsed, and that junk, FIFOs and
 * truncated files are handled. Two slots change process-wide state (the file-size limit and the
 * SIGXFSZ handler) and restore it before asserting.
 */
#include "testmain.h"

#include "project/projectfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets ProjectDocument serve as a QTest data column and be taken out with QFETCH.
Q_DECLARE_METATYPE(ProjectDocument)

namespace {

// Builds a frame with every field set, in the order each frame's lines are written: picture, start
// position, link, target, effect, speed, rotate, delay.
FrameInfo frame(const QString& image, qint16 startPos, const QString& url, qint16 target, qint16 effect,
                const QString& speed, const QString& rotate, const QString& delay)
{
    FrameInfo f;
    f.ImageFile = image;
    f.StartPos = startPos;
    f.Url = url;
    f.Target = target;
    f.Effect = effect;
    f.Speed = speed;
    f.RotateCount = rotate;
    f.Delay = delay;
    return f;
}

// Builds a document with the eight header values set and no frames. The header fields are
// optionals (dump prints <unset> for them), so each assignment here marks its field as set.
ProjectDocument properties(const QString& codeBase, const QString& width, const QString& height, qint16 center,
                           const QString& repeat, const QString& colour, const QString& image, qint16 tiled)
{
    ProjectDocument d;
    d.CodeBase = codeBase;
    d.Width = width;
    d.Height = height;
    d.Center = center;
    d.Repeat = repeat;
    d.BgColour = colour;
    d.BgImage = image;
    d.Tiled = tiled;
    return d;
}

// Reference document for several slots. Frame 1 has a non-ASCII picture path and a link; frame 2
// has a rotate value and an empty link. The golden byte string and the paths replaced in
// controlCharacterInPathRefused depend on these exact values.
ProjectDocument twoFrames()
{
    ProjectDocument d = properties("/home/u/classes", "120", "80", 0, "3", "255,00,10", "/home/u/bg.gif", 1);
    d.Frames << frame("/home/u/\u00e9t\u00e9.gif", 19, "http://example.com/a.html", 1, 0, "5", "", "100")
             << frame("/home/u/b.jpg", 4, "", 0, 10, "", "2", "");
    return d;
}

// Every stored value of a document, one "field=value" each, so that a difference shows by name.
QStringList dump(const ProjectDocument& d)
{
    // Prints <unset> for an empty optional and quotes strings so that leading and trailing blanks
    // stay visible. The if constexpr branch is needed because some header fields hold a QString
    // and others a qint16.
    auto opt = [](const auto& v) -> QString {
        if (!v)
            return QStringLiteral("<unset>");
        if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>)
            return "\"" + *v + "\"";
        else
            return QString::number(*v);
    };
    // The first nine entries are the eight header fields and the frame count, so frame n (counted
    // from 1) is entry 8 + n. manyFramesReadBack and truncatedFile index into the list this way.
    QStringList out{"CodeBase=" + opt(d.CodeBase), "Width=" + opt(d.Width),     "Height=" + opt(d.Height),
                    "Center=" + opt(d.Center),     "Repeat=" + opt(d.Repeat),   "BgColour=" + opt(d.BgColour),
                    "BgImage=" + opt(d.BgImage),   "Tiled=" + opt(d.Tiled),
                    "Frames=" + QString::number(d.Frames.size())};
    for (int i = 0; i < d.Frames.size(); ++i) {
        const FrameInfo& f = d.Frames[i];
        // One entry per frame, numbered from 1, with the text fields quoted so that blanks show.
        out << QStringLiteral("%1: \"%2\" %3 \"%4\" %5 %6 \"%7\" \"%8\" \"%9\"")
                   .arg(i + 1)
                   .arg(f.ImageFile)
                   .arg(f.StartPos)
                   .arg(f.Url)
                   .arg(f.Target)
                   .arg(f.Effect)
                   .arg(f.Speed, f.RotateCount, f.Delay);
    }
    return out;
}

// Ends every line with CR LF, the last one included, as the writer's output does (see the expected
// bytes in goldenBytes).
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// The nine header lines in the writer's layout, with no count line, so a parse gives no frames.
// Each label is padded so its value starts after 14 characters (for example "Width :" is 7
// characters plus 7 blanks); the title's value starts after 13. Slots replace single entries by
// index: 4 is Center, 6 is BG Color and 8 is Tiled.
const QStringList kHeader{"Zel Title:   ZEL",      "Code Base :   /c", "Width :       10", "Height :      20",
                          "Center :      1",        "Repeat :      2",  "BG Color :    1,2,3",
                          "BG Image :    /bg.gif", "Tiled  :      0"};

// Returns a visible marker instead of empty bytes when the file can't be opened, so a comparison
// against expected contents fails with a readable value.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Counts a short write as a failure, so a test never goes on with a partly written file.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestProjectFile : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs the document saved with the document expected back; the two differ only where
    // reading normalises a value.
    void roundTrip_data()
    {
        QTest::addColumn<ProjectDocument>("written");
        QTest::addColumn<ProjectDocument>("expected");

        const ProjectDocument empty = properties("", "", "", 0, "", "", "", 1);
        // An empty colour text reads back as "255,255,255", the same default colourLine expects
        // for an empty BG Color line.
        QTest::newRow("no frames, empty texts") << empty << properties("", "", "", 0, "", "255,255,255", "", 1);
        QTest::newRow("two frames, link and rotate") << twoFrames() << twoFrames();

        // Center and Tiled of -1 (no selection) and colour components written with leading zeros
        // survive unchanged.
        const ProjectDocument zero = properties("/c", "100", "50", -1, "0", "00,128,00", "", -1);
        QTest::newRow("colour with zero components, lists unselected") << zero << zero;

        // Leading blanks before every header and frame value are dropped on reading.
        ProjectDocument blanks = properties("  /c", "  12", " 34", 1, "   5", "  1,2,3", "  /bg.gif", 0);
        blanks.Frames << frame("  /a.gif", 7, "  http://x/", 2, 3, "  9", "  4", "  250");
        ProjectDocument dropped = properties("/c", "12", "34", 1, "5", "1,2,3", "/bg.gif", 0);
        dropped.Frames << frame("/a.gif", 7, "http://x/", 2, 3, "9", "4", "250");
        QTest::newRow("leading blanks dropped") << blanks << dropped;

        // Trailing blanks are kept. A rotate value of a single blank reads as empty, because
        // dropping leading blanks leaves nothing.
        ProjectDocument trailing = properties("/c ", "1 ", "2", 0, "", "1,2,3", "/bg.gif ", 0);
        trailing.Frames << frame("/a b.gif ", 0, "http://x/ ", 0, 0, "1.5", " ", "x");
        ProjectDocument trailingRead = trailing;
        trailingRead.Frames[0].RotateCount = "";
        QTest::newRow("trailing blanks kept, a blank value reads empty") << trailing << trailingRead;

        ProjectDocument outOfRange = empty;
        outOfRange.BgColour = "255,255,255";
        // Frame cells are not clamped: start positions 99 and -1, targets -3 and 4 and effects 40
        // and 21 come back as written. In contrast, an out-of-range Center or Tiled is left unset
        // (see listIndexes).
        outOfRange.Frames << frame("/a.gif", 99, "", -3, 40, "", "", "") << frame("/b.gif", -1, "", 4, 21, "", "", "");
        QTest::newRow("frame cells, targets and effects out of range kept") << outOfRange << outOfRange;
    }
    // Saves, reads and compares, then saves what was read and reads it again. The second pass
    // checks that a normalised document is stable and does not drift further on each save.
    void roundTrip()
    {
        QFETCH(ProjectDocument, written);
        QFETCH(ProjectDocument, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.zel");
        QString error;
        // QVERIFY2 prints the error text filled in by the failing call.
        QVERIFY2(SaveProjectFile(path, written, &error), qPrintable(error));
        ProjectDocument read;
        QVERIFY2(ReadProjectFile(path, read, &error), qPrintable(error));
        QCOMPARE(dump(read), dump(expected));
        // Saving what was read gives the same file again.
        const QString again = dir.filePath("again.zel");
        QVERIFY(SaveProjectFile(again, read));
        ProjectDocument reread;
        QVERIFY(ReadProjectFile(again, reread));
        QCOMPARE(dump(reread), dump(expected));
    }

    // The writer's exact output: CR LF line ends and UTF-8 for the accented path. The first three
    // frame lines pad so their values start at the 17th character. The last five use a "_:" label
    // and always six blanks, whatever the label's length, so Target's value starts at the 18th
    // character and Speed's at the 17th. An empty value still keeps its blanks.
    void goldenBytes()
    {
        const QByteArray expected =
            "Zel Title:   ZEL\r\n"
            "Code Base :   /home/u/classes\r\n"
            "Width :       120\r\n"
            "Height :      80\r\n"
            "Center :      0\r\n"
            "Repeat :      3\r\n"
            "BG Color :    255,00,10\r\n"
            "BG Image :    /home/u/bg.gif\r\n"
            "Tiled  :      1\r\n"
            "TotalFrames: 2\r\n"
            "Frame_1 :       /home/u/\xc3\xa9t\xc3\xa9.gif\r\n"
            "StartPos_1 :    19\r\n"
            "URL_1 :         http://example.com/a.html\r\n"
            "Target_:1 :      1\r\n"
            "Effect_:1 :      0\r\n"
            "Speed_:1 :      5\r\n"
            "Rotate_:1 :      \r\n"
            "Delay_:1 :      100\r\n"
            "Frame_2 :       /home/u/b.jpg\r\n"
            "StartPos_2 :    4\r\n"
            "URL_2 :         \r\n"
            "Target_:2 :      0\r\n"
            "Effect_:2 :      10\r\n"
            "Speed_:2 :      \r\n"
            "Rotate_:2 :      2\r\n"
            "Delay_:2 :      \r\n";
        QTemporaryDir dir;
        const QString path = dir.filePath("golden.zel");
        QVERIFY(SaveProjectFile(path, twoFrames()));
        // The file on disk and ProjectFileText must give the same bytes.
        QCOMPARE(readAll(path), expected);
        // value_or turns a refused document into empty text, so the comparison fails instead of
        // throwing on an empty optional.
        QCOMPARE(ProjectFileText(twoFrames()).value_or(QString()).toUtf8(), expected);
    }
    // Without frames only the nine header lines are written, and no count line at all.
    void noFramesIsNineLines()
    {
        ProjectDocument d = twoFrames();
        d.Frames.clear();
        const QString text = ProjectFileText(d).value_or(QString());
        QCOMPARE(text.count("\r\n"), 9);
        QVERIFY(text.endsWith("Tiled  :      1\r\n"));
        QVERIFY(!text.contains("TotalFrames"));
    }
    // Frame numbers are plain decimal with no padding, and the blanks after a label stay as for
    // frame 1. For example "StartPos_1000 :" is followed by the same four blanks, so values move
    // one column right for each extra digit.
    void frameNumbersAreNotPadded()
    {
        // The header fields are left unset here, and the text is still produced.
        ProjectDocument d;
        for (int i = 0; i < 1000; ++i)
            d.Frames << frame("/f.gif", 19, "", 0, 0, "", "", "");
        const QString text = ProjectFileText(d).value_or(QString());
        QVERIFY(text.contains("\r\nTotalFrames: 1000\r\n"));
        QVERIFY(text.contains("\r\nFrame_999 :       /f.gif\r\nStartPos_999 :    19\r\n"));
        QVERIFY(text.contains("\r\nStartPos_1000 :    19\r\nURL_1000 :         \r\nTarget_:1000 :      0\r\n"));
    }

    // named is how the error message names the field and quotes its value, with CR and LF escaped
    // as \r and \n. CR alone is refused too: lineEnds shows that the reader treats a lone CR as
    // the end of a line.
    void lineBreakInValueRefused_data()
    {
        QTest::addColumn<ProjectDocument>("doc");
        QTest::addColumn<QString>("named");
        ProjectDocument width = twoFrames();
        width.Width = "12\r\n";
        QTest::newRow("width") << width << "the width (\"12\\r\\n\")";
        ProjectDocument url = twoFrames();
        url.Frames[1].Url = "http://a/\nb";
        QTest::newRow("link of frame 2") << url << "the link of frame 2 (\"http://a/\\nb\")";
        ProjectDocument image = twoFrames();
        image.BgImage = "/x\r.gif";
        QTest::newRow("background image, CR alone") << image << "the background image (\"/x\\r.gif\")";
    }
    void lineBreakInValueRefused()
    {
        QFETCH(ProjectDocument, doc);
        QFETCH(QString, named);
        QString error;
        // A refused document gives an empty optional and fills in the error.
        QVERIFY(!ProjectFileText(doc, &error));
        QVERIFY2(error.contains(named) && error.contains("line break"), qPrintable(error));

        // The save must be refused before the file is touched. The old contents stay, and the
        // folder listing (hidden files included) shows no other file, such as a temporary one.
        QTemporaryDir dir;
        const QString path = dir.filePath("p.zel");
        QVERIFY(writeBytes(path, "old contents"));
        error.clear();
        QVERIFY(!SaveProjectFile(path, doc, &error));
        QVERIFY(error.contains(named));
        QCOMPARE(readAll(path), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.zel"});
    }

    // A path read with NUL, BEL or ESC in it is not written back: the save is refused as for a
    // line break, the old file stays, and the message shows the character as a code.
    void controlCharacterInPathRefused_data()
    {
        // The row's expected path is found in the writer's text and replaced with the bad one, so
        // the file holds the character exactly as a reader would get it.
        QTest::addColumn<QString>("path");       // as stored in twoFrames()
        QTest::addColumn<QString>("bad");        // the same path with the character, as read
        QTest::addColumn<QString>("named");
        // The NUL is added as a QChar, because a string literal would end at it.
        QTest::newRow("NUL in a frame's picture") << "/home/u/b.jpg" << QString("/home/u/b") + QChar(0) + QString(".jpg")
                                                  << "the picture of frame 2 (\"/home/u/b\\x00.jpg\")";
        QTest::newRow("BEL in the background image") << "/home/u/bg.gif" << "/home/u/bg\a.gif"
                                                     << "the background image (\"/home/u/bg\\x07.gif\")";
        QTest::newRow("ESC in the class-files folder") << "/home/u/classes" << "/home/u/\x1b[2Jclasses"
                                                       << "the class-files folder (\"/home/u/\\x1B[2Jclasses\")";
    }
    // The file is the writer's own text with one path replaced. Reading accepts the control
    // character, and dump shows it really reached the document; only the save refuses it.
    void controlCharacterInPathRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, bad);
        QFETCH(QString, named);
        const auto good = ProjectFileText(twoFrames());
        QVERIFY(good);
        QVERIFY(good->contains(path));
        QString text = *good;
        text.replace(path, bad);
        QTemporaryDir dir;
        const QString file = dir.filePath("p.zel");
        QVERIFY(writeBytes(file, text.toUtf8()));

        ProjectDocument doc;
        QString error;
        QVERIFY2(ReadProjectFile(file, doc, &error), qPrintable(error));
        QVERIFY(dump(doc).join('\n').contains(bad));
        QVERIFY(!SaveProjectFile(file, doc, &error));
        QVERIFY2(error.contains(named) && error.contains("control character"), qPrintable(error));
        QCOMPARE(readAll(file), text.toUtf8());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.zel"});
    }

    // A path whose parent is a regular file can't be created. The error names the full path, and
    // the file in the way is left as it was.
    void saveIntoAFileFails()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain");
        QVERIFY(writeBytes(plain, "x"));
        QString error;
        QVERIFY(!SaveProjectFile(plain + "/p.zel", twoFrames(), &error));
        QVERIFY(error.contains(plain + "/p.zel"));
        QCOMPARE(readAll(plain), QByteArray("x"));
    }
    // The old file is written before the limit is lowered, so only the big save meets it.
    void failedWriteLeavesOldFile()
    {
        // A write that fails half-way (the file-size limit stands in for a full disk): the old
        // project stays as it was and no temporary file is left behind.
        QTemporaryDir dir;
        const QString path = dir.filePath("p.zel");
        const QByteArray old = ProjectFileText(twoFrames()).value().toUtf8();
        QVERIFY(writeBytes(path, old));
        ProjectDocument big = twoFrames();
        // 200 more frames of several lines each make the text far larger than the 4096-byte limit
        // set below.
        for (int i = 0; i < 200; ++i)
            big.Frames << frame("/home/u/pictures/frame.gif", 19, "http://example.com/", 0, 0, "", "", "");

        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool saved_ok = SaveProjectFile(path, big, &error);
        // The limit and handler are restored before any check, because a failing QVERIFY returns
        // from the slot and would leave the small limit in force for later slots.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!saved_ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.zel"});
    }
    // Saving onto a folder or onto /dev/null is refused, and both stay what they were.
    void saveRefusesANonRegularFile()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!SaveProjectFile(dir.path(), twoFrames(), &error));
        QVERIFY(QFileInfo(dir.path()).isDir());
        QVERIFY(!SaveProjectFile("/dev/null", twoFrames(), &error));
        QVERIFY(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
    }

    // From these rows, the title is accepted when the text from its 14th character on is "ZEL" in
    // any case, with nothing after it. The 13 characters before it are not checked, and an extra
    // blank on either side is refused.
    void title_data()
    {
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ZEL") << QByteArray("Zel Title:   ZEL") << true;
        QTest::newRow("zel") << QByteArray("Zel Title:   zel") << true;
        QTest::newRow("label not checked") << QByteArray("abcdefghijklmZeL") << true;
        QTest::newRow("trailing blank") << QByteArray("Zel Title:   ZEL ") << false;
        QTest::newRow("leading blank") << QByteArray("Zel Title:    ZEL") << false;
        QTest::newRow("other text") << QByteArray("Zel Title:   ZEX") << false;
        QTest::newRow("short line") << QByteArray("Zel Title:") << false;
        QTest::newRow("empty line") << QByteArray("") << false;
    }
    void title()
    {
        QFETCH(QByteArray, firstLine);
        QFETCH(bool, accepted);
        ProjectDocument doc;
        doc.Width = "kept";
        QString error;
        // mid(1) drops the stock title so that the row's first line takes its place.
        QCOMPARE(ParseProjectFile(firstLine + "\r\n" + crlf(kHeader.mid(1)), doc, &error), accepted);
        // The document is only changed when the title is accepted: on refusal, the Width set
        // beforehand stays.
        if (accepted) {
            QCOMPARE(doc.Width, std::optional<QString>("10"));
        } else {
            QVERIFY(!error.isEmpty());
            QCOMPARE(doc.Width, std::optional<QString>("kept"));  // untouched
        }
    }
    // A missing file, an empty file and a folder are all refused, and the error for the missing
    // file names it.
    void missingOrEmptyFileRefused()
    {
        QTemporaryDir dir;
        ProjectDocument doc;
        QString error;
        QVERIFY(!ReadProjectFile(dir.filePath("none.zel"), doc, &error));
        QVERIFY(error.contains("none.zel"));
        QVERIFY(writeBytes(dir.filePath("empty.zel"), ""));
        QVERIFY(!ReadProjectFile(dir.filePath("empty.zel"), doc, &error));
        QVERIFY(!ReadProjectFile(dir.path(), doc, &error));
    }

    // text is the colour text stored in the document; swatch is the colour ColourFromText paints
    // from it. In "1a2,999" the text is kept as is, while the swatch gives 12 from "1a2" (the
    // letter is skipped), 255 for 999 (clamped), and 0 for the absent third component. A number of
    // any length clamps to 255, and a fourth number is ignored.
    void colourLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("swatch");
        // An empty value, or a line shorter than its label, gives the white default; a value of
        // blanks only gives empty text and black.
        QTest::newRow("empty") << "BG Color :    " << "255,255,255" << QColor(255, 255, 255);
        QTest::newRow("shorter than the label") << "BG Color" << "255,255,255" << QColor(255, 255, 255);
        QTest::newRow("zero components") << "BG Color :    00,128,00" << "00,128,00" << QColor(0, 128, 0);
        QTest::newRow("blanks only") << "BG Color :      " << "" << QColor(0, 0, 0);
        QTest::newRow("leading blanks") << "BG Color :      1,2,3" << "1,2,3" << QColor(1, 2, 3);
        QTest::newRow("odd characters, above 255, missing")
            << "BG Color :    1a2,999" << "1a2,999" << QColor(12, 255, 0);
        QTest::newRow("fourth number ignored") << "BG Color :    4,5,6,7" << "4,5,6,7" << QColor(4, 5, 6);
        QTest::newRow("very long number") << "BG Color :    99999999999999,1,1" << "99999999999999,1,1"
                                          << QColor(255, 1, 1);
    }
    void colourLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QFETCH(QColor, swatch);
        QStringList lines = kHeader;
        // Entry 6 of kHeader is the BG Color line.
        lines[6] = line;
        ProjectDocument doc;
        QVERIFY(ParseProjectFile(crlf(lines), doc));
        QCOMPARE(doc.BgColour, std::optional<QString>(text));
        // The swatch is painted from the text the control receives.
        QCOMPARE(ColourFromText(doc.BgColour.value()), swatch);
    }

    // Center and Tiled are list selections: only -1, 0 and 1 are stored. Values are parsed as
    // numbers and rounded half to even, so "0.5" gives 0 while "1.5" becomes 2 and is out of
    // range. -2 in the column stands for the field being left unset.
    void listIndexes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");  // -2: left unset
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("-1 no selection") << "-1" << -1;
        QTest::newRow("leading blanks") << "   1" << 1;
        QTest::newRow("half to even") << "0.5" << 0;
        QTest::newRow("rounds out of range") << "1.5" << -2;
        QTest::newRow("out of range") << "2" << -2;
        QTest::newRow("far out of range") << "-7" << -2;
        QTest::newRow("beyond 16 bits") << "70000" << -2;
        QTest::newRow("not a number") << "yes" << -2;
        QTest::newRow("empty") << "" << -2;
    }
    void listIndexes()
    {
        QFETCH(QString, value);
        QFETCH(int, index);
        QStringList lines = kHeader;
        // The same value goes into Center (entry 4) and Tiled (entry 8), since both follow the
        // same rule.
        lines[4] = "Center :      " + value;
        lines[8] = "Tiled  :      " + value;
        ProjectDocument doc;
        QVERIFY(ParseProjectFile(crlf(lines), doc));
        const std::optional<qint16> expected = index == -2 ? std::nullopt : std::optional<qint16>(index);
        QCOMPARE(doc.Center, expected);
        QCOMPARE(doc.Tiled, expected);
    }

    void frameNumbersRead()
    {
        // The start position, target and effect lines are numeric; speed, rotate and delay are
        // kept as text even when they aren't numbers, so "1e1", "x" and "70000" come back
        // unchanged.
        QStringList lines = kHeader;
        lines << "TotalFrames: 1"
              << "Frame_1 :       /a.gif"
              << "StartPos_1 :    abc"
              << "URL_1 :         "
              << "Target_:1 :      2.5"
              << "Effect_:1 :      20.5"
              << "Speed_:1 :      1e1"
              << "Rotate_:1 :      x"
              << "Delay_:1 :      70000";
        ProjectDocument doc;
        QVERIFY(ParseProjectFile(crlf(lines), doc));
        QCOMPARE(doc.Frames.size(), 1);
        // A cell that is no number is 0 (not the new-frame 19); numbers round half to even.
        QCOMPARE(dump(doc).last(), QString("1: \"/a.gif\" 0 \"\" 2 20 \"1e1\" \"x\" \"70000\""));
    }

    // A line in the writer's form, "Speed_:" with any number of digits followed by " :", has its
    // value read after the label's six blanks; further leading blanks are dropped, and inner
    // blanks are kept. Any other line is read from its 15th character. "Speed_:1 :  abcd" has only
    // two blanks, so the 15th character starts at "cd". The label is never matched against the
    // field: a frame's seventh line is its speed, whatever it says.
    void frameLineForms_data()
    {
        QTest::addColumn<QString>("speedLine");
        QTest::addColumn<QString>("speed");
        QTest::newRow("writer's form") << "Speed_:1 :      7" << "7";
        QTest::newRow("writer's form, five-digit number") << "Speed_:12345 :      7" << "7";
        QTest::newRow("value with its own blanks") << "Speed_:123456 :         7 8" << "7 8";
        QTest::newRow("too few blanks: column 15") << "Speed_:1 :  abcd" << "cd";
        QTest::newRow("no number: column 15") << "Speed_:x :  abcd" << "cd";
        QTest::newRow("other label: column 15") << "Velocity_1 :   ab" << "ab";
        QTest::newRow("short line") << "Speed" << "";
    }
    void frameLineForms()
    {
        QFETCH(QString, speedLine);
        QFETCH(QString, speed);
        QStringList lines = kHeader;
        lines << "TotalFrames: 1" << "Frame_1 :       /a.gif" << "StartPos_1 :    3" << "URL_1 :         "
              << "Target_:1 :      0" << "Effect_:1 :      0" << speedLine << "Rotate_:1 :      " << "Delay_:1 :      ";
        ProjectDocument doc;
        QVERIFY(ParseProjectFile(crlf(lines), doc));
        QCOMPARE(doc.Frames.size(), 1);
        QCOMPARE(doc.Frames[0].Speed, speed);
    }

    void manyFramesReadBack()
    {
        // Frames 1000 and 10000 are where the labels grow past the old fixed column.
        ProjectDocument d = twoFrames();
        d.Frames.clear();
        for (int i = 1; i <= 10000; ++i)
            d.Frames << frame(QString("/p/%1.gif").arg(i), qint16(i % 21), QString("http://x/%1").arg(i),
                              qint16(i % 4), qint16(i % 21), QString::number(i % 10), QString::number(i % 7),
                              QString::number(i));
        QTemporaryDir dir;
        const QString path = dir.filePath("many.zel");
        QVERIFY(SaveProjectFile(path, d));
        ProjectDocument read;
        QVERIFY(ReadProjectFile(path, read));
        QCOMPARE(read.Frames.size(), 10000);
        for (int i : {1, 999, 1000, 1001, 9999, 10000})
            QCOMPARE(dump(read).at(8 + i), dump(d).at(8 + i));
        QCOMPARE(dump(read), dump(d));
    }

    // The file has three frames: 9 header lines, 1 count line and 8 lines per frame, 34 in all. A
    // frame counts only when all 8 of its lines are present (10 + 23 lines gives 2 frames). Header
    // values are set in order until the file ends; lastProperty names the last one expected to be
    // set.
    void truncatedFile_data()
    {
        QTest::addColumn<int>("keepLines");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("lastProperty");  // "Tiled" when all were read
        QTest::newRow("three frames whole") << 10 + 24 << 3 << "Tiled";
        QTest::newRow("last frame one line short") << 10 + 23 << 2 << "Tiled";
        QTest::newRow("one line into frame 2") << 10 + 9 << 1 << "Tiled";
        QTest::newRow("count line only") << 10 << 0 << "Tiled";
        QTest::newRow("ends after line 9") << 9 << 0 << "Tiled";
        QTest::newRow("ends after line 5") << 5 << 0 << "Center";
        QTest::newRow("title only") << 1 << 0 << "";
    }
    void truncatedFile()
    {
        QFETCH(int, keepLines);
        QFETCH(int, frames);
        QFETCH(QString, lastProperty);
        ProjectDocument d = twoFrames();
        d.Frames << frame("/c.gif", 1, "", 0, 0, "", "", "");
        // Splitting on CR LF leaves an empty last entry after the final line end, which removeLast
        // drops.
        QStringList lines = ProjectFileText(d).value().split("\r\n");
        lines.removeLast();
        QCOMPARE(lines.size(), 34);
        // The file still announces 30000 frames: the count never makes frames.
        lines[9] = "TotalFrames: 30000";
        ProjectDocument read;
        QVERIFY(ParseProjectFile(crlf(lines.mid(0, keepLines)), read));
        QCOMPARE(read.Frames.size(), frames);
        for (int i = 0; i < frames; ++i)
            QCOMPARE(dump(read).at(9 + i), dump(d).at(9 + i));
        const QStringList all = dump(read).mid(0, 8);
        const QStringList names{"CodeBase", "Width", "Height", "Center", "Repeat", "BgColour", "BgImage", "Tiled"};
        // set is the number of header fields expected to be set. For "Center" it is 3 + 1 = 4, so
        // CodeBase through Center must be set and Repeat onward <unset>, matching a file cut after
        // its title and four header lines.
        const int set = lastProperty.isEmpty() ? 0 : names.indexOf(lastProperty) + 1;
        for (int i = 0; i < 8; ++i)
            QCOMPARE(all[i].endsWith("<unset>"), i >= set);
    }
    // The count caps how many frames are read: "1" reads one of the two frames present. A count
    // that is not a number, a negative count, or a line that isn't a count line gives no frames. A
    // count beyond 16 bits reads the frames the file holds.
    void countLine_data()
    {
        QTest::addColumn<QString>("line10");
        QTest::addColumn<int>("frames");
        QTest::newRow("as written") << "TotalFrames: 2" << 2;
        QTest::newRow("smaller count") << "TotalFrames: 1" << 1;
        QTest::newRow("leading blanks") << "TotalFrames:    2" << 2;
        QTest::newRow("not a number") << "TotalFrames: two" << 0;
        QTest::newRow("negative") << "TotalFrames: -5" << 0;
        QTest::newRow("beyond 16 bits: the frames the file holds") << "TotalFrames: 99999" << 2;
        QTest::newRow("a second tiled line") << "tiled  :      0" << 0;
    }
    void countLine()
    {
        QFETCH(QString, line10);
        QFETCH(int, frames);
        QStringList lines = ProjectFileText(twoFrames()).value().split("\r\n");
        lines.removeLast();
        lines[9] = line10;
        ProjectDocument read;
        QVERIFY(ParseProjectFile(crlf(lines), read));
        QCOMPARE(read.Frames.size(), frames);
    }

    // Files that are no project are refused after their first line, whatever follows; a title
    // followed by more frames than a project can hold is refused too, without reading it all.
    void junkRefusedFast_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<char>("fill");
        QByteArray random(1 << 16, 0);
        for (qsizetype i = 0; i < random.size(); ++i)
            random[i] = char((i * 7919 + (i >> 3) * 104729) & 0xFF);
        QTest::newRow("random bytes") << random << '\x9C';
        QTest::newRow("newlines") << QByteArray() << '\n';
        QTest::newRow("title, endless frames") << ProjectFileText(twoFrames()).value().toUtf8().replace("TotalFrames: 2", "TotalFrames: 2147483647") << '\n';
    }
    void junkRefusedFast()
    {
        QFETCH(QByteArray, head);
        QFETCH(char, fill);
        QTemporaryDir dir;
        const QString path = dir.filePath("junk.zel");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(head);
            const QByteArray block(1 << 20, fill);
            for (int i = 0; i < 48; ++i)
                QCOMPARE(f.write(block), block.size());
        }
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        ProjectDocument doc;
        QString error;
        QVERIFY(!ReadProjectFile(path, doc, &error));
        QVERIFY(!error.isEmpty());
        // getrusage gives the processor time used and the peak resident size before and after the
        // read.
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // The processor time the read took, which a busy machine does not stretch as it does the
        // time on the clock.
        const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
        const qint64 spent = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
        QVERIFY2(spent < 5000, qPrintable(QString::number(spent)));
        // ru_maxrss is the process's peak, so this limits how far the read raised it. On Linux it
        // counts kilobytes, making the bound about 200 MiB.
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 200 * 1024, qPrintable(QString::number(after.ru_maxrss)));
    }

    // More frames than 16 bits count: saved and read back whole.
    void manyFramesRoundTrip()
    {
        ProjectDocument doc = twoFrames();
        doc.Frames.clear();
        // 32768 frames is one more than a qint16 can hold.
        for (int n = 1; n <= 32768; ++n)
            doc.Frames << frame(QStringLiteral("/p/%1.gif").arg(n), 19, QStringLiteral("u%1").arg(n), 0, 0,
                                QString::number(n % 20), "", QString::number(n));
        QTemporaryDir dir;
        const QString path = dir.filePath("many.zel");
        QString error;
        QVERIFY2(SaveProjectFile(path, doc, &error), qPrintable(error));
        ProjectDocument read;
        QVERIFY2(ReadProjectFile(path, read, &error), qPrintable(error));
        QCOMPARE(read.Frames.size(), 32768);
        // 32767 and 32768 sit at the edge of the 16-bit range.
        for (int n : {1, 999, 1000, 32767, 32768}) {
            const FrameInfo& f = read.Frames.at(n - 1);
            QCOMPARE(f.ImageFile, QStringLiteral("/p/%1.gif").arg(n));
            QCOMPARE(f.Url, QStringLiteral("u%1").arg(n));
            QCOMPARE(f.Delay, QString::number(n));
        }
    }

    // A project written in the Windows code page opens with its accented paths and is saved back
    // as UTF-8.
    void windowsCodePageProject()
    {
        QByteArray bytes = ProjectFileText(twoFrames()).value().toUtf8();
        // The accented path is replaced with single bytes that are not valid UTF-8. The test
        // expects them to read as é and € while the rest of the file, such as the background
        // image, reads as before.
        bytes.replace("/home/u/\xC3\xA9t\xC3\xA9.gif", "/home/u/caf\xE9 \x80.gif");
        QTemporaryDir dir;
        const QString path = dir.filePath("old.zel");
        QVERIFY(writeBytes(path, bytes));
        ProjectDocument doc;
        QString error;
        QVERIFY2(ReadProjectFile(path, doc, &error), qPrintable(error));
        QCOMPARE(doc.Frames.at(0).ImageFile, QStringLiteral("/home/u/caf\u00e9 \u20ac.gif"));
        QCOMPARE(doc.BgImage, std::optional<QString>("/home/u/bg.gif"));
        QVERIFY(SaveProjectFile(path, doc));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        QVERIFY(saved.contains("/home/u/caf\xC3\xA9 \xE2\x82\xAC.gif"));
        // The saved file must hold the path in UTF-8 and no U+FFFD replacement character.
        QVERIFY(!saved.contains("\xEF\xBF\xBD"));
    }

    // Only regular files are read: a FIFO would block the open until someone writes to it. The
    // test stands by as that writer while the file is read: a reader that opened the FIFO (and
    // waited there) lets the writer's open succeed, and the writer lets it go on.
    void fifoRefusedAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.zel");
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // opened can only become true when some reader has the FIFO open, so it shows whether
        // ReadProjectFile opened the FIFO before refusing it.
        std::atomic<bool> done{false};
        std::atomic<bool> opened{false};
        std::thread writer([&] {
            const QByteArray name = QFile::encodeName(path);
            while (!done) {
                // Fails at once (ENXIO) while nobody has the FIFO open for reading.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
                std::this_thread::yield();
            }
        });
        ProjectDocument doc;
        QString error;
        const bool read = ReadProjectFile(path, doc, &error);
        // If the reader had blocked in opening the FIFO, the writer's open would have released it,
        // so the slot ends and then fails on opened instead of hanging.
        done = true;
        writer.join();
        QVERIFY(!read);
        QVERIFY(error.contains("not a regular file"));
        QVERIFY2(!opened, "the FIFO was opened for reading");
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<bool>("finalEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n") << true;
        QTest::newRow("LF") << QByteArray("\n") << true;
        QTest::newRow("CR") << QByteArray("\r") << true;
        QTest::newRow("LF, no end after the last line") << QByteArray("\n") << false;
    }
    // CR LF, LF and a lone CR are all accepted as line ends, with or without one after the last
    // line, and each gives the same document back.
    void lineEnds()
    {
        QFETCH(QByteArray, end);
        QFETCH(bool, finalEnd);
        QByteArray bytes = ProjectFileText(twoFrames()).value().toUtf8();
        bytes.replace("\r\n", end);
        if (!finalEnd)
            bytes.chop(end.size());
        ProjectDocument read;
        QVERIFY(ParseProjectFile(bytes, read));
        QCOMPARE(dump(read), dump(twoFrames()));
    }
};

KINETRA_TEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
