#include "workingfiles.h"

#include "foundation/paths.h"
#include "foundation/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("kxtmppic");
const QString kLockEnding = QStringLiteral(".lock");
constexpr int kUniqueLength = 6;

struct Reservation {
    QString folder;
    QString stem;       // "kxtmppic" and the six characters
    int lockFd = -1;
};

QMutex g_mutex;
QHash<QString, Reservation> g_reservations;   // by program folder
QString g_error;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The files of one set but its lock file: the working files and any temporary file of theirs.
void removeSetFiles(const QString& folder, const QString& stem)
{
    const QStringList names = QDir(folder).entryList({stem + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (!name.endsWith(kLockEnding))
            DeleteRegularFile(JoinPath(folder, name));
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

// Creates and locks a lock file of a new name in folder.
bool reserve(const QString& folder, Reservation* out, QString* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(JoinPath(folder, kPrefix + QString(kUniqueLength, QLatin1Char('X')) + kLockEnding));
        const int fd = ::mkostemps(name.data(), int(kLockEnding.size()), O_CLOEXEC);
        if (fd < 0) {
            *error = systemReason(errno);
            return false;
        }
        // Another process clearing leftovers may have taken the file before it was locked; then it
        // is no longer the file of that name, and another name is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, name)) {
            ::close(fd);
            continue;
        }
        const QString path = QFile::decodeName(name);
        out->folder = folder;
        out->stem = QFileInfo(path).fileName().chopped(kLockEnding.size());
        out->lockFd = fd;
        // Files of this name without a lock file belong to nobody.
        removeSetFiles(folder, out->stem);
        return true;
    }
    *error = QStringLiteral("no free name for the working files");
    return false;
}

void releaseAll()
{
    QMutexLocker lock(&g_mutex);
    for (const Reservation& r : std::as_const(g_reservations)) {
        removeSetFiles(r.folder, r.stem);
        DeleteRegularFile(JoinPath(r.folder, r.stem + kLockEnding));
        ::close(r.lockFd);
    }
    g_reservations.clear();
}

// ---- Signals ------------------------------------------------------------------------------------

int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

QString WorkingFile(const QString& ending)
{
    const QString folder = ProgramFolder();
    QMutexLocker lock(&g_mutex);
    auto it = g_reservations.find(folder);
    if (it == g_reservations.end()) {
        Reservation r;
        if (!reserve(folder, &r, &g_error))
            return QString();
        if (g_reservations.isEmpty())
            qAddPostRoutine(releaseAll);
        it = g_reservations.insert(folder, r);
    }
    return JoinPath(folder, it->stem + ending);
}

QString WorkingFilesError()
{
    QMutexLocker lock(&g_mutex);
    return g_error;
}

void RemoveOwnWorkingFiles()
{
    QMutexLocker lock(&g_mutex);
    for (const Reservation& r : std::as_const(g_reservations))
        removeSetFiles(r.folder, r.stem);
}

int RemoveLeftoverWorkingFiles()
{
    const QString folder = ProgramFolder();
    int removed = 0;
    const QStringList locks =
        QDir(folder).entryList({kPrefix + QStringLiteral("*") + kLockEnding}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : locks) {
        const QString stem = name.chopped(kLockEnding.size());
        if (stem.size() != kPrefix.size() + kUniqueLength)
            continue;
        const QByteArray path = QFile::encodeName(JoinPath(folder, name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A lock that can be taken has no living holder. The lock file goes last, still locked, so
        // that nobody takes its name while the set is removed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path)) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                removeSetFiles(folder, stem);
                ::unlink(path.constData());
                ++removed;
            }
        }
        ::close(fd);
    }
    return removed;
}

void EndOnTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        if (::read(g_signalPipe[1], &byte, 1) != 1)
            return;
        RemoveOwnWorkingFiles();
        QCoreApplication::exit(128 + int(byte));
    });
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;       // nohup and the like: the signal stays ignored
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}
