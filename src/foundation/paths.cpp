#include "paths.h"
#include "numbers.h"
#include "textutil.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QChar kSlash = QLatin1Char('/');

bool hasWildcards(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// "*" stands for any run of characters, "?" for one character; the other characters compare
// without regard to case, as file types do.
bool wildcardMatch(const QString& pattern, const QString& name)
{
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// Does a file name match the name part of a search pattern? "*.*" matches every name, as it always
// has for this program's users. Names that begin with a dot are hidden: only a pattern that begins
// with a dot finds them.
bool nameMatches(const QString& pattern, const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.startsWith(QLatin1Char('.')) && !pattern.startsWith(QLatin1Char('.')))
        return false;
    if (pattern == QLatin1String("*.*"))
        return true;
    // A name without wildcards is the one name, compared exactly.
    if (!hasWildcards(pattern))
        return pattern == name;
    return wildcardMatch(pattern, name);
}

// Splits a search pattern into its folder (as QDir takes it) and its name part.
void splitPattern(const QString& pattern, QString& folder, QString& name)
{
    const qsizetype slash = pattern.lastIndexOf(kSlash);
    if (slash < 0) {
        folder = QStringLiteral(".");
        name = pattern;
    } else {
        folder = slash == 0 ? QString(kSlash) : pattern.left(slash);
        name = pattern.mid(slash + 1);
    }
}

// The entries of a folder whose names match the pattern's name part, sorted by name.
// filesOnly: plain files only; otherwise folders too.
QStringList searchFolder(const QString& pattern, bool filesOnly)
{
    QString folder, name;
    splitPattern(pattern, folder, name);
    if (name.isEmpty() || hasWildcards(folder))
        return {};
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    if (!filesOnly)
        filters |= QDir::Dirs;
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Name);
    QStringList found;
    for (const QFileInfo& entry : entries) {
        if (filesOnly && !entry.isFile())
            continue;
        if (nameMatches(name, entry.fileName()))
            found << entry.fileName();
    }
    return found;
}

// The file name of a path: the text after its last "/".
QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(kSlash) + 1);
}

} // namespace

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(kSlash))
        return name.startsWith(kSlash) ? folder + name.mid(1) : folder + name;
    return name.startsWith(kSlash) ? folder + name : folder + kSlash + name;
}

QString GetDirectory(const QString& path)
{
    const int b = FindLast(0, path, QString(kSlash));
    QString result;
    if (b > 0) {
        if (PathExists(path) && !FileExists(path)) {
            // An existing folder, or a pattern that matches something.
            result = path;
            if (result.endsWith(kSlash))
                result.chop(1);
            else if (const qsizetype star = result.indexOf(QLatin1String("/*")); star >= 0)
                result = result.left(star);
        } else {
            result = path.left(b - 1);
        }
    }
    // What is left of an absolute path is at least the root folder.
    if (result.isEmpty() && path.startsWith(kSlash))
        result = kSlash;
    return result;
}

QString GetFileName(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const int b = FindLast(0, path, QString(kSlash));
    return b == 0 ? path : path.mid(b);
}

QString StripExtension(const QString& name)
{
    const qsizetype fileStart = name.lastIndexOf(kSlash) + 1;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < fileStart ? name : name.left(dot);
}

QString GetExtension(const QString& name)
{
    const QString file = fileNamePart(name);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot + 1);
}

bool FileExists(const QString& name)
{
    return !name.isEmpty() && QFileInfo(name).isFile();
}

bool PathExists(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    QString folder, namePart;
    splitPattern(name, folder, namePart);
    if (!hasWildcards(namePart))
        return QFileInfo::exists(name);
    return !searchFolder(name, false).isEmpty();
}

bool IsWithinFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path == folder || path + u'/' == base || path.startsWith(base);
}

QString AnchorRelativePath(const QString& folder, const QString& path)
{
    if (IsBlankText(path) || path.startsWith(kSlash))
        return path;
    return JoinPath(folder, path);
}

QStringList ListMatchingFiles(QString& pattern)
{
    const qsizetype nul = pattern.indexOf(QChar(0));
    if (nul >= 0 && nul < pattern.size() - 1)
        pattern.truncate(nul);
    // A NUL in the last place ends the name as well.
    const QString search = pattern.left(pattern.indexOf(QChar(0)));
    const qsizetype n = GetExtension(search).size();

    QStringList kept;
    for (const QString& name : searchFolder(search, true))
        if (n < 3 || GetExtension(name).size() == n)
            kept << name;
    return kept;
}

QString StripColonSuffix(const QString& text)
{
    // A colon is an ordinary character of a local path: only a name like host:21 loses its part.
    if (text.startsWith(kSlash))
        return text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0 && Val(text.mid(colon + 1)) > 0)
        return text.left(colon);
    return text;
}

bool DeleteRegularFile(const QString& path)
{
    const QByteArray local = path.toLocal8Bit();
    struct stat st;
    if (local.isEmpty() || ::lstat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // unlink removes a directory entry only: it refuses folders and never follows a link.
    return ::unlink(local.constData()) == 0;
}

QString EncodeAddressPath(const QString& path, bool relative)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = path.toUtf8();
    QString text;
    text.reserve(bytes.size() + 8);
    bool beforeSlash = relative;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '/')
            beforeSlash = false;
        const bool escape = c < 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '?' || c == '\\' || c == ','
            || (c == ' ' && (i == 0 || i == bytes.size() - 1)) || (c == ':' && beforeSlash);
        if (escape) {
            text += QLatin1Char('%');
            text += QLatin1Char(hex[c >> 4]);
            text += QLatin1Char(hex[c & 0xF]);
        } else {
            text += QLatin1Char(char(c));
        }
    }
    return text;
}

QString FileAddress(const QString& path)
{
    // A path without its root still gets a well-formed address.
    return (path.startsWith(kSlash) ? QStringLiteral("file://") : QStringLiteral("file:///"))
        + EncodeAddressPath(path, false);
}

namespace {

bool isDotStep(QStringView step)
{
    return step == u"." || step.compare(u"%2e", Qt::CaseInsensitive) == 0;
}

bool isDotDotStep(QStringView step)
{
    if (step.size() < 2 || step.size() > 6)
        return false;
    for (QStringView two : {u"..", u".%2e", u"%2e.", u"%2e%2e"})
        if (step.compare(two, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace {

// The address as a browser's parser takes it: one pair of double quotes off, blanks and control
// characters at its ends dropped, tabs and line breaks dropped, a backslash read as "/", and the
// path ended by "?" or "#".
QString cleanedAddress(const QString& reference)
{
    QString text = reference;
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    text = text.mid(first, last - first);
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\\'), kSlash);
    const qsizetype query = text.indexOf(u'?');
    const qsizetype fragment = text.indexOf(u'#');
    text.truncate(std::min(query < 0 ? text.size() : query, fragment < 0 ? text.size() : fragment));
    return text;
}

// The scheme the address starts with ("http" of "http://..."), in small letters; empty for a
// relative reference. A scheme is a letter followed by letters, digits, "+", "-" or ".", then ":".
QString schemeOf(const QString& text)
{
    auto isAsciiLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !isAsciiLetter(text.at(0)))
        return QString();
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u':')
            return text.left(i).toLower();
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return QString();
    }
    return QString();
}

// "." and ".." steps of an address path taken out, as the address holds them (an escaped dot is
// a dot here too).
QString withoutDotSteps(const QString& path)
{
    if (!path.startsWith(kSlash) || path.startsWith(QLatin1String("//")))
        return path;
    const QStringList steps = path.mid(1).split(kSlash);
    QStringList kept;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        const bool lastStep = i == steps.size() - 1;
        if (isDotDotStep(step)) {
            if (!kept.isEmpty())
                kept.removeLast();
            if (lastStep)
                kept << QString();
        } else if (isDotStep(step)) {
            if (lastStep)
                kept << QString();
        } else {
            kept << step;
        }
    }
    return kSlash + kept.join(kSlash);
}

// The path of "//host/path" on this machine: the host must be empty or "localhost".
std::optional<QString> localHostPath(const QString& text)
{
    const qsizetype slash = text.indexOf(kSlash, 2);
    const QString host = text.mid(2, (slash < 0 ? text.size() : slash) - 2);
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;   // a file on another machine
    return slash < 0 ? QString(kSlash) : text.mid(slash);
}

// The address path (still escaped) that the reference leads to from a document whose own address
// path is `from`; nullopt when it leads to no file on this machine: a web address, a file on
// another machine, or any reference but a file address when the document itself is on the web
// (from is nullopt).
std::optional<QString> resolveAddress(const std::optional<QString>& from, const QString& reference)
{
    QString text = cleanedAddress(reference);
    const QString scheme = schemeOf(text);
    if (!scheme.isEmpty()) {
        if (scheme != QLatin1String("file"))
            return std::nullopt;
        text = text.mid(5);
        if (text.startsWith(QLatin1String("//"))) {
            const auto path = localHostPath(text);
            return path ? std::optional<QString>(withoutDotSteps(*path)) : std::nullopt;
        }
        if (text.startsWith(kSlash))
            return withoutDotSteps(text);
        // "file:a.gif" is relative to a document that is a file itself.
        if (!from)
            return withoutDotSteps(kSlash + text);
    }
    if (!from)
        return std::nullopt;
    if (text.startsWith(QLatin1String("//"))) {
        const auto path = localHostPath(text);
        return path ? std::optional<QString>(withoutDotSteps(*path)) : std::nullopt;
    }
    if (text.startsWith(kSlash))
        return withoutDotSteps(text);
    if (text.isEmpty())
        return *from;
    return withoutDotSteps(from->left(from->lastIndexOf(kSlash) + 1) + text);
}

} // namespace

QString AddressToPath(const QString& page, const QString& reference, const QString& base)
{
    // The page's own address: its path written as an address, so that a "%" in a folder name
    // stays that character and only the reference's escapes are read.
    std::optional<QString> from = EncodeAddressPath(page.startsWith(kSlash) ? page : kSlash + page, false);
    if (!base.isEmpty())
        from = resolveAddress(from, base);
    const std::optional<QString> resolved = resolveAddress(from, reference);
    if (!resolved)
        return QString();
    const QString& path = *resolved;

    if (!path.contains(u'%'))
        return path;
    const QByteArray bytes = path.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
            decoded += char(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return QString::fromUtf8(decoded);
}
