#include "uploadsession_ftp.h"

#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "upload/frmupload.h"
#include "upload/ftpclient.h"
#include "upload/uploadtext.h"

#include <QCloseEvent>
#include <QPointer>
#include <QSet>

namespace {

const QString kTitle = QStringLiteral("Kinetra");
const QString kCrLf = QStringLiteral("\r\n");

// The outcomes of a query that say the file is not on the server: the server said so, the folder
// cannot be entered, or the name cannot be a file there.
bool answersNotThere(int error)
{
    return error == 78 /* CURLE_REMOTE_FILE_NOT_FOUND */ || error == 9 /* CURLE_REMOTE_ACCESS_DENIED */
           || error == FtpClient::ErrRefusedName;
}

QString notSentLine(const QString& path, const QString& why)
{
    const QString shown = TrimBlanks(path);
    return (shown.isEmpty() ? QStringLiteral("(no file name)") : visibleText(shown)) + QStringLiteral(" - ")
           + visibleText(why);
}

// A put that broke off: the server keeps its own copy of the file, the new one lies cut short
// beside it under its temporary name.
QString cutShortText(const QString& localPath, const QString& partial, const QString& remote)
{
    return visibleText(localPath) + QStringLiteral(" was cut short: its copy on the server, ") + visibleText(partial)
           + QStringLiteral(", may be incomplete; ") + visibleText(remote) + QStringLiteral(" was left as it was");
}

// The list of files not sent, every one named: a long list goes to the box's details area. When
// some of them went to the server in part, or whole but under their temporary names, the heading
// says so too.
QString notSentText(const QStringList& notSent, bool somePutAside)
{
    return (somePutAside ? QStringLiteral("These files were not sent, or were not put in place:")
                         : QStringLiteral("These files were not sent:"))
           + kCrLf + kCrLf + notSent.join(kCrLf);
}

// Splits "host:port" (or "[v6 address]:port"); a text without a port keeps the default one.
// False when a port is given that is not a number from 1 to 65535.
bool splitHostPort(const QString& text, QString* host, int* port)
{
    *host = text;
    QString digits;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || close + 1 == text.size() || text[close + 1] != u':')
            return true;
        *host = text.left(close + 1);
        digits = text.mid(close + 2);
    } else {
        const qsizetype colon = text.indexOf(u':');
        // No colon: no port. More than one: an IPv6 address without brackets, no port.
        if (colon < 0 || text.indexOf(u':', colon + 1) >= 0)
            return true;
        *host = text.left(colon);
        digits = text.mid(colon + 1);
    }
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    const int value = digits.toInt();
    if (value < 1 || value > 65535)
        return false;
    *port = value;
    return true;
}

} // namespace

// While a handler works: the buttons that start work are disabled, and a close of the window that
// came meanwhile is carried out at the end.
class FtpUploadSession::Working {
public:
    explicit Working(FtpUploadSession& s) : m_s(s)
    {
        m_s.m_working = true;
        // A disabled button hands its focus on along the tab order, which would end in the host
        // box and commit its text when the focus leaves it again: the list takes it instead.
        QWidget* focus = m_s.m_window.focusWidget();
        if (focus == m_s.m_window.btnSend[0] || focus == m_s.m_window.command1 || focus == m_s.m_window.btnClose) {
            m_focus = focus;
            m_s.m_window.lstFilesToSend->setFocus(Qt::OtherFocusReason);
        }
        enable(false);
    }
    ~Working()
    {
        m_s.m_working = false;
        enable(true);
        if (m_focus && m_s.m_window.focusWidget() == m_s.m_window.lstFilesToSend)
            m_focus->setFocus(Qt::OtherFocusReason);
        if (m_s.m_closeRequested) {
            m_s.m_closeRequested = false;
            SetNormalCursor();
            m_s.m_window.close();
        }
    }

private:
    void enable(bool on)
    {
        m_s.m_window.btnSend[0]->setEnabled(on);
        m_s.m_window.command1->setEnabled(on);
        m_s.m_window.btnClose->setEnabled(on);
    }
    FtpUploadSession& m_s;
    QPointer<QWidget> m_focus;
};

FtpUploadSession::FtpUploadSession(frmUpload& window, const FtpSessionSettings& settings)
    : m_window(window), m_ftp(new FtpClient(this)), m_defaultPort(settings.port)
{
    m_ftp->setPort(settings.port);
    m_ftp->setTimeouts(settings.connectSeconds, settings.replySeconds, settings.stallSeconds);
    connect(m_ftp, &FtpClient::Connect, this, [this] { FTPStatus(QStringLiteral("Connected")); });
    connect(m_ftp, &FtpClient::Disconnect, this, [this] { FTPStatus(QStringLiteral("Disconnected")); });
    connect(m_ftp, &FtpClient::Progress, this,
            [this](qint64, qint64, int percent) { m_window.pbProgress->setValue(qBound(0, percent, 100)); });
    m_window.installEventFilter(this);
}

FtpUploadSession::~FtpUploadSession()
{
    m_window.removeEventFilter(this);
}

bool FtpUploadSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Close && m_working) {
        event->ignore();
        if (m_closeRequested || m_askingToStop)
            return true;
        // Files are being sent: a stop may leave one of them cut short on the server. The
        // transfer goes on while the question is shown.
        if (m_sending) {
            m_askingToStop = true;
            const int answer = MsgBox(QStringLiteral("A file is being sent to the server. Stop sending and close the window?"),
                                      Mb::YesNo + Mb::Question + Mb::DefaultButton2, kTitle);
            m_askingToStop = false;
            if (answer != Mb::Yes || !m_working)
                return true;
        }
        // The work stops first; Working closes the window once its handler has ended.
        m_closeRequested = true;
        m_ftp->cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void FtpUploadSession::FTPStatus(const QString& sStatus)
{
    m_window.lblftpstatus->setText(sStatus);
    m_window.fitStatusLabel();
}

QString FtpUploadSession::reason() const
{
    const QString text = m_ftp->LastErrorText();
    return text.isEmpty() ? QStringLiteral("error %1").arg(m_ftp->LastError()) : text;
}

// ---------------------------------------------------------------------------------------------
// Log-in and folders

bool FtpUploadSession::ConnectToHost()
{
    SetBusyCursor();
    const QString typed = m_window.cmbHost->currentText();
    QString host;
    int port = m_defaultPort;
    if (!splitHostPort(typed, &host, &port)) {
        SetNormalCursor();
        FTPStatus(QStringLiteral("Not connected"));
        MsgBox(QStringLiteral("The port of ") + visibleText(typed) + QStringLiteral(" is not a number from 1 to 65535."),
               Mb::OkOnly + Mb::Exclamation, kTitle);
        return false;
    }
    m_ftp->setHostName(host);
    m_ftp->setPort(port);
    m_ftp->setLoginName(m_window.txtLoginAs->text());
    m_ftp->setLoginPassword(m_window.txtPassword->text());
    m_ftp->setLastError(0);
    m_ftp->setOperation(FtpClient::OpConnect);
    // The log-in ends within the client's time-outs; events run meanwhile.
    m_ftp->waitForIdle();
    const bool ok = m_ftp->LastError() <= 0 && m_ftp->IsConnected();
    SetNormalCursor();
    if (!ok) {
        reportLogInFailure(typed);
        m_ftp->setLastError(0);
    }
    return ok;
}

void FtpUploadSession::reportLogInFailure(const QString& host)
{
    const int error = m_ftp->LastError();
    const QString why = visibleText(reason());
    const QString name = visibleText(host);
    QString message;
    int style = Mb::OkOnly + Mb::Exclamation;
    QString status;
    switch (error) {
    case 67:   // CURLE_LOGIN_DENIED: the server refused the login name or the password
        message = QStringLiteral("Couldn't log in.  Please check that the Login and Password are correct.");
        style = Mb::OkOnly + Mb::Information;
        status = QStringLiteral("Log-in refused");
        break;
    case 6:    // CURLE_COULDNT_RESOLVE_HOST
    case 7:    // CURLE_COULDNT_CONNECT
    case 28:   // CURLE_OPERATION_TIMEDOUT: no connection or no greeting in time
        message = QStringLiteral("The host ") + name + QStringLiteral(" could not be reached.") + kCrLf + kCrLf + why;
        status = QStringLiteral("Host not reached");
        break;
    case FtpClient::ErrServerClosed:
        message = QStringLiteral("The server ") + name + QStringLiteral(" closed the connection.") + kCrLf + kCrLf + why;
        status = QStringLiteral("Disconnected");
        break;
    default:
        message = QStringLiteral("Could not log in to ") + name + QStringLiteral(".") + kCrLf + kCrLf + why;
        status = QStringLiteral("Not connected");
        break;
    }
    FTPStatus(status);
    if (!stopping())
        MsgBox(message, style, kTitle);
}

bool FtpUploadSession::openConnection()
{
    if (!m_ftp->IsConnected()) {
        FTPStatus(QStringLiteral("Connecting..."));
        if (!ConnectToHost())
            return false;
        m_folderPending = true;
    }
    if (!m_folderPending)
        return true;

    const QString folder = m_window.txtRemoteDirectory->text();
    bool changed = true;
    if (!folder.isEmpty()) {
        FTPStatus(QStringLiteral("Changing Directory..."));
        m_ftp->setLastError(0);
        changed = m_ftp->ChangeDirectory(folder) && m_ftp->LastError() <= 0;
        if (!changed) {
            FTPStatus(QStringLiteral("Could not change to ") + folder);
            if (!stopping())
                MsgBox(QStringLiteral("Could not change to ") + folder, Mb::OkOnly, kTitle);
        }
    }
    gRemoteBaseDir = m_ftp->RemoteDirectory();
    if (!gRemoteBaseDir.startsWith(u'/'))
        gRemoteBaseDir.prepend(u'/');
    m_window.lblRemoteDir->setText(gRemoteBaseDir);
    // After a failed change the next Send or Check tries the folder again.
    if (changed)
        m_folderPending = false;
    return changed;
}

bool FtpUploadSession::returnToBase()
{
    if (gRemoteBaseDir.isEmpty() || m_ftp->RemoteDirectory() == gRemoteBaseDir)
        return true;
    m_ftp->setLastError(0);
    return m_ftp->ChangeDirectory(gRemoteBaseDir) && m_ftp->LastError() <= 0;
}

bool FtpUploadSession::ValidateUploadInput()
{
    if (m_window.cmbHost->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Please enter a host name for the page to be sent to"), Mb::OkOnly + Mb::Exclamation,
               QStringLiteral("No Host Name"));
        m_window.cmbHost->setFocus();
        return false;
    }
    const QString login = m_window.txtLoginAs->text();
    if (login.isEmpty()) {
        MsgBox(QStringLiteral("Please enter a login name on the host site"), Mb::OkOnly + Mb::Exclamation,
               QStringLiteral("No Login Name"));
        m_window.txtLoginAs->setFocus();
        return false;
    }
    if (m_window.txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter a password for '") + login + QStringLiteral("'"),
               Mb::OkOnly + Mb::Exclamation, QStringLiteral("No Login Name"));
        m_window.txtPassword->setFocus();
        return false;
    }
    if (m_window.rowCount() == 0) {
        MsgBox(QStringLiteral("No files to send"), Mb::OkOnly + Mb::Exclamation, QStringLiteral("No Files"));
        return false;
    }
    return true;
}

bool FtpUploadSession::MakeRemoteDirectories()
{
    return makeFolders(m_window.uploadRows(), {});
}

bool FtpUploadSession::makeFolders(const QVector<UploadRow>& rows, const QStringList& held)
{
    QSet<QString> done;
    for (int i = 0; i < rows.size(); ++i) {
        const UploadRow& row = rows[i];
        if (stopping())
            return false;
        // A file that is not there, or that is not sent, needs no folder.
        if (!row.exists || row.remoteFolder.isEmpty() || !held.value(i).isEmpty())
            continue;
        // The folder in the letter case its files are sent with.
        const QString folder = applyCase(row.remoteFolder).replace(u'\\', u'/');
        if (folder.isEmpty() || done.contains(folder))
            continue;
        done.insert(folder);
        m_ftp->setRemoteDirectory(folder);
        if (folder.contains(u'/') || folder.contains(u'\\')) {
            MsgBox(QStringLiteral("Kinetra cannot support the creation of subdirectories below the current directory.")
                       + kCrLf + kCrLf + QStringLiteral("Please create those directories manually."),
                   Mb::OkOnly, kTitle);
            continue;
        }
        m_ftp->setLastError(0);
        m_ftp->setOperation(FtpClient::OpMakeDirectory);
        if (m_ftp->LastError() > 0 && !m_ftp->IsConnected()) {
            // Whether or not the folder was made, nothing more can be done on this connection.
            FTPStatus(QStringLiteral("Disconnected"));
            if (!stopping())
                MsgBox(QStringLiteral("The server ") + visibleText(m_window.cmbHost->currentText())
                           + QStringLiteral(" closed the connection while creating directory ") + visibleText(folder)
                           + u'.' + kCrLf + kCrLf + visibleText(reason()),
                       Mb::OkOnly + Mb::Exclamation, kTitle);
            return false;
        }
        if (m_ftp->LastError() > 0 && !folderIsThere(folder)) {
            FTPStatus(QStringLiteral("Unable to create directory ") + folder);
            if (!stopping())
                MsgBox(QStringLiteral("Unable to create directory ") + folder, Mb::OkOnly + Mb::Exclamation, kTitle);
            return false;
        }
    }
    return true;
}

bool FtpUploadSession::folderIsThere(const QString& folder)
{
    if (stopping() || !m_ftp->IsConnected())
        return false;
    const QString here = m_ftp->RemoteDirectory();
    m_ftp->setLastError(0);
    if (!m_ftp->ChangeDirectory(folder) || m_ftp->LastError() > 0)
        return false;
    m_ftp->setLastError(0);
    return m_ftp->ChangeDirectory(here) && m_ftp->LastError() <= 0;
}

// ---------------------------------------------------------------------------------------------
// Remote names and transfer mode

void FtpUploadSession::SetTransferMode(FtpClient& ftp, const QString& extension)
{
    static const QStringList textTypes{QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("txt"),
                                       QStringLiteral("doc"), QStringLiteral("shtml")};
    if (textTypes.contains(extension.toLower())) {
        if (ftp.Tag() != QLatin1String("A")) {
            ftp.setBinary(false);
            ftp.setTag(QStringLiteral("A"));
        }
    } else if (ftp.Tag() == QLatin1String("A")) {
        ftp.setBinary(true);
        ftp.setTag(QStringLiteral("I"));
    }
}

QString FtpUploadSession::applyCase(const QString& text) const
{
    if (m_window.rbCase[1]->isChecked())
        return text.toUpper();
    if (m_window.rbCase[2]->isChecked())
        return text.toLower();
    return text;
}

QString FtpUploadSession::SetRemoteFile(QString sLocalFile, QString sRelDir) const
{
    sLocalFile = applyCase(sLocalFile);
    sRelDir = applyCase(sRelDir);
    if (m_window.chkAddHTML->isChecked())
        sLocalFile = StripExtension(sLocalFile) + QStringLiteral(".html");
    const QString name = GetFileName(sLocalFile);
    if (sRelDir.isEmpty())
        return name;
    return sRelDir.endsWith(u'\\') ? sRelDir + name : sRelDir + u'\\' + name;
}

QString FtpUploadSession::remoteNameOf(const UploadRow& row) const
{
    return SetRemoteFile(TrimBlanks(row.localPath), row.remoteFolder).replace(u'\\', u'/');
}

// ---------------------------------------------------------------------------------------------
// Send

void FtpUploadSession::send()
{
    if (m_working)
        return;
    Working working(*this);
    if (!ValidateUploadInput())
        return;
    if (!openConnection())
        return;

    // Files that would leave the base folder, or project pictures that are none, only on Yes.
    // Judged now, as the files are when they are about to be read.
    const QVector<UploadRow> rows = m_window.judgedRows();
    QStringList destinations;
    QStringList held = cautionsOf(rows, &destinations);
    if (sendCautionedRows(rows, held, destinations))
        held.clear();
    if (stopping())
        return;

    if (m_window.chkMakeDirs->isChecked()) {
        FTPStatus(QStringLiteral("Creating Remote Directories"));
        const bool made = makeFolders(rows, held);
        m_window.chkMakeDirs->setChecked(false);
        if (!made)
            return;
    }
    m_cutShortLocal.clear();
    m_cutShortPartial.clear();
    m_cutShortRemote.clear();
    const QStringList notSent = sendRows(rows, held);
    if (stopping()) {
        // Closing: say what the stop left undone.
        QString text = QStringLiteral("Sending was stopped.");
        if (!m_cutShortLocal.isEmpty())
            text += u' ' + cutShortText(m_cutShortLocal, m_cutShortPartial, m_cutShortRemote) + u'.';
        if (!notSent.isEmpty())
            text += kCrLf + kCrLf + notSentText(notSent, m_putAside);
        if (!m_cutShortLocal.isEmpty() || !notSent.isEmpty())
            MsgBox(text, Mb::OkOnly + Mb::Exclamation, kTitle);
        return;
    }
    if (notSent.isEmpty())
        MsgBox(QStringLiteral("Finished uploading files."), Mb::OkOnly, kTitle);
    else
        MsgBox(notSentText(notSent, m_putAside), Mb::OkOnly + Mb::Exclamation, kTitle);
    SetNormalCursor();
}

QStringList FtpUploadSession::cautionsOf(const QVector<UploadRow>& rows, QStringList* destinations) const
{
    QStringList cautions;
    destinations->clear();
    for (const UploadRow& row : rows) {
        QStringList why;
        QString destination;
        const QString remote = remoteNameOf(row);
        // A file that is not there, or whose name the client refuses, is not sent in any case.
        if (row.exists && !FtpClient::isRefusedRemoteName(remote) && !FtpClient::hasCommandBreak(remote)) {
            // Where the client puts it: the name resolved from the base folder.
            destination = FtpClient::resolvePath(gRemoteBaseDir, remote);
            if (!IsWithinFolder(destination, gRemoteBaseDir) || destination == gRemoteBaseDir)
                why << QStringLiteral("outside ") + gRemoteBaseDir;
            if (!row.caution.isEmpty())
                why << row.caution;
        }
        cautions << why.join(QStringLiteral(", "));
        *destinations << destination;
    }
    return cautions;
}

bool FtpUploadSession::sendCautionedRows(const QVector<UploadRow>& rows, const QStringList& cautions,
                                         const QStringList& destinations)
{
    // Every file is named, however many there are: links, system files, files that are no
    // pictures and hidden files first, then those that only go elsewhere.
    QStringList first, then;
    for (int i = 0; i < rows.size(); ++i) {
        if (!cautions.value(i).isEmpty())
            (rows[i].cautionFirst ? first : then)
                << visibleText(TrimBlanks(rows[i].localPath)) + QStringLiteral(" -> ") + visibleText(destinations.value(i))
                       + QStringLiteral(" (") + visibleText(cautions.value(i)) + u')';
    }
    if (first.isEmpty() && then.isEmpty())
        return true;
    const QString text = QStringLiteral("These files would go outside the remote folder ") + visibleText(gRemoteBaseDir)
                         + QStringLiteral(", or lie outside the project's folder, or are not GIF or JPEG pictures, or "
                                          "are hidden:")
                         + kCrLf + kCrLf + (first + then).join(kCrLf) + kCrLf + kCrLf
                         + QStringLiteral("Send these files too?");
    return MsgBox(text, Mb::YesNo + Mb::Question + Mb::DefaultButton2, kTitle) == Mb::Yes;
}

QStringList FtpUploadSession::SendFileList()
{
    return sendRows(m_window.judgedRows(), {});
}

QStringList FtpUploadSession::sendRows(const QVector<UploadRow>& rows, const QStringList& held)
{
    QStringList notSent;
    m_putAside = false;
    m_window.pbProgress->setValue(0);
    m_window.pbProgress->setVisible(true);
    m_sending = true;

    for (int i = 0; i < rows.size(); ++i) {
        const UploadRow& row = rows[i];
        const QString localPath = TrimBlanks(row.localPath);
        if (stopping()) {
            notSent << notSentLine(localPath, QStringLiteral("not tried: sending was stopped"));
            continue;
        }
        if (!held.value(i).isEmpty()) {
            notSent << notSentLine(localPath, QStringLiteral("not sent (") + held.value(i) + u')');
            continue;
        }
        if (!row.exists) {
            notSent << notSentLine(localPath, row.caution.isEmpty() ? QStringLiteral("the file does not exist") : row.caution);
            continue;
        }
        if (row.realPath.isEmpty()) {
            notSent << notSentLine(localPath, QStringLiteral("the file changed while it was checked"));
            continue;
        }
        // The Send logged in before the loop: the connection has ended since.
        if (!m_ftp->IsConnected()) {
            notSent << notSentLine(localPath, QStringLiteral("not tried: the connection was lost"));
            continue;
        }

        SetTransferMode(*m_ftp, GetExtension(localPath));
        QString remote = SetRemoteFile(localPath, row.remoteFolder);
        if (m_window.chkTranslateSlashes->isChecked())
            remote.replace(u'\\', u'/');

        // A row whose path begins with three blanks is sent from the folder the last row left.
        if (!row.localPath.startsWith(QLatin1String("   "))) {
            if (!returnToBase()) {
                notSent << notSentLine(localPath, stopping() ? QStringLiteral("not tried: sending was stopped")
                                                             : QStringLiteral("could not change to ") + gRemoteBaseDir
                                                                   + QStringLiteral(": ") + reason());
                continue;
            }
            // Without slash translation the file goes into its folder by a change of folder.
            const qsizetype cut = remote.lastIndexOf(u'\\');
            if (cut >= 0) {
                const QString folder = remote.left(cut);
                if (!folder.isEmpty()
                    && FtpClient::resolvePath(m_ftp->RemoteDirectory(), folder) != m_ftp->RemoteDirectory()) {
                    m_ftp->setLastError(0);
                    if (!m_ftp->ChangeDirectory(folder) || m_ftp->LastError() > 0) {
                        notSent << notSentLine(localPath, stopping() ? QStringLiteral("not tried: sending was stopped")
                                                                     : QStringLiteral("could not change to ") + folder
                                                                           + QStringLiteral(": ") + reason());
                                continue;
                    }
                }
                remote = remote.mid(cut + 1);
            }
        }

        m_window.lblRemoteDir->setText(m_ftp->RemoteDirectory());
        m_ftp->setLocalFile(localPath);
        // Only the file judged is read: one put in its place since is left out.
        m_ftp->setLocalFileIdentity(row.realPath, row.device, row.inode);
        m_ftp->setRemoteFile(remote);
        FTPStatus(QStringLiteral("Putting ") + remote);
        m_window.lblRemoteDir->setText(m_ftp->RemoteDirectory());

        SetBusyCursor();
        m_ftp->setLastError(0);
        m_ftp->setOperation(FtpClient::OpPutFile);
        SetNormalCursor();
        const QString target = FtpClient::resolvePath(m_ftp->RemoteDirectory(), remote);
        const QString partial = m_ftp->TemporaryRemoteFile();
        if (m_ftp->LastError() == FtpClient::ErrCancelled && !partial.isEmpty()) {
            m_cutShortLocal = localPath;
            m_cutShortPartial = partial;
            m_cutShortRemote = target;
        } else if (m_ftp->LastError() == FtpClient::ErrCancelled) {
            notSent << notSentLine(localPath, QStringLiteral("not sent: sending was stopped"));
        } else if (m_ftp->LastError() == FtpClient::ErrNotRenamed) {
            m_putAside = true;
            notSent << visibleText(localPath) + QStringLiteral(" was sent as ") + visibleText(partial)
                           + QStringLiteral(", but the server did not rename it to ") + visibleText(target)
                           + QStringLiteral(", which was left as it was (") + visibleText(reason()) + u')';
        } else if (m_ftp->LastError() > 0 && !partial.isEmpty()) {
            m_putAside = true;
            notSent << cutShortText(localPath, partial, target) + QStringLiteral(". ") + visibleText(reason());
        } else if (m_ftp->LastError() == 25 /* CURLE_UPLOAD_FAILED */) {
            // The server refused the temporary name (a folder of that name, a file it may not
            // write): both names and its own reply.
            notSent << visibleText(localPath) + QStringLiteral(" could not be sent as ")
                           + visibleText(target + FtpClient::temporarySuffix()) + QStringLiteral(" (")
                           + visibleText(reason()) + u')';
        } else if (m_ftp->LastError() > 0) {
            notSent << notSentLine(localPath, reason());
        }
    }

    m_sending = false;
    m_window.pbProgress->setVisible(false);
    m_window.pbProgress->setValue(0);
    FTPStatus(m_ftp->IsConnected() ? QString() : QStringLiteral("Disconnected"));
    return notSent;
}

// ---------------------------------------------------------------------------------------------
// Check and Close

void FtpUploadSession::check()
{
    if (m_working)
        return;
    Working working(*this);
    bool missing = false;
    m_ftp->setLastError(0);
    // The connection is opened for the first file to ask about: with no rows nothing is asked.
    if (m_window.rowCount() > 0 && !openConnection())
        return;
    for (const UploadRow& row : m_window.uploadRows()) {
        if (stopping())
            return;
        // A file that is not on this computer was not sent either.
        if (!row.exists)
            continue;
        const QString remote = remoteNameOf(row);
        if (!returnToBase()) {
            if (!stopping())
                MsgBox(QStringLiteral("Could not change to ") + gRemoteBaseDir, Mb::OkOnly, kTitle);
            return;
        }
        m_ftp->setLastError(0);
        m_ftp->setRemoteFile(remote);
        m_ftp->setOperation(FtpClient::OpQueryFile);
        if (stopping())
            return;
        if (m_ftp->LastError() <= 0) {
            m_ftp->setOperation(FtpClient::OpAfterQuery);
        } else if (!m_ftp->IsConnected()) {
            // Nothing more can be asked: not a missing file, the connection is gone.
            MsgBox(QStringLiteral("Could not check the files: ") + reason(), Mb::OkOnly + Mb::Exclamation, kTitle);
            return;
        } else if (answersNotThere(m_ftp->LastError())) {
            MsgBox(QStringLiteral("The file ") + remote + QStringLiteral(" was not found."), Mb::OkOnly, kTitle);
            missing = true;
        } else {
            // No answer either way: the file is neither found nor missing.
            MsgBox(QStringLiteral("The file ") + remote + QStringLiteral(" could not be checked."), Mb::OkOnly, kTitle);
            missing = true;
        }
    }
    if (!missing)
        MsgBox(QStringLiteral("All the required files were found."), Mb::OkOnly, kTitle);
}

void FtpUploadSession::disconnect()
{
    if (m_working)
        return;
    if (m_ftp->IsConnected())
        m_ftp->setOperation(FtpClient::OpDisconnect);
}

void installFtpSession(const FtpSessionSettings& settings)
{
    uploadSessionFactory() = [settings](frmUpload& window) -> std::unique_ptr<UploadSession> {
        return std::make_unique<FtpUploadSession>(window, settings);
    };
}
