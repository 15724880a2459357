// The FTP client against a real server on the loopback interface.
#include "testmain.h"
#include "ftptestserver.h"

#include "upload/ftpclient.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

const QString kWriter = QStringLiteral("writer");
const QString kWriterPass = QStringLiteral("wpass");
const QString kReader = QStringLiteral("reader");
const QString kReaderPass = QStringLiteral("rpass");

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
        const bool ended = QTest::qWaitFor([&] { return ftp.IsConnected() || ftp.LastError() > 0; }, 20000);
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
        server = new FtpTestServer;
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qDebug().noquote() << server->logLines().join('\n');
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
        ftp.setTimeouts(2, 2, 2);
        QElapsedTimer t;
        t.start();
        QVERIFY(!logIn(ftp, kWriter, kWriterPass));
        QVERIFY(ftp.LastError() > 0);
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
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
        ftp.setTimeouts(2, 2, 2);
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
        QElapsedTimer t;
        t.start();
        QVERIFY(ftp.startOperation(FtpClient::OpPutFile));
        ftp.waitForIdle();
        QVERIFY(interrupted || how.startsWith("STOR"));
        if (error > 0)
            QCOMPARE(ftp.LastError(), error);
        else
            QVERIFY2(ftp.LastError() > 0, qPrintable(ftp.LastErrorText()));
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!ftp.IsConnected());
        QCOMPARE(disconnects.count(), 1);
        QVERIFY(server->fileOnServer(QStringLiteral("big.bin")) == old);
        QCOMPARE(ftp.TemporaryRemoteFile(), QStringLiteral("/big.bin.kinetra-part"));
        QVERIFY(server->existsOnServer(QStringLiteral("big.bin.kinetra-part")));
    }
};

KINETRA_TEST_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
