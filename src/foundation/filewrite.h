#pragma once
// Writing a file whole or not at all.
#include <QByteArray>
#include <QString>

// Writes data to path through a temporary file beside it that is renamed over the target only
// when every byte reached the disk. On any failure (full disk, size limit, no permission, a
// target that is not a regular file) the temporary file is dropped, an existing file keeps its
// old contents byte for byte, false is returned and *error (when given) holds the reason.
bool WriteFileWhole(const QString& path, const QByteArray& data, QString* error = nullptr);

// Why nothing may be written at path: a name taken by a symbolic link (whether or not it leads
// anywhere) is not written through, and something other than a regular file is not replaced.
// Empty when path is a regular file or free.
QString WriteRefusal(const QString& path);

// Copies the regular file source to target through WriteFileWhole: target is either a whole copy
// or left as it was. Sources over 64 MB are refused (the program copies only small files).
bool CopyFileWhole(const QString& source, const QString& target, QString* error = nullptr);
