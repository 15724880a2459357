/*
 * Writes a byte array to a path all or nothing through QSaveFile, reports why a path must not be
 * written, and copies a small regular file by reading it whole and passing it to the same writer.
 * The two writers return false on failure and, when given an error pointer, fill it with the
 * reason; WriteRefusal returns the reason itself, empty when writing may go ahead.
 */
#include "foundation/filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool WriteFileWhole(const QString& path, const QByteArray& data, QString* error)
{
    // Every failure goes through this lambda, so the reason is stored only when the caller passed
    // a pointer; a null pointer still yields false.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo info(path);
    // A directory or other non-file at the path is refused before QSaveFile opens, so no temporary
    // file is made beside it; a path that does not exist passes.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("it is not a regular file"));

    // Unbuffered: every write goes straight to the file and its outcome is seen here. A buffered
    // QSaveFile flushes inside commit(), where Qt 6.4 does not count a failed write and would
    // rename an incomplete file over the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // write() may take only part of the buffer, so the loop resumes at done until all bytes are
    // in; a return of 0 or -1 cancels, so no short file is committed.
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return fail(reason.isEmpty() ? QStringLiteral("the file could not be written") : reason);
        }
        done += n;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    // Only commit() replaces the target, and its reason is returned when that fails.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString WriteRefusal(const QString& path)
{
    const QFileInfo info(path);
    // Tested before exists(), because exists() follows the link and is false for a link that leads
    // nowhere, which must still be refused.
    if (info.isSymLink())
        return QStringLiteral("it is a symbolic link to %1, and nothing is written through a link")
            .arg(info.symLinkTarget());
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not a regular file");
    return QString();
}

bool CopyFileWhole(const QString& source, const QString& target, QString* error)
{
    constexpr qint64 kMaxCopy = 64 * 1024 * 1024;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo info(source);
    if (!info.isFile())
        return fail(QStringLiteral("%1 is not a regular file").arg(source));
    if (info.size() > kMaxCopy)
        return fail(QStringLiteral("%1 is too large").arg(source));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    // Reading one byte past the limit catches a file that grew after the size check above: a read
    // of 64 MB plus one byte is refused.
    const QByteArray data = in.read(kMaxCopy + 1);
    if (in.error() != QFileDevice::NoError)
        return fail(in.errorString());
    if (data.size() > kMaxCopy)
        return fail(QStringLiteral("%1 is too large").arg(source));
    return WriteFileWhole(target, data, error);
}
