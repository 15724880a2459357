#include "ftpclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <mutex>

namespace {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The URL of an absolute remote path. "%2F" makes libcurl take the path from the root rather than
// from the log-in folder; a folder's URL ends with "/". No credentials ever go into a URL.
QByteArray makeUrl(const QString& host, int port, const QString& absolutePath, bool folder, QString* error)
{
    // An empty path (the log-in) asks for no folder at all.
    QByteArray path = absolutePath.isEmpty() ? QByteArray("/") : QByteArray("/%2F");
    const QStringList steps = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < steps.size(); ++i) {
        if (i > 0)
            path += '/';
        path += QUrl::toPercentEncoding(steps[i]);
    }
    if (folder && !steps.isEmpty())
        path += '/';

    QByteArray url;
    CURLU* u = curl_url();
    if (!u) {
        *error = QStringLiteral("Out of memory");
        return url;
    }
    char* text = nullptr;
    if (curl_url_set(u, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK
        || curl_url_set(u, CURLUPART_HOST, host.toUtf8().constData(), 0) != CURLUE_OK) {
        *error = QStringLiteral("Bad host name");
    } else if (curl_url_set(u, CURLUPART_PORT, QByteArray::number(port).constData(), 0) != CURLUE_OK) {
        *error = QStringLiteral("Bad port number");
    } else if (curl_url_set(u, CURLUPART_PATH, path.constData(), 0) != CURLUE_OK
               || curl_url_get(u, CURLUPART_URL, &text, 0) != CURLUE_OK) {
        *error = QStringLiteral("Bad remote path");
    } else {
        url = text;
    }
    curl_free(text);
    curl_url_cleanup(u);
    return url;
}

// Replies and listings are not wanted: libcurl would print them.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

// What the worker thread is asked to do: everything it needs, copied.
struct FtpRequest {
    int code = 0;
    QByteArray url;
    QByteArray folderUrl;   // the URL of the folder the request leaves the connection in
    QByteArray user;
    QByteArray password;
    QByteArray quote;       // a command sent before the request (MKD)
    QByteArray name;        // the file's name in its folder (query, put)
    QByteArray temporaryName; // the name a put sends to, in the same folder
    QString localFile;
    QString localRealPath;  // the file as the caller judged it (setLocalFileIdentity); empty: none
    quint64 localDevice = 0;
    quint64 localInode = 0;
    bool binary = true;
    long connectSeconds = 30;
    long replySeconds = 60;
    long stallSeconds = 60;
};

struct FtpClient::Result {
    int code = 0;
    int error = 0;
    QString text;
    bool connected = false;
    QString entryPath;
    bool leftTemporary = false;   // a put left its temporary file on the server
};

// Owns the libcurl handle and lives on the client's thread of work. Only that thread touches the
// handle; the client reaches it through queued calls.
class FtpWorker : public QObject {
public:
    explicit FtpWorker(FtpClient* client) : m_client(client) {}
    ~FtpWorker() override { close(2); }

    std::atomic<bool> cancelled { false };

    FtpClient::Result run(const FtpRequest& rq);
    // Ends the connection: QUIT (waiting at most replySeconds for its answer), then close.
    void close(long replySeconds);

private:
    struct Upload {
        FtpWorker* worker = nullptr;
        QFile file;
        bool text = false;
        bool heldCr = false;
        qint64 size = 0;
        qint64 done = 0;
        int percent = -1;
        QElapsedTimer clock;
        QByteArray chunk;
    };

    // The steps of run(). A request's own resources, freed or closed once it has run.
    struct Request {
        curl_slist* quote = nullptr;
        int controlCopy = -1;   // a copy of the control connection, kept during a put
    };
    // Ends the connection for a disconnect, makes a new one for a log-in, or checks that it is
    // still open; false when r is the outcome already.
    bool openRequest(const FtpRequest& rq, FtpClient::Result& r);
    // Sets the handle up for the request; false (r saying why) when a put's file cannot be read.
    bool setUpRequest(const FtpRequest& rq, Upload& up, Request& request, FtpClient::Result& r);
    // After a put that broke off: the reply the server sent as it ended the session (a 421, say),
    // which libcurl did not wait for. Closes the copy of the control connection.
    QByteArray farewellOf(const FtpRequest& rq, CURLcode rc, int controlCopy);
    // A query: the file is there when the server gave its size or its time; when it gave
    // neither, the folder's listing tells (*listed). A failed listing leaves the question open.
    CURLcode answerQuery(const FtpRequest& rq, bool* listed, bool* inListing);
    void describeSuccess(const FtpRequest& rq, bool notListed, FtpClient::Result& r);
    void describeFailure(const FtpRequest& rq, CURLcode rc, bool listed, const QByteArray& farewell,
                         FtpClient::Result& r);
    static void describeChangedFile(const Upload& up, FtpClient::Result& r);
    void setCommonOptions(const FtpRequest& rq);
    // Opens the local file of a put for reading: a regular file only, and, when the caller judged
    // it, that very file. False with the reason (and ErrLocalFile or ErrLocalFileChanged) when not.
    static bool openLocalFile(const FtpRequest& rq, QFile& file, FtpClient::Result& r);
    // Renames a put's temporary file over the file's own name. Empty when done; else the reply
    // that refused it, or why it could not be asked.
    QByteArray renameIntoPlace(const FtpRequest& rq);
    CURLcode perform();
    static size_t collectReply(char* buffer, size_t size, size_t count, void* data);
    static size_t keepLastReply(char* buffer, size_t size, size_t count, void* data);
    static size_t collectListing(char* buffer, size_t size, size_t count, void* data);
    // The last reply line the server sent on the control connection `fd` after libcurl let go of
    // it, waiting at most `waitMs` for one; empty when there is none.
    static QByteArray pendingReply(int fd, int waitMs);
    // For a query that SIZE and MDTM left open: looks the name up in its folder's listing.
    CURLcode lookUpInListing(const FtpRequest& rq, bool* isFile);
    bool connectionAlive() const;
    void drop();
    void watch();
    void unwatch();
    void reportProgress(Upload& up);
    static size_t readCallback(char* buffer, size_t size, size_t count, void* data);
    static int progressCallback(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    FtpClient* m_client;
    CURLM* m_multi = nullptr;      // holds the cached control connection
    CURL* m_curl = nullptr;
    curl_socket_t m_socket = CURL_SOCKET_BAD;   // the control connection after the last request
    QByteArray m_folderUrl;        // URL of the folder of the last request, for the closing QUIT
    QByteArray m_user;             // the session's log-in, for the closing request
    QByteArray m_password;
    QList<QByteArray> m_replies;   // server replies collected during a make-folder request
    QByteArray m_lastReply;        // the last reply line of the request under way
    bool m_putting = false;        // a put is under way
    bool m_putStarted = false;     // the server has accepted its STOR: the temporary file exists
    QByteArray m_listing;          // names of a folder, collected during a query
    QSocketNotifier* m_watch = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

void FtpWorker::setCommonOptions(const FtpRequest& rq)
{
    curl_easy_reset(m_curl);
    m_errorBuffer[0] = 0;
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_URL, rq.url.constData());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_PROXY, "");   // no proxy from the environment
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, rq.user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, rq.password.constData());
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, rq.connectSeconds);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, rq.replySeconds);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, rq.stallSeconds);
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Keep the idle connection: the server decides when it has waited long enough.
    curl_easy_setopt(m_curl, CURLOPT_MAXAGE_CONN, 7L * 24 * 3600);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &discard);
    m_lastReply.clear();
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &FtpWorker::keepLastReply);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &FtpWorker::progressCallback);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
}

size_t FtpWorker::keepLastReply(char* buffer, size_t size, size_t count, void* data)
{
    auto* worker = static_cast<FtpWorker*>(data);
    worker->m_lastReply = QByteArray(buffer, qsizetype(qMin<size_t>(size * count, 512))).trimmed();
    // Of the replies during a put, only the one to STOR is preliminary (150 or 125).
    if (worker->m_putting && worker->m_lastReply.startsWith('1'))
        worker->m_putStarted = true;
    return size * count;
}

QByteArray FtpWorker::pendingReply(int fd, int waitMs)
{
    QByteArray text;
    QElapsedTimer clock;
    clock.start();
    while (text.size() < 4096) {
        const qint64 left = waitMs - clock.elapsed();
        pollfd p { fd, POLLIN, 0 };
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
            break;
        char buffer[1024];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0)
            break;
        text.append(buffer, qsizetype(got));
        if (text.endsWith('\n'))
            waitMs = 0;   // a whole reply is there: take what has come
    }
    QByteArray last;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.size() >= 4 && std::isdigit(uchar(t[0])) && std::isdigit(uchar(t[1])) && std::isdigit(uchar(t[2]))
            && t[3] == ' ')
            last = t.left(512);
    }
    return last;
}

size_t FtpWorker::collectReply(char* buffer, size_t size, size_t count, void* data)
{
    auto* worker = static_cast<FtpWorker*>(data);
    keepLastReply(buffer, size, count, data);
    if (worker->m_replies.size() < 100)
        worker->m_replies.append(QByteArray(buffer, qsizetype(size * count)).trimmed());
    return size * count;
}

size_t FtpWorker::collectListing(char* buffer, size_t size, size_t count, void* data)
{
    auto* worker = static_cast<FtpWorker*>(data);
    // A folder of more names than this is not read to its end: the query then tells nothing.
    constexpr qsizetype kMaxListing = qsizetype(16) << 20;
    if (worker->m_listing.size() + qsizetype(size * count) > kMaxListing)
        return 0;
    worker->m_listing.append(buffer, qsizetype(size * count));
    return size * count;
}

CURLcode FtpWorker::lookUpInListing(const FtpRequest& rq, bool* isFile)
{
    *isFile = false;
    FtpRequest list = rq;
    list.url = rq.folderUrl;
    setCommonOptions(list);
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    m_listing.clear();
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpWorker::collectListing);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    CURLcode rc = perform();
    if (rc != CURLE_OK)
        return rc;
    // One name a line; some servers give the folder's path before the name.
    bool listed = false;
    for (QByteArray line : m_listing.split('\n')) {
        line = line.trimmed();
        if (line.mid(line.lastIndexOf('/') + 1) == rq.name) {
            listed = true;
            break;
        }
    }
    m_listing.clear();
    if (!listed)
        return CURLE_OK;
    // Folders are listed too: a name that can be entered is no file.
    list.url = rq.folderUrl + QUrl::toPercentEncoding(QString::fromUtf8(rq.name)) + '/';
    setCommonOptions(list);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    rc = perform();
    if (rc == CURLE_REMOTE_ACCESS_DENIED) {
        *isFile = true;
        return CURLE_OK;
    }
    return rc;
}

int FtpWorker::progressCallback(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<FtpWorker*>(data)->cancelled.load() ? 1 : 0;
}

// Reads the local file for libcurl. In text mode the line ends go out as CR LF: a CR that stands
// before an LF is dropped here, and libcurl's text mode puts a CR before every LF.
size_t FtpWorker::readCallback(char* buffer, size_t size, size_t count, void* data)
{
    auto* up = static_cast<Upload*>(data);
    if (up->worker->cancelled.load())
        return CURL_READFUNC_ABORT;
    const qint64 room = qint64(size * count);
    if (!up->text) {
        const qint64 got = up->file.read(buffer, room);
        if (got < 0)
            return CURL_READFUNC_ABORT;
        up->done += got;
        up->worker->reportProgress(*up);
        return size_t(got);
    }
    qint64 out = 0;
    while (out == 0) {
        // One byte of room is kept for a CR held back from the previous piece.
        up->chunk.resize(qMax<qint64>(1, room - 1));
        const qint64 got = up->file.read(up->chunk.data(), up->chunk.size());
        if (got < 0)
            return CURL_READFUNC_ABORT;
        if (got == 0) {
            if (up->heldCr) {
                up->heldCr = false;
                buffer[out++] = '\r';
            }
            break;
        }
        up->done += got;
        const char* in = up->chunk.constData();
        qint64 i = 0;
        if (up->heldCr) {
            up->heldCr = false;
            if (in[0] != '\n')
                buffer[out++] = '\r';
        }
        for (; i < got; ++i) {
            const char c = in[i];
            if (c == '\r') {
                if (i + 1 == got) {
                    up->heldCr = true;
                    break;
                }
                if (in[i + 1] == '\n')
                    continue;
            }
            buffer[out++] = c;
        }
        up->worker->reportProgress(*up);
    }
    return size_t(out);
}

void FtpWorker::reportProgress(Upload& up)
{
    const int percent = up.size > 0 ? int(qMin<qint64>(100, up.done * 100 / up.size)) : 100;
    // Each change of the share, but at most one every 50 ms (besides the first and the last).
    if (percent == up.percent || (up.percent >= 0 && percent < 100 && !up.clock.hasExpired(50)))
        return;
    up.percent = percent;
    up.clock.start();
    FtpClient* client = m_client;
    const qint64 size = up.size, done = up.done;
    QMetaObject::invokeMethod(
        client, [client, size, done, percent] { emit client->Progress(size, done, percent); },
        Qt::QueuedConnection);
}

// Whether the control connection is still open and quiet. Between commands the server has nothing
// to say: something to read means it has closed the connection or is about to (421).
bool FtpWorker::connectionAlive() const
{
    if (!m_curl || m_socket == CURL_SOCKET_BAD)
        return false;
    pollfd p { m_socket, POLLIN | POLLPRI, 0 };
    const int n = ::poll(&p, 1, 0);
    return n == 0;
}

void FtpWorker::drop()
{
    unwatch();
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
    if (m_multi) {
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    m_socket = CURL_SOCKET_BAD;
}

// Runs the request set up on the handle to its end. The wait for the sockets is kept short after
// any activity (1 ms, doubling while nothing happens, up to 100 ms): libcurl's own wait can idle a
// full second between the EPSV reply and the opening of the data connection.
CURLcode FtpWorker::perform()
{
    m_socket = CURL_SOCKET_BAD;
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int waitMs = 1;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_curl) {
                result = msg->data.result;
                done = true;
            }
        }
        if (done || running == 0)
            break;
        int events = 0;
        curl_multi_poll(m_multi, nullptr, 0, waitMs, &events);
        waitMs = events > 0 ? 1 : qMin(waitMs * 2, 100);
    }
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK)
        m_socket = socket;
    curl_multi_remove_handle(m_multi, m_curl);
    return result;
}

void FtpWorker::unwatch()
{
    if (m_watch) {
        m_watch->setEnabled(false);
        m_watch->deleteLater();   // may be running its own signal
        m_watch = nullptr;
    }
}

// Between operations, notices the server closing the connection.
void FtpWorker::watch()
{
    unwatch();
    if (!m_curl || m_socket == CURL_SOCKET_BAD)
        return;
    m_watch = new QSocketNotifier(qintptr(m_socket), QSocketNotifier::Read, this);
    QObject::connect(m_watch, &QSocketNotifier::activated, this, [this] {
        if (connectionAlive())
            return;
        drop();
        FtpClient* client = m_client;
        QMetaObject::invokeMethod(client, [client] { client->connectionLost(); }, Qt::QueuedConnection);
    });
}

void FtpWorker::close(long replySeconds)
{
    unwatch();
    if (connectionAlive() && !m_folderUrl.isEmpty()) {
        // A last request that forbids reusing the connection: libcurl then ends it with QUIT.
        FtpRequest rq;
        rq.url = m_folderUrl;
        rq.user = m_user;
        rq.password = m_password;
        rq.connectSeconds = replySeconds;
        rq.replySeconds = replySeconds;
        rq.stallSeconds = replySeconds;
        setCommonOptions(rq);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_FORBID_REUSE, 1L);
        perform();
    }
    drop();
}

FtpClient::Result FtpWorker::run(const FtpRequest& rq)
{
    FtpClient::Result r;
    r.code = rq.code;
    unwatch();
    if (!openRequest(rq, r))
        return r;

    Upload up;
    Request request;
    if (!setUpRequest(rq, up, request, r)) {
        r.connected = true;
        watch();
        return r;
    }
    CURLcode rc = perform();
    if (request.quote)
        curl_slist_free_all(request.quote);
    m_putting = false;

    // Every byte the file had went, and it has no more now: libcurl stops reading at the size it
    // was given, so a file that grew would otherwise go cut to its old size.
    const bool putComplete = rq.code == FtpClient::OpPutFile && up.done == up.size && up.file.size() == up.size;
    const QByteArray farewell = farewellOf(rq, rc, request.controlCopy);
    bool listed = false;
    bool inListing = false;
    if (rc == CURLE_OK && rq.code == FtpClient::OpQueryFile)
        rc = answerQuery(rq, &listed, &inListing);
    // A put whose bytes all went, as many as the file had when the sending began: into place. In
    // text mode libcurl knows no size, so this count is the only one.
    QByteArray notRenamed;
    if (rc == CURLE_OK && putComplete && !cancelled.load())
        notRenamed = renameIntoPlace(rq);
    if (rc == CURLE_OK && cancelled.load() && rq.code == FtpClient::OpPutFile)
        rc = CURLE_ABORTED_BY_CALLBACK;

    if (rc == CURLE_OK && !notRenamed.isEmpty()) {
        // The whole file is on the server under its temporary name; the rename was refused.
        r.error = FtpClient::ErrNotRenamed;
        r.text = QString::fromUtf8(notRenamed);
        r.leftTemporary = true;
        if (notRenamed.startsWith("421 "))
            m_socket = CURL_SOCKET_BAD;
    } else if (rc == CURLE_OK) {
        describeSuccess(rq, listed && !inListing, r);
    } else if (cancelled.load() && (rc == CURLE_ABORTED_BY_CALLBACK || rc == CURLE_READ_ERROR)) {
        r.error = FtpClient::ErrCancelled;
        r.text = QStringLiteral("Cancelled");
        r.leftTemporary = m_putStarted;
    } else {
        describeFailure(rq, rc, listed, farewell, r);
    }
    if (rq.code == FtpClient::OpPutFile && !putComplete && !cancelled.load()
        && (rc == CURLE_OK || rc == CURLE_PARTIAL_FILE))
        describeChangedFile(up, r);

    r.connected = m_socket != CURL_SOCKET_BAD;
    if (r.connected) {
        m_folderUrl = rq.folderUrl;
        watch();
    } else {
        drop();
    }
    return r;
}

bool FtpWorker::openRequest(const FtpRequest& rq, FtpClient::Result& r)
{
    if (rq.code == FtpClient::OpDisconnect) {
        close(rq.replySeconds);
        return false;
    }
    if (rq.code == FtpClient::OpConnect) {
        close(rq.replySeconds);
        m_curl = curl_easy_init();
        m_multi = curl_multi_init();
        m_user = rq.user;
        m_password = rq.password;
        m_folderUrl.clear();
        if (!m_curl || !m_multi) {
            drop();
            r.error = CURLE_FAILED_INIT;
            r.text = QStringLiteral("The FTP library could not start");
            return false;
        }
    } else if (!connectionAlive()) {
        drop();
        r.error = FtpClient::ErrNotConnected;
        r.text = QStringLiteral("The connection was closed");
        return false;
    }
    return true;
}

bool FtpWorker::setUpRequest(const FtpRequest& rq, Upload& up, Request& request, FtpClient::Result& r)
{
    setCommonOptions(rq);
    switch (rq.code) {
    case FtpClient::OpConnect:
    case FtpClient::OpChangeDirectory:
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        break;
    case FtpClient::OpQueryFile:
        // libcurl asks MDTM, then SIZE; a SIZE the server does not know is no answer at all.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_FILETIME, 1L);
        break;
    case FtpClient::OpMakeDirectory:
        // A failed quoted command would make libcurl close the connection; the "*" keeps it, and
        // the outcome is read from the reply (the first one on a reused connection).
        request.quote = curl_slist_append(nullptr, ("*" + rq.quote).constData());
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, request.quote);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        m_replies.clear();
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &FtpWorker::collectReply);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
        break;
    case FtpClient::OpPutFile:
        up.worker = this;
        up.text = !rq.binary;
        if (!openLocalFile(rq, up.file, r))
            return false;
        up.size = up.file.size();
        // Sent under the temporary name; renamed over the file only once the server has all of
        // it and every byte read was counted (renameIntoPlace).
        m_putting = true;
        m_putStarted = false;
        // Kept open after libcurl drops the connection, to read why the server ended it.
        request.controlCopy = ::dup(int(m_socket));
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &FtpWorker::readCallback);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &up);
        if (up.text)
            curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 1L);
        else
            curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(up.size));
        reportProgress(up);
        break;
    default:
        break;
    }
    return true;
}

QByteArray FtpWorker::farewellOf(const FtpRequest& rq, CURLcode rc, int controlCopy)
{
    QByteArray farewell;
    if (controlCopy < 0)
        return farewell;
    if (rc != CURLE_OK && rc != CURLE_QUOTE_ERROR && m_socket == CURL_SOCKET_BAD && !cancelled.load())
        farewell = pendingReply(controlCopy, int(qMin<long>(rq.replySeconds, 2)) * 1000);
    ::close(controlCopy);
    return farewell;
}

CURLcode FtpWorker::answerQuery(const FtpRequest& rq, bool* listed, bool* inListing)
{
    curl_off_t size = -1;
    curl_off_t time = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    curl_easy_getinfo(m_curl, CURLINFO_FILETIME_T, &time);
    if (size >= 0 || time >= 0)
        return CURLE_OK;
    *listed = true;
    return lookUpInListing(rq, inListing);
}

void FtpWorker::describeSuccess(const FtpRequest& rq, bool notListed, FtpClient::Result& r)
{
    if (notListed) {
        r.error = CURLE_REMOTE_FILE_NOT_FOUND;
        r.text = QStringLiteral("The folder's listing has no file of that name");
    }
    if (rq.code == FtpClient::OpMakeDirectory) {
        long connects = 0;
        curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connects);
        const QByteArray reply = m_replies.value(0);
        if (connects != 0 || !reply.startsWith("257")) {
            r.error = CURLE_QUOTE_ERROR;
            r.text = connects != 0 ? QStringLiteral("The connection was opened again")
                                   : QStringLiteral("Folder not made: ") + QString::fromUtf8(reply);
        }
    }
    if (rq.code == FtpClient::OpConnect) {
        char* entry = nullptr;
        if (curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
            r.entryPath = QString::fromUtf8(entry);
        else
            r.entryPath = QStringLiteral("/");
    }
}

void FtpWorker::describeFailure(const FtpRequest& rq, CURLcode rc, bool listed, const QByteArray& farewell,
                                FtpClient::Result& r)
{
    r.error = listed ? int(FtpClient::ErrNotChecked) : int(rc);
    r.text = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(rc)).trimmed();
    if (listed)
        r.text = QStringLiteral("The server tells neither the size, the time nor a listing (") + r.text
                 + QStringLiteral(")");
    // 421: the server ends the session (libcurl calls it a time-out).
    long reply = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply);
    if (farewell.startsWith("421 ")) {
        reply = 421;
        m_lastReply = farewell;
    } else if (!farewell.isEmpty()) {
        r.text += QStringLiteral(" (") + QString::fromUtf8(farewell) + u')';
    }
    if (reply == 421) {
        r.error = FtpClient::ErrServerClosed;
        r.text = QStringLiteral("The server closed the connection (") + QString::fromUtf8(m_lastReply)
                 + QStringLiteral(")");
        m_socket = CURL_SOCKET_BAD;
    }
    if (rq.code == FtpClient::OpPutFile && rc == CURLE_UPLOAD_FAILED && r.error == int(rc) && !m_lastReply.isEmpty()) {
        // The server refused the temporary name: its whole reply says why.
        r.text = QString::fromUtf8(m_lastReply);
    }
    if (rq.code == FtpClient::OpPutFile)
        r.leftTemporary = m_putStarted;
}

void FtpWorker::describeChangedFile(const Upload& up, FtpClient::Result& r)
{
    // A file whose size changed while it was read (one that grows or shrinks, or a file of /proc
    // that tells no size) did not go as it was when the sending began: its copy keeps the
    // temporary name.
    r.error = CURLE_PARTIAL_FILE;
    r.leftTemporary = true;
    if (up.done != up.size)
        r.text = QStringLiteral("The file changed while it was read: %1 bytes were sent, but it had %2 bytes when "
                                "sending began")
                     .arg(up.done)
                     .arg(up.size);
    else
        r.text = QStringLiteral("The file changed while it was read: it had %1 bytes when sending began and %2 "
                                "bytes when it ended")
                     .arg(up.size)
                     .arg(up.file.size());
}

bool FtpWorker::openLocalFile(const FtpRequest& rq, QFile& file, FtpClient::Result& r)
{
    const bool judged = !rq.localRealPath.isEmpty();
    auto fail = [&r, &rq](int error, const QString& why) {
        r.error = error;
        r.text = why.isEmpty() ? QStringLiteral("Cannot read the local file ") + rq.localFile : why;
        return false;
    };
    if (rq.localFile.isEmpty())
        return fail(FtpClient::ErrLocalFile, QString());
    // What the caller judged is opened by the path it judged, whose last step must not have
    // become a link; nothing waits on a FIFO or a device.
    const QByteArray path = QFile::encodeName(judged ? rq.localRealPath : rq.localFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (judged ? O_NOFOLLOW : 0));
    // Where the local path leads now, for the reason given.
    auto changed = [&]() {
        QString why = QStringLiteral("The file was replaced after it was checked");
        const QString now = QFileInfo(rq.localFile).canonicalFilePath();
        if (!now.isEmpty() && now != rq.localRealPath)
            why += QStringLiteral(": it now leads to ") + now;
        return fail(FtpClient::ErrLocalFileChanged, why);
    };
    if (fd < 0)
        return judged ? changed() : fail(FtpClient::ErrLocalFile, QString());
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (same && judged) {
        same = quint64(st.st_dev) == rq.localDevice && quint64(st.st_ino) == rq.localInode;
        // A folder on the way that became a link leads the same path elsewhere: the file opened
        // must lie where it was judged to lie.
        char shown[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t n = ::readlink(link.constData(), shown, sizeof shown);
        same = same && n > 0 && QByteArray(shown, qsizetype(n)) == path;
    }
    if (!same) {
        ::close(fd);
        if (judged)
            return changed();
        return fail(FtpClient::ErrLocalFile, QStringLiteral("Not a regular file: ") + rq.localFile);
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(FtpClient::ErrLocalFile, QString());
    }
    return true;
}

QByteArray FtpWorker::renameIntoPlace(const FtpRequest& rq)
{
    FtpRequest rename = rq;
    rename.url = rq.folderUrl;
    setCommonOptions(rename);
    // A failed quoted command would make libcurl close the connection; the "*" keeps it, and the
    // outcome is read from the replies, the first two on the reused connection.
    curl_slist* quote = curl_slist_append(nullptr, ("*RNFR " + rq.temporaryName).constData());
    quote = curl_slist_append(quote, ("*RNTO " + rq.name).constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    m_replies.clear();
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &FtpWorker::collectReply);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    const CURLcode rc = perform();
    curl_slist_free_all(quote);
    long connects = 0;
    curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connects);
    if (rc != CURLE_OK)
        return QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(rc)).trimmed().toUtf8();
    if (connects != 0)
        return "The connection was opened again";
    const QByteArray from = m_replies.value(0);
    const QByteArray to = m_replies.value(1);
    if (!from.startsWith("350"))
        return from.isEmpty() ? QByteArray("No reply to RNFR") : from;
    if (!to.startsWith('2'))
        return to.isEmpty() ? QByteArray("No reply to RNTO") : to;
    return QByteArray();
}

// --- FtpClient ---------------------------------------------------------------------------------

FtpClient::FtpClient(QObject* parent) : QObject(parent)
{
    globalInit();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ftp"));
    m_worker = new FtpWorker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

FtpClient::~FtpClient()
{
    m_worker->cancelled = true;
    FtpWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker,
        [worker] {
            worker->cancelled = false;
            worker->close(2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void FtpClient::setTimeouts(int connectSeconds, int replySeconds, int stallSeconds)
{
    m_connectSeconds = qMax(1, connectSeconds);
    m_replySeconds = qMax(1, replySeconds);
    m_stallSeconds = qMax(1, stallSeconds);
}

void FtpClient::setLastError(int error)
{
    m_lastError = error;
    if (error <= 0)
        m_lastErrorText.clear();
}

bool FtpClient::hasCommandBreak(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    return false;
}

bool FtpClient::isRefusedRemoteName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        return true;
    if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return true;
    const QString last = name.section(QLatin1Char('/'), -1);
    return last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..");
}

QString FtpClient::resolvePath(const QString& current, const QString& name)
{
    QStringList steps;
    const QString whole = name.startsWith(QLatin1Char('/')) ? name : current + QLatin1Char('/') + name;
    for (const QString& step : whole.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    return QLatin1Char('/') + steps.join(QLatin1Char('/'));
}

bool FtpClient::refuse(int code, int error, const QString& text)
{
    m_lastError = error;
    m_lastErrorText = text;
    emit operationFinished(code, error);
    return false;
}

void FtpClient::setOperation(int code)
{
    m_operation = code;
    if (startOperation(code) && code != OpConnect)
        waitForIdle();
}

bool FtpClient::startOperation(int code)
{
    if (m_busy) {
        m_lastError = ErrBusy;
        m_lastErrorText = QStringLiteral("Another FTP operation is under way");
        return false;
    }
    switch (code) {
    case OpConnect:
        if (m_hostName.isEmpty() || hasCommandBreak(m_hostName) || hasCommandBreak(m_loginName)
            || hasCommandBreak(m_loginPassword))
            return refuse(code, ErrRefusedText, QStringLiteral("The host, login name or password holds a line break"));
        return dispatch(code, QString());
    case OpDisconnect:
        return dispatch(code, m_currentFolder);
    case OpAfterQuery:
        return refuse(code, ErrNone, QString());
    case OpPutFile:
    case OpQueryFile:
        if (code == OpPutFile)
            m_temporaryFile.clear();
        if (!m_connected)
            return refuse(code, ErrNotConnected, QStringLiteral("Not connected"));
        if (hasCommandBreak(m_remoteFile))
            return refuse(code, ErrRefusedText, QStringLiteral("The remote name holds a line break"));
        if (isRefusedRemoteName(m_remoteFile))
            return refuse(code, ErrRefusedName, QStringLiteral("Refused remote name ") + m_remoteFile);
        return dispatch(code, resolvePath(m_currentFolder, m_remoteFile));
    case OpMakeDirectory: {
        if (!m_connected)
            return refuse(code, ErrNotConnected, QStringLiteral("Not connected"));
        if (m_folderToMake.isEmpty() || hasCommandBreak(m_folderToMake))
            return refuse(code, ErrRefusedText, QStringLiteral("Refused folder name ") + m_folderToMake.simplified());
        const QString target = resolvePath(m_currentFolder, m_folderToMake);
        if (target == QLatin1String("/"))
            return refuse(code, ErrRefusedText, QStringLiteral("Refused folder name ") + m_folderToMake);
        return dispatch(code, target);
    }
    default:
        return refuse(code, ErrUnknownOperation, QStringLiteral("Unknown operation"));
    }
}

bool FtpClient::ChangeDirectory(const QString& folder)
{
    if (m_busy) {
        m_lastError = ErrBusy;
        m_lastErrorText = QStringLiteral("Another FTP operation is under way");
        return false;
    }
    if (hasCommandBreak(folder))
        return refuse(OpChangeDirectory, ErrRefusedText, QStringLiteral("The folder name holds a line break"));
    if (!m_connected)
        return refuse(OpChangeDirectory, ErrNotConnected, QStringLiteral("Not connected"));
    if (folder.isEmpty()) {
        m_lastError = 0;
        m_lastErrorText.clear();
        emit operationFinished(OpChangeDirectory, 0);
        return true;
    }
    m_pendingFolder = resolvePath(m_currentFolder, folder);
    if (!dispatch(OpChangeDirectory, m_pendingFolder))
        return false;
    QPointer<FtpClient> self(this);
    waitForIdle();
    return self && m_lastError <= 0;
}

bool FtpClient::dispatch(int code, const QString& target)
{
    FtpRequest rq;
    rq.code = code;
    const bool folder = code != OpPutFile && code != OpQueryFile;
    if (code != OpDisconnect) {
        QString urlError;
        // A new folder is made from the current one; every other request addresses its target.
        const QString address = code == OpMakeDirectory ? m_currentFolder : target;
        rq.url = makeUrl(m_hostName, m_port, address, folder, &urlError);
        if (rq.url.isEmpty())
            return refuse(code, CURLE_URL_MALFORMAT, urlError);
        rq.folderUrl = folder ? rq.url
                              : makeUrl(m_hostName, m_port, resolvePath(target, QStringLiteral("..")), true, &urlError);
    }
    rq.user = m_loginName.toUtf8();
    rq.password = m_loginPassword.toUtf8();
    if (code == OpMakeDirectory)
        rq.quote = "MKD " + target.toUtf8();
    if (code == OpQueryFile || code == OpPutFile)
        rq.name = target.section(QLatin1Char('/'), -1).toUtf8();
    if (code == OpPutFile) {
        m_pendingTemporary = target + temporarySuffix();
        rq.temporaryName = rq.name + temporarySuffix().toUtf8();
        QString urlError;
        rq.url = makeUrl(m_hostName, m_port, m_pendingTemporary, false, &urlError);
        if (rq.url.isEmpty())
            return refuse(code, CURLE_URL_MALFORMAT, urlError);
    }
    rq.localFile = m_localFile;
    rq.localRealPath = m_localRealPath;
    rq.localDevice = m_localDevice;
    rq.localInode = m_localInode;
    rq.binary = m_binary;
    rq.connectSeconds = m_connectSeconds;
    rq.replySeconds = m_replySeconds;
    rq.stallSeconds = m_stallSeconds;

    m_busy = true;
    m_worker->cancelled = false;
    FtpWorker* worker = m_worker;
    FtpClient* client = this;
    QMetaObject::invokeMethod(
        m_worker,
        [worker, client, rq] {
            const Result result = worker->run(rq);
            QMetaObject::invokeMethod(client, [client, result] { client->finished(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void FtpClient::finished(const Result& r)
{
    m_busy = false;
    const bool wasConnected = m_connected;
    m_connected = r.connected;
    m_lastError = r.error;
    m_lastErrorText = r.text;
    if (r.code == OpPutFile)
        m_temporaryFile = r.leftTemporary ? m_pendingTemporary : QString();
    if (r.error == 0 && r.code == OpConnect)
        m_currentFolder = resolvePath(QStringLiteral("/"), r.entryPath);
    if (r.error == 0 && r.code == OpChangeDirectory)
        m_currentFolder = m_pendingFolder;
    if (r.error == 0 && r.code == OpConnect && m_connected)
        emit Connect();
    if (wasConnected && !m_connected)
        emit Disconnect();
    emit operationFinished(r.code, r.error);
}

void FtpClient::connectionLost()
{
    if (!m_connected)
        return;
    m_connected = false;
    emit Disconnect();
}

void FtpClient::waitForIdle()
{
    if (!m_busy)
        return;
    QPointer<FtpClient> self(this);
    QEventLoop loop;
    connect(this, &FtpClient::operationFinished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (self && m_busy)
        loop.exec();
}

void FtpClient::cancel()
{
    if (m_busy)
        m_worker->cancelled = true;
}
