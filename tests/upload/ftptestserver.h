#pragma once
// A real FTP server for the upload tests: tests/upload/ftpserver.py (pyftpdlib under
// /usr/bin/python3) on 127.0.0.1 with a free port, a temporary root and a command log.
// Users: "writer" / "wpass" with full rights, "reader" / "rpass" who may only list and read.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/types.h>

class FtpTestServer {
public:
    FtpTestServer() = default;
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;
    ~FtpTestServer() { stop(); }

    // Gives a server with an empty root and an empty command log: the running one when it still
    // answers, else a new one, started and waited for until it has told its port. False (see
    // error()) when it failed. refused: commands the server answers with an error code only, as
    // "SIZE=500,MDTM=502"; 421 also closes the connection (see ftpserver.py); it applies to the
    // connections made from now on.
    bool start(const QString& refused = QString())
    {
        if (running() && !m_paused && m_dir) {
            if (!QDir(root()).removeRecursively() || !QDir(m_dir->path()).mkpath(QStringLiteral("root"))
                || !writeFile(logPath(), QByteArray()) || !writeFile(logPath() + QStringLiteral(".refused"), refused.toUtf8())) {
                m_error = QStringLiteral("cannot empty the server's folder");
                return false;
            }
            return true;
        }
        stop();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(QStringLiteral("root"))) {
            m_error = QStringLiteral("no temporary folder");
            return false;
        }
        const QString script = QString::fromLocal8Bit(qgetenv("KINETRA_TEST_SOURCE")) + QStringLiteral("/upload/ftpserver.py");
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        if (!writeFile(logPath() + QStringLiteral(".refused"), refused.toUtf8())) {
            m_error = QStringLiteral("cannot write the server's rules");
            return false;
        }
        m_process->start(QStringLiteral("/usr/bin/python3"), { script, root(), logPath(), refused });
        // Generous waits: on a busy machine Python and the server's module take a while to load.
        if (!m_process->waitForStarted(60000)) {
            m_error = QStringLiteral("cannot start ") + script;
            return false;
        }
        while (!m_process->canReadLine()) {
            if (!m_process->waitForReadyRead(60000)) {
                m_error = QStringLiteral("no port from the server: ") + QString::fromLocal8Bit(m_process->readAllStandardError());
                return false;
            }
        }
        bool ok = false;
        m_port = QString::fromLatin1(m_process->readLine()).trimmed().toInt(&ok);
        if (!ok || m_port <= 0) {
            m_error = QStringLiteral("bad port line");
            return false;
        }
        return true;
    }

    void stop()
    {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            resume();
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }

    // Stops the server process in its tracks (it holds its sockets and answers nothing) / lets it go on.
    void pause()
    {
        if (running()) {
            ::kill(pid_t(m_process->processId()), SIGSTOP);
            m_paused = true;
        }
    }
    void resume()
    {
        if (running() && m_paused)
            ::kill(pid_t(m_process->processId()), SIGCONT);
        m_paused = false;
    }
    // Ends the server at once, as a crash would.
    void kill()
    {
        if (running()) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_paused = false;
    }

    bool running() const { return m_process && m_process->state() == QProcess::Running; }
    int port() const { return m_port; }
    QString error() const { return m_error; }
    QString root() const { return m_dir->path() + QStringLiteral("/root"); }
    QString logPath() const { return m_dir->path() + QStringLiteral("/commands.log"); }

    // The logged lines: "<connection number> <command line>".
    QStringList logLines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The command lines alone, in order.
    QStringList commands() const
    {
        QStringList out;
        for (const QString& line : logLines())
            out << line.section(QLatin1Char(' '), 1);
        return out;
    }
    // The command lines that start with `verb` (e.g. "TYPE", "STOR").
    QStringList commands(const QString& verb) const
    {
        QStringList out;
        for (const QString& c : commands())
            if (c.section(QLatin1Char(' '), 0, 0).compare(verb, Qt::CaseInsensitive) == 0)
                out << c;
        return out;
    }
    // How many control connections the server has seen.
    int connections() const
    {
        QStringList numbers;
        for (const QString& line : logLines())
            if (!numbers.contains(line.section(QLatin1Char(' '), 0, 0)))
                numbers << line.section(QLatin1Char(' '), 0, 0);
        return numbers.size();
    }

    QByteArray fileOnServer(const QString& relPath) const
    {
        QFile f(root() + QLatin1Char('/') + relPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool existsOnServer(const QString& relPath) const { return QFile::exists(root() + QLatin1Char('/') + relPath); }

private:
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    bool m_paused = false;
    QString m_error;
};
