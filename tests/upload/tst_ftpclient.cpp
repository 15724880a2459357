// The FTP client against a real server on the loopback interface.
#include "testmain.h"
#include "ftptestserver.h"

#include "upload/ftpclient.h"

#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kWriter = QStringLiteral("writer");
const QString kWriterPass = QStringLiteral("wpass");
const QString kReader = QStringLiteral("reader");
const QString kReaderPass = QStringLiteral("rpass");
// The time-outs the tests give the client, and how long a test waits at most for a stall to end:
// the time-out with a wide margin for a slow machine.
constexpr int kTimeoutSeconds = 2;
constexpr int kStallEndsWithinMs = kTimeoutSeconds * 1000 * 15;

} // namespace

class TestFtpClient : public QObject {
    Q_OBJECT

    FtpTestServer* server = nullptr;
    QTemporaryDir local;

    // Logs in the way the upload window does: start, then let events run until the client is
    // connected or reports an error.
    bool logIn(FtpClient& ftp, const QString& user, const QString& password)
    {
        ftp.setHostName(QStringLiteral("127.0.0.1"));
        ftp.setPort(server->port());
        ftp.setLoginName(user);
        ftp.setLoginPassword(password);
        ftp.setLastError(0);
        ftp.setOperation(FtpClient::OpConnect);
        const bool ended = QTest::qWaitFor([&] { return ftp.IsConnected() || ftp.LastError() > 0; }, kStallEndsWithinMs);
        return ended && ftp.IsConnected() && ftp.LastError() <= 0;
    }

    QString writeLocal(const QString& name, const QByteArray& bytes)
    {
        const QString path = local.path() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    int put(FtpClient& ftp, const QString& localPath, const QString& remoteName, bool binary)
    {
        ftp.setLocalFile(localPath);
        ftp.setRemoteFile(remoteName);
        ftp.setBinary(binary);
        ftp.setOperation(FtpClient::OpPutFile);
        return ftp.LastError();
    }

private slots:
    void init()
    {
        // One server serves every test: emptied for each, started again only when a test stopped it.
        if (!server)
            server = new FtpTestServer;
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qDebug().noquote() << server->logLines().join('\n');
    }
    void cleanupTestCase()
    {
        delete server;
        server = nullptr;
    }

    void logInRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << kWriter << QStringLiteral("nope");
        QTest::newRow("unknown user") << QStringLiteral("nobody") << kWriterPass;
    }
    void logInRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        FtpClient ftp;
        QSignalSpy connects(&ftp, &FtpClient::Connect);
        QVERIFY(!logIn(ftp, user, password));
        QCOMPARE(ftp.LastError(), 67); // CURLE_LOGIN_DENIED
        QVERIFY(!ftp.IsConnected());
        QCOMPARE(connects.count(), 0);
        QVERIFY(!ftp.LastErrorText().contains(password));
        // Nothing but a log-in reached the server, and a later put is refused without a connection.
        ftp.setLocalFile(writeLocal(QStringLiteral("a.gif"), "GIF"));
        ftp.setRemoteFile(QStringLiteral("a.gif"));
        ftp.setOperation(FtpClient::OpPutFile);
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrNotConnected));
        QVERIFY(server->commands(QStringLiteral("STOR")).isEmpty());
    }

    void logInWaitEndsWhenServerHangs()
    {
        server->pause();
        FtpClient ftp;
        ftp.setTimeouts(kTimeoutSeconds, kTimeoutSeconds, kTimeoutSeconds);
        // The wait ended with an error, not with the test's own limit.
        QVERIFY(!logIn(ftp, kWriter, kWriterPass));
        QVERIFY(ftp.LastError() > 0);
    }

    void foldersChangeAndMake()
    {
        FtpClient ftp;
        QSignalSpy connects(&ftp, &FtpClient::Connect);
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        QCOMPARE(connects.count(), 1);
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/"));

        // A missing folder: refused, the current folder stays.
        QVERIFY(!ftp.ChangeDirectory(QStringLiteral("missing")));
        QVERIFY(ftp.LastError() > 0);
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/"));
        QVERIFY(ftp.IsConnected());

        // Made once; a second time the server refuses it.
        ftp.setRemoteDirectory(QStringLiteral("images"));
        ftp.setOperation(FtpClient::OpMakeDirectory);
        QCOMPARE(ftp.LastError(), 0);
        QVERIFY(QFileInfo(server->root() + "/images").isDir());
        ftp.setOperation(FtpClient::OpMakeDirectory);
        QVERIFY(ftp.LastError() > 0);
        QCOMPARE(server->commands(QStringLiteral("MKD")), QStringList({ "MKD /images", "MKD /images" }));

        // Relative, absolute, up, and an empty name (no change).
        QVERIFY2(ftp.ChangeDirectory(QStringLiteral("images")), qPrintable(ftp.LastErrorText()));
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/images"));
        ftp.setRemoteDirectory(QStringLiteral("small"));
        ftp.setOperation(FtpClient::OpMakeDirectory);
        QCOMPARE(ftp.LastError(), 0);
        QVERIFY(QFileInfo(server->root() + "/images/small").isDir());
        QVERIFY(ftp.ChangeDirectory(QStringLiteral("..")));
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/"));
        QVERIFY(ftp.ChangeDirectory(QStringLiteral("/images/small")));
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/images/small"));
        QVERIFY(ftp.ChangeDirectory(QString()));
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/images/small"));
        QCOMPARE(server->connections(), 1);
    }

    // Text mode for pages, binary for pictures: the TYPE command goes out only when the mode
    // changes, line ends of pages arrive as the server's own (LF), pictures arrive unchanged.
    void transferModesAndBytes()
    {
        const QByteArray page = "<html>\nlf line\r\ncrlf line\r\n\r\nlone\rcr\r\n</html>\n";
        QByteArray picture;
        for (int i = 0; i < 70000; ++i)
            picture.append(char(i * 7 + (i >> 8)));
        picture.append("\r\n\n\r");
        const QString htm = writeLocal(QStringLiteral("index.htm"), page);
        const QString gif = writeLocal(QStringLiteral("pic.gif"), picture);

        FtpClient ftp;
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        ftp.setRemoteDirectory(QStringLiteral("images"));
        ftp.setOperation(FtpClient::OpMakeDirectory);
        QSignalSpy progress(&ftp, &FtpClient::Progress);

        QCOMPARE(put(ftp, htm, QStringLiteral("index.htm"), false), 0);
        QCOMPARE(put(ftp, htm, QStringLiteral("about.htm"), false), 0);
        QCOMPARE(put(ftp, gif, QStringLiteral("images/pic.gif"), true), 0);
        QCOMPARE(put(ftp, gif, QStringLiteral("pic2.gif"), true), 0);
        QCOMPARE(put(ftp, htm, QStringLiteral("page.htm"), false), 0);

        QCOMPARE(server->commands(QStringLiteral("TYPE")), QStringList({ "TYPE A", "TYPE I", "TYPE A" }));
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 5);
        QCOMPARE(server->connections(), 1);
        QCOMPARE(server->commands(QStringLiteral("USER")).size(), 1);

        const QByteArray stored = "<html>\nlf line\ncrlf line\n\nlone\rcr\n</html>\n";
        QCOMPARE(server->fileOnServer(QStringLiteral("index.htm")), stored);
        QCOMPARE(server->fileOnServer(QStringLiteral("page.htm")), stored);
        QCOMPARE(server->fileOnServer(QStringLiteral("images/pic.gif")), picture);
        QCOMPARE(server->fileOnServer(QStringLiteral("pic2.gif")), picture);

        // Progress of every put starts at 0 and ends at 100, never going back.
        QVERIFY(progress.count() >= 10);
        int last = -1, starts = 0, ends = 0;
        for (const auto& args : progress) {
            const int percent = args.at(2).toInt();
            if (percent == 0)
                ++starts;
            else
                QVERIFY(percent > last);
            if (percent == 100)
                ++ends;
            last = percent;
        }
        QCOMPARE(starts, 5);
        QCOMPARE(ends, 5);
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(page.size()));
    }

    void putRefusedForReadOnlyUser()
    {
        FtpClient ftp;
        QVERIFY(logIn(ftp, kReader, kReaderPass));
        QVERIFY(put(ftp, writeLocal(QStringLiteral("a.gif"), "GIF89a"), QStringLiteral("a.gif"), true) > 0);
        QVERIFY(!server->existsOnServer(QStringLiteral("a.gif")));
        QVERIFY(ftp.IsConnected());
        // A local file that cannot be read is not sent either.
        QCOMPARE(put(ftp, local.path() + "/missing.gif", QStringLiteral("b.gif"), true), int(FtpClient::ErrLocalFile));
        QCOMPARE(put(ftp, QString(), QStringLiteral("c.gif"), true), int(FtpClient::ErrLocalFile));
        QCOMPARE(server->commands(QStringLiteral("STOR")).size(), 1);
    }

    void queryFindsPresentAndMissing()
    {
        QVERIFY(QDir(server->root()).mkpath(QStringLiteral("images")));
        QFile(server->root() + "/images/pic.gif").open(QIODevice::WriteOnly);
        QFile(server->root() + "/top.gif").open(QIODevice::WriteOnly);
        FtpClient ftp;
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        struct Case { QString folder, name; bool found; } cases[] = {
            { "/", "images/pic.gif", true }, { "/", "top.gif", true },    { "/", "images/gone.gif", false },
            { "/", "images", false },        { "/images", "pic.gif", true }, { "/images", "../top.gif", true },
            { "/images", "top.gif", false },
        };
        for (const Case& c : cases) {
            QVERIFY(ftp.ChangeDirectory(c.folder));
            ftp.setLastError(0);
            ftp.setBinary(false);   // a query works whatever the transfer mode
            ftp.setRemoteFile(c.name);
            ftp.setOperation(FtpClient::OpQueryFile);
            QVERIFY2((ftp.LastError() == 0) == c.found, qPrintable(c.folder + " " + c.name));
            if (c.found) {
                ftp.setOperation(FtpClient::OpAfterQuery);
                QCOMPARE(ftp.LastError(), 0);
            }
        }
        QVERIFY(ftp.IsConnected());
        QCOMPARE(server->connections(), 1);
    }

    void disconnectSendsQuit()
    {
        FtpClient ftp;
        QSignalSpy disconnects(&ftp, &FtpClient::Disconnect);
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        QVERIFY(ftp.ChangeDirectory(QStringLiteral("/")));
        ftp.setOperation(FtpClient::OpDisconnect);
        QCOMPARE(ftp.LastError(), 0);
        QVERIFY(!ftp.IsConnected());
        QCOMPARE(disconnects.count(), 1);
        QCOMPARE(server->commands().last(), QStringLiteral("QUIT"));
        QCOMPARE(server->commands(QStringLiteral("QUIT")).size(), 1);
        QVERIFY(!ftp.ChangeDirectory(QStringLiteral("/")));
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrNotConnected));

        // Logs in again on a fresh connection.
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        QCOMPARE(server->connections(), 2);
    }

    void serverClosingIsNoticed()
    {
        FtpClient ftp;
        QSignalSpy disconnects(&ftp, &FtpClient::Disconnect);
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        server->kill();
        QTRY_COMPARE_WITH_TIMEOUT(disconnects.count(), 1, 10000);
        QVERIFY(!ftp.IsConnected());
        ftp.setRemoteFile(QStringLiteral("x.gif"));
        ftp.setOperation(FtpClient::OpQueryFile);
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrNotConnected));
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        const int name = FtpClient::ErrRefusedName, text = FtpClient::ErrRefusedText;
        QTest::newRow("absolute") << "/etc/pic.gif" << name;
        QTest::newRow("backslash root") << "\\pic.gif" << name;
        QTest::newRow("drive") << "c:/pics/pic.gif" << name;
        QTest::newRow("drive no slash") << "D:pic.gif" << name;
        QTest::newRow("file url") << "file:///d:/pics/pic.gif" << name;
        QTest::newRow("file url upper") << "FILE:\\\\\\D:\\PICS\\PIC.GIF" << name;
        QTest::newRow("no file name") << "images/" << name;
        QTest::newRow("dot dot last") << "images/.." << name;
        QTest::newRow("empty") << "" << name;
        QTest::newRow("crlf command") << "a.gif\r\nDELE b.gif" << text;
        QTest::newRow("lf") << "a\nb.gif" << text;
        QTest::newRow("nul") << QString::fromLatin1("a\0b.gif", 7) << text;
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        FtpClient ftp;
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        const QString gif = writeLocal(QStringLiteral("pic.gif"), "GIF89a");
        QCOMPARE(put(ftp, gif, name, true), error);
        ftp.setRemoteFile(name);
        ftp.setOperation(FtpClient::OpQueryFile);
        QCOMPARE(ftp.LastError(), error);
        QVERIFY(server->commands(QStringLiteral("STOR")).isEmpty());
        QVERIFY(server->commands(QStringLiteral("SIZE")).isEmpty());
        QVERIFY(ftp.IsConnected());
    }

    void commandBreaksRefused()
    {
        FtpClient ftp;
        ftp.setHostName(QStringLiteral("127.0.0.1"));
        ftp.setPort(server->port());
        ftp.setLoginName(QStringLiteral("writer\r\nDELE x"));
        ftp.setLoginPassword(kWriterPass);
        ftp.setOperation(FtpClient::OpConnect);
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrRefusedText));
        QVERIFY(!logIn(ftp, kWriter, QStringLiteral("wpass\r\nDELE x")));
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrRefusedText));
        QVERIFY(server->commands().isEmpty());

        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        QVERIFY(!ftp.ChangeDirectory(QStringLiteral("images\r\nMKD evil")));
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrRefusedText));
        ftp.setRemoteDirectory(QStringLiteral("new\nDELE x"));
        ftp.setOperation(FtpClient::OpMakeDirectory);
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrRefusedText));
        QVERIFY(server->commands(QStringLiteral("MKD")).isEmpty());
        QVERIFY(server->commands(QStringLiteral("CWD")).isEmpty());
    }

    // Names that go up from the current folder are sent: the class files of a sibling folder.
    void upwardNamesAllowed()
    {
        QVERIFY(QDir(server->root()).mkpath(QStringLiteral("site/pages")));
        QVERIFY(QDir(server->root()).mkpath(QStringLiteral("site/classes")));
        FtpClient ftp;
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        QVERIFY(ftp.ChangeDirectory(QStringLiteral("site/pages")));
        QCOMPARE(put(ftp, writeLocal(QStringLiteral("zel.class"), "\xca\xfe\xba\xbe"), QStringLiteral("../classes/zel.class"), true), 0);
        QCOMPARE(server->fileOnServer(QStringLiteral("site/classes/zel.class")), QByteArray("\xca\xfe\xba\xbe"));
        QCOMPARE(ftp.RemoteDirectory(), QStringLiteral("/site/pages"));
    }

    // The server stops answering, dies or cuts the data connection in the middle of a put, or the
    // put is cancelled: the put ends with an error within the time-outs and the connection counts
    // as closed. The server's older copy is left as it was, the cut copy lies beside it.
    void interruptedTransfer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("error");
        QTest::newRow("server hangs") << "pause" << 28; // CURLE_OPERATION_TIMEDOUT
        QTest::newRow("server dies") << "kill" << -1;
        QTest::newRow("cancelled") << "cancel" << int(FtpClient::ErrCancelled);
        QTest::newRow("data connection cut, 421") << "STOR@1048576=421" << int(FtpClient::ErrServerClosed);
    }
    void interruptedTransfer()
    {
        QFETCH(QString, how);
        QFETCH(int, error);
        if (how.startsWith("STOR"))
            QVERIFY2(server->start(how), qPrintable(server->error()));
        const QByteArray old(100000, 'o');
        {
            QFile f(server->root() + "/big.bin");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        const QString big = local.path() + "/big.bin";
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(512) << 20));
        }
        FtpClient ftp;
        ftp.setTimeouts(kTimeoutSeconds, kTimeoutSeconds, kTimeoutSeconds);
        QSignalSpy disconnects(&ftp, &FtpClient::Disconnect);
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        bool interrupted = false;
        connect(&ftp, &FtpClient::Progress, this, [&](qint64, qint64, int percent) {
            if (interrupted || percent < 1)
                return;
            interrupted = true;
            if (how == "pause")
                server->pause();
            else if (how == "kill")
                server->kill();
            else if (how == "cancel")
                ftp.cancel();
        });
        ftp.setLocalFile(big);
        ftp.setRemoteFile(QStringLiteral("big.bin"));
        ftp.setBinary(true);
        QVERIFY(ftp.startOperation(FtpClient::OpPutFile));
        // The put ends within its stall time-out, with a wide margin.
        QVERIFY(QTest::qWaitFor([&] { return !ftp.isBusy(); }, kStallEndsWithinMs));
        QVERIFY(interrupted || how.startsWith("STOR"));
        if (error > 0)
            QCOMPARE(ftp.LastError(), error);
        else
            QVERIFY2(ftp.LastError() > 0, qPrintable(ftp.LastErrorText()));
        QVERIFY(!ftp.IsConnected());
        QCOMPARE(disconnects.count(), 1);
        QVERIFY(server->fileOnServer(QStringLiteral("big.bin")) == old);
        QCOMPARE(ftp.TemporaryRemoteFile(), QStringLiteral("/big.bin.kinetra-part"));
        QVERIFY(server->existsOnServer(QStringLiteral("big.bin.kinetra-part")));
    }

    // A local file that grows or shrinks while it is sent, in either transfer mode: what was read
    // stays under the temporary name, the server's own copy is left as it was, and the
    // connection serves on.
    void fileChangesWhileItIsRead_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<qint64>("change");   // bytes added (> 0) or the size cut to (<= 0: half)
        QTest::newRow("binary, grows") << true << qint64(1000);
        QTest::newRow("binary, shrinks") << true << qint64(0);
        QTest::newRow("text, grows") << false << qint64(1000);
        QTest::newRow("text, shrinks") << false << qint64(0);
    }
    void fileChangesWhileItIsRead()
    {
        QFETCH(bool, binary);
        QFETCH(qint64, change);
        const QByteArray old = "<html>old</html>\n";
        {
            QFile f(server->root() + "/page.htm");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        // Far larger than what the sockets hold: the file is still being read when it changes.
        const qint64 size = qint64(64) << 20;
        const QString path = local.path() + "/page.htm";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.resize(size));
        }
        FtpClient ftp;
        ftp.setTimeouts(kTimeoutSeconds, kTimeoutSeconds, kTimeoutSeconds);
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        bool changed = false;
        connect(&ftp, &FtpClient::Progress, this, [&](qint64, qint64, int percent) {
            if (changed || percent < 1)
                return;
            changed = true;
            // The server takes nothing meanwhile, so the reading cannot run ahead to the end.
            server->pause();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(change > 0 ? size + change : size / 2));
            f.close();
            server->resume();
        });
        QCOMPARE(put(ftp, path, QStringLiteral("page.htm"), binary), 18); // CURLE_PARTIAL_FILE
        QVERIFY(changed);
        QVERIFY2(ftp.LastErrorText().startsWith(QStringLiteral("The file changed while it was read")),
                 qPrintable(ftp.LastErrorText()));
        QCOMPARE(server->fileOnServer(QStringLiteral("page.htm")), old);
        QCOMPARE(ftp.TemporaryRemoteFile(), QStringLiteral("/page.htm.kinetra-part"));
        QVERIFY(server->existsOnServer(QStringLiteral("page.htm.kinetra-part")));
        QVERIFY(server->commands(QStringLiteral("RNTO")).isEmpty());
        // The next file goes as usual, on the same connection.
        QCOMPARE(put(ftp, writeLocal(QStringLiteral("next.htm"), "next\n"), QStringLiteral("next.htm"), binary), 0);
        QCOMPARE(server->fileOnServer(QStringLiteral("next.htm")), QByteArray("next\n"));
        QCOMPARE(server->connections(), 1);
    }

    // A put reads only the file that was judged: one put in its place since, by a link or
    // otherwise, or reached through a folder that became a link, is not read and nothing goes to
    // the server.
    void judgedFileReplaced_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sent");
        QTest::newRow("unchanged") << "" << true;
        QTest::newRow("became a link") << "link" << false;
        QTest::newRow("another file") << "file" << false;
        QTest::newRow("a folder on the way became a link") << "folder" << false;
        QTest::newRow("became a FIFO") << "fifo" << false;
        // The same file, reached another way: its kind or its place changed all the same.
        QTest::newRow("became a link to the same file") << "link to same" << false;
        QTest::newRow("a folder on the way became a link to the same file") << "folder to same" << false;
    }
    void judgedFileReplaced()
    {
        QFETCH(QString, how);
        QFETCH(bool, sent);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString base = QFileInfo(tmp.path()).canonicalFilePath();
        QVERIFY(QDir(base).mkpath("pics") && QDir(base).mkpath("elsewhere"));
        auto put = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        const QString picture = base + "/pics/a.gif";
        QVERIFY(put(picture, "GIF89a own"));
        QVERIFY(put(base + "/elsewhere/a.gif", "KEY"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(picture).constData(), &st), 0);

        if (how == "link") {
            QVERIFY(QFile::remove(picture));
            QVERIFY(QFile::link(base + "/elsewhere/a.gif", picture));
        } else if (how == "file") {
            // Made beside it first, so that it cannot get the old file's inode number.
            QVERIFY(put(picture + ".new", "GIF89a new"));
            QCOMPARE(::rename(QFile::encodeName(picture + ".new").constData(), QFile::encodeName(picture).constData()), 0);
        } else if (how == "folder") {
            QVERIFY(QDir(base).rename("pics", "old"));
            QVERIFY(QFile::link(base + "/elsewhere", base + "/pics"));
        } else if (how == "link to same") {
            QVERIFY(QFile::remove(base + "/elsewhere/a.gif"));
            QCOMPARE(::link(QFile::encodeName(picture).constData(), QFile::encodeName(base + "/elsewhere/a.gif").constData()), 0);
            QVERIFY(QFile::remove(picture));
            QVERIFY(QFile::link(base + "/elsewhere/a.gif", picture));
        } else if (how == "folder to same") {
            QVERIFY(QFile::remove(base + "/elsewhere/a.gif"));
            QCOMPARE(::link(QFile::encodeName(picture).constData(), QFile::encodeName(base + "/elsewhere/a.gif").constData()), 0);
            QVERIFY(QDir(base).rename("pics", "old"));
            QVERIFY(QFile::link(base + "/elsewhere", base + "/pics"));
        } else if (how == "fifo") {
            QVERIFY(QFile::remove(picture));
            QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
        }

        FtpClient ftp;
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        ftp.setLocalFile(picture);
        ftp.setLocalFileIdentity(picture, quint64(st.st_dev), quint64(st.st_ino));
        ftp.setRemoteFile(QStringLiteral("a.gif"));
        ftp.setOperation(FtpClient::OpPutFile);
        if (sent) {
            QCOMPARE(ftp.LastError(), 0);
            QCOMPARE(server->fileOnServer(QStringLiteral("a.gif")), QByteArray("GIF89a own"));
            return;
        }
        QCOMPARE(ftp.LastError(), int(FtpClient::ErrLocalFileChanged));
        QVERIFY2(ftp.LastErrorText().startsWith(QStringLiteral("The file was replaced after it was checked")),
                 qPrintable(ftp.LastErrorText()));
        if (how != "file" && how != "fifo")
            QCOMPARE(ftp.LastErrorText(), "The file was replaced after it was checked: it now leads to " + base
                                              + "/elsewhere/a.gif");
        QVERIFY(server->commands(QStringLiteral("STOR")).isEmpty());
        QVERIFY(!server->existsOnServer(QStringLiteral("a.gif")));
        QVERIFY(ftp.IsConnected());
    }

    // The server refuses the temporary name (a folder of that name is in the way): the reason
    // is the server's whole reply, not a bare number.
    void temporaryNameRefused()
    {
        QVERIFY(QDir(server->root()).mkpath(QStringLiteral("f1.gif.kinetra-part")));
        FtpClient ftp;
        QVERIFY(logIn(ftp, kWriter, kWriterPass));
        QCOMPARE(put(ftp, writeLocal(QStringLiteral("f1.gif"), "GIF89a"), QStringLiteral("f1.gif"), true), 25);
        QCOMPARE(ftp.LastErrorText(), QStringLiteral("550 Is a directory."));
        QVERIFY(ftp.TemporaryRemoteFile().isEmpty());
        QVERIFY(!server->existsOnServer(QStringLiteral("f1.gif")));
        QVERIFY(ftp.IsConnected());
    }
};

KINETRA_TEST_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
