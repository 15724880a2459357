/*
 * Tests the link checker by running it on pages written into a fresh temporary folder and
 * comparing the message texts it shows. RunLinkCheck asks the dialog service for a page, scans its
 * APPLET elements into gLinkList, and shows one box for each missing file or class file named with
 * capitals. The fixture installs scripted dialog, message and cursor services before every test,
 * so the tests can choose the page and read back each box's text, style and title. Some tests
 * build pages with BuildAppletHtml, so the generator's own output goes through the same check.
 * Others call ResetLinkList, ScanAppletReferences and AddUniqueLink directly, and in every case
 * shown gLinkList starts and ends with an empty entry.
 */
#include "testmain.h"

#include "foundation/commondialog.h"
#include "mainwindow/frmmain.h"
#include "output/applet.h"
#include "output/linkchecker.h"
#include "project/hooks.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

namespace {

// The only text expected when nothing is missing. Pages with nothing to check give it too.
const QString kNoErrors = QStringLiteral("There were no errors found.");

// Expected missing-file text for an absolute path. It must match the checker's wording character
// for character, including "in that location your system".
QString missingText(const QString& path)
{
    return QStringLiteral("The file ") + path
        + QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system.");
}

// Expected text for a class file that is found on disk but whose name holds capitals.
QString classText(const QString& path)
{
    return QStringLiteral("The Class file ") + path + QStringLiteral(" should only contain lower case letters");
}

// Creates any missing parent folders first. The default content is one byte, so the file exists
// and is not empty.
void writeFile(const QString& path, const QByteArray& bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // In a void helper, QVERIFY2 records the failure and returns from this helper only. The
    // calling test keeps running.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// A page as the program's own generator writes the element: CR LF lines, CodeBase, frames, a
// background picture and a rotate line.
QByteArray generatorPage(const QByteArray& lineEnd = "\r\n")
{
    // The references expected from this page are the code base, bgimage and the first comma piece
    // of each frame value. The center, repeat, tiled and rotate values never reach gLinkList. The
    // empty line checks that a blank line inside the element breaks nothing.
    const QList<QByteArray> lines = {
        "<html><body>",
        "<APPLET CodeBase=\"classes\" Code=\"zel.class\" WIDTH=120 HEIGHT=80>",
        "<param name=\"center\" value=\"true\">",
        "<param name=\"repeat\" value=\"3\">",
        "<param name=\"bgimage\" value=\"pics/bg.gif\">",
        "<param name=\"tiled\" value=\"false\">",
        "<param name=\"no1\" value=\"pics/a.gif, 160, 25, scrollleft, 5, 0, news.htm, _Blank\">",
        "<param name=\"no2\" value=\"pics/gone.jpg, 0, 0, rotatehorzgrow, 5, 0\">",
        "<param name=\"rotate2\" value=\"0\">",
        "",
        "</APPLET>",
        "</body></html>",
    };
    // Every line gets the terminator, the last one included, so the page always ends with lineEnd.
    QByteArray page;
    for (const QByteArray& line : lines)
        page += line + lineEnd;
    return page;
}

} // namespace

// Fixture state is rebuilt by init before each test function: s holds the scripted services, dir
// is the page folder and dlg is the dialog the check fills in.
class TestLinkChecker : public QObject {
    Q_OBJECT

    Scripted s;
    // Created once for the whole object. init empties it and creates it again, so each test starts
    // with an empty folder at the same path.
    QTemporaryDir dir;
    CommonDialog dlg;

    // Absolute path of a name inside the test folder. Tests use it both to write files and to
    // build the expected messages.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes the page, chooses it in the dialog and runs the check; returns the texts shown.
    QStringList check(const QByteArray& page, const QString& pageName = QStringLiteral("page.htm"))
    {
        // The page is written, the scripted dialog is told to answer with it, and the test folder
        // is passed as the dialog's starting folder.
        writeFile(path(pageName), page);
        s.dialogs->choose(path(pageName));
        RunLinkCheck(dlg, dir.path());
        // This returns every message recorded since init, not only those from this run. A test
        // that checks twice must clear the calls in between.
        return shown();
    }
    // Texts of the recorded boxes, in the order they were shown.
    QStringList shown() const
    {
        QStringList texts;
        for (const MessageCall& c : s.messages->calls)
            texts << c.text;
        return texts;
    }

private slots:
    // QtTest calls this before every test function. Assigning a new set of scripted services drops
    // the calls recorded by the previous test.
    void init()
    {
        s = installScriptedServices();
        QVERIFY(dir.isValid());
        // Removing the folder and creating it again leaves it empty, so files from an earlier test
        // can neither hide nor cause a missing-file message.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // The reset stops Flags and FileName left by an earlier test from reaching the next
        // request.
        dlg = CommonDialog();
    }

    // Flags and FileName are set on the dialog beforehand to show that they do not reach the
    // request. The request still carries the checker's own flags and an empty file name.
    void dialogAsksForThePage()
    {
        dlg.Flags = 1;
        dlg.FileName = QStringLiteral("left.zel");
        s.dialogs->cancel();
        // A cancelled choice returns -1, the same value as an unreadable page, and no scan takes
        // place.
        QCOMPARE(RunLinkCheck(dlg, QStringLiteral("/home/u/web")), -1);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest& r = s.dialogs->fileCalls.first();
        QVERIFY(!r.save);
        QCOMPARE(r.title, QString("Kinetra - Please Select The HTML File To Check"));
        QCOMPARE(r.filter, QString("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub"));
        QCOMPARE(r.filterIndex, 2);
        QCOMPARE(r.defaultExt, QString("htm"));
        QCOMPARE(r.flags, 34822);
        QCOMPARE(r.initDir, QString("/home/u/web"));
        QCOMPARE(r.fileName, QString());
        // A cancel shows nothing.
        QVERIFY(s.messages->calls.isEmpty());
    }

    // The three line-end styles a page may use. anyLineEndsLeadPastAnEmptyValue reuses these rows.
    void generatorPageReportsTheMissingPicture_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void generatorPageReportsTheMissingPicture()
    {
        QFETCH(QByteArray, lineEnd);
        // info.class is on disk but no element names it. A file that is not referred to never
        // causes a box.
        writeFile(path("classes/zel.class"));
        writeFile(path("classes/info.class"));
        writeFile(path("pics/bg.gif"));
        writeFile(path("pics/a.gif"));
        const QStringList texts = check(generatorPage(lineEnd));
        // The order is: the empty start entry, the code base, the parameter values in page order,
        // the class file joined to its code base, and the empty end entry. The order is the same
        // whatever the line ends.
        QCOMPARE(gLinkList, QStringList({"", "classes", "pics/bg.gif", "pics/a.gif", "pics/gone.jpg",
                                         "classes/zel.class", ""}));
        // Only gone.jpg is absent, so there is exactly one box. As the first box it has OK only,
        // with the exclamation style.
        QCOMPARE(texts, QStringList{missingText(path("pics/gone.jpg"))});
        QCOMPARE(s.messages->calls.first().style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(s.messages->calls.first().title, QString("Kinetra"));
    }

    void anyLineEndsLeadPastAnEmptyValue_data() { generatorPageReportsTheMissingPicture_data(); }
    void anyLineEndsLeadPastAnEmptyValue()
    {
        // The value after an empty one is found whatever the page's line ends are.
        QFETCH(QByteArray, lineEnd);
        // An empty bgcolor value is followed on the next line by the frame value that must still
        // be found.
        const QByteArray page = "<APPLET Code=\"zel.class\" WIDTH=1 HEIGHT=1>" + lineEnd
            + "<param name=\"bgcolor\" value=\"\">" + lineEnd
            + "<param name=\"no1\" value=\"b.gif, 0, 0, appear, 5, 0\">" + lineEnd + "</APPLET>" + lineEnd;
        writeFile(path("zel.class"));
        // zel.class exists, so the one box proves b.gif was read after the empty value. Had the
        // scan stopped or joined the two values, this box would not appear.
        QCOMPARE(check(page), QStringList{missingText(path("b.gif"))});
    }

    // One row for each way the generator writes paths: relative, always absolute, and preview.
    void pagesOfOurOwnGenerator_data()
    {
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<bool>("preview");
        QTest::newRow("relative") << false << false;
        QTest::newRow("absolute") << true << false;
        QTest::newRow("preview") << false << true;
    }
    // Builds the element with BuildAppletHtml and checks the resulting page. Frame slots start at
    // index 1, so frames holds three entries for the two frames passed as the count.
    void pagesOfOurOwnGenerator()
    {
        QFETCH(bool, absolute);
        QFETCH(bool, preview);
        writeFile(path("site/classes/zel.class"));
        writeFile(path("site/pics/a.gif"));
        writeFile(path("site/pics/bg.gif"));
        AppletFields fields;
        fields.classFolder = path("site/classes");
        fields.width = "120";
        fields.height = "80";
        fields.backImage = path("site/pics/bg.gif");
        AppletContext context;
        context.projectPath = path("site/show.zel");
        context.alwaysAbsolute = absolute;
        context.previewMode = preview;
        // A fixed size, so building the element needs no real picture reading.
        context.measure = [](const QString&) { return QSize(40, 30); };
        QVector<FrameInfo> frames(3);
        frames[1].ImageFile = path("site/pics/a.gif");
        frames[2].ImageFile = path("site/pics/gone.gif");
        frames[2].Effect = 10;
        const AppletOutput out = BuildAppletHtml(fields, context, frames, 2);
        QVERIFY(out.html.has_value());
        // The class file can be found only through the code base, so the element must name the
        // classes folder.
        QVERIFY(out.html->contains("CodeBase="));
        // The page is stored in site, so relative references resolve against the folder that holds
        // the pictures.
        const QByteArray page = "<html><body>\r\n" + out.html->toUtf8() + "</body></html>\r\n";
        QCOMPARE(check(page, "site/index.htm"), QStringList{missingText(path("site/pics/gone.gif"))});
        // The seven entries are those five references plus the two empty ends.
        QCOMPARE(gLinkList.size(), 7);   // code base, background, two frames, the class file
    }

    // Names a Linux folder can hold, through the element of Output (relative and absolute) and the
    // preview page. Each parameter is read back as a browser hands it to the applet: the page
    // decoded as UTF-8 and as Windows-1252, its character references decoded, the first comma
    // piece resolved against the page's address. It must lead to exactly the file it was written
    // for. Then the same page through the check: with the files there no box, without them one box
    // for each.
    // The project's folder may itself hold what reads as an escape ("my%20site", as downloads
    // name folders): the page's address escapes its "%", so the references lead into that very
    // folder, never into its decoded twin ("my site", "siteA"), which holds the same files.
    void namesAsBrowsersFindThem_data()
    {
        // Each mode is run with three folder names: a plain one with blanks and "#", and two that
        // hold text reading like a percent escape.
        QTest::addColumn<int>("mode");   // 0 relative, 1 absolute, 2 preview
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("twin");
        const QList<std::pair<const char*, int>> modes{{"relative", 0}, {"absolute", 1}, {"preview", 2}};
        for (const auto& [name, mode] : modes) {
            // An empty twin means no decoded copy of the folder is made for this row.
            QTest::addRow("%s", name) << mode << "Web #2 site" << "";
            QTest::addRow("%s, %%20 in the folder", name) << mode << "my%20site" << "my site";
            QTest::addRow("%s, %%41 in the folder", name) << mode << "site%41" << "siteA";
        }
    }
    void namesAsBrowsersFindThem()
    {
        QFETCH(int, mode);
        QFETCH(QString, folder);
        QFETCH(QString, twin);
        // Each name holds something that addresses, HTML or the comma split treat specially: "#",
        // "?", "%", backslash, comma, leading or trailing blanks, text shaped like a reference,
        // quote and angle brackets, tab, newline, letters beyond ASCII, and an emoji.
        const QStringList names = {
            "a.gif", "photo#1.gif", "what?.gif", "a%41.gif", "my%20pic.gif", "my pic.gif", "back\\slash.gif",
            "photos/Plage été.JPG", "a,b.gif", " lead.gif", "trail.gif ", "x&amp;y.gif", "q\"<b>.gif",
            "tab\there.gif", "line\nbreak.gif", "50%off.gif", "100%/y.gif", "Web #2/z.gif", "C#/x.gif",
            "a:b.gif", "é#1.gif", "x#1.gif", "price€.gif", "smile😀.gif", "semi;colon=+'`{}.gif",
            "~tilde/..dots.gif", ":colon/c.gif",
        };
        const QString site = path(folder);
        writeFile(site + "/classes/zel.class");
        for (const QString& name : names)
            writeFile(site + "/" + name);
        // The twin holds the same files, so a reference wrongly decoded into it would still find a
        // file. Only the files in site are removed later, so such a reference would show up as a
        // box that fails to appear.
        if (!twin.isEmpty()) {
            writeFile(path(twin) + "/classes/zel.class");
            for (const QString& name : names)
                writeFile(path(twin) + "/" + name);
        }
        AppletFields fields;
        fields.classFolder = site + "/classes";
        fields.width = "10";
        fields.height = "10";
        // The background is names[1], the name with "#", so the expected list of read-back paths
        // starts with it.
        fields.backImage = site + "/" + names.at(1);
        AppletContext context;
        context.projectPath = site + "/show.zel";
        context.alwaysAbsolute = mode == 1;
        context.previewMode = mode == 2;
        context.measure = [](const QString&) { return QSize(1, 1); };
        // Slot 0 stays empty because frame numbering starts at 1. That is why there is one more
        // slot than names.
        QVector<FrameInfo> frames(names.size() + 1);
        for (qsizetype n = 0; n < names.size(); ++n)
            frames[n + 1].ImageFile = site + "/" + names.at(n);
        const AppletOutput out = BuildAppletHtml(fields, context, frames, int(names.size()));
        QVERIFY(out.html.has_value());
        const QByteArray page = "<html><body>\r\n" + out.html->toUtf8() + "</body></html>\r\n";
        const QString pagePath = site + "/index.htm";

        // The page is read back once as UTF-8 and once as Windows-1252. Both must give the same
        // paths, which holds only when the parameter values contain nothing but ASCII bytes.
        QStringDecoder windows1252("windows-1252");
        QVERIFY(windows1252.isValid());
        for (const QString& text : QStringList{QString::fromUtf8(page), windows1252.decode(page)}) {
            // Only double-quoted bgimage and noN values are read, in page order. Any other
            // parameter of the element is ignored here.
            const QRegularExpression param(QStringLiteral("<param name=\"(no\\d+|bgimage)\" value=\"([^\"]*)\">"));
            QStringList found;
            for (auto match = param.globalMatch(text); match.hasNext();) {
                const auto m = match.next();
                QString value = m.captured(2);
                // "&amp;" is decoded last. Decoding it first would turn "&amp;lt;" into "&lt;" and
                // then into "<", decoding twice where a browser decodes once.
                value.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
                // Only the first comma piece, trimmed, names the file. A raw comma or leading
                // blank in a name would therefore be lost unless the generator escapes it.
                const QString piece = value.section(u',', 0, 0).trimmed();
                // The piece is resolved against the page's own file address, as a browser does. A
                // folder named "my%20site" is then escaped in that address, so references stay
                // inside it.
                const QUrl address = QUrl::fromLocalFile(pagePath).resolved(QUrl(piece));
                QVERIFY2(address.isLocalFile(), qPrintable(piece));
                found << address.toLocalFile();
            }
            // The background reference comes first, followed by one entry for every frame in name
            // order.
            QStringList expected{site + "/" + names.at(1)};
            for (const QString& name : names)
                expected << site + "/" + name;
            QCOMPARE(found, expected);
        }

        // With every file present the check must show only the no-errors text, in every mode and
        // for every folder.
        QCOMPARE(check(page, folder + "/index.htm"), QStringList{kNoErrors});
        QStringList boxes;
        for (const QString& name : names) {
            // Files are removed from site only. A checker that looked in the twin would then still
            // report nothing missing.
            QVERIFY(QFile::remove(site + "/" + name));
            boxes << missingText(site + "/" + name);
        }
        // boxes[1] is the background file. It is also frame two, but it is reported once, at the
        // place where it first appears in gLinkList.
        boxes.move(1, 0);   // the background picture comes first
        // check returns every call since init, so the first run's no-errors text must go first.
        s.messages->calls.clear();
        QCOMPARE(check(page, folder + "/index.htm"), boxes);
    }

    // The empty classes folder exists, so the code base is found and the class file inside it is
    // the only missing reference.
    void classFileIsLookedForInTheCodeBase()
    {
        // zel.class beside the page does not count: the element says it lies in classes.
        writeFile(path("zel.class"));
        QDir().mkpath(path("classes"));
        writeFile(path("pics/bg.gif"));
        writeFile(path("pics/a.gif"));
        writeFile(path("pics/gone.jpg"));
        QCOMPARE(check(generatorPage()), QStringList{missingText(path("classes/zel.class"))});
    }

    // With no classes folder at all, every picture is present, so the folder itself is the only
    // reference left to fail.
    void codeBaseThatIsMissingIsReported()
    {
        writeFile(path("pics/bg.gif"));
        writeFile(path("pics/a.gif"));
        writeFile(path("pics/gone.jpg"));
        // The folder is the one problem: the class file inside it is not reported again.
        QCOMPARE(check(generatorPage()), QStringList{missingText(path("classes"))});
    }

    // A lowercase tag with two Code attributes comes first, followed by a second element repeating
    // a.gif and zel.class. Each reference appears once in gLinkList, and the boxes follow the
    // list's order.
    void everyElementIsScannedEachReferenceOnce()
    {
        writeFile(path("a.gif"));
        writeFile(path("zel.class"));
        const QByteArray page =
            "<applet code=\"x\" Code=\"zel.class\" width=10 height=10>\r\n"
            "<param name=\"no1\" value=\"a.gif, 0, 0, appear, 5, 0\">\r\n"
            "</applet>\r\n<p>between</p>\r\n"
            "<APPLET Code=\"zel.class\" WIDTH=10 HEIGHT=10>\r\n"
            "<param name=\"no1\" value=\"a.gif, 0, 0, appear, 5, 0\">\r\n"
            "<param name=\"no2\" value=\"b.gif, 0, 0, appear, 5, 0\">\r\n"
            "</APPLET>\r\n";
        QCOMPARE(check(page), QStringList({missingText(path("x")), missingText(path("b.gif"))}));
        QCOMPARE(gLinkList, QStringList({"", "a.gif", "x", "zel.class", "b.gif", ""}));
    }

    // Code comes before CodeBase, yet the class file is still joined to the code base, and the
    // code base is still listed first.
    void codeBeforeCodeBase()
    {
        writeFile(path("cls/zel.class"));
        writeFile(path("a.gif"));
        const QByteArray page =
            "<APPLET Code=\"zel.class\" CodeBase=\"cls\" WIDTH=10 HEIGHT=10>\r\n"
            "<param name=\"no1\" value=\"a.gif, 0, 0, appear, 5, 0\">\r\n"
            "</APPLET>\r\n";
        QCOMPARE(check(page), QStringList{kNoErrors});
        QCOMPARE(gLinkList, QStringList({"", "cls", "a.gif", "cls/zel.class", ""}));
    }

    void fileUrlReferences()
    {
        writeFile(path("abs/here.gif"));
        const QByteArray page = "<APPLET Code=\"zel.class\" WIDTH=10 HEIGHT=10>\r\n"
                                "<param name=\"no1\" value=\"file:///" + path("abs/here.gif").mid(1).toUtf8()
            + ", 0, 0, appear, 5, 0\">\r\n"
              "<param name=\"no2\" value=\"FILE:///" + path("abs/gone.gif").mid(1).toUtf8()
            + ", 0, 0, appear, 5, 0\">\r\n"
              "</APPLET>\r\n";
        writeFile(path("zel.class"));
        QCOMPARE(check(page), QStringList{missingText(path("abs/gone.gif"))});
    }

    // Each row pairs the class file's name on disk with the name written in the page. At most one
    // of the two expected columns is filled.
    void classFileCase_data()
    {
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<QString>("referred");
        QTest::addColumn<QString>("reported");   // the name in the class-file message, empty for none
        QTest::addColumn<QString>("missing");    // the name in the missing-file message, empty for none
        QTest::newRow("lower case") << "zel.class" << "zel.class" << "" << "";
        // Capitals in the name on disk bring the class-file box, even though the page writes the
        // name in small letters.
        QTest::newRow("capital on disk") << "Zel.class" << "zel.class" << "Zel.class" << "";
        QTest::newRow("capital both") << "Zel.class" << "Zel.class" << "Zel.class" << "";
        QTest::newRow("capital extension on disk") << "zel.CLASS" << "zel.class" << "zel.CLASS" << "";
        // A server that tells case apart has no ZEL.class when the folder holds zel.class.
        QTest::newRow("capitals only in the page") << "zel.class" << "ZEL.class" << "" << "ZEL.class";
        QTest::newRow("all capitals in the page") << "zel.class" << "ZEL.CLASS" << "" << "ZEL.CLASS";
    }
    // Writes the class file in cls under its on-disk name and refers to it through CodeBase="cls".
    // The value "true" is not a reference.
    void classFileCase()
    {
        QFETCH(QString, onDisk);
        QFETCH(QString, referred);
        QFETCH(QString, reported);
        QFETCH(QString, missing);
        writeFile(path("cls/" + onDisk));
        const QByteArray page = "<APPLET CodeBase=\"cls\" Code=\"" + referred.toUtf8()
            + "\" WIDTH=1 HEIGHT=1>\r\n<param name=\"center\" value=\"true\">\r\n</APPLET>\r\n";
        const QStringList texts = check(page);
        // A missing name takes priority. Otherwise the expected result is either no errors or
        // exactly one class-file box.
        if (!missing.isEmpty()) {
            QCOMPARE(texts, QStringList{missingText(path("cls/" + missing))});
        } else if (reported.isEmpty()) {
            QCOMPARE(texts, QStringList{kNoErrors});
        } else {
            QCOMPARE(texts, QStringList{classText(path("cls/" + reported))});
            // The class-file box is plain OK with no exclamation style, unlike the first
            // missing-file box.
            QCOMPARE(s.messages->calls.first().style, Mb::OkOnly);
        }
    }

    // Pages checked as a server that tells letter case apart would serve them. Files are made
    // below the test folder; "@" in the page and in the messages stands for that folder. A
    // message "missing:x" is the missing-file message for @/x.
    void referencesAsTheServerSeesThem_data()
    {
        QTest::addColumn<QStringList>("files");
        // Each line becomes one parameter value. Where a value carries comma pieces, only the
        // first piece names the file.
        QTest::addColumn<QByteArray>("values");   // the parameter values, one a line
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("class parameter in its case")
            << QStringList{"zel.class", "classes/zel.class"} << QByteArray("classes/zel.class") << QStringList{kNoErrors};
        QTest::newRow("class parameter in another case")
            << QStringList{"zel.class", "classes/zel.class"} << QByteArray("classes/ZEL.class")
            << QStringList{"missing:classes/ZEL.class"};
        // "&quot;" must be decoded to a quote before the file is looked for.
        QTest::newRow("escaped quote")
            << QStringList{"zel.class", "pics/q\"x.gif"} << QByteArray("pics/q&quot;x.gif, 0, 0, appear, 5, 0")
            << QStringList{kNoErrors};
        QTest::newRow("named and numeric references")
            << QStringList{"zel.class", "pics/a<b>&c.gif", "pics/d'e.gif"}
            << QByteArray("pics/a&lt;b&gt;&amp;c.gif, 0, 0\r\n"
                          "pics/a&#60;b&#x3E;&#38;c.gif, 0, 0\r\n"
                          "pics/d&#39;e.gif, 0, 0")
            << QStringList{kNoErrors};
        // A "&" that starts no known reference stays as it is. "%23" is still percent-decoded, so
        // the value leads to the file whose name holds "&#;".
        QTest::newRow("ampersand that is no reference")
            << QStringList{"zel.class", "pics/a&b.gif", "pics/c&#;d.gif"}
            << QByteArray("pics/a&b.gif, 0, 0\r\npics/c&%23;d.gif, 0, 0") << QStringList{kNoErrors};
        QTest::newRow("bar in a file address")
            << QStringList{"zel.class", "a|b.gif"} << QByteArray("file://@/a|b.gif, 0, 0\r\nfile://@/c|d.gif, 0, 0")
            << QStringList{"missing:c|d.gif"};
        // The same picture is written four ways, with other comma pieces or with character
        // references spelling some of its letters. It is reported once.
        QTest::newRow("one missing picture counted once")
            << QStringList{"zel.class"}
            << QByteArray("gone.gif, 0, 0\r\ngone.gif, 5, 5\r\ng&#111;ne.gif, 0, 0\r\ngone&#x2E;gif, 0, 0")
            << QStringList{"missing:gone.gif"};
    }
    void referencesAsTheServerSeesThem()
    {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, values);
        QFETCH(QStringList, messages);
        for (const QString& file : files)
            writeFile(path(file));
        // The Code attribute names zel.class beside the page, and every row writes that file, so
        // only the values decide the boxes.
        QByteArray page = "<APPLET Code=\"zel.class\" WIDTH=1 HEIGHT=1>\r\n";
        int n = 0;
        for (const QByteArray& value : values.split('\n'))
            page += "<param name=\"no" + QByteArray::number(++n) + "\" value=\"" + value.trimmed() + "\">\r\n";
        page += "</APPLET>\r\n";
        // "@" becomes the test folder's path, so the file addresses in the values point into it.
        page.replace('@', dir.path().toUtf8());
        QStringList expected;
        for (const QString& m : messages)
            expected << (m.startsWith("missing:") ? missingText(path(m.mid(8))) : m);
        QCOMPARE(check(page), expected);
    }

    // Pages as browsers read them, through the whole check. Files are made below the test folder;
    // "@" in the page stands for that folder. A message "missing:x" is the missing-file message for
    // @/x.
    void pagesAsBrowsersReadThem_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("messages");
        // The shared element names zel.class beside the page. Rows that use it write that file, so
        // only the parameters can fail.
        const QByteArray element = "<APPLET Code=\"zel.class\" WIDTH=1 HEIGHT=1>\r\n";
        const QByteArray cameraParams = "<param name=\"no1\" value=\"IMG_0001.JPG, 0, 0, appear, 5, 0\">\r\n"
                                        "<param name=\"no2\" value=\"PICS/SALE.GIF, 0, 0, appear, 5, 0\">\r\n"
                                        "</APPLET>\r\n";
        QTest::newRow("picture types in capitals")
            << QStringList{"zel.class", "IMG_0001.JPG", "PICS/SALE.GIF"} << element + cameraParams
            << QStringList{kNoErrors};
        QTest::newRow("picture types in capitals, pictures gone")
            << QStringList{"zel.class"} << element + cameraParams
            << QStringList{"missing:IMG_0001.JPG", "missing:PICS/SALE.GIF"};
        // Capitals in the tag, attribute names and PARAM are all read. The class file is reported
        // after the pictures.
        QTest::newRow("attribute names in capitals")
            << QStringList{} << QByteArray("<APPLET CODE=\"gone.class\" WIDTH=1 HEIGHT=1>\r\n"
                                           "<PARAM NAME=\"no1\" VALUE=\"gone.gif, 0, 0\">\r\n</APPLET>\r\n")
            << QStringList{"missing:gone.gif", "missing:gone.class"};
        QTest::newRow("single quotes")
            << QStringList{"zel.class", "pics/a.gif"}
            << QByteArray("<APPLET Code='zel.class' WIDTH=1 HEIGHT=1>\r\n"
                          "<param name='no1' value='pics/a.gif, 0, 0'>\r\n</APPLET>\r\n")
            << QStringList{kNoErrors};
        QTest::newRow("single quotes, picture gone")
            << QStringList{"zel.class"}
            << QByteArray("<APPLET Code='zel.class' WIDTH=1 HEIGHT=1>\r\n"
                          "<param name='no1' value='pics/a.gif, 0, 0'>\r\n</APPLET>\r\n")
            << QStringList{"missing:pics/a.gif"};
        // References are decoded once. "&amp;amp;" leaves "&amp;", and "&amp;%2365;" becomes
        // "&%2365;", whose "%23" then decodes to "#", giving "a&#65;.gif".
        QTest::newRow("ampersands in names")
            << QStringList{"zel.class", "x&amp;y.gif", "a&#65;.gif"}
            << element + "<param name=\"no1\" value=\"x&amp;amp;y.gif, 0, 0\">\r\n"
                         "<param name=\"no2\" value=\"a&amp;%2365;.gif, 0, 0\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        QTest::newRow("names beyond ASCII, in UTF-8, by name and escaped")
            << QStringList{"zel.class", "été/Café.jpg", "café.gif"}
            << element + "<param name=\"no1\" value=\"été/Café.jpg, 0, 0\">\r\n"
                         "<param name=\"no2\" value=\"file://@/%C3%A9t%C3%A9/Caf%C3%A9.jpg, 0, 0\">\r\n"
                         "<param name=\"no3\" value=\"caf&eacute;.gif, 0, 0\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // These bytes are not valid UTF-8, so the page is read as Windows-1252, where they give
        // "€" and "é".
        QTest::newRow("Windows-1252 page")
            << QStringList{"zel.class", "price€.gif", "café.gif"}
            << element + "<param name=\"no1\" value=\"price\x80.gif, 0, 0\">\r\n"
                         "<param name=\"no2\" value=\"caf\xE9.gif, 0, 0\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // One stray byte elsewhere does not switch the page to Windows-1252. The UTF-8 name still
        // leads to café.gif.
        QTest::newRow("UTF-8 page with a stray byte")
            << QStringList{"zel.class", "café.gif"}
            << "<p>\xFF</p>\r\n" + element + "<param name=\"no1\" value=\"café.gif, 0, 0\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // Pages written by others, read as a browser reads them.
        const QByteArray gone = "<param name=\"no1\" value=\"pics/gone.gif, 0, 0\">\r\n";
        QTest::newRow("blanks around the equals signs")
            << QStringList{} << QByteArray("<APPLET code = \"gone.class\" width=1 height=1>\r\n"
                                           "<param name = \"no1\" value = \"pics/gone.gif, 0, 0\">\r\n</APPLET>\r\n")
            << QStringList{"missing:pics/gone.gif", "missing:gone.class"};
        QTest::newRow("closing tag with a blank")
            << QStringList{"zel.class"}
            << element + gone + "</applet >\r\n<input type=\"image\" value=\"elsewhere.gif\">\r\n"
            << QStringList{"missing:pics/gone.gif"};
        QTest::newRow("element never closed")
            << QStringList{} << QByteArray("<APPLET Code=\"gone.class\">\r\n<param value=\"a.gif\">")
            << QStringList{"missing:a.gif", "missing:gone.class"};
        QTest::newRow("element inside a comment")
            << QStringList{"zel.class", "pics/a.gif"}
            << "<!-- old: <APPLET Code=\"old.class\">\r\n<param value=\"old.gif\"></APPLET> -->\r\n" + element
                   + "<param name=\"no1\" value=\"pics/a.gif, 0, 0\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // A declared character set is followed even when the bytes look like UTF-8. The value is
        // then read as the two-character spelling shown in the message.
        QTest::newRow("UTF-8 bytes, Windows-1252 declared")
            << QStringList{"zel.class", "café.gif"}
            << "<meta charset=\"windows-1252\">\r\n" + element + "<param name=\"no1\" value=\"café.gif\">\r\n</APPLET>\r\n"
            << QStringList{"missing:cafÃ©.gif"};
        // A declared UTF-8 is followed too. The invalid byte becomes the replacement character, so
        // the name is not found.
        QTest::newRow("Windows-1252 bytes, UTF-8 declared by content type")
            << QStringList{"zel.class", "café.gif"}
            << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n" + element
                   + "<param name=\"no1\" value=\"caf\xE9.gif\">\r\n</APPLET>\r\n"
            << QStringList{"missing:caf\uFFFD.gif"};
        // An unquoted http-equiv meta declaring windows-1251 is honoured, and the bytes are read
        // as Cyrillic letters.
        QTest::newRow("Cyrillic code page declared")
            << QStringList{"zel.class", "дом.gif"}
            << "<meta http-equiv=content-type content='text/html;charset=windows-1251'>\r\n" + element
                   + "<param name=\"no1\" value=\"\xE4\xEE\xEC.gif\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // Named references beyond Latin-1 and references without a semicolon are decoded. Numeric
        // references 128 and 153 are read as their Windows-1252 characters, as browsers read them.
        QTest::newRow("references beyond Latin-1, without semicolons, Windows-1252 numbers")
            << QStringList{"zel.class", "price€.gif", "it’s – café.gif", "x™.gif"}
            << element + "<param name=\"no1\" value=\"price&euro;.gif\">\r\n"
                         "<param name=\"no2\" value=\"price&#128;.gif\">\r\n"
                         "<param name=\"no3\" value=\"it&rsquo;s &ndash; caf&eacute.gif\">\r\n"
                         "<param name=\"no4\" value=\"x&#153.gif\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // A relative path, a path with "./" and a file address all lead to the same file, which
        // gets one box.
        QTest::newRow("one missing file written three ways")
            << QStringList{"zel.class"}
            << element + gone + "<param name=\"no2\" value=\"./pics/gone.gif\">\r\n"
                   "<param name=\"no3\" value=\"file://@/pics/gone.gif\">\r\n</APPLET>\r\n"
            << QStringList{"missing:pics/gone.gif"};
        // A "%" not followed by two hex digits stays literal. A query and a fragment are dropped,
        // and a localhost host still counts as this machine.
        QTest::newRow("percent signs and escapes as browsers read them")
            << QStringList{"zel.class", "50%off.gif", "100%/y.gif", "my pic.gif", "été.gif"}
            << element + "<param name=\"no1\" value=\"50%off.gif\">\r\n"
                         "<param name=\"no2\" value=\"file://localhost@/100%/y.gif\">\r\n"
                         "<param name=\"no3\" value=\"my%20pic.gif?v=2#top\">\r\n"
                         "<param name=\"no4\" value=\"%C3%A9t%C3%A9.gif\">\r\n</APPLET>\r\n"
            << QStringList{kNoErrors};
        // Raw "#" and "?" cut the address short, "%41" is decoded, and a backslash becomes a
        // slash. The boxes therefore name files other than those on disk.
        QTest::newRow("address characters written raw")
            << QStringList{"zel.class", "photo#1.gif", "what?.gif", "a%41.gif", "back\\slash.gif"}
            << element + "<param name=\"no1\" value=\"photo#1.gif\">\r\n"
                         "<param name=\"no2\" value=\"what?.gif\">\r\n"
                         "<param name=\"no3\" value=\"a%41.gif\">\r\n"
                         "<param name=\"no4\" value=\"back\\slash.gif\">\r\n</APPLET>\r\n"
            << QStringList{"missing:photo", "missing:what", "missing:aA.gif", "missing:back/slash.gif"};
        // A ">" inside a quoted value does not end the tag, so the whole name, ">" included, is
        // looked for.
        QTest::newRow("greater-than sign inside a quoted value")
            << QStringList{"zel.class"} << element + "<param name=\"no1\" value=\"pics/a>b.gif, 0, 0\">\r\n</APPLET>\r\n"
            << QStringList{"missing:pics/a>b.gif"};
        const QByteArray based = element + "<param name=\"no1\" value=\"a.gif, 0, 0\">\r\n</APPLET>\r\n";
        // A base element without href is skipped, and the first one with href wins. References
        // then resolve into other/.
        QTest::newRow("base element")
            << QStringList{"other/zel.class", "other/a.gif"}
            << "<head><base target=\"_top\"><BASE HREF=\"other/\"><base href=\"else/\"></head>\r\n" + based
            << QStringList{kNoErrors};
        // With a base of other/, files beside the page do not count.
        QTest::newRow("base element, files beside the page only")
            << QStringList{"zel.class", "a.gif"} << "<base href='other/'>\r\n" + based
            << QStringList{"missing:other/a.gif", "missing:other/zel.class"};
        // A base element inside a comment is ignored.
        QTest::newRow("base element inside a comment")
            << QStringList{"zel.class", "a.gif"} << "<!-- <base href=\"other/\"> -->\r\n" + based
            << QStringList{kNoErrors};
        // With a base on the web nothing resolves to a local file, so there is nothing to report.
        QTest::newRow("base on the web")
            << QStringList{} << "<base href=\"http://example.com/show/\">\r\n" + based << QStringList{kNoErrors};
        // No browser sees an element in the text of a textarea, a script or a title.
        const QByteArray old = "<APPLET Code=\"old.class\">\r\n<param value=\"old.gif\"></APPLET>";
        const QByteArray current = element + "<param name=\"no1\" value=\"a.gif, 0, 0\">\r\n</APPLET>\r\n";
        // The closing tag may use capitals and a blank, and the element after it is still seen.
        QTest::newRow("element inside a textarea")
            << QStringList{"zel.class", "a.gif"} << "<textarea name=\"x\">" + old + "</TEXTAREA >\r\n" + current
            << QStringList{kNoErrors};
        QTest::newRow("element inside a script")
            << QStringList{"zel.class", "a.gif"}
            << "<script type=\"text/javascript\">document.write('" + old + "');</script>\r\n" + current
            << QStringList{kNoErrors};
        // "<!--" inside a script does not open a comment, so the element after the script is still
        // checked.
        QTest::newRow("comment marks inside a script")
            << QStringList{"zel.class"} << "<script>var s = '<!--';</script>\r\n" + current << QStringList{"missing:a.gif"};
        // Text inside a quoted attribute opens neither a script nor a comment.
        QTest::newRow("script tag inside a quoted attribute")
            << QStringList{"zel.class"} << "<img alt=\"<script> & <!--\" src=\"x.gif\">\r\n" + current
            << QStringList{"missing:a.gif"};
        // An empty textarea closes at once, so the element after it is checked.
        QTest::newRow("element after a textarea")
            << QStringList{"zel.class"} << "<textarea></textarea>\r\n" + current << QStringList{"missing:a.gif"};
        // Web addresses and files on other machines are not files to look for here.
        QTest::newRow("web addresses")
            << QStringList{}
            << QByteArray("<APPLET CodeBase=\"http://example.com/classes/\" Code=\"zel.class\">\r\n"
                          "<param name=\"no1\" value=\"https://example.com/a.gif, 0, 0\">\r\n"
                          "<param name=\"no2\" value=\"file://example.com/b.gif, 0, 0\">\r\n"
                          "<param name=\"no3\" value=\"//example.com/c.gif, 0, 0\">\r\n"
                          "<param name=\"no4\" value=\"gone.gif, 0, 0\">\r\n</APPLET>\r\n")
            << QStringList{"missing:gone.gif"};
        // A code base that is missing hides the files below it, not those of a folder whose name
        // merely begins like it.
        QTest::newRow("missing code base and a folder named like it")
            << QStringList{}
            << QByteArray("<APPLET CodeBase=\"classes\" Code=\"zel.class\">\r\n"
                          "<param name=\"no1\" value=\"classes2/a.gif, 0, 0\">\r\n"
                          "<param name=\"no2\" value=\"classes/b.gif, 0, 0\">\r\n</APPLET>\r\n")
            << QStringList{"missing:classes", "missing:classes2/a.gif"};
        // A value ending in a class type written in capitals is still a file to find. It is
        // reported as missing, not with the class-file text.
        QTest::newRow("class file type in capitals in a value")
            << QStringList{"zel.class"} << element + "<param name=\"extra\" value=\"lib/gone.CLASS\">\r\n</APPLET>\r\n"
            << QStringList{"missing:lib/gone.CLASS"};
        // The page is read a megabyte at a time: a character cut between two reads is still one.
        QByteArray head = "<!--" + QByteArray(1 << 20, 'x') + "-->\r\n" + element + "<param name=\"no1\" value=\"caf";
        // After the removal head is 2^20 - 1 bytes long. The two UTF-8 bytes of "é" then fall one
        // at the last byte of the first megabyte and one at the start of the second.
        head.remove(4, head.size() - ((1 << 20) - 1));
        QTest::newRow("character cut between two reads")
            << QStringList{"zel.class", "café.gif"} << head + "é.gif, 0, 0\">\r\n</APPLET>\r\n" << QStringList{kNoErrors};
        // A page whose last byte starts a character and stops there is still read as UTF-8.
        QTest::newRow("UTF-8 page cut inside a character")
            << QStringList{"zel.class", "café.gif"}
            << element + "<param name=\"no1\" value=\"café.gif, 0, 0\">\r\n</APPLET>\r\n<p>\xC3"
            << QStringList{kNoErrors};
    }
    // Writes the row's files, puts the folder path in place of "@", expands the "missing:" names
    // and compares every box in order.
    void pagesAsBrowsersReadThem()
    {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, page);
        QFETCH(QStringList, messages);
        for (const QString& file : files)
            writeFile(path(file));
        page.replace('@', dir.path().toUtf8());
        QStringList expected;
        for (const QString& m : messages)
            expected << (m.startsWith("missing:") ? missingText(path(m.mid(8))) : m);
        QCOMPARE(check(page), expected);
    }

    // A name of a million characters: the box shows its beginning and its end, fits the screen and
    // is laid out at once.
    void overLongNameInTheBox()
    {
        // 2^20 letters plus ".gif". The million commas after it keep it as the first comma piece
        // of a very long value.
        const QString name = QString(1 << 20, u'a') + QStringLiteral(".gif");
        const QByteArray page = "<APPLET Code=\"zel.class\" WIDTH=1 HEIGHT=1>\r\n<param name=\"no1\" value=\""
            + name.toUtf8() + ", " + QByteArray(1000000, ',') + "\">\r\n</APPLET>\r\n";
        writeFile(path("zel.class"));
        writeFile(path("page.htm"), page);

        // Real services are installed, but only their message service is kept before the rest is
        // scripted again. The box is then a real QMessageBox while the page is still chosen by
        // script.
        installRealServices();
        auto realMessages = std::move(services().messages);
        s = installScriptedServices();
        services().messages = std::move(realMessages);
        s.dialogs->choose(path("page.htm"));
        QString shownText;
        int boxWidth = 0;
        // Every 10 ms the timer looks for a visible modal box, records its text and width, and
        // accepts it so that RunLinkCheck can return.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shownText = box->text();
            boxWidth = box->frameGeometry().width();
            box->accept();
        });
        closer.start(10);
        // One missing picture means one problem, so the return value is 1.
        QCOMPARE(RunLinkCheck(dlg, dir.path()), 1);
        closer.stop();
        // The box is quick to lay out because its text is short, whatever the name's length.
        QVERIFY(shownText.startsWith(QStringLiteral("The file ") + path("aaaa")));
        QVERIFY(shownText.endsWith(QStringLiteral("aaa.gif was referred to in the HTML file, but could not be found in that location your system.")));
        // U+2026 marks where the middle of the name was cut out.
        QVERIFY(shownText.contains(QChar(0x2026)));
        QVERIFY2(shownText.size() < 400, qPrintable(QString::number(shownText.size())));
        QVERIFY(boxWidth > 0);
        // The box must fit inside the primary screen's available width.
        QVERIFY2(boxWidth < QApplication::primaryScreen()->availableGeometry().width(), qPrintable(QString::number(boxWidth)));
    }

    // Pages saved in any Unicode form are read; a page that is no text is reported, never clean.
    void pageEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        const QString text = QString::fromUtf8(generatorPage());
        // Each buffer gets its byte-order mark, then every QChar of the ASCII page as two bytes,
        // in low-high or high-low order.
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (QChar c : text) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 LE with BOM") << le << true;
        QTest::newRow("UTF-16 BE with BOM") << be << true;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + generatorPage() << true;
        // Dropping the last byte leaves an odd byte count, so the last character is incomplete.
        QTest::newRow("UTF-16 cut in a character") << le.left(le.size() - 1) << false;
        // After the whole page comes a high surrogate followed by "a", which cannot form a pair.
        QTest::newRow("UTF-16 with a lone surrogate") << le + QByteArray("\x00\xD8", 2) + QByteArray("a\0", 2) << false;
        // Without its BOM a UTF-16 page reads as text full of NUL characters.
        QTest::newRow("UTF-16 without BOM") << le.mid(2) << false;
    }
    void pageEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        writeFile(path("classes/zel.class"));
        writeFile(path("pics/bg.gif"));
        writeFile(path("pics/a.gif"));
        writeFile(path("page.htm"), bytes);
        s.dialogs->choose(path("page.htm"));
        // A readable page holds only one missing reference, gone.jpg, so it yields one problem. An
        // unreadable page yields -1 and the read-error text.
        const int problems = RunLinkCheck(dlg, dir.path());
        if (readable) {
            QCOMPARE(problems, 1);
            QCOMPARE(shown(), QStringList{missingText(path("pics/gone.jpg"))});
        } else {
            QCOMPARE(problems, -1);
            QCOMPARE(shown(), QStringList{QStringLiteral("The file ") + path("page.htm")
                                          + QStringLiteral(" could not be read.")});
        }
    }

    // The button on the main window with the real file dialog, the page's name typed key by key:
    // a UTF-16 page whose class file is named in capitals while the folder holds it in small
    // letters, and whose picture names carry an escaped quote and a "|".
    void checkItWithTheRealDialog()
    {
        // The real file dialog replaces the scripted one, while messages stay scripted.
        services().dialogs = createRealDialogService();
        writeFile(path("site/zel.class"));
        writeFile(path("site/pics/q\"x.gif"));
        writeFile(path("site/pics/a|b.gif"));
        // The case-sensitive lookup treats ZEL.CLASS as missing, not as a capitalised class file.
        // The quoted and "|" pictures must both be found.
        const QString page = "<APPLET Code=\"ZEL.CLASS\" WIDTH=1 HEIGHT=1>\r\n"
                             "<param name=\"no1\" value=\"pics/q&quot;x.gif, 0, 0, appear, 5, 0\">\r\n"
                             "<param name=\"no2\" value=\"file://" + path("site/pics/a|b.gif") + ", 0, 0\">\r\n"
                             "</APPLET>\r\n";
        // The byte-order mark is followed by each QChar's two bytes as stored in memory.
        QByteArray utf16("\xFF\xFE");
        for (QChar c : page)
            utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
        writeFile(path("site/index.htm"), utf16);

        installLinkChecker();
        frmMain w;
        w.Form_Load();
        // Form_Load may show boxes of its own, which are cleared here. The options field then
        // gives the dialog its starting folder.
        s.messages->calls.clear();
        w.txtOptions[0]->setText(path("site"));
        bool typed = false;
        QTimer driver;
        // The driver types into the dialog's file name field the first time the visible dialog has
        // one. typed stops it from typing again.
        connect(&driver, &QTimer::timeout, this, [&typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (typed || !edit || !dialog->isVisible())
                return;
            typed = true;
            QTest::keyClicks(edit, QStringLiteral("index.htm"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        driver.start(20);
        // The click runs the modal dialog inside its own event loop, and the driver timer fires in
        // that loop.
        QTest::mouseClick(w.cmdCheckIt, Qt::LeftButton);
        driver.stop();
        QVERIFY(typed);
        // The typed name is joined to the starting folder, and the main window's dialog keeps the
        // full path.
        QCOMPARE(w.cmDlg.FileName, path("site/index.htm"));
        QCOMPARE(shown(), QStringList{missingText(path("site/ZEL.CLASS"))});
        // The hook is cleared so that later tests cannot call into this test's window after it is
        // destroyed.
        hooks().checkIt = nullptr;
    }

    // The busy pointer from the chosen page to the end of the scan; the messages come with the
    // normal pointer.
    void busyWhileScanning()
    {
        writeFile(path("zel.class"));
        // The value "gone.gif" is missing, so there is one box, which must come after the busy
        // pointer has been turned off.
        writeFile(path("page.htm"), "<APPLET Code=\"zel.class\">\r\n<param value=\"gone.gif\">\r\n</APPLET>");
        s.messages->calls.clear();
        s.dialogs->choose(path("page.htm"));
        // An empty starting folder still lets the check run.
        QCOMPARE(RunLinkCheck(dlg, QString()), 1);
        // Busy first, and normal once only: at the end.
        QVERIFY(!s.cursor->history.isEmpty() && s.cursor->history.first());
        // Exactly one switch back to the normal pointer is recorded.
        QCOMPARE(s.cursor->history.count(false), 1);
        QVERIFY(!s.cursor->history.last());
    }

    // One box for each problem; every box after the first can stop the check, and OK goes on.
    void checkCanBeStopped()
    {
        writeFile(path("zel.class"));
        // Zel2.class is on disk while the page writes zel2.class, which brings the class-file box.
        writeFile(path("Zel2.class"));
        const QByteArray page = "<APPLET Code=\"zel.class\">\r\n<param value=\"a.gif\">\r\n<param value=\"b.gif\">\r\n"
                                "<param value=\"zel2.class\">\r\n<param value=\"d.gif\">\r\n</APPLET>\r\n";
        // The first two boxes are answered OK, and Cancel on the third stops the check, so d.gif
        // is never reported.
        s.messages->answers << Mb::Ok << Mb::Ok << Mb::Cancel;
        QCOMPARE(check(page), QStringList({missingText(path("a.gif")), missingText(path("b.gif")),
                                           classText(path("Zel2.class"))}));
        const QList<MessageCall>& calls = s.messages->calls;
        // The first box offers OK only. Later boxes offer OK and Cancel, and the class-file box
        // has no exclamation style.
        QCOMPARE(calls.at(0).style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(calls.at(1).style, Mb::OkCancel + Mb::Exclamation);
        QCOMPARE(calls.at(2).style, Mb::OkCancel);
    }

    // Many class files named in another case, in one large folder: the folder is listed once, not
    // once for each of them, so the boxes come at once.
    void largeFolderListedOnce()
    {
        // Each of the 3000 elements names a class file that the folder does not hold, so every
        // element yields one problem.
        constexpr int kCount = 3000;
        QDir().mkpath(path("big"));
        QByteArray page;
        for (int n = 0; n < kCount; ++n) {
            writeFile(path("big/f" + QString::number(n) + ".gif"));
            page += "<APPLET CodeBase=\"big\" Code=\"C" + QByteArray::number(n) + ".class\">\r\n"
                    "<param name=\"center\" value=\"true\">\r\n</APPLET>\r\n";
        }
        writeFile(path("page.htm"), page);
        s.dialogs->choose(path("page.htm"));
        // LinkCheckFolderLister() returns a replaceable lister. The wrapper records each folder
        // listed and forwards the call to the real lister.
        const FolderLister real = LinkCheckFolderLister();
        QStringList listed;
        LinkCheckFolderLister() = [&](const QString& folder) {
            listed << folder;
            return real(folder);
        };
        const int problems = RunLinkCheck(dlg, dir.path());
        // The real lister is restored before the comparisons. Otherwise a failed comparison would
        // leave behind a wrapper that captures the local list.
        LinkCheckFolderLister() = real;
        QCOMPARE(problems, kCount);
        QCOMPARE(listed, QStringList{path("big")});
    }

    void pagesWithNothingToCheck_data()
    {
        QTest::addColumn<QByteArray>("page");
        // "VAL" is not "value", so nothing is collected. Even the missing gone.class is then not
        // reported.
        QTest::newRow("no value") << QByteArray("<APPLET Code=\"gone.class\"><PARAM NAME=x VAL=\"a.gif\"></APPLET>");
        // A value outside any APPLET element is not collected.
        QTest::newRow("no element") << QByteArray("<p>value=\"gone.gif\"</p>");
        QTest::newRow("empty page") << QByteArray();
    }
    void pagesWithNothingToCheck()
    {
        QFETCH(QByteArray, page);
        QCOMPARE(check(page), QStringList{kNoErrors});
    }

    // Each row gives the full expected gLinkList, with its empty start and end.
    void malformedElements_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("links");
        // The first "APPLET" lies in a closing tag: nothing can be cut out.
        QTest::newRow("closing tag first")
            << QByteArray("</APPLET><APPLET><param value=\"gone.gif\"></APPLET>") << QStringList{"", ""};
        // What was collected before the broken element is still tested.
        QTest::newRow("broken second element")
            << QByteArray("<APPLET><param value=\"one.gif\"></APPLET></APPLET> <APPLET value=\"two.gif\"</APPLET>")
            << QStringList{"", "one.gif", ""};
        // Values cut off at the line end or at the closing tag yield nothing.
        QTest::newRow("value at the very end")
            << QByteArray("<APPLET Code=\r\n<param value=</APPLET>") << QStringList{"", ""};
        // An unclosed quote still gives the text up to the closing tag.
        QTest::newRow("quote never closed")
            << QByteArray("<APPLET Code=\"x.class</APPLET>value") << QStringList{"", "x.class", ""};
        QTest::newRow("name without equals")
            << QByteArray("<APPLET Code Codebase value>\r\n</APPLET>") << QStringList{"", ""};
        QTest::newRow("empty value, the next on a later line")
            << QByteArray("<APPLET>\r\n<param name=\"a\" value=\"\">\r\n<param name=\"b\" value=\"b.gif\">\r\n</APPLET>")
            << QStringList{"", "b.gif", ""};
        // An empty value, an unquoted one, a bare "value=" and another unquoted one share a line.
        // Only the two names are kept.
        QTest::newRow("empty value, the next on the same line")
            << QByteArray("<APPLET>\r\n<param name=\"a\" value=\"\"><param name=\"b\" value=b.gif><param "
                          "value=><param value=c.jpg>\r\n</APPLET>")
            << QStringList{"", "b.gif", "c.jpg", ""};
    }
    void malformedElements()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, links);
        ResetLinkList();
        // fromLatin1 maps each byte to one character, so the scanner sees the bytes unchanged.
        ScanAppletReferences(QString::fromLatin1(page));
        QCOMPARE(gLinkList, links);
    }

    void scannerEndsOnAnyText()
    {
        // Pieces of elements in random order: the scan ends and collects only texts of the page.
        const QStringList pieces = {"<APPLET", "</APPLET>", "applet", "Code", "Code=", "CodeBase=", "codebase",
                                    "value", "value=", "\"", ">", " ", "\r\n", "\r", "\n", "a.gif", ".class",
                                    ",", "x", "=", "ß", "file:///"};
        // A fixed seed gives the same random pages on every run. Each of the 3000 rounds joins up
        // to 39 pieces.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 3000; ++round) {
            QString page;
            const int n = random.bounded(40);
            for (int i = 0; i < n; ++i)
                page += pieces.at(random.bounded(int(pieces.size())));
            ResetLinkList();
            ScanAppletReferences(page);
            // Each round reaches this check only if the scan returned. The list always keeps its
            // two empty ends.
            QVERIFY(gLinkList.size() >= 2);
            QVERIFY(gLinkList.first().isEmpty() && gLinkList.last().isEmpty());
        }
    }

    // Attribute values as the scanner reads them from an element: "attributes" go into the APPLET
    // tag, "params" after it; "links" are the references collected, in order.
    void valuesAsTheScannerReadsThem_data()
    {
        // The rows show how attribute values are read: quoted or bare, with blanks or a tab around
        // the equals sign, and in single or double quotes.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("quoted") << "Code=\"zel.class\" WIDTH=1" << "<param value=\"a.gif\">"
                                << QStringList{"a.gif", "zel.class"};
        QTest::newRow("unquoted ends at a blank") << "Code=zel.class WIDTH=1" << "<param value=a.gif name=x>"
                                                  << QStringList{"a.gif", "zel.class"};
        QTest::newRow("unquoted ends at >") << "WIDTH=1 Code=zel.class" << "<param value=a.gif>"
                                            << QStringList{"a.gif", "zel.class"};
        // Blanks inside the quotes are kept, and only the first comma piece is trimmed.
        QTest::newRow("quoted keeps its blanks, the first comma piece is trimmed")
            << "" << "<param value=\" my pic.gif , 1, 2\">" << QStringList{"my pic.gif"};
        // The code base comes first, and the class file is joined to it with a "/".
        QTest::newRow("the first name with equals") << "CodeBase=\"c\" Code=\"z.class\"" << "<param value=\"a.gif\">"
                                                    << QStringList{"c", "a.gif", "c/z.class"};
        QTest::newRow("blank after equals") << "Code= z.class" << "<param value= a.gif>" << QStringList{"a.gif", "z.class"};
        QTest::newRow("blank then quote") << "Code= \"z.class\"" << "<param value= \"a.gif\">"
                                          << QStringList{"a.gif", "z.class"};
        QTest::newRow("blanks and a tab around equals, single quotes")
            << "Code =\t'z.class'" << "<param value = 'a.gif'>" << QStringList{"a.gif", "z.class"};
        QTest::newRow("single quotes keep a double quote, and the other way")
            << "" << "<param value='a\"b.gif'><param value=\"it's.gif\">" << QStringList{"a\"b.gif", "it's.gif"};
        // "Code=" right before ">", "value=>" and an empty quoted value all yield nothing.
        QTest::newRow("tag ends after equals") << "Code=" << "<param value=><param value=\"\">" << QStringList{};
        QTest::newRow("no code attribute") << "WIDTH=1" << "<param value=\"a.gif\">" << QStringList{"a.gif"};
    }
    void valuesAsTheScannerReadsThem()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, params);
        QFETCH(QStringList, links);
        ResetLinkList();
        // The attributes and parameters are wrapped into a single element, and the result is
        // compared with the empty ends added.
        ScanAppletReferences("<APPLET " + attributes + ">\r\n" + params + "\r\n</APPLET>\r\n");
        QCOMPARE(gLinkList, QStringList{""} + links + QStringList{""});
    }

    // Names are compared with case, so A.gif is kept beside a.gif. The repeated a.gif is dropped,
    // and the list ends with the empty entry.
    void uniqueLinks()
    {
        ResetLinkList();
        AddUniqueLink("a.gif");
        AddUniqueLink("A.gif");
        AddUniqueLink("a.gif");
        AddUniqueLink("");
        QCOMPARE(gLinkList, QStringList({"", "a.gif", "A.gif", ""}));
    }

    // The three rows are a missing file, a folder and a named pipe, each named as the page to
    // check.
    void unreadablePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "nothere.htm";
        QTest::newRow("folder") << "folder.htm";
        QTest::newRow("pipe") << "pipe.htm";
    }
    void unreadablePage()
    {
        QFETCH(QString, name);
        // init empties the folder, so making the folder and the pipe again succeeds in every row.
        QDir().mkpath(path("folder.htm"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.htm")).constData(), 0600), 0);
        s.dialogs->choose(path(name));
        QCOMPARE(RunLinkCheck(dlg, QString()), -1);
        QCOMPARE(s.messages->calls.size(), 1);
        const MessageCall& c = s.messages->calls.first();
        QCOMPARE(c.text, QStringLiteral("The file ") + path(name) + QStringLiteral(" could not be read."));
        // The read error is one box with the exclamation style and a title ending in " - Error".
        QCOMPARE(c.style, Mb::Exclamation);
        QCOMPARE(c.title, QString("Kinetra - Error"));
    }

    void installedAsCheckIt()
    {
        writeFile(path("page.htm"), "<p>no applet</p>");
        // The hook gets the dialog and the starting folder from these two callbacks.
        installLinkChecker([this]() -> CommonDialog& { return dlg; }, [] { return QStringLiteral("/home/u"); });
        QVERIFY(bool(hooks().checkIt));
        s.dialogs->choose(path("page.htm"));
        hooks().checkIt();
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        QCOMPARE(s.dialogs->fileCalls.first().initDir, QString("/home/u"));
        // The chosen page's path is stored in the dialog the first callback returns.
        QCOMPARE(dlg.FileName, path("page.htm"));
        QCOMPARE(shown(), QStringList{kNoErrors});
        hooks().checkIt = nullptr;
    }

    void installedOnTheMainWindow()
    {
        installLinkChecker();
        // Installed with no callbacks, the hook works through the main window and does nothing
        // while there is none.
        hooks().checkIt();   // no main window yet: nothing happens
        QVERIFY(s.dialogs->fileCalls.isEmpty());

        writeFile(path("page.htm"), "<APPLET Code=\"zel.class\">\r\n<param value=\"a.gif\">\r\n</APPLET>");
        writeFile(path("zel.class"));
        writeFile(path("a.gif"));
        frmMain w;
        w.Form_Load();
        s.messages->calls.clear();
        // The main window's options field gives the dialog its starting folder.
        w.txtOptions[0]->setText(QStringLiteral("/srv/www"));
        s.dialogs->choose(path("page.htm"));
        hooks().checkIt();
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        QCOMPARE(s.dialogs->fileCalls.first().initDir, QString("/srv/www"));
        QCOMPARE(w.cmDlg.FileName, path("page.htm"));
        QCOMPARE(shown(), QStringList{kNoErrors});
        hooks().checkIt = nullptr;
    }
};

KINETRA_TEST_MAIN(TestLinkChecker)
#include "tst_linkchecker.moc"
