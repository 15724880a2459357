#include "references.h"

#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "project/hooks.h"

#include <QFileInfo>
#include <QStringList>


namespace {

// "/u/Web/a.gif" -> "/", "u/", "Web/", "a.gif": every part but the last keeps its separator;
// the last part is the text after the last separator, possibly empty.
QStringList pathParts(const QString& path)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == u'/') {
            parts << path.mid(start, i - start + 1);
            start = i + 1;
        }
    }
    parts << path.mid(start);
    return parts;
}

QString joinFrom(const QStringList& parts, qsizetype from)
{
    QString text;
    for (qsizetype i = from; i < parts.size(); ++i)
        text += parts[i];
    return text;
}

} // namespace

QString MakeRelativePath(const QString& target, const QString& base)
{
    const QStringList t = pathParts(target);
    const QStringList b = pathParts(base);
    const qsizetype tl = t.size() - 1; // index of the target's last part
    const qsizetype bl = b.size() - 1; // index of the base's last part: the project file's name

    // The target lies inside the base's folder: its parts after the base's folders.
    if (tl > bl) {
        bool inside = true;
        for (qsizetype i = 0; i < bl && inside; ++i)
            inside = t[i] == b[i];
        if (inside)
            return joinFrom(t, bl);
    }
    const qsizetype last = std::min(tl, bl);
    for (qsizetype k = 0; k <= last; ++k) {
        if (t[k] != b[k])
            return QStringLiteral("../").repeated(bl - k) + joinFrom(t, k);
    }
    return QString();
}

namespace {

// MakeHtmlReference's text, and whether it is an absolute path (written after "file://").
// trimBlanks: blanks at both ends are taken off.
QString referenceText(const QString& path, const QString& projectPath, bool alwaysAbsolute, bool trimBlanks,
                      bool* absolute)
{
    *absolute = false;
    if (path.isEmpty() || projectPath.isEmpty())
        return QString();

    // A path that is not absolute is already relative: it is taken as it is.
    QString text = path;
    bool relative = false;
    if (!alwaysAbsolute && path.startsWith(u'/') && projectPath.contains(u'/')) {
        const QString rel = MakeRelativePath(path, projectPath);
        if (!rel.isEmpty()) {
            text = rel;
            relative = true;
        }
    }
    // The reference names the file in the case it has on disk: a server tells case apart.
    if (text.size() > 1) {
        if (relative && text.startsWith(u'/'))
            text.remove(0, 1);
        if (trimBlanks)
            text = TrimBlanks(text);
    }
    *absolute = text.startsWith(u'/');
    return text;
}

} // namespace

QString MakeHtmlReference(const QString& path, const QString& projectPath, bool alwaysAbsolute)
{
    bool absolute = false;
    const QString text = referenceText(path, projectPath, alwaysAbsolute, true, &absolute);
    return absolute ? QStringLiteral("file://") + text : text;
}

QString MakeHtmlAddress(const QString& path, const QString& projectPath, bool alwaysAbsolute)
{
    // A blank at either end belongs to the name when the path, so written, is there on disk; a
    // path that is not there lost its stray blanks as a typed path always has.
    const bool named = QFileInfo::exists(path);
    bool absolute = false;
    const QString text = referenceText(path, projectPath, alwaysAbsolute, !named, &absolute);
    return absolute ? FileAddress(text) : EncodeAddressPath(text, true);
}

bool AlwaysUseAbsoluteReferences()
{
    return IsYes(ReadSetting(QStringLiteral("General"), QStringLiteral("Always Use Absolute References")));
}

QString MakeHtmlReference(const QString& path)
{
    const QString project = hooks().projectPath ? hooks().projectPath() : QString();
    return MakeHtmlReference(path, project, AlwaysUseAbsoluteReferences());
}

QString MakePreviewReference(const QString& path)
{
    return FileAddress(path);
}
