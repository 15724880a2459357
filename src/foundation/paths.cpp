#include "paths.h"

#include <QDir>
#include <QFileInfo>

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return name.startsWith(QLatin1Char('/')) ? folder + name.mid(1) : folder + name;
    return name.startsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString GetDirectory(const QString& path) { return QFileInfo(path).path(); }
QString GetFileName(const QString& path) { return QFileInfo(path).fileName(); }
QString StripExtension(const QString& name) { return QFileInfo(name).completeBaseName(); }
QString GetExtension(const QString& name) { return QFileInfo(name).suffix(); }
bool FileExists(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }
bool PathExists(const QString& name) { return !name.isEmpty() && QFileInfo::exists(name); }
QString ConvertFileUrlToPath(QString& reference) { return reference; }
QString ResolveRelativePath(const QString& page, QString& reference) { return JoinPath(GetDirectory(page), reference); }
QString ListMatchingFiles(QString& pattern, QStringList& list) { return QString(); }
QString StripColonSuffix(const QString& text) { return text; }
