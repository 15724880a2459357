#pragma once
// Building, taking apart and testing POSIX paths.
#include <QString>
#include <QStringList>

QString JoinPath(const QString& folder, const QString& name);
QString GetDirectory(const QString& path);
QString GetFileName(const QString& path);
// Both work on the file name (after the last "/") and split it at its last dot.
QString StripExtension(const QString& name);
QString GetExtension(const QString& name);
bool FileExists(const QString& name);
bool PathExists(const QString& name);
QString ConvertFileUrlToPath(QString& reference);
QString ResolveRelativePath(const QString& page, QString& reference);
QString ListMatchingFiles(QString& pattern, QStringList& list);
QString StripColonSuffix(const QString& text);
// Deletes path when it is a regular file; never a folder, and a symbolic link is not followed.
bool DeleteRegularFile(const QString& path);
