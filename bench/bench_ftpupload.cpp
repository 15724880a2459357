// Upload speed of the FTP client against curl -T, both sending the same files over one connection
// to the loopback test server (tests/upload/ftpserver.py).
//
//   bench_ftpupload [files] [megabytes per file] [rounds]      (default 100 files of 2 MB, 3 rounds)
//
// Run it with TMPDIR=/dev/shm so that the disk does not set the pace.
//
// Prints the time of each round and the ratio of the medians (client / curl).
#include "upload/ftpclient.h"
#include "upload/ftptestserver.h"   // tests/upload

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

bool freshFolder(const FtpTestServer& server, const QString& name)
{
    QDir d(server.root() + QLatin1Char('/') + name);
    d.removeRecursively();
    return QDir(server.root()).mkpath(name);
}

double runClient(const FtpTestServer& server, const QStringList& files)
{
    if (!freshFolder(server, QStringLiteral("client")))
        return -1;
    QElapsedTimer t;
    t.start();
    FtpClient ftp;
    ftp.setHostName(QStringLiteral("127.0.0.1"));
    ftp.setPort(server.port());
    ftp.setLoginName(QStringLiteral("writer"));
    ftp.setLoginPassword(QStringLiteral("wpass"));
    ftp.setOperation(FtpClient::OpConnect);
    ftp.waitForIdle();
    if (!ftp.IsConnected() || !ftp.ChangeDirectory(QStringLiteral("client")))
        return -1;
    ftp.setBinary(true);
    for (const QString& f : files) {
        ftp.setLocalFile(f);
        ftp.setRemoteFile(QFileInfo(f).fileName());
        QElapsedTimer one;
        one.start();
        ftp.setOperation(FtpClient::OpPutFile);
        if (one.elapsed() > 500)
            std::printf("  slow put: %s %.3f s\n", qPrintable(QFileInfo(f).fileName()), one.elapsed() / 1000.0);
        if (ftp.LastError() > 0) {
            std::fprintf(stderr, "put failed: %s\n", qPrintable(ftp.LastErrorText()));
            return -1;
        }
    }
    ftp.setOperation(FtpClient::OpDisconnect);
    return t.elapsed() / 1000.0;
}

// curl -T with every file over one connection; `extra` adds options (active mode: "--ftp-port", "-").
double runCurl(const FtpTestServer& server, const QStringList& files, const QStringList& extra = {})
{
    if (!freshFolder(server, QStringLiteral("curl")))
        return -1;
    QStringList names;
    for (const QString& f : files)
        names << f;
    QElapsedTimer t;
    t.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               QStringList { QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-u"), QStringLiteral("writer:wpass") }
                   + extra
                   + QStringList { QStringLiteral("-T"), QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}'),
                                   QStringLiteral("ftp://127.0.0.1:%1/curl/").arg(server.port()) });
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args[1].toInt() : 100;
    const int megabytes = args.size() > 2 ? args[2].toInt() : 2;
    const int rounds = args.size() > 3 ? args[3].toInt() : 3;

    qputenv("KINETRA_TEST_SOURCE", QByteArray(KINETRA_SOURCE_DIR "/tests"));
    FtpTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }

    QTemporaryDir local;
    QStringList files;
    QByteArray block(megabytes << 20, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        auto* words = reinterpret_cast<quint32*>(block.data());
        QRandomGenerator::global()->fillRange(words, block.size() / 4);
        const QString path = local.path() + QStringLiteral("/file%1.bin").arg(i, 3, 10, QLatin1Char('0'));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(block) != block.size())
            return 1;
        files << path;
    }
    std::printf("%d files of %d MB, %d rounds\n", count, megabytes, rounds);

    // curl in its default passive mode can idle a second before some data connections (a wait in
    // libcurl 7.88 that the client avoids); curl in active mode does not, and is the fair yardstick.
    QList<double> client, curlPassive, curlActive;
    for (int r = 0; r < rounds; ++r) {
        const double a = runClient(server, files);
        const double b = runCurl(server, files);
        const double c = runCurl(server, files, { QStringLiteral("--ftp-port"), QStringLiteral("-") });
        if (a < 0 || b < 0 || c < 0)
            return 1;
        client << a;
        curlPassive << b;
        curlActive << c;
        std::printf("round %d: client %.3f s, curl -T (passive) %.3f s, curl -T (active) %.3f s\n", r + 1, a, b, c);
        std::fflush(stdout);
    }
    const double a = median(client), b = median(curlPassive), c = median(curlActive);
    std::printf("median: client %.3f s, curl passive %.3f s, curl active %.3f s\n", a, b, c);
    std::printf("ratio client / curl passive %.2f, client / curl active %.2f\n", a / b, a / c);
    return 0;
}
