// The browser preview: the temp folder, the page, the DDE conversation or the browser started, and
// the toolbar's Preview command.
#include "testmain.h"

#include "foundation/commondialog.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "output/dde.h"
#include "output/frmbrowser.h"
#include "output/preview.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A DDE layer that answers or refuses as told, and records the conversation.
class ScriptedDde : public DdeClient {
public:
    // init sets this to false, so by default every open fails and the preview falls back to
    // starting the browser program.
    bool serverAnswers = true;   // a program answers the conversation on WWW_ShowFile
    // When false, every request except the one with item "-1,0" fails, so a page request is
    // refused while the WWW_Activate request after it would still succeed.
    bool acceptsShowFile = true; // it takes the page
    // One entry per call, such as "open firefox|WWW_ShowFile" or "request -1,0"; "close" appears
    // only for a conversation that was open.
    QStringList calls;
    // Records the service and topic joined by '|', and opens only when serverAnswers is set; the
    // result is also kept in m_open for request and close.
    bool open(const QString& service, const QString& topic) override
    {
        calls << QStringLiteral("open ") + service + QLatin1Char('|') + topic;
        m_open = serverAnswers;
        return m_open;
    }
    // Always records the item, but succeeds only while a conversation is open, and then only if
    // pages are accepted or the item is the "-1,0" activation request.
    bool request(const QString& item) override
    {
        calls << QStringLiteral("request ") + item;
        return m_open && (acceptsShowFile || item == QLatin1String("-1,0"));
    }
    // A close after a failed open records nothing, which is why a refused open leaves the single
    // "open ..." entry in calls.
    void close() override
    {
        if (m_open)
            calls << QStringLiteral("close");
        m_open = false;
    }
    bool isOpen() const override { return m_open; }

private:
    bool m_open = false;
};

// The exact text shown after a refused page request; ddeRefusedThenStarted compares the message
// against it.
const QString kDdeFailed = QStringLiteral(
    "Kinetra attempted to communicate with the browser using DDE. This communication failed. Kinetra will "
    "start a new copy of the browser next time you choose Preview");
// The exact text shown when the browser path names no file; missingBrowser compares the message
// against it.
const QString kNoBrowser = QStringLiteral("Kinetra was unable to find your browser in the path specified.");

// The program's folder as the code under test sees it; tempFolder is the "temp" folder inside it,
// where every preview page is expected.
QString home() { return ProgramFolder(); }
QString tempFolder() { return JoinPath(home(), QStringLiteral("temp")); }

// Marks the current test failed, naming the path, when the file cannot be opened for writing.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Gives a "<missing>" marker instead of empty bytes when the file cannot be read, so a missing
// file never matches expected content that happens to be empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lists entries of the temp folder whose names start with "ov". Without QDir::CaseSensitive the
// filter also matches "OV…" names. System includes broken links, and sorting by name puts upper
// case first.
QStringList pagesInTemp()
{
    return QDir(tempFolder()).entryList({QStringLiteral("ov*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
}

bool isLink(const QString& path) { return QFileInfo(path).isSymLink(); }

} // namespace

// Each slot runs after init, which reinstalls scripted services and a fresh ScriptedDde and clears
// settings and the temp folder. Tests fix the scripted clock, so the page name is predictable.
class TestPreview : public QObject {
    Q_OBJECT
private:
    // The scripted services in use (clock, processes, messages, cursor, dialogs, file dialogs);
    // the tests read the calls recorded on them after each preview.
    Scripted s;
    // Points into the ScriptedDde whose ownership init hands to setDdeClient; it is not updated
    // when a test installs another client.
    ScriptedDde* dde = nullptr;
    AppletFields fields;
    // Only its existence matters to most tests, since process starts are scripted;
    // realBrowserStart uses a real script instead.
    QString browser; // an existing file standing for the browser program

    // Appends one frame and sets gFrameCount to the index of the last frame; after the first call
    // it is 0, after four calls it is 3.
    void addFrame(const QString& picture, int cell = 19)
    {
        FrameInfo frame;
        frame.ImageFile = picture;
        frame.StartPos = qint16(cell);
        P().animation().Frames.append(frame);
        P().gFrameCount = int(P().animation().Frames.size()) - 1;
    }

private slots:
    // Runs before every test function and every data row, so each case starts with no settings
    // file, an empty real temp folder and no answering DDE server.
    void init()
    {
        s = installScriptedServices();
        auto scripted = std::make_unique<ScriptedDde>();
        dde = scripted.get();
        dde->serverAnswers = false;
        setDdeClient(std::move(scripted));
        resetFoundationGlobals();
        resetProjectState();
        // Settings go to a file in the program folder, removed next so no "Disable DDE", "Default
        // Browser" or choose-browser value carries over between cases.
        G().gSettingsFile = JoinPath(home(), QStringLiteral("kinetra.ini"));
        QFile::remove(G().gSettingsFile);
        // Removes a link or plain file left at the temp path; removeRecursively then clears a real
        // folder, and mkpath makes it again.
        QFile::remove(tempFolder());   // a link or a file left in its place
        QDir(tempFolder()).removeRecursively();
        QDir().mkpath(tempFolder());
        browser = JoinPath(home(), QStringLiteral("firefox"));
        writeFile(browser, "#!/bin/sh\n");
        fields = AppletFields();
        fields.width = QStringLiteral("120");
        fields.height = QStringLiteral("80");
        fields.backImage = QStringLiteral("/home/u/my pics/back.gif");
        // Empty links, so tests that pass the fields directly to PreviewInBrowser do not depend on
        // any window.
        installPreview(PreviewLinks{});
        gPreviewMode = false;
    }
    // Releases the DDE client after the last test, so the client set by init is not kept past the
    // test run.
    void cleanupTestCase() { setDdeClient(nullptr); }

    // The page: its name from the clock, its exact bytes, the browser started with it alone.
    void pageWrittenAndBrowserStarted()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString png = JoinPath(home(), QStringLiteral("a b.png"));
        QVERIFY(picture.save(png));
        addFrame(png);
        // An empty width makes the preview take gMaxFrameWidth, 120 here, and report it through
        // setWidthText; the height of 80 is given, so only "w=120" is reported.
        fields.width.clear(); // filled from the largest picture and written back
        P().gMaxFrameWidth = 120;
        QStringList written;
        PreviewLinks links;
        links.appletFields = [this] { return fields; };
        links.setWidthText = [&](const QString& t) { written << QStringLiteral("w=") + t; };
        links.setHeightText = [&](const QString& t) { written << QStringLiteral("h=") + t; };
        installPreview(links);
        // The page name is "ov" plus the clock as hhmmss: 14:23:05 gives ov142305.htm.
        s.clock->time = QTime(14, 23, 5);

        // This overload takes no fields, so they come from links.appletFields.
        QCOMPARE(PreviewInBrowser(browser), PreviewResult::BrowserStarted);

        const QString page = JoinPath(tempFolder(), QStringLiteral("ov142305.htm"));
        // Lines end in CRLF. There is no CodeBase attribute, because classFolder is empty here,
        // and no repeat parameter, because repeat is empty here; earlierPagesDeleted and
        // mainWindowLinks show both when set.
        const QByteArray expected =
            "<HTML><TITLE>Kinetra Animation Preview</TITLE>\r\n"
            "<BODY>\r\n"
            "<APPLET Code=\"zel.class\" WIDTH=120 HEIGHT=80>\r\n"
            "<param name=\"center\" value=\"true\">\r\n"
            "<param name=\"bgimage\" value=\"file:///home/u/my pics/back.gif\">\r\n"
            "<param name=\"tiled\" value=\"false\">\r\n"
            "<param name=\"no1\" value=\"file://" + png.toUtf8() + ", 160, 25, scrollleft, 5, 0\">\r\n"
            "\r\n"
            "</APPLET>\r\n"
            "</BODY>\r\n"
            "</HTML>\r\n";
        QCOMPARE(readFile(page), expected);
        // The same text is kept in gAppletHtml, so the page on disk and the global must agree byte
        // for byte.
        QCOMPARE(G().gAppletHtml.toUtf8(), expected);
        QCOMPARE(G().gPreviewFolder, tempFolder());
        QCOMPARE(written, QStringList{QStringLiteral("w=120")});
        QCOMPARE(s.processes->calls.size(), 1);
        QCOMPARE(s.processes->calls[0].program, browser);
        // The browser gets exactly one argument, the page's full path, with no quoting added.
        QCOMPARE(s.processes->calls[0].arguments, QStringList{page});
        QVERIFY(s.messages->calls.isEmpty());
        QVERIFY(!gPreviewMode);
        QVERIFY(!s.cursor->busy);
        // DDE is tried first, with the browser's file name as service. Because the scripted server
        // does not answer, no close is recorded and the browser is started instead.
        QCOMPARE(dde->calls, QStringList{QStringLiteral("open firefox|WWW_ShowFile")});
    }

    // The earlier pages go (regular files only); a second preview in the same second rewrites its page.
    void earlierPagesDeleted()
    {
        // Setup: a link named like a page pointing at a file outside, a folder named like a page,
        // an older page, an upper-case name, and a class file. Only the older page is a regular
        // "ov" file.
        const QTemporaryDir outside;
        const QString victim = JoinPath(outside.path(), QStringLiteral("victim.htm"));
        writeFile(victim, "keep");
        QVERIFY(QFile::link(victim, JoinPath(tempFolder(), QStringLiteral("ov000000.htm"))));
        QVERIFY(QDir().mkdir(JoinPath(tempFolder(), QStringLiteral("ovdir.htm"))));
        writeFile(JoinPath(tempFolder(), QStringLiteral("ov101010.htm")), "old");
        writeFile(JoinPath(tempFolder(), QStringLiteral("OV101011.HTM")), "not ours");
        writeFile(JoinPath(tempFolder(), QStringLiteral("zel.class")), "class");

        // 09:05:07 gives ov090507.htm; both previews below run in that same second.
        s.clock->time = QTime(9, 5, 7);
        fields.repeat = QStringLiteral("1");
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::BrowserStarted);
        const QString page = JoinPath(tempFolder(), QStringLiteral("ov090507.htm"));
        QVERIFY(readFile(page).contains("\"repeat\" value=\"1\""));
        fields.repeat = QStringLiteral("2");
        // The second preview writes over the page the first one wrote, rather than failing on an
        // existing name.
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::BrowserStarted);
        QVERIFY(readFile(page).contains("\"repeat\" value=\"2\""));

        // Only ov101010.htm is gone; the link, the folder and the upper-case file stay. The list
        // is sorted by name, so upper case comes first.
        QCOMPARE(pagesInTemp(), (QStringList{"OV101011.HTM", "ov000000.htm", "ov090507.htm", "ovdir.htm"}));
        QVERIFY(isLink(JoinPath(tempFolder(), QStringLiteral("ov000000.htm"))));
        // The link in the temp folder was not followed, so the file it points to keeps its
        // content.
        QCOMPARE(readFile(victim), QByteArray("keep"));
        // Deleting earlier pages touches only page files; other files in the folder, such as the
        // class file, stay.
        QCOMPARE(readFile(JoinPath(tempFolder(), QStringLiteral("zel.class"))), QByteArray("class"));
        QCOMPARE(s.processes->calls.size(), 2);
        QCOMPARE(s.processes->calls[1].arguments, QStringList{page});
    }

    // The page's file addresses as a browser reads them: the page names no encoding, so its bytes
    // are read one to a character, character references are decoded, and each address is a URL.
    // Every one must lead to the file on disk, whatever the names hold.
    void pageAddressesAsABrowserReadsThem()
    {
        // A folder with non-ASCII characters, holding names with '&', an entity-like "&amp;", a
        // blank and '%', covers the characters an address must carry.
        const QString folder = JoinPath(home(), QStringLiteral("été"));
        QVERIFY(QDir().mkpath(JoinPath(folder, QStringLiteral("classes"))));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const QStringList names = {QStringLiteral("Café.jpg"), QStringLiteral("x&amp;y.jpg"), QStringLiteral("a b&c.jpg"),
                                   QStringLiteral("100%.jpg")};
        for (const QString& name : names) {
            QVERIFY(picture.save(JoinPath(folder, name), "JPEG"));
            addFrame(JoinPath(folder, name));
        }
        fields.backImage = JoinPath(folder, names.first());
        fields.classFolder = JoinPath(folder, QStringLiteral("classes"));
        s.clock->time = QTime(11, 22, 33);
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::BrowserStarted);

        // Reads the page byte by byte as Latin-1, as a browser does when a page names no encoding,
        // so the addresses must lead to the files under that reading.
        const QString page = QString::fromLatin1(readFile(JoinPath(tempFolder(), QStringLiteral("ov112233.htm"))));
        QVERIFY(page.startsWith(QStringLiteral("<HTML>")));
        // Captures every attribute value that starts with "file:", from the frame and background
        // parameters and from CodeBase.
        const QRegularExpression attribute(QStringLiteral("(?:value|CodeBase)=\"(file:[^\"]*)\""));
        QStringList found;
        for (auto match = attribute.globalMatch(page); match.hasNext();) {
            // Frame values carry ", 160, 25, …" after the address, so only the text before the
            // first comma is the address; none of the test names contains a comma.
            QString address = match.next().captured(1).section(QLatin1Char(','), 0, 0);
            address.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            address.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            address.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            // "&amp;" is decoded last, so text such as "&amp;lt;" becomes "&lt;" and not "<", and
            // each reference is decoded once.
            address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            // QUrl turns percent escapes back into characters when giving the local path.
            const QString file = QUrl(address).toLocalFile();
            QVERIFY2(QFileInfo::exists(file), qPrintable(address + QStringLiteral(" -> ") + file));
            found << QFileInfo(file).fileName();
        }
        // Order follows the page: CodeBase first, then the background (the first picture), then
        // the four frames in the order added.
        QCOMPARE(found, QStringList({QStringLiteral("classes"), names[0], names[0], names[1], names[2], names[3]}));
        // Removes the folder, which lives in the program folder and is not cleared by init.
        QDir(folder).removeRecursively();
    }

    // The page goes only into a temp folder of the program's own: not through a link to another
    // place, and not where a file stands; the user is told.
    void pageOnlyIntoARealTempFolder_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("temp is a link to a folder") << true;
        QTest::newRow("temp is a file") << false;
    }
    void pageOnlyIntoARealTempFolder()
    {
        // Both rows remove the real temp folder first, then put a link to an outside folder or a
        // plain file in its place.
        QFETCH(bool, link);
        const QTemporaryDir outside;
        QDir(tempFolder()).removeRecursively();
        if (link)
            QVERIFY(QFile::link(outside.path(), tempFolder()));
        else
            writeFile(tempFolder(), "a file");
        s.clock->time = QTime(10, 11, 12);
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::PageNotWritten);
        // Nothing reached the folder the link points to.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(s.messages->calls.size(), 1);
        // The message names the page the clock would have given (10:11:12 gives ov101112.htm) and
        // why the folder was refused.
        QCOMPARE(s.messages->calls[0].text,
                 QStringLiteral("Kinetra did not write the preview page ") +
                     JoinPath(tempFolder(), QStringLiteral("ov101112.htm")) + QStringLiteral(", because ") +
                     tempFolder() + (link ? QStringLiteral(" is a link to another place") : QStringLiteral(" is not a folder")) +
                     QStringLiteral(". Preview pages are written only into a real temp folder of Kinetra's own folder."));
        QVERIFY(s.processes->calls.isEmpty());
        QVERIFY(dde->calls.isEmpty());
        QVERIFY(!s.cursor->busy);
        // Removes the link or file so the next init starts from a real folder.
        QFile::remove(tempFolder());
    }

    // The page name is never written through a link.
    void pageNameTakenByLink()
    {
        const QTemporaryDir outside;
        const QString victim = JoinPath(outside.path(), QStringLiteral("victim.htm"));
        writeFile(victim, "keep");
        // 23:59:59 gives ov235959.htm, the name taken by the link made below, so the preview finds
        // its page name already used by a link.
        s.clock->time = QTime(23, 59, 59);
        QVERIFY(QFile::link(victim, JoinPath(tempFolder(), QStringLiteral("ov235959.htm"))));
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::PageNotWritten);
        QCOMPARE(readFile(victim), QByteArray("keep"));
        QVERIFY(s.processes->calls.isEmpty());
    }

    // A page that cannot be written is reported and no browser is started.
    void pageCannotBeWritten()
    {
        // With no temp folder the page cannot be written; the preview reports that and does not
        // make the folder, unlike PrepareTempFolder.
        QDir(tempFolder()).removeRecursively();
        s.clock->time = QTime(8, 0, 1);
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::PageNotWritten);
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text,
                 QStringLiteral("Kinetra was unable to write the preview page ") +
                     JoinPath(tempFolder(), QStringLiteral("ov080001.htm")) + QLatin1Char('.'));
        QVERIFY(s.processes->calls.isEmpty());
        QVERIFY(dde->calls.isEmpty());
        QVERIFY(!s.cursor->busy);
        QVERIFY(!QDir(tempFolder()).exists()); // the preview does not make the folder
    }

    // A build that fails stops the preview: no page, no browser, the earlier text kept, and the
    // user is told which field stops it.
    void buildFailureStops_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        // 70000 is above the 0–32767 range, -40000 below it, and "1E" is not a number. The message
        // names the failing field, or both.
        QTest::newRow("width") << "70000" << "60" << "The Width must be a number of pixels from 0 to 32767 to build the applet.";
        QTest::newRow("height") << "60" << "-40000" << "The Height must be a number of pixels from 0 to 32767 to build the applet.";
        QTest::newRow("both") << "1E" << "99999" << "The Width and the Height must be numbers of pixels from 0 to 32767 to build the applet.";
    }
    void buildFailureStops()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        // The picture path names no file; the failure checked here comes from the width and
        // height.
        addFrame(QStringLiteral("/nowhere/a.gif"));
        fields.width = width;
        fields.height = height;
        // A marker that must survive a failed build, showing gAppletHtml is set only when a build
        // succeeds.
        G().gAppletHtml = QStringLiteral("earlier");
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::NothingBuilt);
        QVERIFY(pagesInTemp().isEmpty());
        QVERIFY(s.processes->calls.isEmpty());
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, message);
        // The style is the button set plus the icon, added together.
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QVERIFY(!s.cursor->busy);
        QCOMPARE(G().gAppletHtml, QStringLiteral("earlier"));
        QVERIFY(!gPreviewMode);
    }

    void ddeServiceName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("service");
        // The service is the browser's file name up to its first dot: "/opt/my
        // browsers/fire.fox.sh" gives "fire". Dots in folder names are ignored and blanks are
        // kept.
        QTest::newRow("no dot") << "/usr/bin/firefox-esr" << "firefox-esr";
        QTest::newRow("first dot") << "/opt/my browsers/fire.fox.sh" << "fire";
        QTest::newRow("dot in folder only") << "/opt/v1.2/netscape" << "netscape";
        QTest::newRow("blanks kept") << "/opt/Internet Explorer.exe" << "Internet Explorer";
    }
    void ddeServiceName()
    {
        QFETCH(QString, path);
        QFETCH(QString, service);
        QCOMPARE(DdeServiceName(path), service);
    }

    // A browser that answers takes the page and comes to the front; nothing is started.
    void ddeAnswered()
    {
        dde->serverAnswers = true;
        s.clock->time = QTime(10, 0, 0);
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::ShownOverDde);
        const QString page = JoinPath(tempFolder(), QStringLiteral("ov100000.htm"));
        // Two conversations: WWW_ShowFile with the quoted page path followed by ",text/html,-1,",
        // then close; then WWW_Activate with "-1,0", then close.
        QCOMPARE(dde->calls, (QStringList{QStringLiteral("open firefox|WWW_ShowFile"),
                                          QStringLiteral("request \"") + page + QStringLiteral("\",text/html,-1,"),
                                          QStringLiteral("close"), QStringLiteral("open firefox|WWW_Activate"),
                                          QStringLiteral("request -1,0"), QStringLiteral("close")}));
        QVERIFY(s.processes->calls.isEmpty());
        QVERIFY(s.messages->calls.isEmpty());
        QVERIFY(readFile(page).startsWith("<HTML>"));
        QVERIFY(!s.cursor->busy);
    }

    // A browser that refuses the page: the message, nothing started; the next preview starts the
    // browser as the message says; the one after that talks DDE again.
    void ddeRefusedThenStarted()
    {
        dde->serverAnswers = true;
        dde->acceptsShowFile = false;
        // The server opens but refuses the page; the preview closes the conversation and shows
        // kDdeFailed without starting the browser.
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::DdeRefused);
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, kDdeFailed);
        QVERIFY(s.processes->calls.isEmpty());
        QVERIFY(!dde->isOpen());
        QVERIFY(!s.cursor->busy);

        dde->calls.clear();
        // The refusal is remembered, so this preview starts the browser without opening any
        // conversation; the message count stays at 1.
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::BrowserStarted);
        QVERIFY(dde->calls.isEmpty());
        QCOMPARE(s.processes->calls.size(), 1);
        QCOMPARE(s.messages->calls.size(), 1);

        dde->acceptsShowFile = true;
        // The skip lasts for one preview only; this one talks DDE again, and the page is shown
        // without another start.
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::ShownOverDde);
        QCOMPARE(s.processes->calls.size(), 1);
    }

    // "Disable DDE" (any case) starts the browser without a conversation; other values do not.
    void ddeDisabled_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("disabled");
        // Only "yes", in any letter case, disables DDE; "No" and "1" leave it on.
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("no") << "No" << false;
        QTest::newRow("1") << "1" << false;
    }
    void ddeDisabled()
    {
        QFETCH(QString, value);
        QFETCH(bool, disabled);
        // Written to the settings file that init points gSettingsFile at and removes.
        WriteSetting(QStringLiteral("General"), QStringLiteral("Disable DDE"), value);
        dde->serverAnswers = true;
        QCOMPARE(PreviewInBrowser(browser, fields),
                 disabled ? PreviewResult::BrowserStarted : PreviewResult::ShownOverDde);
        QCOMPARE(dde->calls.isEmpty(), disabled);
        QCOMPARE(s.processes->calls.size(), disabled ? 1 : 0);
    }

    // With the platform's own layer no browser answers: the browser is started.
    void platformDdeStartsBrowser()
    {
        // Replaces the scripted client for this case only; the dde member still points at the old
        // client, and init installs a new one.
        setDdeClient(makePlatformDdeClient());
        QCOMPARE(PreviewInBrowser(browser, fields), PreviewResult::BrowserStarted);
        QCOMPARE(s.processes->calls.size(), 1);
    }

    // A browser path that names no file: the message only, also with DDE disabled.
    void missingBrowser_data()
    {
        QTest::addColumn<bool>("ddeDisabled");
        QTest::newRow("dde tried") << false;
        QTest::newRow("dde disabled") << true;
    }
    void missingBrowser()
    {
        QFETCH(bool, ddeDisabled);
        if (ddeDisabled)
            WriteSetting(QStringLiteral("General"), QStringLiteral("Disable DDE"), QStringLiteral("Yes"));
        const QString nowhere = JoinPath(home(), QStringLiteral("no such browser"));
        // The path names no file, so the preview ends with the message, and no process is started.
        QCOMPARE(PreviewInBrowser(nowhere, fields), PreviewResult::BrowserMissing);
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, kNoBrowser);
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(s.messages->calls[0].title, QStringLiteral("Kinetra"));
        QVERIFY(s.processes->calls.isEmpty());
        // When DDE is not disabled a conversation is still tried before the path is checked, so
        // calls is not empty; when disabled, no open is recorded.
        QCOMPARE(dde->calls.isEmpty(), ddeDisabled);
        QVERIFY(!s.cursor->busy);
    }

    // A real start of a fake browser: a script in a folder with blanks, the page in a program folder
    // with blanks; the script receives the page's path as its one argument.
    void realBrowserStart()
    {
        const QTemporaryDir scratch;
        const QString programFolder = JoinPath(scratch.path(), QStringLiteral("program folder"));
        const QString browserFolder = JoinPath(scratch.path(), QStringLiteral("my browsers"));
        QVERIFY(QDir().mkpath(JoinPath(programFolder, QStringLiteral("temp"))));
        QVERIFY(QDir().mkpath(browserFolder));
        const QString record = JoinPath(scratch.path(), QStringLiteral("arguments seen.txt"));
        const QString script = JoinPath(browserFolder, QStringLiteral("fake browser"));
        // The script writes its arguments, one per line in brackets, to a ".part" file and then
        // renames it. The record appears only when complete, so waiting for it to exist is enough.
        writeFile(script, "#!/bin/sh\n: > \"" + record.toUtf8() + ".part\"\n"
                          "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"" + record.toUtf8() + ".part\"; done\n"
                          "mv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
        // Owner execute permission lets the process start run the script directly.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const QByteArray oldHome = qgetenv("KINETRA_HOME");
        // Points the program folder at a scratch folder with a blank in its name, so the page path
        // holds blanks; the expected page is under that folder's temp.
        qputenv("KINETRA_HOME", programFolder.toUtf8());
        // Installs the real services only to take their process launcher, then puts it into fresh
        // scripted services. The clock stays scripted while the start is real.
        installRealServices();
        auto realProcesses = std::move(services().processes);
        s = installScriptedServices();
        services().processes = std::move(realProcesses);

        s.clock->time = QTime(7, 8, 9);
        const PreviewResult result = PreviewInBrowser(script, fields);
        // The environment is restored right after the call and before any check, so a failing
        // check cannot leave it changed for later tests.
        qputenv("KINETRA_HOME", oldHome);
        // Fresh scripted services drop the real launcher before the next test.
        s = installScriptedServices();

        QCOMPARE(result, PreviewResult::BrowserStarted);
        const QString page = JoinPath(programFolder, QStringLiteral("temp/ov070809.htm"));
        // The script runs in a separate process, so the record is awaited for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        // Exactly one argument, the full page path with its blanks intact.
        QCOMPARE(readFile(record), QByteArray("[" + page.toUtf8() + "]\n"));
        QVERIFY(readFile(page).startsWith("<HTML><TITLE>Kinetra Animation Preview</TITLE>\r\n"));
    }

    // The temp folder: regular files deleted, links and sub-folders (and what they lead to) untouched,
    // the class files copied.
    void prepareTempFolderSafety()
    {
        const QTemporaryDir outside;
        const QString victim = JoinPath(outside.path(), QStringLiteral("victim.txt"));
        writeFile(victim, "keep");
        QVERIFY(QDir().mkdir(JoinPath(outside.path(), QStringLiteral("folder"))));
        writeFile(JoinPath(outside.path(), QStringLiteral("folder/inner.txt")), "keep too");
        const QString temp = tempFolder();
        // Regular files, including a page, a hidden file and a stale class file, are mixed with a
        // link to a file, a link to a folder and a real sub-folder holding a file.
        writeFile(JoinPath(temp, QStringLiteral("ov120000.htm")), "page");
        writeFile(JoinPath(temp, QStringLiteral(".hidden")), "x");
        writeFile(JoinPath(temp, QStringLiteral("zel.class")), "stale");
        QVERIFY(QFile::link(victim, JoinPath(temp, QStringLiteral("link to file"))));
        QVERIFY(QFile::link(JoinPath(outside.path(), QStringLiteral("folder")), JoinPath(temp, QStringLiteral("link to folder"))));
        QVERIFY(QDir().mkdir(JoinPath(temp, QStringLiteral("sub"))));
        writeFile(JoinPath(temp, QStringLiteral("sub/deep.txt")), "deep");
        // The class files PrepareTempFolder copies from the program folder; they are removed at
        // the end because init does not clear them.
        writeFile(JoinPath(home(), QStringLiteral("zel.class")), "ZEL");
        writeFile(JoinPath(home(), QStringLiteral("info.class")), "INFO");

        QVERIFY(PrepareTempFolder());

        // Hidden is included, so the list also shows that ".hidden" was deleted.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"info.class", "link to file", "link to folder", "sub", "zel.class"}));
        QVERIFY(isLink(JoinPath(temp, QStringLiteral("link to file"))));
        QVERIFY(isLink(JoinPath(temp, QStringLiteral("link to folder"))));
        QCOMPARE(readFile(victim), QByteArray("keep"));
        QCOMPARE(readFile(JoinPath(outside.path(), QStringLiteral("folder/inner.txt"))), QByteArray("keep too"));
        QCOMPARE(readFile(JoinPath(temp, QStringLiteral("sub/deep.txt"))), QByteArray("deep"));
        // The stale class file was replaced by the copy from the program folder.
        QCOMPARE(readFile(JoinPath(temp, QStringLiteral("zel.class"))), QByteArray("ZEL"));
        QCOMPARE(readFile(JoinPath(temp, QStringLiteral("info.class"))), QByteArray("INFO"));
        // PrepareTempFolder also records the folder it prepared in gPreviewFolder.
        QCOMPARE(G().gPreviewFolder, temp);
        QFile::remove(JoinPath(home(), QStringLiteral("zel.class")));
        QFile::remove(JoinPath(home(), QStringLiteral("info.class")));
    }

    // "temp" that is a link to a folder elsewhere, or a file: nothing is deleted or written there.
    void prepareTempFolderNotAFolder()
    {
        const QTemporaryDir outside;
        writeFile(JoinPath(outside.path(), QStringLiteral("victim.txt")), "keep");
        writeFile(JoinPath(home(), QStringLiteral("zel.class")), "ZEL");
        QDir(tempFolder()).removeRecursively();
        // The temp path is a link to an outside folder; PrepareTempFolder returns false and the
        // outside folder keeps only its own file.
        QVERIFY(QFile::link(outside.path(), tempFolder()));
        QVERIFY(!PrepareTempFolder());
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim.txt"});
        QFile::remove(tempFolder());

        // The temp path is a plain file; PrepareTempFolder returns false and the file keeps its
        // content.
        writeFile(tempFolder(), "a file");
        QVERIFY(!PrepareTempFolder());
        QCOMPARE(readFile(tempFolder()), QByteArray("a file"));
        QFile::remove(tempFolder());
        QFile::remove(JoinPath(home(), QStringLiteral("zel.class")));
    }

    // A missing folder is made. A missing class file: after start-up the next step still runs; during
    // start-up the first failure ends the preparation.
    void prepareTempFolderSteps_data()
    {
        QTest::addColumn<bool>("startingUp");
        QTest::newRow("after start-up") << false;
        QTest::newRow("during start-up") << true;
    }
    void prepareTempFolderSteps()
    {
        QFETCH(bool, startingUp);
        QDir(tempFolder()).removeRecursively();
        // Only info.class exists in the program folder, so copying zel.class fails in both rows.
        writeFile(JoinPath(home(), QStringLiteral("info.class")), "INFO");
        // Reset before the checks below, so a failing check does not leave the start-up flag set
        // for later tests.
        G().gStartingUp = startingUp;
        // Both rows return false and both make the folder. info.class is copied only after
        // start-up, so zel.class is tried first and, during start-up, its failure ends the
        // preparation before info.class.
        QVERIFY(!PrepareTempFolder());
        G().gStartingUp = false;
        QVERIFY(QFileInfo(tempFolder()).isDir());
        QVERIFY(!QFile::exists(JoinPath(tempFolder(), QStringLiteral("zel.class"))));
        QCOMPARE(QFile::exists(JoinPath(tempFolder(), QStringLiteral("info.class"))), !startingUp);
        QFile::remove(JoinPath(home(), QStringLiteral("info.class")));
    }

    void installSetsHooks()
    {
        // Both hooks are cleared first, so the checks prove installPreview sets them.
        hooks().preview = nullptr;
        hooks().PrepareTempFolder = nullptr;
        installPreview(PreviewLinks{});
        QVERIFY(hooks().preview);
        QVERIFY(hooks().PrepareTempFolder);
        QDir(tempFolder()).removeRecursively();
        // The installed hook makes the missing temp folder, like PrepareTempFolder itself.
        hooks().PrepareTempFolder();
        QVERIFY(QFileInfo(tempFolder()).isDir());
    }

    // The links read from the main window: its fields go into the page, a filled width goes back.
    void mainWindowLinks()
    {
        frmMain w;
        // The third options box is read as the class folder, and it appears as the CodeBase
        // address.
        w.txtOptions[2]->setText(QStringLiteral("/opt/kinetra classes"));
        // An empty width is filled from gMaxFrameWidth, 64 here, and written back into the box.
        w.txtWidth->clear();
        w.txtHeight->setText(QStringLiteral("50"));
        w.txtRepeat->setText(QStringLiteral("3"));
        w.txtBackImage->setText(QStringLiteral("/u/back.gif"));
        w.cmbCenter->clear();
        w.cmbCenter->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
        // Index 1 is "No", which the page gives as center "false".
        w.cmbCenter->setCurrentIndex(1);
        // The preview command clears the file dialog's FileName before it runs.
        w.cmDlg.FileName = QStringLiteral("left over");
        P().gMaxFrameWidth = 64;
        installPreview(&w);
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);
        // 01:02:03 gives ov010203.htm.
        s.clock->time = QTime(1, 2, 3);

        hooks().preview();

        QCOMPARE(w.txtWidth->text(), QStringLiteral("64"));
        QVERIFY(w.cmDlg.FileName.isEmpty());
        const QByteArray page = readFile(JoinPath(tempFolder(), QStringLiteral("ov010203.htm")));
        // Parameter order is center, repeat, then bgimage; QVERIFY2 prints the whole page when the
        // text is not found.
        QVERIFY2(page.contains("<APPLET CodeBase=\"file:///opt/kinetra classes\" Code=\"zel.class\" WIDTH=64 "
                               "HEIGHT=50>\r\n<param name=\"center\" value=\"false\">\r\n"
                               "<param name=\"repeat\" value=\"3\">\r\n"
                               "<param name=\"bgimage\" value=\"file:///u/back.gif\">\r\n"),
                 page.constData());
        QCOMPARE(s.processes->calls.size(), 1);
    }

    // ---- The toolbar's Preview command.

    // Nothing to show: no frame and a background box that is empty or holds blanks only.
    void commandNothingToPreview_data()
    {
        QTest::addColumn<QString>("backImage");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("nothing");
        QTest::newRow("empty") << "" << 0 << true;
        // Blanks alone count as an empty background box.
        QTest::newRow("blanks") << "   " << 0 << true;
        QTest::newRow("background only") << "/u/back.gif" << 0 << false;
        QTest::newRow("frame only") << "" << 1 << false;
    }
    void commandNothingToPreview()
    {
        QFETCH(QString, backImage);
        QFETCH(int, frames);
        QFETCH(bool, nothing);
        fields.backImage = backImage;
        // With a frame added gFrameCount becomes 0; without, it stays as the reset state left it.
        if (frames)
            addFrame(QStringLiteral("/nowhere/a.gif"));
        PreviewLinks links;
        links.appletFields = [this] { return fields; };
        CommonDialog dialog;
        dialog.FileName = QStringLiteral("left over");
        links.commonDialog = [&] { return &dialog; };
        installPreview(links);
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);

        hooks().preview();

        // FileName is cleared in every row, including the rows where nothing is previewed.
        QVERIFY(dialog.FileName.isEmpty());
        QVERIFY(!s.cursor->busy);
        if (nothing) {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, QStringLiteral("There is nothing to Preview!"));
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QVERIFY(s.processes->calls.isEmpty());
        } else {
            QVERIFY(s.messages->calls.isEmpty());
            QCOMPARE(s.processes->calls.size(), 1);
            QCOMPARE(s.processes->calls[0].program, browser);
        }
    }

    // The choose-browser switch opens the browser choice even with a default browser stored.
    void commandChooseBrowserFirst()
    {
        // A designated initializer sets only the fields link; the other links are left empty.
        installPreview(PreviewLinks{.appletFields = [this] { return fields; }});
        WriteSetting(QStringLiteral("General"), QStringLiteral("Choose Browser Before Preview"), QStringLiteral("YES"));
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);
        QString shown;
        // hooks().preview() blocks while the browser choice is shown modally, so a timer polls
        // every 10 ms. It records the active dialog's objectName and rejects it, which ends the
        // command without starting a browser.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                shown = modal->objectName();
                modal->reject();
            }
        });
        poll.start();
        hooks().preview();
        QCOMPARE(shown, QStringLiteral("frmBrowser"));
        QVERIFY(s.processes->calls.isEmpty());
        QVERIFY(!s.cursor->busy);
    }

    // No default browser: the question, then the open dialog; a chosen program is stored and, when
    // it exists, previews.
    void commandNoDefaultBrowser_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen"); // empty: the dialog is cancelled
        QTest::addColumn<bool>("exists");
        QTest::newRow("question cancelled") << int(Mb::Cancel) << "" << false;
        QTest::newRow("dialog cancelled") << int(Mb::Ok) << "" << false;
        QTest::newRow("chosen") << int(Mb::Ok) << "firefox" << true;
        QTest::newRow("chosen, no such file") << int(Mb::Ok) << "gone" << false;
    }
    void commandNoDefaultBrowser()
    {
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, exists);
        installPreview(PreviewLinks{.appletFields = [this] { return fields; },
                                    .defaultFolder = [] { return QStringLiteral("/u/web"); }});
        // The question's answer is queued on the scripted messages; the scripted file dialog is
        // told to cancel or to return the path.
        s.messages->answers.enqueue(answer);
        const QString path = chosen.isEmpty() ? QString() : JoinPath(home(), chosen);
        if (path.isEmpty())
            s.dialogs->cancel();
        else
            s.dialogs->choose(path);

        hooks().preview();

        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text,
                 QStringLiteral("Please tell Kinetra the location of NetScape, Internet Explorer, or any other "
                                "Browser program you want to use."));
        QCOMPARE(s.messages->calls[0].style, Mb::OkCancel + Mb::Information);
        QCOMPARE(s.messages->calls[0].title, QStringLiteral("No Default Browser"));
        // gDialogResult keeps the answer to the question.
        QCOMPARE(G().gDialogResult, answer);
        // The open dialog is shown only when the question is answered Ok.
        QCOMPARE(s.dialogs->fileCalls.size(), answer == Mb::Ok ? 1 : 0);
        // The chosen path is stored even when it names no file; a cancelled question or dialog
        // leaves the setting empty.
        QCOMPARE(ReadSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser")), path);
        // Every row shows exactly one message, so a stored path that names no file ends without
        // the missing-browser message and without a start.
        QCOMPARE(s.processes->calls.size(), exists ? 1 : 0);
        if (exists)
            QCOMPARE(s.processes->calls[0].program, path);
        QVERIFY(!s.cursor->busy);
    }
};

KINETRA_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
