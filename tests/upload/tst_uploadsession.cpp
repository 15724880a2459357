// The upload window's Send, Check and Close against a real FTP server on the loopback interface.
#include "testmain.h"
#include "ftptestserver.h"

#include "foundation/globals.h"
#include "foundation/rememberedlist.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/projectio.h"
#include "project/projectfile.h"
#include "project/hooks.h"
#include "project/model.h"
#include "upload/frmupload.h"
#include "upload/ftpclient.h"
#include "upload/uploadsession_ftp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

ScriptedMessages* messages() { return static_cast<ScriptedMessages*>(services().messages.get()); }

QStringList shownTexts()
{
    QStringList texts;
    for (const MessageCall& c : messages()->calls)
        texts << c.text;
    return texts;
}

const qint64 kBigSize = qint64(512) << 20;
// The time-outs the tests give the FTP client, and how long a stall may take at most to end: the
// longest the client can take (curl's stall check looks back five seconds, then the server's last
// reply is waited for) with a wide margin for a slow machine.
constexpr int kTimeoutSeconds = 2;
constexpr int kStallEndsWithinMs = (kTimeoutSeconds * 2 + 5) * 1000 * 4;
const QString kFinished = QStringLiteral("Finished uploading files.");
const QString kAllFound = QStringLiteral("All the required files were found.");
const QString kNotSent = QStringLiteral("These files were not sent:\r\n\r\n");
// The heading when some file went to the server in part, or whole under its temporary name.
const QString kNotPutInPlace = QStringLiteral("These files were not sent, or were not put in place:\r\n\r\n");
const QString kLogInFailed = QStringLiteral("Couldn't log in.  Please check that the Login and Password are correct.");
const QString kStopQuestion = QStringLiteral("A file is being sent to the server. Stop sending and close the window?");
const QString kSubfolders = QStringLiteral("Kinetra cannot support the creation of subdirectories below the current "
                                           "directory.\r\n\r\nPlease create those directories manually.");

} // namespace

class TestUploadSession : public QObject {
    Q_OBJECT

    FtpTestServer* server = nullptr;
    QTemporaryDir local;
    QByteArray page = "<html>\r\n<p>page</p>\r\n</html>\r\n";
    QString m_startFolder = QDir::currentPath();

    QString at(const QString& relative) const { return local.path() + u'/' + relative; }

    void writeLocal(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(at(relative)).path());
        QFile f(at(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // An opened window with the given rows ("path|folder", paths below the local fixture) and
    // the server fields filled in.
    std::unique_ptr<frmUpload> openWindow(const QStringList& rows, const QString& directory = QString(),
                                          const QString& user = QStringLiteral("writer"),
                                          const QString& password = QStringLiteral("wpass"))
    {
        auto w = std::make_unique<frmUpload>();
        w->lstFilesToSend->clear();
        for (const QString& row : rows)
            w->AddUploadFile(at(row.section(u'|', 0, 0)), row.section(u'|', 1));
        w->cmbHost->setEditText(hostAndPort());
        w->txtRemoteDirectory->setText(directory);
        w->txtLoginAs->setText(user);
        w->txtPassword->setText(password);
        w->show();
        return w;
    }

    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }

    static FtpUploadSession& session(const frmUpload& w) { return *static_cast<FtpUploadSession*>(w.session()); }
    static void send(frmUpload& w) { QTest::mouseClick(w.btnSend[0], Qt::LeftButton); }
    static void check(frmUpload& w) { QTest::mouseClick(w.command1, Qt::LeftButton); }

    // Sends with the program's real message boxes. Each box, once it is the active window, is
    // noted and answered with Enter where its focus is, unless `answer` (given the box and how many
    // boxes came before it) answers it itself and returns true.
    struct RealBoxes {
        QStringList texts, details;
    };
    RealBoxes sendAnsweringRealBoxes(frmUpload& w, const std::function<bool(QMessageBox*, int)>& answer = {})
    {
        RealBoxes seen;
        std::unique_ptr<MessageService> scripted = std::exchange(services().messages, createRealMessageService());
        QTimer answering;
        connect(&answering, &QTimer::timeout, this, [&seen, &answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool() || !box->isActiveWindow())
                return;
            box->setProperty("answered", true);
            seen.texts << box->text();
            seen.details << box->detailedText();
            if (answer && answer(box, int(seen.texts.size()) - 1))
                return;
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        answering.start(20);
        send(w);
        answering.stop();
        services().messages = std::move(scripted);
        return seen;
    }

    void makeOnServer(const QString& folder) { QVERIFY(QDir(server->root()).mkpath(folder)); }

private slots:
    void initTestCase()
    {
        QVERIFY(local.isValid());
        G().gSettingsFile = testHome() + QStringLiteral("/kinetra.ini");
        hooks().projectPath = [] { return QString(); };
        writeLocal(QStringLiteral("site/index.htm"), page);
        writeLocal(QStringLiteral("site/page.htm"), page);
        writeLocal(QStringLiteral("site/pic.gif"), QByteArray("GIF89a\r\n\x00\x01", 10));
        writeLocal(QStringLiteral("site/images/a.gif"), "GIF a");
        writeLocal(QStringLiteral("site/images/b.jpg"), "JPEG b");
        writeLocal(QStringLiteral("site/image/c.gif"), "GIF c");
        writeLocal(QStringLiteral("site/Pics/small/d.gif"), "GIF d");
        writeLocal(QStringLiteral("site/Pics/e.gif"), "GIF e");
        writeLocal(QStringLiteral("site/two\nlines.gif"), "GIF 2");
        QFile big(at(QStringLiteral("big.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Large enough that the transfer is still under way when the test interrupts it.
        QVERIFY(big.resize(kBigSize));
    }

    void init()
    {
        resetProjectState();
        messages()->calls.clear();
        messages()->answers.clear();
        // One server serves every test: emptied for each, started again only when a test stopped it.
        if (!server)
            server = new FtpTestServer;
        QVERIFY2(server->start(), qPrintable(server->error()));
        // No port of its own: every window gives the server's port with the host.
        installFtpSession({21, kTimeoutSeconds, kTimeoutSeconds, kTimeoutSeconds});
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            qDebug().noquote() << server->logLines().join('\n');
            qDebug().noquote() << shownTexts().join(QStringLiteral("\n---\n"));
        }
        uploadSessionFactory() = nullptr;
        hooks().projectPath = [] { return QString(); };
        hooks().classFilesFolder = nullptr;
        hooks().backImageText = nullptr;
        hooks().RebuildFrameStrip = nullptr;
        QDir::setCurrent(m_startFolder);
        resetProjectState();
    }

    void cleanupTestCase()
    {
        delete server;
        server = nullptr;
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("no host") << "" << "writer" << "wpass" << true
                                 << "Please enter a host name for the page to be sent to" << "No Host Name";
        QTest::newRow("no login") << "127.0.0.1" << "" << "wpass" << true
                                  << "Please enter a login name on the host site" << "No Login Name";
        QTest::newRow("no password") << "127.0.0.1" << " writer" << "" << true
                                     << "Please enter a password for ' writer'" << "No Login Name";
        QTest::newRow("no rows") << "127.0.0.1" << "writer" << "wpass" << false << "No files to send" << "No Files";
    }
    void inputChecks()
    {
        QFETCH(QString, host);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, rows);
        QFETCH(QString, text);
        QFETCH(QString, title);
        auto w = openWindow(rows ? QStringList{QStringLiteral("site/pic.gif|")} : QStringList(), QString(), login, password);
        w->cmbHost->setEditText(host);
        send(*w);
        QCOMPARE(messages()->calls.size(), 1);
        QCOMPARE(messages()->calls[0].text, text);
        QCOMPARE(messages()->calls[0].title, title);
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QVERIFY(server->commands().isEmpty());
    }

    // A refused log-in: its message alone, for Send and for Check; nothing is sent and the
    // password is shown nowhere.
    void logInRefused()
    {
        auto w = openWindow({QStringLiteral("site/pic.gif|")}, QString(), QStringLiteral("writer"), QStringLiteral("secret9"));
        send(*w);
        check(*w);
        QCOMPARE(shownTexts(), (QStringList{kLogInFailed, kLogInFailed}));
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly + Mb::Information);
        QCOMPARE(messages()->calls[0].title, QStringLiteral("Kinetra"));
        QVERIFY(!session(*w).ftp().IsConnected());
        QCOMPARE(session(*w).ftp().LastError(), 0);
        QVERIFY(server->commands(QStringLiteral("STOR")).isEmpty());
        QVERIFY(!server->logLines().join(' ').contains(QStringLiteral("secret9")));
        QVERIFY(!w->lblftpstatus->text().contains(QStringLiteral("secret9")));
        QVERIFY(w->btnSend[0]->isEnabled() && w->command1->isEnabled() && w->btnClose->isEnabled());
    }

    void directory_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("base");
        QTest::newRow("empty: the log-in folder") << "" << "/";
        QTest::newRow("relative") << "site" << "/site";
        QTest::newRow("absolute") << "/site/www" << "/site/www";
    }
    void directory()
    {
        QFETCH(QString, directory);
        QFETCH(QString, base);
        makeOnServer(QStringLiteral("site/www"));
        auto w = openWindow({QStringLiteral("site/pic.gif|"), QStringLiteral("site/images/a.gif|images")}, directory);
        w->btnSend[0]->setFocus();
        send(*w);
        QCOMPARE(shownTexts(), QStringList{kFinished});
        // The focus went nowhere near the host box while the buttons were disabled.
        QCOMPARE(w->focusWidget(), w->btnSend[0]);
        QCOMPARE(session(*w).remoteBaseDir(), base);
        QCOMPARE(w->lblRemoteDir->text(), base);
        QCOMPARE(server->fileOnServer(base + QStringLiteral("/pic.gif")), QByteArray("GIF89a\r\n\x00\x01", 10));
        QCOMPARE(server->fileOnServer(base + QStringLiteral("/images/a.gif")), QByteArray("GIF a"));
        QVERIFY(w->lblftpstatus->text().isEmpty());
        QVERIFY(!w->pbProgress->isVisible());
        QVERIFY(!w->chkMakeDirs->isChecked());
    }

    // A folder that cannot be changed to: its message, nothing sent, the connection kept; the next
    // Send tries the folder again and sends into it.
    void missingDirectoryTriedAgain()
    {
        auto w = openWindow({QStringLiteral("site/pic.gif|"), QStringLiteral("site/images/a.gif|images")},
                            QStringLiteral("later"));
        send(*w);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Could not change to later")});
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly);
        QCOMPARE(w->lblftpstatus->text(), QStringLiteral("Could not change to later"));
        QVERIFY(session(*w).ftp().IsConnected());
        QVERIFY(server->commands(QStringLiteral("STOR")).isEmpty());
        QVERIFY(server->commands(QStringLiteral("MKD")).isEmpty());

        makeOnServer(QStringLiteral("later"));
        send(*w);
        QCOMPARE(shownTexts().last(), kFinished);
        QCOMPARE(session(*w).remoteBaseDir(), QStringLiteral("/later"));
        QVERIFY(server->existsOnServer(QStringLiteral("later/pic.gif")));
        QVERIFY(server->existsOnServer(QStringLiteral("later/images/a.gif")));
        QCOMPARE(server->commands(QStringLiteral("USER")).size(), 1);
    }

    // Folders are made once, by exact name; a folder below another is left to the user; a second
    // Send in the same opening logs in no more, makes no folder and sends every row again.
    void foldersMadeOnceAndSecondSend()
    {
        makeOnServer(QStringLiteral("Pics/small"));
        auto w = openWindow({QStringLiteral("site/images/a.gif|images"), QStringLiteral("site/image/c.gif|image"),
                             QStringLiteral("site/images/b.jpg|images"), QStringLiteral("site/Pics/small/d.gif|Pics\\small"),
                             QStringLiteral("site/pic.gif|")});
        send(*w);
        QCOMPARE(shownTexts(), (QStringList{kSubfolders, kFinished}));
        QCOMPARE(server->commands(QStringLiteral("MKD")), (QStringList{"MKD /images", "MKD /image"}));
        for (const char* path : {"images/a.gif", "image/c.gif", "images/b.jpg", "Pics/small/d.gif", "pic.gif"})
            QVERIFY2(server->existsOnServer(QString::fromLatin1(path)), path);
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 5);

        send(*w);
        QCOMPARE(shownTexts(), (QStringList{kSubfolders, kFinished, kFinished}));
        QCOMPARE(server->commands(QStringLiteral("MKD")).size(), 2);
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 10);
        QCOMPARE(server->commands(QStringLiteral("USER")).size(), 1);
        QCOMPARE(server->connections(), 1);
    }

    // A second opening sends into the folders the first one made: a folder that is there already
    // needs no making. A folder that can neither be made nor entered stops the first Send.
    void existingFolder()
    {
        const QStringList rows{QStringLiteral("site/images/a.gif|images"), QStringLiteral("site/pic.gif|")};
        {
            auto w = openWindow(rows);
            send(*w);
            QCOMPARE(shownTexts(), QStringList{kFinished});
        }
        QVERIFY(QFile::remove(server->root() + QStringLiteral("/images/a.gif")));
        auto again = openWindow(rows);
        send(*again);
        QCOMPARE(shownTexts(), (QStringList{kFinished, kFinished}));
        QVERIFY(server->existsOnServer(QStringLiteral("images/a.gif")));
        QCOMPARE(server->commands(QStringLiteral("MKD")).size(), 2);
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 4);
        QCOMPARE(session(*again).ftp().RemoteDirectory(), QStringLiteral("/"));

        // A file where the folder should be.
        messages()->calls.clear();
        QVERIFY(QDir(server->root()).rename(QStringLiteral("images"), QStringLiteral("old")));
        QVERIFY(QFile::copy(at(QStringLiteral("site/pic.gif")), server->root() + QStringLiteral("/images")));
        auto blocked = openWindow(rows);
        send(*blocked);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Unable to create directory images")});
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(blocked->lblftpstatus->text(), QStringLiteral("Unable to create directory images"));
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 4);
        // Folder making is over for this opening: the second Send puts what it can.
        QVERIFY(QFile::remove(server->root() + QStringLiteral("/pic.gif")));
        send(*blocked);
        QVERIFY(shownTexts().last().startsWith(kNotSent + at(QStringLiteral("site/images/a.gif")) + QStringLiteral(" - ")));
        QVERIFY(server->existsOnServer(QStringLiteral("pic.gif")));
    }

    // Case and ".html" options, and slash translation: the names on the server, made folders
    // included, and Check asks for the same names.
    void remoteNames_data()
    {
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<bool>("addHtml");
        QTest::addColumn<bool>("translate");
        QTest::addColumn<QStringList>("onServer");
        QTest::newRow("preserve") << 0 << false << true << QStringList{"Pics/e.gif", "index.htm"};
        QTest::newRow("upper") << 1 << false << true << QStringList{"PICS/E.GIF", "INDEX.HTM"};
        QTest::newRow("lower") << 2 << false << true << QStringList{"pics/e.gif", "index.htm"};
        QTest::newRow(".html") << 0 << true << true << QStringList{"Pics/e.html", "index.html"};
        QTest::newRow("upper .html") << 1 << true << true << QStringList{"PICS/E.html", "INDEX.html"};
        QTest::newRow("no translation") << 0 << false << false << QStringList{"Pics/e.gif", "index.htm"};
    }
    void remoteNames()
    {
        QFETCH(int, caseOption);
        QFETCH(bool, addHtml);
        QFETCH(bool, translate);
        QFETCH(QStringList, onServer);
        makeOnServer(QStringLiteral("site"));
        auto w = openWindow({QStringLiteral("site/Pics/e.gif|Pics"), QStringLiteral("site/index.htm|")},
                            QStringLiteral("site"));
        w->rbCase[caseOption]->setChecked(true);
        w->chkAddHTML->setChecked(addHtml);
        w->chkTranslateSlashes->setChecked(translate);
        send(*w);
        QCOMPARE(shownTexts(), QStringList{kFinished});
        for (const QString& path : onServer)
            QVERIFY2(server->existsOnServer(QStringLiteral("site/") + path), qPrintable(path));
        QCOMPARE(QDir(server->root() + QStringLiteral("/site")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
        check(*w);
        QCOMPARE(shownTexts(), (QStringList{kFinished, kAllFound}));
    }

    // Text mode for pages, binary for the rest; the mode goes to the server only when it changes.
    void transferModes_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("page, picture, page")
            << QStringList{"site/index.htm|", "site/pic.gif|", "site/page.htm|"} << QStringList{"TYPE A", "TYPE I", "TYPE A"};
        QTest::newRow("pictures only") << QStringList{"site/pic.gif|", "site/images/b.jpg|"} << QStringList{"TYPE I"};
    }
    void transferModes()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, types);
        auto w = openWindow(rows);
        send(*w);
        QCOMPARE(shownTexts(), QStringList{kFinished});
        QCOMPARE(server->commands(QStringLiteral("TYPE")), types);
        // Pages arrive with the server's line ends, pictures unchanged.
        if (rows.contains(QStringLiteral("site/index.htm|")))
            QCOMPARE(server->fileOnServer(QStringLiteral("index.htm")), QByteArray(page).replace("\r\n", "\n"));
        QCOMPARE(server->fileOnServer(QStringLiteral("pic.gif")), QByteArray("GIF89a\r\n\x00\x01", 10));
    }

    // What was not sent is listed, and the finish message is kept for a Send that sent everything:
    // a missing local file, a remote name in a refused form, a put the server refuses.
    void filesNotSentReported()
    {
        auto w = openWindow({QStringLiteral("site/pic.gif|"), QStringLiteral("site/gone.gif|"),
                             QStringLiteral("site/image/c.gif|file:\\\\\\elsewhere"), QStringLiteral("site/two\nlines.gif|")});
        send(*w);
        // A line break in a name shows as a mark, not as a new line.
        QCOMPARE(shownTexts(), (QStringList{kSubfolders,
                                            kNotSent + at(QStringLiteral("site/gone.gif")) + " - the file does not exist\r\n"
                                                + at(QStringLiteral("site/image/c.gif"))
                                                + " - Refused remote name file:///elsewhere/c.gif\r\n"
                                                + at(QStringLiteral("site/two")) + QChar(0x240A)
                                                + "lines.gif - The remote name holds a line break"}));
        QCOMPARE(messages()->calls[1].style, Mb::OkOnly + Mb::Exclamation);
        QVERIFY(server->existsOnServer(QStringLiteral("pic.gif")));
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 1);
    }
    // A put the server refuses: the line names the file, the temporary name it was to have and
    // the server's whole reply. A leftover temporary name that is a folder blocks only its file.
    void failedPutReported_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("inTheWay");   // a folder on the server where a temporary file goes
        QTest::addColumn<QString>("message");    // %1 the picture, %2 the page
        QTest::newRow("read-only login")
            << "reader" << "rpass" << QString()
            << kNotSent + "%1 could not be sent as /pic.gif.kinetra-part (550 Not enough privileges.)\r\n"
                   "%2 could not be sent as /index.htm.kinetra-part (550 Not enough privileges.)";
        QTest::newRow("temporary name is a folder")
            << "writer" << "wpass" << "pic.gif.kinetra-part"
            << kNotSent + "%1 could not be sent as /pic.gif.kinetra-part (550 Is a directory.)";
    }
    void failedPutReported()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, inTheWay);
        QFETCH(QString, message);
        if (!inTheWay.isEmpty())
            makeOnServer(inTheWay);
        auto w = openWindow({QStringLiteral("site/pic.gif|"), QStringLiteral("site/index.htm|")}, QString(), user,
                            password);
        send(*w);
        QCOMPARE(shownTexts(), QStringList{message.arg(at(QStringLiteral("site/pic.gif")), at(QStringLiteral("site/index.htm")))});
        QVERIFY(!server->existsOnServer(QStringLiteral("pic.gif")));
        QCOMPARE(server->existsOnServer(QStringLiteral("index.htm")), inTheWay.isEmpty() ? false : true);
        QVERIFY(session(*w).ftp().IsConnected());
    }

    // However many files were not sent, every one is named: the real box keeps its heading and
    // shows the whole list in its details area.
    void everyFileNotSentIsNamed()
    {
        QStringList rows, lines;
        for (int i = 0; i < 40; ++i) {
            rows << QStringLiteral("site/gone%1.gif|").arg(i);
            lines << at(QStringLiteral("site/gone%1.gif").arg(i)) + QStringLiteral(" - the file does not exist");
        }
        auto w = openWindow(rows);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const RealBoxes seen = sendAnsweringRealBoxes(*w);
        const QStringList& boxes = seen.texts;
        const QStringList& details = seen.details;
        QCOMPARE(boxes, QStringList{QStringLiteral("These files were not sent:")});
        QCOMPARE(details, QStringList{lines.join(u'\n')});
    }

    // Check: all there, then one missing; a Check that logs in changes to the Directory box's
    // folder, and every query starts from the base folder even where Send left another one.
    void checkFiles()
    {
        makeOnServer(QStringLiteral("site"));
        const QStringList rows{QStringLiteral("site/pic.gif|"), QStringLiteral("site/gone.gif|"),
                               QStringLiteral("site/images/a.gif|images")};
        {
            auto w = openWindow(rows, QStringLiteral("site"));
            w->chkTranslateSlashes->setChecked(false);
            send(*w);
            // Without translation the last file went into its folder by a change of folder.
            QCOMPARE(session(*w).ftp().RemoteDirectory(), QStringLiteral("/site/images"));
            check(*w);
            QCOMPARE(shownTexts().last(), kAllFound);
        }
        QVERIFY(QFile::remove(server->root() + QStringLiteral("/site/images/a.gif")));
        messages()->calls.clear();
        auto w = openWindow(rows, QStringLiteral("site"));
        check(*w);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("The file images/a.gif was not found.")});
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly);
        QCOMPARE(session(*w).remoteBaseDir(), QStringLiteral("/site"));
        QVERIFY(server->commands(QStringLiteral("STOR")).size() == 2);
    }

    // A server that does not know SIZE: a file counts as found only when the server says so in
    // another way (MDTM, or a listing of the folder); with no way to ask, it could not be checked.
    void checkOnServersWithoutSize_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answeredBy");   // the command that told, as the server logged it
        QTest::addColumn<QStringList>("shown");
        const QStringList notFound{QStringLiteral("The file images/page.htm was not found.")};
        QTest::newRow("SIZE known") << QString() << QStringLiteral("SIZE") << notFound;
        QTest::newRow("SIZE 500") << QStringLiteral("SIZE=500") << QStringLiteral("MDTM") << notFound;
        QTest::newRow("SIZE 502") << QStringLiteral("SIZE=502") << QStringLiteral("MDTM") << notFound;
        QTest::newRow("SIZE and MDTM unknown") << QStringLiteral("SIZE=500,MDTM=502") << QStringLiteral("NLST") << notFound;
        QTest::newRow("no way to ask")
            << QStringLiteral("SIZE=500,MDTM=500,NLST=500") << QStringLiteral("NLST")
            << QStringList{QStringLiteral("The file images/a.gif could not be checked."),
                           QStringLiteral("The file images/page.htm could not be checked.")};
    }
    void checkOnServersWithoutSize()
    {
        QFETCH(QString, refused);
        QFETCH(QString, answeredBy);
        QFETCH(QStringList, shown);
        QVERIFY2(server->start(refused), qPrintable(server->error()));
        makeOnServer(QStringLiteral("images"));
        QVERIFY(QFile::copy(at(QStringLiteral("site/images/a.gif")), server->root() + QStringLiteral("/images/a.gif")));
        // A folder of the name asked for is no file.
        makeOnServer(QStringLiteral("images/page.htm"));
        auto w = openWindow({QStringLiteral("site/images/a.gif|images"), QStringLiteral("site/page.htm|images")});
        check(*w);
        QCOMPARE(shownTexts(), shown);
        QVERIFY(!server->commands(answeredBy).isEmpty());
        QVERIFY(session(*w).ftp().IsConnected());
    }

    // While a file is sent the status stays readable beside the progress bar: a long status is
    // shortened to the room left of the bar, keeping its start and the file name's end.
    void statusBesideTheProgressBar()
    {
        const QString name = QStringLiteral("holiday_") + QString(80, u'x') + QStringLiteral(".gif");
        writeLocal(QStringLiteral("site/images/") + name, QByteArray(300000, 'g'));
        auto w = openWindow({QStringLiteral("site/images/") + name + QStringLiteral("|images")});
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* status = w->lblftpstatus;
        QStringList seen;
        connect(&session(*w).ftp(), &FtpClient::Progress, w.get(), [&] {
            const QString shown = status->shownText();
            const QString state = QStringLiteral("bar %1, overlap %2, fits %3, %4 ... %5")
                                      .arg(w->pbProgress->isVisible())
                                      .arg(status->geometry().intersects(w->pbProgress->geometry()))
                                      .arg(status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width())
                                      .arg(shown.left(8), shown.right(4));
            if (!seen.contains(state))
                seen << state;
            QCOMPARE(status->text(), QStringLiteral("Putting images/") + name);
        });
        send(*w);
        QCOMPARE(shownTexts(), QStringList{kFinished});
        QCOMPARE(seen, QStringList{QStringLiteral("bar 1, overlap 0, fits 1, Putting  ... .gif")});
        QVERIFY(w->pbProgress->isHidden());
        QVERIFY(status->text().isEmpty());

        // With the bar hidden a short status is sized to its text.
        session(*w).FTPStatus(QStringLiteral("Connected"));
        QCOMPARE(status->width(), status->sizeHint().width());
        QCOMPARE(status->shownText(), QStringLiteral("Connected"));
    }

    // Check with an empty list asks about nothing: no log-in, and every required file was found.
    void checkWithoutRows()
    {
        auto w = openWindow({}, QString(), QStringLiteral("writer"), QStringLiteral("wrong"));
        check(*w);
        QCOMPARE(shownTexts(), QStringList{kAllFound});
        QVERIFY(server->commands().isEmpty());
        QVERIFY(!session(*w).ftp().IsConnected());
    }

    void closeSendsQuit()
    {
        {
            auto w = openWindow({QStringLiteral("site/pic.gif|")});
            QTest::mouseClick(w->btnClose, Qt::LeftButton);
            QVERIFY(!w->isVisible());
        }
        QVERIFY(server->commands().isEmpty());

        auto w = openWindow({QStringLiteral("site/pic.gif|")});
        send(*w);
        QVERIFY(server->commands(QStringLiteral("QUIT")).isEmpty());
        QTest::mouseClick(w->btnClose, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(server->commands().last(), QStringLiteral("QUIT"));
        QCOMPARE(w->lblftpstatus->text(), QStringLiteral("Disconnected"));
    }

    // The server hangs or dies in the middle of a put: the window gets its buttons back within
    // the time-outs, reports the files not sent, and the next Send logs in again.
    void serverStopsDuringTransfer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server hangs") << "pause";
        QTest::newRow("server dies") << "kill";
    }
    void serverStopsDuringTransfer()
    {
        QFETCH(QString, how);
        // The server holds an older copy, which the broken put must leave as it was.
        const QByteArray old(100000, 'o');
        {
            QFile f(server->root() + QStringLiteral("/big.bin"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        auto w = openWindow({QStringLiteral("big.bin|"), QStringLiteral("site/pic.gif|")});
        bool stopped = false;
        bool buttonsOff = false;
        bool progressShown = false;
        connect(&session(*w).ftp(), &FtpClient::Progress, this, [&](qint64, qint64, int percent) {
            if (stopped || percent < 1)
                return;
            stopped = true;
            buttonsOff = !w->btnSend[0]->isEnabled() && !w->command1->isEnabled() && !w->btnClose->isEnabled();
            progressShown = w->pbProgress->isVisible() && w->pbProgress->value() >= 1;
            how == QLatin1String("pause") ? server->pause() : server->kill();
        });
        // The stall ends within the client's time-outs; far past them the test stops the work
        // itself and fails.
        bool overran = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            overran = true;
            session(*w).ftp().cancel();
        });
        watchdog.start(kStallEndsWithinMs);
        send(*w);
        watchdog.stop();
        QVERIFY(!overran);
        QVERIFY(stopped);
        QVERIFY(buttonsOff);
        QVERIFY(progressShown);

        QCOMPARE(messages()->calls.size(), 1);
        const QString text = messages()->calls[0].text;
        QVERIFY2(text.startsWith(kNotPutInPlace + at(QStringLiteral("big.bin"))
                                 + QStringLiteral(" was cut short: its copy on the server, /big.bin.kinetra-part, may "
                                                  "be incomplete; /big.bin was left as it was. ")),
                 qPrintable(text));
        QVERIFY(server->fileOnServer(QStringLiteral("big.bin")) == old);
        QVERIFY2(text.contains(QStringLiteral("\r\n") + at(QStringLiteral("site/pic.gif")) + QStringLiteral(" - ")),
                 qPrintable(text));
        QVERIFY(!session(*w).ftp().IsConnected());
        QCOMPARE(w->lblftpstatus->text(), QStringLiteral("Disconnected"));
        QVERIFY(!w->pbProgress->isVisible());
        QVERIFY(w->btnSend[0]->isEnabled() && w->command1->isEnabled() && w->btnClose->isEnabled());

        messages()->calls.clear();
        if (how == QLatin1String("pause")) {
            server->resume();
            delete w->lstFilesToSend->takeItem(0);
            send(*w);
            QCOMPARE(shownTexts(), QStringList{kFinished});
            QCOMPARE(server->commands(QStringLiteral("USER")).size(), 2);
            QVERIFY(server->existsOnServer(QStringLiteral("pic.gif")));
        } else {
            // Nothing listens any more: the host is named, the password is not blamed.
            send(*w);
            QCOMPARE(messages()->calls.size(), 1);
            QVERIFY2(shownTexts()[0].startsWith(QStringLiteral("The host ") + hostAndPort()
                                                + QStringLiteral(" could not be reached.")),
                     qPrintable(shownTexts()[0]));
        }
    }

    // The close box during a transfer asks first. Yes stops the transfer, names the file cut short
    // and the files not sent, and closes the window; No lets the transfer go on to its end.
    void closeBoxDuringTransfer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("size");
        // Large enough that the stop comes long before the end.
        QTest::newRow("yes: stop and close") << int(Mb::Yes) << kBigSize;
        QTest::newRow("no: go on") << int(Mb::No) << (kBigSize >> 3);
    }
    void closeBoxDuringTransfer()
    {
        QFETCH(int, answer);
        QFETCH(qint64, size);
        QFile file(at(QStringLiteral("sent.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.resize(size));
        file.close();
        auto w = openWindow({QStringLiteral("sent.bin|"), QStringLiteral("site/pic.gif|")});
        messages()->answers.enqueue(answer);
        bool closed = false;
        bool openWhileStopping = false;
        connect(&session(*w).ftp(), &FtpClient::Progress, this, [&](qint64, qint64, int percent) {
            if (closed || percent < 1)
                return;
            closed = true;
            w->close();
            openWhileStopping = w->isVisible();
        });
        send(*w);
        QVERIFY(closed);
        QVERIFY(!messages()->calls.isEmpty());
        QCOMPARE(messages()->calls[0].text, kStopQuestion);
        QCOMPARE(messages()->calls[0].style, Mb::YesNo + Mb::Question + Mb::DefaultButton2);
        QVERIFY(!session(*w).isWorking());
        if (answer == Mb::Yes) {
            QVERIFY(openWhileStopping);
            QVERIFY(!w->isVisible());
            QCOMPARE(shownTexts().mid(1),
                     QStringList{QStringLiteral("Sending was stopped. ") + at(QStringLiteral("sent.bin"))
                                 + QStringLiteral(" was cut short: its copy on the server, /sent.bin.kinetra-part, "
                                                  "may be incomplete; /sent.bin was left as it was.")
                                 + QStringLiteral("\r\n\r\n") + kNotSent + at(QStringLiteral("site/pic.gif"))
                                 + QStringLiteral(" - not tried: sending was stopped")});
            QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 1);
            QVERIFY(!server->existsOnServer(QStringLiteral("sent.bin")));
            QVERIFY(QFileInfo(server->root() + QStringLiteral("/sent.bin.kinetra-part")).size() < size);
        } else {
            QVERIFY(w->isVisible());
            QCOMPARE(shownTexts().mid(1), QStringList{kFinished});
            QCOMPARE(QFileInfo(server->root() + QStringLiteral("/sent.bin")).size(), size);
            QVERIFY(server->existsOnServer(QStringLiteral("pic.gif")));
        }
    }

    // The port is typed with the host, and the host box remembers both.
    void hostWithPort()
    {
        auto w = openWindow({QStringLiteral("site/pic.gif|")});
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->cmbHost->setEditText(QString());
        w->cmbHost->setFocus();
        QTRY_VERIFY(w->cmbHost->hasFocus());
        QTest::keyClicks(w->cmbHost, hostAndPort());
        QTest::keyClick(w->cmbHost, Qt::Key_Return);
        send(*w);
        QCOMPARE(shownTexts(), QStringList{kFinished});
        QCOMPARE(server->fileOnServer(QStringLiteral("pic.gif")), QByteArray("GIF89a\r\n\x00\x01", 10));
        QCOMPARE(w->hostList().entries().value(0), hostAndPort());
    }

    // A refused log-in keeps its message; a host where nothing answers is named; the status line
    // tells the outcome either way.
    void logInOutcome_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");   // %1: the host as typed
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("status");
        QTest::newRow("log-in refused") << true << "wrong" << kLogInFailed << Mb::OkOnly + Mb::Information
                                        << "Log-in refused";
        QTest::newRow("nothing listens") << false << "wpass" << "The host %1 could not be reached."
                                         << Mb::OkOnly + Mb::Exclamation << "Host not reached";
    }
    void logInOutcome()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(QString, status);
        QString host = hostAndPort();
        if (!reachable) {
            FtpTestServer gone;
            QVERIFY2(gone.start(), qPrintable(gone.error()));
            host = QStringLiteral("127.0.0.1:%1").arg(gone.port());
        }
        auto w = openWindow({QStringLiteral("site/pic.gif|")}, QString(), QStringLiteral("writer"), password);
        w->cmbHost->setEditText(host);
        send(*w);
        QCOMPARE(messages()->calls.size(), 1);
        QVERIFY2(messages()->calls[0].text.startsWith(message.arg(host)), qPrintable(messages()->calls[0].text));
        QCOMPARE(messages()->calls[0].style, style);
        QCOMPARE(w->lblftpstatus->text(), status);
        QVERIFY(!session(*w).ftp().IsConnected());
    }

    // A server that ends the session (421) in the middle of a send, or right after making a
    // folder: the message says the server closed the connection. A file it refused is reported
    // as closed by the server, the files after it as not tried.
    void serverClosesTheConnection_data()
    {
        QTest::addColumn<QString>("misbehaviour");
        QTest::addColumn<QString>("message");   // %1 the host, %2 the page, %3 the picture
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("puts");
        const QString closed = QStringLiteral("The server closed the connection (421 Service not available, closing "
                                              "control connection.)");
        QTest::newRow("put refused") << "STOR=421"
                                     << kNotSent + "%2 - " + closed + "\r\n%3 - not tried: the connection was lost"
                                     << Mb::OkOnly + Mb::Exclamation << 1;
        QTest::newRow("after making a folder")
            << "MKD+=421" << "The server %1 closed the connection while creating directory images.\r\n\r\n" + closed
            << Mb::OkOnly + Mb::Exclamation << 0;
    }
    void serverClosesTheConnection()
    {
        QFETCH(QString, misbehaviour);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(int, puts);
        QVERIFY2(server->start(misbehaviour), qPrintable(server->error()));
        auto w = openWindow({QStringLiteral("site/index.htm|"), QStringLiteral("site/images/a.gif|images")});
        send(*w);
        message.replace(QStringLiteral("%1"), hostAndPort())
            .replace(QStringLiteral("%2"), at(QStringLiteral("site/index.htm")))
            .replace(QStringLiteral("%3"), at(QStringLiteral("site/images/a.gif")));
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(messages()->calls[0].style, style);
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), puts);
        QVERIFY(QFileInfo(server->root() + QStringLiteral("/images")).isDir());
        QVERIFY(!session(*w).ftp().IsConnected());
        QCOMPARE(w->lblftpstatus->text(), QStringLiteral("Disconnected"));
    }

    // A file that replaces one on the server: the server's copy is replaced only by a complete
    // one. A put cut short, or a rename the server refuses, leaves the old file as it was and
    // names the copy left beside it.
    void replacingAFileOnTheServer_data()
    {
        QTest::addColumn<QString>("misbehaviour");
        QTest::addColumn<QString>("message");    // %1 the local movie, %2 the local picture
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("partialSize");    // -1: no copy left; 0: cut short; else complete
        const QString left = QStringLiteral("/movie.gif.kinetra-part");
        QTest::newRow("sent") << QString() << kFinished << true << -1;
        QTest::newRow("data connection cut, 421")
            << "STOR@1048576=421"
            << kNotPutInPlace + "%1 was cut short: its copy on the server, " + left
                   + ", may be incomplete; /movie.gif was left as it was. The server closed the connection "
                     "(421 Service not available, closing control connection.)\r\n%2 - not tried: the connection was lost"
            << false << 0;
        QTest::newRow("rename refused")
            << "RNTO=550"
            << kNotPutInPlace + "%1 was sent as " + left
                   + ", but the server did not rename it to /movie.gif, which was left as it was "
                     "(550 Command \"RNTO\" not understood.)\r\n%2 was sent as /pic.gif.kinetra-part, but the "
                     "server did not rename it to /pic.gif, which was left as it was (550 Command \"RNTO\" not "
                     "understood.)"
            << false << 1;
    }
    void replacingAFileOnTheServer()
    {
        QFETCH(QString, misbehaviour);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        QFETCH(int, partialSize);
        QVERIFY2(server->start(misbehaviour), qPrintable(server->error()));
        const QByteArray old(300000, 'o');
        QByteArray movie(4 << 20, 'n');
        movie.replace(0, 6, "GIF89a");
        writeLocal(QStringLiteral("movie.gif"), movie);
        {
            QFile f(server->root() + QStringLiteral("/movie.gif"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        auto w = openWindow({QStringLiteral("movie.gif|"), QStringLiteral("site/pic.gif|")});
        send(*w);
        if (message.contains(u'%'))
            message = message.arg(at(QStringLiteral("movie.gif")), at(QStringLiteral("site/pic.gif")));
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(server->fileOnServer(QStringLiteral("movie.gif")) == movie, replaced);
        if (!replaced)
            QVERIFY(server->fileOnServer(QStringLiteral("movie.gif")) == old);
        const QString partial = QStringLiteral("movie.gif.kinetra-part");
        QCOMPARE(server->existsOnServer(partial), partialSize >= 0);
        if (partialSize == 0)
            QVERIFY(QFileInfo(server->root() + u'/' + partial).size() < movie.size());
        if (partialSize > 0)
            QVERIFY(server->fileOnServer(partial) == movie);
        // The check asks for the files under their own names.
        if (replaced) {
            messages()->calls.clear();
            check(*w);
            QCOMPARE(shownTexts(), QStringList{kAllFound});
        }
    }

    // A project whose files would leave the remote folder (a picture of a sibling folder, a hidden
    // file outside the project), or that are no pictures: the window asks before sending them. No
    // sends the rest; Yes sends them as well, where their folders lead.
    void filesOutsideTheRemoteFolder_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(Mb::No);
        QTest::newRow("yes") << int(Mb::Yes);
    }
    void filesOutsideTheRemoteFolder()
    {
        QFETCH(int, answer);
        writeLocal(QStringLiteral("art/o.gif"), "GIF89a o");
        writeLocal(QStringLiteral("private/.ssh/id_rsa"), "KEY");
        writeLocal(QStringLiteral("site/notes.txt"), "notes");
        writeLocal(QStringLiteral("site/zel.class"), "zel");
        writeLocal(QStringLiteral("site/info.class"), "info");
        const QString project = at(QStringLiteral("site/proj.zel"));
        hooks().projectPath = [project] { return project; };
        for (const char* frame : {"site/pic.gif", "art/o.gif", "private/.ssh/id_rsa", "site/notes.txt"}) {
            FrameInfo info;
            info.ImageFile = at(QString::fromLatin1(frame));
            P().animation().Frames.append(info);
            ++P().gFrameCount;
        }
        for (const char* folder : {"a/b/www", "a/b/art", "a/b/private/.ssh"})
            makeOnServer(QString::fromLatin1(folder));

        auto w = std::make_unique<frmUpload>();
        QCOMPARE(w->rowCount(), 6);
        w->cmbHost->setEditText(hostAndPort());
        w->txtRemoteDirectory->setText(QStringLiteral("a/b/www"));
        w->txtLoginAs->setText(QStringLiteral("writer"));
        w->txtPassword->setText(QStringLiteral("wpass"));
        w->show();
        messages()->answers.enqueue(answer);
        send(*w);

        QVERIFY(!messages()->calls.isEmpty());
        QCOMPARE(messages()->calls[0].text,
                 QStringLiteral("These files would go outside the remote folder /a/b/www, or lie outside the "
                                "project's folder, or are not GIF or JPEG pictures, or are hidden:\r\n\r\n")
                     + at(QStringLiteral("private/.ssh/id_rsa"))
                     + " -> /a/b/private/.ssh/id_rsa (outside /a/b/www, outside the project's folder, not a GIF or "
                       "JPEG picture, hidden)\r\n"
                     + at(QStringLiteral("site/notes.txt")) + " -> /a/b/www/notes.txt (not a GIF or JPEG picture)\r\n"
                     + at(QStringLiteral("art/o.gif"))
                     + " -> /a/b/art/o.gif (outside /a/b/www, outside the project's folder)"
                     + "\r\n\r\nSend these files too?");
        QCOMPARE(messages()->calls[0].style, Mb::YesNo + Mb::Question + Mb::DefaultButton2);
        for (const char* sent : {"a/b/www/pic.gif", "a/b/www/zel.class", "a/b/www/info.class"})
            QVERIFY2(server->existsOnServer(QString::fromLatin1(sent)), sent);
        const QStringList asked{"a/b/art/o.gif", "a/b/private/.ssh/id_rsa", "a/b/www/notes.txt"};
        if (answer == Mb::No) {
            QCOMPARE(shownTexts().mid(1),
                     QStringList{kNotSent + at(QStringLiteral("art/o.gif"))
                                 + " - not sent (outside /a/b/www, outside the project's folder)\r\n"
                                 + at(QStringLiteral("private/.ssh/id_rsa"))
                                 + " - not sent (outside /a/b/www, outside the project's folder, not a GIF or JPEG "
                                   "picture, hidden)\r\n"
                                 + at(QStringLiteral("site/notes.txt")) + " - not sent (not a GIF or JPEG picture)"});
            for (const QString& path : asked)
                QVERIFY2(!server->existsOnServer(path), qPrintable(path));
            QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 3);
        } else {
            QCOMPARE(shownTexts().mid(1), (QStringList{kSubfolders, kSubfolders, kFinished}));
            QCOMPARE(server->fileOnServer(QStringLiteral("a/b/art/o.gif")), QByteArray("GIF89a o"));
            QCOMPARE(server->fileOnServer(QStringLiteral("a/b/private/.ssh/id_rsa")), QByteArray("KEY"));
            QCOMPARE(server->fileOnServer(QStringLiteral("a/b/www/notes.txt")), QByteArray("notes"));
            QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 6);
        }
    }

    // A folder beside the remote folder whose name begins with the remote folder's name is outside
    // it as well: /a/b/www2 beside /a/b/www.
    void siblingFolderStartingWithTheSameName()
    {
        writeLocal(QStringLiteral("site2/s.gif"), "GIF s");
        for (const char* folder : {"a/b/www", "a/b/www2"})
            makeOnServer(QString::fromLatin1(folder));
        auto w = openWindow({QStringLiteral("site2/s.gif|../www2")}, QStringLiteral("a/b/www"));
        messages()->answers.enqueue(Mb::No);
        send(*w);
        QVERIFY(!messages()->calls.isEmpty());
        QVERIFY2(messages()->calls[0].text.contains(at(QStringLiteral("site2/s.gif"))
                                                    + " -> /a/b/www2/s.gif (outside /a/b/www)"),
                 qPrintable(messages()->calls[0].text));
        QVERIFY(!server->existsOnServer(QStringLiteral("a/b/www2/s.gif")));
    }

    // A project picture that becomes a link to a private file after the window opened: the Send
    // judges the files as they are when it reads them. Swapped before Send, the link is asked
    // about and Enter leaves it off the server; swapped while the question about another file is
    // shown, it is left out after Yes and named with where it now leads.
    void pictureSwappedForALink_data()
    {
        QTest::addColumn<bool>("duringTheQuestion");
        QTest::newRow("before Send, Enter") << false;
        QTest::newRow("while the question is shown, Yes") << true;
    }
    void pictureSwappedForALink()
    {
        QFETCH(bool, duringTheQuestion);
        const QString dir = duringTheQuestion ? QStringLiteral("swap2/") : QStringLiteral("swap1/");
        writeLocal(dir + "home/.ssh/id_rsa", "KEY");
        writeLocal(dir + "proj/pics/a.gif", "GIF89a own");
        writeLocal(dir + "art/o.gif", "GIF89a o");
        writeLocal(dir + "proj/zel.class", "zel");
        writeLocal(dir + "proj/info.class", "info");
        const QString project = at(dir + "proj/p.zel");
        hooks().projectPath = [project] { return project; };
        for (const QString& frame : {at(dir + "proj/pics/a.gif"), at(dir + "art/o.gif")}) {
            FrameInfo info;
            info.ImageFile = frame;
            P().animation().Frames.append(info);
            ++P().gFrameCount;
        }
        makeOnServer(QStringLiteral("www/pics"));
        makeOnServer(QStringLiteral("art"));

        auto w = std::make_unique<frmUpload>();
        w->cmbHost->setEditText(hostAndPort());
        w->txtRemoteDirectory->setText(QStringLiteral("www"));
        w->txtLoginAs->setText(QStringLiteral("writer"));
        w->txtPassword->setText(QStringLiteral("wpass"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The window listed the real picture.
        QVERIFY(w->uploadRow(0).caution.isEmpty());

        const QString picture = at(dir + "proj/pics/a.gif");
        const QString key = QFileInfo(at(dir + "home/.ssh/id_rsa")).canonicalFilePath();
        auto swap = [picture, key] { return QFile::remove(picture) && QFile::link(key, picture); };
        if (!duringTheQuestion)
            QVERIFY(swap());

        bool swapped = false;
        const QStringList boxes = sendAnsweringRealBoxes(*w, [&](QMessageBox* box, int before) {
            if (!duringTheQuestion || before > 0)
                return false;
            swapped = swap();
            box->button(QMessageBox::Yes)->click();
            return true;
        }).texts;

        QVERIFY(!server->existsOnServer(QStringLiteral("www/pics/a.gif")));
        QVERIFY(server->existsOnServer(QStringLiteral("www/zel.class")));
        // Yes sends the outside picture, whose folder beside the remote one is not made.
        QCOMPARE(boxes.size(), duringTheQuestion ? 3 : 2);
        QVERIFY2(boxes[0].endsWith(QStringLiteral("Send these files too?")), qPrintable(boxes[0]));
        if (!duringTheQuestion) {
            QVERIFY2(boxes[0].contains(picture + " -> /www/pics/a.gif (a link to " + key), qPrintable(boxes[0]));
            QVERIFY(!server->existsOnServer(QStringLiteral("art/o.gif")));
            QVERIFY2(boxes[1].contains(picture + " - not sent (a link to " + key), qPrintable(boxes[1]));
            return;
        }
        QVERIFY(swapped);
        QVERIFY2(!boxes[0].contains(picture), qPrintable(boxes[0]));
        QCOMPARE(server->fileOnServer(QStringLiteral("art/o.gif")), QByteArray("GIF89a o"));
        QCOMPARE(boxes[1], kSubfolders);
        QCOMPARE(boxes[2], kNotSent + picture
                               + " - The file was replaced after it was checked: it now leads to " + key);
        QVERIFY(server->commands(QStringLiteral("STOR")).filter(QStringLiteral("a.gif")).isEmpty());
    }

    // In the real question box Enter presses No: the files stay where they are.
    void filesOutsideTheRemoteFolderEnterMeansNo()
    {
        writeLocal(QStringLiteral("art/o.gif"), "GIF89a o");
        writeLocal(QStringLiteral("site/zel.class"), "zel");
        writeLocal(QStringLiteral("site/info.class"), "info");
        const QString project = at(QStringLiteral("site/proj.zel"));
        hooks().projectPath = [project] { return project; };
        const QString classes = at(QStringLiteral("site"));
        hooks().classFilesFolder = [classes] { return classes; };
        FrameInfo info;
        info.ImageFile = at(QStringLiteral("art/o.gif"));
        P().animation().Frames.append(info);
        ++P().gFrameCount;
        makeOnServer(QStringLiteral("a/www"));
        makeOnServer(QStringLiteral("a/art"));

        auto w = std::make_unique<frmUpload>();
        w->cmbHost->setEditText(hostAndPort());
        w->txtRemoteDirectory->setText(QStringLiteral("a/www"));
        w->txtLoginAs->setText(QStringLiteral("writer"));
        w->txtPassword->setText(QStringLiteral("wpass"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        std::unique_ptr<MessageService> scripted = std::exchange(services().messages, createRealMessageService());
        QStringList boxes;
        QTimer answering;
        connect(&answering, &QTimer::timeout, this, [&boxes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            boxes << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        answering.start(20);
        send(*w);
        answering.stop();
        services().messages = std::move(scripted);

        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].endsWith(QStringLiteral("Send these files too?")), qPrintable(boxes[0]));
        QCOMPARE(boxes[1],
                 kNotSent + at(QStringLiteral("art/o.gif")) + " - not sent (outside /a/www, outside the project's folder)");
        QVERIFY(!server->existsOnServer(QStringLiteral("a/art/o.gif")));
        QVERIFY(server->existsOnServer(QStringLiteral("a/www/zel.class")));
    }

    // A project folder received from someone else, read by the program started from another
    // folder: links to files and folders outside it, a file of /proc, a link that leads nowhere,
    // a text named as a picture, a FIFO that is never read, a relative frame, and many harmless pictures elsewhere ahead of
    // them. The question names every file, what the links really read first; Enter in the real
    // box sends only the project's own picture, Yes sends what was named.
    void projectFolderFromSomeoneElse_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("enter") << false;
        QTest::newRow("yes") << true;
    }
    void projectFolderFromSomeoneElse()
    {
        QFETCH(bool, yes);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString home = QFileInfo(tmp.path()).canonicalFilePath() + QStringLiteral("/home");
        const QString proj = home + QStringLiteral("/Downloads/proj");
        auto put = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        auto link = [](const QString& target, const QString& name) {
            QDir().mkpath(QFileInfo(name).path());
            return ::symlink(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()) == 0;
        };
        QVERIFY(put(home + "/.ssh/id_rsa", "KEY"));
        QVERIFY(put(home + "/Documents/secret.txt", "SECRET"));
        QVERIFY(put(home + "/Pictures/x.gif", "GIF89a x"));
        QVERIFY(put(home + "/pics/a.gif", "GIF89a not the project's"));
        QVERIFY(put(proj + "/pics/a.gif", "GIF89a own"));
        QVERIFY(put(proj + "/pics/fake.gif", "plain text"));
        QVERIFY(link(QStringLiteral("../../../.ssh/id_rsa"), proj + "/pics/s.gif"));
        QVERIFY(link(QStringLiteral("/proc/self/environ"), proj + "/pics/env.gif"));
        QVERIFY(link(home + "/Documents/secret.txt", proj + "/pics/bg.gif"));
        QVERIFY(link(home + "/Pictures", proj + "/album"));
        QVERIFY(link(home + "/.ssh/id_rsa", proj + "/zel.class"));
        QVERIFY(link(home + "/.bash_login", proj + "/info.class"));
        QCOMPARE(::mkfifo(QString(proj + "/pics/pipe.gif").toLocal8Bit().constData(), 0600), 0);

        ProjectDocument doc;
        QStringList outside;
        for (int i = 1; i <= 21; ++i) {
            outside << home + QStringLiteral("/Pictures/o%1.gif").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(put(outside.last(), "GIF89a o"));
            doc.Frames << FrameInfo();
            doc.Frames.last().ImageFile = outside.last();
        }
        for (const char* frame : {"pics/a.gif", "pics/s.gif", "pics/env.gif", "album/x.gif", "pics/fake.gif", "pics/pipe.gif"}) {
            doc.Frames << FrameInfo();
            doc.Frames.last().ImageFile = QString::fromLatin1(frame);
        }
        doc.BgImage = QStringLiteral("pics/bg.gif");
        QVERIFY(SaveProjectFile(proj + "/p.zel", doc));

        frmMain main;
        hooks().projectPath = [&main] { return main.projectPath(); };
        hooks().backImageText = [&main] { return main.txtBackImage->text(); };
        hooks().RebuildFrameStrip = [] { P().gFrameCount = int(P().animation().Frames.size()) - 1; };
        QVERIFY(QDir::setCurrent(home));
        LoadProject(&main, proj + "/p.zel");
        QCOMPARE(P().gFrameCount, 27);

        makeOnServer(QStringLiteral("a/b/www"));
        makeOnServer(QStringLiteral("a/Pictures"));
        auto w = std::make_unique<frmUpload>();
        QCOMPARE(w->rowCount(), 30);
        w->cmbHost->setEditText(hostAndPort());
        w->txtRemoteDirectory->setText(QStringLiteral("a/b/www"));
        w->txtLoginAs->setText(QStringLiteral("writer"));
        w->txtPassword->setText(QStringLiteral("wpass"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        QStringList lines{
            proj + "/pics/s.gif -> /a/b/www/pics/s.gif (a link to " + home
                + "/.ssh/id_rsa, not a GIF or JPEG picture, hidden)",
            proj + QStringLiteral("/pics/env.gif -> /a/b/www/pics/env.gif (a link to /proc/%1/environ, under /proc, "
                                  "not a GIF or JPEG picture)")
                       .arg(QCoreApplication::applicationPid()),
            proj + "/album/x.gif -> /a/b/www/album/x.gif (a link to " + home + "/Pictures/x.gif)",
            proj + "/pics/fake.gif -> /a/b/www/pics/fake.gif (not a GIF or JPEG picture)",
            proj + "/pics/bg.gif -> /a/b/www/pics/bg.gif (a link to " + home
                + "/Documents/secret.txt, not a GIF or JPEG picture)",
            proj + "/zel.class -> /a/b/www/zel.class (a link to " + home + "/.ssh/id_rsa, hidden)"};
        for (const QString& picture : std::as_const(outside))
            lines << picture + " -> /a/Pictures/" + QFileInfo(picture).fileName()
                         + " (outside /a/b/www, outside the project's folder)";
        const QString head = QStringLiteral("These files would go outside the remote folder /a/b/www, or lie outside the "
                                            "project's folder, or are not GIF or JPEG pictures, or are hidden:");
        const QString question = QStringLiteral("Send these files too?");

        QStringList boxes, details;
        if (yes) {
            messages()->answers.enqueue(Mb::Yes);
            send(*w);
            boxes = shownTexts();
        } else {
            // The real boxes, answered with Enter where the focus is.
            const RealBoxes seen = sendAnsweringRealBoxes(*w);
            boxes = seen.texts;
            details = seen.details;
        }
        QDir::setCurrent(m_startFolder);

        QStringList stored;
        for (QDirIterator it(server->root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            stored << it.next().mid(server->root().size() + 1);
        stored.sort();
        // The relative frame is the project's own picture, not the one beside the starting folder.
        QCOMPARE(server->fileOnServer(QStringLiteral("a/b/www/pics/a.gif")), QByteArray("GIF89a own"));
        if (!yes) {
            QCOMPARE(stored, QStringList{QStringLiteral("a/b/www/pics/a.gif")});
            QCOMPARE(boxes.size(), 2);
            // The whole list, in the box's details area.
            QCOMPARE(boxes[0], head + "\n\n" + question);
            QCOMPARE(details[0], lines.join(u'\n'));
            return;
        }
        QCOMPARE(boxes.value(0), head + "\r\n\r\n" + lines.join(QStringLiteral("\r\n")) + "\r\n\r\n" + question);
        QFile environ(QStringLiteral("/proc/self/environ"));
        QVERIFY(environ.open(QIODevice::ReadOnly));
        const qint64 environSize = environ.readAll().size();
        QCOMPARE(boxes.mid(1),
                 (QStringList{kSubfolders,
                              kNotPutInPlace + proj
                                  + QStringLiteral("/pics/env.gif was cut short: its copy on the server, "
                                                   "/a/b/www/pics/env.gif.kinetra-part, may be incomplete; "
                                                   "/a/b/www/pics/env.gif was left as it was. The file changed while "
                                                   "it was read: %1 bytes were sent, but it had 0 bytes when sending "
                                                   "began")
                                        .arg(environSize)
                                  + "\r\n" + proj + "/pics/pipe.gif - not a regular file, not a GIF or JPEG picture"
                                  + "\r\n" + proj + "/info.class - the file does not exist"}));
        QCOMPARE(server->fileOnServer(QStringLiteral("a/b/www/pics/s.gif")), QByteArray("KEY"));
        // What was read went up under the temporary name; the final name was never made.
        QCOMPARE(server->fileOnServer(QStringLiteral("a/b/www/pics/env.gif.kinetra-part")).size(), environSize);
        QStringList expected{"a/b/www/album/x.gif", "a/b/www/pics/a.gif", "a/b/www/pics/bg.gif",
                             "a/b/www/pics/env.gif.kinetra-part", "a/b/www/pics/fake.gif", "a/b/www/pics/s.gif",
                             "a/b/www/zel.class"};
        for (const QString& picture : std::as_const(outside))
            expected << "a/Pictures/" + QFileInfo(picture).fileName();
        expected.sort();
        QCOMPARE(stored, expected);
    }
};

KINETRA_TEST_MAIN(TestUploadSession)
#include "tst_uploadsession.moc"
