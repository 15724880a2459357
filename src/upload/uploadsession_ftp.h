#pragma once
// The upload window's FTP work: log-in, change to the Directory box's folder, making the remote
// folders, sending the listed files with their transfer mode and remote names, checking that they
// are on the server, and the disconnect of "&Close".
//
// One FtpClient serves one opening of the window. The first Send or Check logs in and changes to
// the Directory box's folder, the base folder of every later row; the connection then stays open
// until "&Close", the server ending it, or the window closing. While an operation runs the
// window's Send, Check and Close buttons are disabled and its events keep running, so it keeps
// painting. Closing the window from its title bar while work is under way cancels the work; the
// window closes as soon as it has stopped. While files are being sent the close box first asks,
// and after a stop the window names the file cut short and the files not sent.
//
// The host box takes "host:port"; without a port the settings' port is used. Before files go
// outside the remote base folder, or files named by the project that are reached through a link,
// lie outside the project's folder or among the system's files, pictures that are no GIF or JPEG
// files, or hidden files, the Send names every one of them and asks; they are sent only on Yes.
// The Send judges the files as they are when it starts, and each put reads only the file judged:
// one replaced since (by a link or otherwise) is left out and named.
#include "upload/uploadsession.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class FtpClient;
class frmUpload;
struct UploadRow;

// Connection settings the window does not offer: the port for a host typed without one (FTP's
// own) and generous time-outs. Tests give short time-outs.
struct FtpSessionSettings {
    int port = 21;
    int connectSeconds = 30;
    int replySeconds = 60;
    int stallSeconds = 60;
};

class FtpUploadSession : public QObject, public UploadSession {
    Q_OBJECT
public:
    explicit FtpUploadSession(frmUpload& window, const FtpSessionSettings& settings = {});
    ~FtpUploadSession() override;

    // The three buttons.
    void send() override;
    void check() override;
    void disconnect() override;

    // Shows the text in the status label.
    void FTPStatus(const QString& sStatus);
    // Logs in with the host box, the login name and the password; true when logged in.
    bool ConnectToHost();
    // The input checks before a send; the first that fails shows its message.
    bool ValidateUploadInput();
    // Makes the rows' remote folders in the current folder; a folder that is there already counts
    // as made. False when one could not be made.
    bool MakeRemoteDirectories();
    // Sends every row; returns one line for each file that was not sent (empty: all were sent).
    QStringList SendFileList();
    // Text mode for pages and text files, binary for everything else; the mode is set on the
    // client only when it changes (remembered in its Tag: "A" text, "I" binary).
    static void SetTransferMode(FtpClient& ftp, const QString& extension);
    // The remote name of a file: the case option applied to both texts, ".html" in place of the
    // extension when asked for, then the folder and the file name joined by "\".
    QString SetRemoteFile(QString sLocalFile, QString sRelDir) const;

    FtpClient& ftp() const { return *m_ftp; }
    // The folder every row is sent from: the Directory box's folder after the log-in.
    QString remoteBaseDir() const { return gRemoteBaseDir; }
    bool isWorking() const { return m_working; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Working;
    // The rows whose entry in `held` is not empty are left out, that entry saying why.
    bool makeFolders(const QVector<UploadRow>& rows, const QStringList& held);
    QStringList sendRows(const QVector<UploadRow>& rows, const QStringList& held);
    // For each row, why it may be sent only when the user agrees (empty: no reason), with the
    // place on the server each such row would go to.
    QStringList cautionsOf(const QVector<UploadRow>& rows, QStringList* destinations) const;
    // Lists the rows that have a caution and asks whether to send them; false: they stay held.
    bool sendCautionedRows(const QVector<UploadRow>& rows, const QStringList& cautions,
                           const QStringList& destinations);
    // Shows why the last log-in failed and tells it in the status line.
    void reportLogInFailure(const QString& host);
    // Logs in when not connected, and changes to the Directory box's folder when the last log-in
    // has not done so yet. False (after its message) when either fails.
    bool openConnection();
    // A folder that could not be made may be there already: true when a change into it succeeds,
    // after which the folder that was current is made current again.
    bool folderIsThere(const QString& folder);
    // Makes the base folder current again (nothing to do when it already is).
    bool returnToBase();
    // The remote name a row is sent under and checked by, with "/" between folders.
    QString remoteNameOf(const UploadRow& row) const;
    // The text in the letter case the case option asks for.
    QString applyCase(const QString& text) const;
    QString reason() const;
    bool stopping() const { return m_closeRequested; }

    frmUpload& m_window;
    FtpClient* m_ftp;
    QString gRemoteBaseDir;
    bool m_folderPending = false;   // logged in, but not yet in the Directory box's folder
    bool m_working = false;
    bool m_closeRequested = false;
    int m_defaultPort = 21;
    bool m_sending = false;          // the send loop is under way
    bool m_askingToStop = false;     // the close box's question is shown
    QString m_cutShortLocal;         // the file whose put a stop cut short, the temporary file it
    QString m_cutShortPartial;       // left on the server, and the file that was to be replaced
    QString m_cutShortRemote;
    bool m_putAside = false;         // the last send loop left a file under its temporary name
};

// Makes every upload window use an FtpUploadSession with these settings.
void installFtpSession(const FtpSessionSettings& settings = {});
