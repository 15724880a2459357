#include "references.h"

#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "project/hooks.h"

#include <QStringList>

#include <algorithm>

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

QString MakeHtmlReference(const QString& path, const QString& projectPath, bool alwaysAbsolute)
{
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
        text = TrimBlanks(text);
    }
    if (text.startsWith(u'/'))
        text = QStringLiteral("file://") + text;
    return text;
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
    // A path without its root still gets a well-formed address.
    const QString address = path.startsWith(u'/') ? QStringLiteral("file://") + path : QStringLiteral("file:///") + path;
    const bool plain = std::all_of(address.cbegin(), address.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain)
        return address;
    const QByteArray bytes = address.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '?') {
            text += QLatin1Char('%');
            text += QLatin1Char(hex[c >> 4]);
            text += QLatin1Char(hex[c & 0xF]);
        } else {
            text += QLatin1Char(char(c));
        }
    }
    return text;
}
