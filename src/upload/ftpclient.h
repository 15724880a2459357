#pragma once
// The FTP client of the upload window, on libcurl.
//
// It offers what the window drives: a host, a login name and a password; operations started by
// number (connect and log in, disconnect, put a file, query a remote file, make a folder); a change
// of remote folder; the outcome of the last operation; and the notifications Connect, Disconnect and
// Progress.
//
// One connection serves the whole session: one libcurl easy handle (with the multi handle that
// caches its connection) is kept alive, and libcurl reuses the control connection for every
// operation. A connection that the server closes is reported by Disconnect; later operations then
// fail with ErrNotConnected until the caller logs in again. libcurl addresses files by absolute
// paths, so the client keeps the current remote folder itself and resolves every name against it.
//
// The work runs on a thread of its own. Writing an operation code (setOperation) starts it; the
// log-in returns at once (the window watches IsConnected and LastError), every other operation
// returns when it has ended, letting the caller's events run meanwhile, so windows keep painting and
// Progress arrives as queued signals before the call returns. startOperation() starts any operation
// without waiting; operationFinished() tells when it has ended. Connect, every reply and every
// transfer have time-outs, and cancel() stops the operation under way.
//
// Safety: the password reaches libcurl through CURLOPT_PASSWORD only (never a URL, never a log);
// only FTP is allowed, proxies from the environment are not used; a CR, LF or NUL in any text that
// would become part of an FTP command is refused; a remote name in an absolute ("/x", "\x"), drive
// ("c:") or "file:" form is refused and the file is not sent ("../" names are allowed).
//
// A put never leaves a half-written file under the file's own name: the bytes go to a temporary
// name in the same folder (the name followed by ".kinetra-part"), which the server renames over the
// file once the transfer has completed and every byte the local file had when the put began went,
// in text mode as in binary. A put that breaks off, whose file changed size while it was read, or
// whose rename the server refuses, leaves the file the server had as it was; TemporaryRemoteFile() then names the copy left beside
// it (no new connection is made to delete it: the next complete put of the same file replaces it).
#include <QObject>
#include <QString>

class FtpWorker;
class QThread;

class FtpClient : public QObject {
    Q_OBJECT
public:
    // Operation codes written to Operation.
    enum OperationCode {
        OpConnect = 1,        // connect and log in with HostName, LoginName, LoginPassword
        OpDisconnect = 4,     // QUIT and close
        OpPutFile = 6,        // send LocalFile to RemoteFile (relative to the current folder) in the Binary mode,
                              // through a temporary name (below)
        OpQueryFile = 8,      // LastError 0 when the server confirms that RemoteFile is a file there (its
                              // size, else its time, else its name in the folder's listing); 78 or 9 when
                              // it is not there; ErrNotChecked when the server tells none of these
        OpAfterQuery = 11,    // follows a query that found the file; does nothing
        OpMakeDirectory = 17, // make the folder last written to RemoteDirectory
        // Not an operation code: the code operationFinished gives for ChangeDirectory.
        OpChangeDirectory = 100,
    };
    // LastError values of the client's own; the other values greater than 0 are libcurl's codes
    // (CURLcode): 67 log-in refused, 9 folder refused, 21 folder not made, 25 file not stored,
    // 78 remote file not found, 28 time-out, and so on.
    enum ErrorCode {
        ErrNone = 0,
        ErrRefusedName = 10001,      // a remote name in an absolute, drive or "file:" form, or without a file name
        ErrRefusedText = 10002,      // a CR, LF or NUL in a host, login, password, name or folder; or an empty one
        ErrNotConnected = 10003,     // no logged-in connection (never made, closed, or lost)
        ErrBusy = 10004,             // another operation is under way
        ErrLocalFile = 10005,        // the local file cannot be read
        ErrUnknownOperation = 10006, // a code that is not an operation
        ErrCancelled = 10007,        // cancel() stopped the operation
        ErrNotChecked = 10008,       // a query the server could not answer
        ErrServerClosed = 10009,     // the server ended the session (reply 421); the connection is closed
        ErrNotRenamed = 10010,       // the file was sent, but the server refused to rename it into place
        ErrLocalFileChanged = 10011, // the local file is no longer the one the caller judged (LocalFileIdentity)
    };
    // What a put's temporary name adds to the file's name.
    static QString temporarySuffix() { return QStringLiteral(".kinetra-part"); }

    explicit FtpClient(QObject* parent = nullptr);
    // Cancels an operation under way and waits for it to stop; an open connection is closed (with a
    // QUIT bounded by a short time-out).
    ~FtpClient() override;

    // Connection settings, read by the log-in.
    QString HostName() const { return m_hostName; }
    void setHostName(const QString& host) { m_hostName = host; }
    int Port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    QString LoginName() const { return m_loginName; }
    void setLoginName(const QString& name) { m_loginName = name; }
    void setLoginPassword(const QString& password) { m_loginPassword = password; } // write only

    // Time-outs: connecting, waiting for any reply, and a transfer that moves no byte for this long.
    void setTimeouts(int connectSeconds, int replySeconds, int stallSeconds);

    // True while a logged-in connection is open.
    bool IsConnected() const { return m_connected; }
    // Outcome of the last operation: greater than 0 failed, 0 or less succeeded. Writable (0 clears).
    int LastError() const { return m_lastError; }
    void setLastError(int error);
    // A readable reason for the last failure (never holds the password); empty after success.
    QString LastErrorText() const { return m_lastErrorText; }

    // Read: the current remote folder, absolute ("/" at the log-in until the server's folder is known).
    QString RemoteDirectory() const { return m_currentFolder; }
    // Write: the folder that the next OpMakeDirectory makes (relative to the current folder, or absolute).
    void setRemoteDirectory(const QString& folder) { m_folderToMake = folder; }

    QString LocalFile() const { return m_localFile; }
    // Setting the local file forgets its identity: set that afterwards.
    void setLocalFile(const QString& path)
    {
        m_localFile = path;
        m_localRealPath.clear();
    }
    // The file the next put must read, as the caller judged it: its path without any link or ".."
    // step, and its device and inode. The put then opens that path without following a link, and
    // sends the file only when the file opened is that file and lies at that path; otherwise it
    // fails with ErrLocalFileChanged and sends nothing. Without an identity, LocalFile is opened as
    // it is (links followed); either way only a regular file is read.
    void setLocalFileIdentity(const QString& realPath, quint64 device, quint64 inode)
    {
        m_localRealPath = realPath;
        m_localDevice = device;
        m_localInode = inode;
    }
    QString RemoteFile() const { return m_remoteFile; }
    void setRemoteFile(const QString& name) { m_remoteFile = name; }
    // The absolute path of the temporary file that the last put left on the server: one whose
    // transfer started and broke off (its contents may be incomplete), or one that the server did
    // not rename (ErrNotRenamed: complete). Empty when the last put left none.
    QString TemporaryRemoteFile() const { return m_temporaryFile; }
    // true: binary transfers (TYPE I), the mode of a new client; false: text transfers (TYPE A),
    // where every line end (LF or CR LF) crosses the network as CR LF and the server stores its own
    // line ends. libcurl sends TYPE only when the mode of the connection changes.
    bool Binary() const { return m_binary; }
    void setBinary(bool binary) { m_binary = binary; }
    // A general-purpose text kept for the caller.
    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Writing an operation code: OpConnect starts the log-in and returns at once; any other
    // operation returns when it has ended (events keep running meanwhile). Read LastError after.
    void setOperation(int code);
    int Operation() const { return m_operation; }

    // Makes the folder current: absolute, or relative to the current folder ("" changes nothing).
    // Returns when done, events running meanwhile; false (LastError greater than 0) when refused.
    bool ChangeDirectory(const QString& folder);

    // Starts an operation without waiting: false when it could not start (LastError says why; in
    // that case operationFinished has already been emitted).
    bool startOperation(int code);
    // Waits, letting events run, until no operation is under way. Do not delete the client from a
    // slot during the wait: cancel() and deleteLater() instead.
    void waitForIdle();
    bool isBusy() const { return m_busy; }
    // Stops the operation under way as soon as possible (LastError ErrCancelled). A cancelled
    // transfer closes the connection.
    void cancel();

    // Name rules, for the caller's own checks.
    static bool hasCommandBreak(const QString& text);      // CR, LF or NUL
    static bool isRefusedRemoteName(const QString& name);  // absolute, drive or "file:" form, or no file name
    // The absolute folder or file that `name` gives from the absolute folder `current`:
    // "." and empty steps are dropped, ".." steps go up (never above "/").
    static QString resolvePath(const QString& current, const QString& name);

signals:
    void Connect();
    void Disconnect();
    // During a put: the file's size, the bytes sent so far, and the share sent in per cent (0-100).
    void Progress(qint64 fileSize, qint64 bytesCopied, int percent);
    // Every started operation ends with this, after the notifications it raised.
    void operationFinished(int code, int lastError);

private:
    friend class FtpWorker;
    struct Result;
    bool refuse(int code, int error, const QString& text);
    bool dispatch(int code, const QString& target);
    void finished(const Result& result);
    void connectionLost();

    QString m_hostName;
    int m_port = 21;
    QString m_loginName;
    QString m_loginPassword;
    int m_connectSeconds = 30;
    int m_replySeconds = 60;
    int m_stallSeconds = 60;
    bool m_connected = false;
    int m_lastError = 0;
    QString m_lastErrorText;
    QString m_currentFolder = QStringLiteral("/");
    QString m_folderToMake;
    QString m_pendingFolder;     // the folder a change under way goes to
    QString m_localFile;
    QString m_localRealPath;
    quint64 m_localDevice = 0;
    quint64 m_localInode = 0;
    QString m_remoteFile;
    QString m_temporaryFile;
    QString m_pendingTemporary;  // the temporary name of the put under way
    bool m_binary = true;
    QString m_tag;
    int m_operation = 0;
    bool m_busy = false;

    QThread* m_thread = nullptr;
    FtpWorker* m_worker = nullptr;
};
