#include "linkchecker.h"

#include "foundation/commondialog.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cctype>
#include <cerrno>
#include <iterator>
#include <optional>

QStringList gLinkList;
QStringList gCodeBaseLinks;

namespace {

const QString kTitle = QStringLiteral("Kinetra");

// Reads the page and joins its lines, each followed by CR LF; a line ends at CR LF, CR or LF. Fails
// when the page is not a readable file (a folder, a device, a pipe or a missing name) or not text.
enum class ReadResult { Ok, NoHandle, Failed };
ReadResult readPage(const QString& page, QString& text)
{
    const QFileInfo info(page);
    if (!info.isFile())
        return ReadResult::Failed;
    QFile file(page);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        return error == EMFILE || error == ENFILE ? ReadResult::NoHandle : ReadResult::Failed;
    }
    text.clear();

    // A page with a byte-order mark is read whole in its Unicode form. Text that does not decode,
    // or that holds NUL characters (UTF-16 without its mark, or no text at all), is not a page
    // that can be checked.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(file.peek(4));
    if (marked && *marked != QStringConverter::Utf8) {
        const bool wide = *marked == QStringConverter::Utf32 || *marked == QStringConverter::Utf32LE
            || *marked == QStringConverter::Utf32BE;
        QString decoded;
        {
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return ReadResult::Failed;
            if (bytes.size() % (wide ? 4 : 2) != 0)
                return ReadResult::Failed;   // cut off inside a character
            QStringDecoder unicode(*marked, QStringConverter::Flag::Stateless);
            decoded = unicode.decode(bytes);
            if (unicode.hasError() || !QStringView(decoded).isValidUtf16())
                return ReadResult::Failed;
        }
        if (decoded.contains(QChar(0)))
            return ReadResult::Failed;
        qsizetype i = 0;
        const qsizetype n = decoded.size();
        while (i < n) {
            qsizetype end = i;
            while (end < n && decoded.at(end) != u'\r' && decoded.at(end) != u'\n')
                ++end;
            text += QStringView(decoded).mid(i, end - i);
            text += QLatin1String("\r\n");
            i = end < n && decoded.at(end) == u'\r' && end + 1 < n && decoded.at(end + 1) == u'\n' ? end + 2 : end + 1;
        }
        return ReadResult::Ok;
    }

    // Any other page line by line, a piece of the file at a time, so that only the page's text is
    // held and not its bytes as well. Each line is UTF-8 or, when it is not valid UTF-8, text of
    // the Windows code page, as the project file and the settings are read.
    constexpr qint64 kPiece = 1 << 20;
    QByteArray line;          // the bytes of a line that goes on in the next piece
    bool first = true;
    bool afterCr = false;     // the last piece ended with a CR, whose LF may begin the next one
    auto addLine = [&](QByteArrayView bytes) {
        const QString decoded = DecodeUtf8OrWindows1252(bytes);
        if (decoded.contains(QChar(0)))
            return false;
        text += decoded;
        text += QLatin1String("\r\n");
        return true;
    };
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        if (file.error() != QFileDevice::NoError)
            return ReadResult::Failed;
        if (piece.isEmpty())
            break;
        QByteArrayView rest(piece);
        if (first && rest.startsWith("\xEF\xBB\xBF"))
            rest = rest.sliced(3);
        first = false;
        if (afterCr && rest.startsWith('\n'))
            rest = rest.sliced(1);
        afterCr = false;
        while (!rest.isEmpty()) {
            qsizetype end = 0;
            while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n')
                ++end;
            if (end == rest.size()) {
                line += rest;
                break;
            }
            if (line.isEmpty()) {
                if (!addLine(rest.first(end)))
                    return ReadResult::Failed;
            } else {
                line += rest.first(end);
                if (!addLine(line))
                    return ReadResult::Failed;
                line.clear();
            }
            if (rest[end] == '\r' && end + 1 == rest.size())
                afterCr = true;
            const bool crLf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest = rest.sliced(end + (crLf ? 2 : 1));
        }
    }
    if (!line.isEmpty() && !addLine(line))
        return ReadResult::Failed;
    return ReadResult::Ok;
}

// The first name the path's folder lists that equals the path's file name without regard to
// case; empty when there is none.
QString nameOnDisk(const QString& path)
{
    const QFileInfo info(path);
    const QString wanted = info.fileName();
    if (wanted.isEmpty())
        return QString();
    const QStringList names = QDir(info.path()).entryList(
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && QFileInfo(JoinPath(info.path(), name)).isFile())
            return name;
    }
    return QString();
}

// What a message box shows of a name. An over-long one keeps its beginning and its end with an
// ellipsis between, so that the box stays well within the screen and is laid out at once; a name
// that long names no file anyway.
QString shownName(const QString& name)
{
    constexpr qsizetype kLongest = 200;
    if (name.size() <= kLongest)
        return name;
    constexpr qsizetype kHead = kLongest / 2;
    constexpr qsizetype kTail = kLongest - kHead - 1;
    QStringView head = QStringView(name).left(kHead);
    QStringView tail = QStringView(name).right(kTail);
    // A character made of two halves is not cut in two.
    if (head.back().isHighSurrogate())
        head.chop(1);
    if (tail.front().isLowSurrogate())
        tail = tail.mid(1);
    return head.toString() + QChar(0x2026) + tail.toString();
}

void reportMissing(const QString& path)
{
    MsgBox(QStringLiteral("The file ") + shownName(path)
               + QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system."),
           Mb::OkOnly + Mb::Exclamation, kTitle);
}

void reportClassCase(const QString& folder, const QString& name)
{
    MsgBox(QStringLiteral("The Class file ") + shownName(JoinPath(folder, name))
               + QStringLiteral(" should only contain lower case letters"),
           Mb::OkOnly, kTitle);
}

} // namespace

namespace {

// gLinkList's entries for AddUniqueLink, so that a page of many references is not searched
// through once per reference. Made again whenever gLinkList was changed by other hands.
QSet<QString> gLinkSet;
qsizetype gLinkSetSize = -1;   // the size of gLinkList that gLinkSet describes

void syncLinkSet()
{
    if (gLinkSetSize == gLinkList.size())
        return;
    gLinkSet = QSet<QString>(gLinkList.cbegin(), gLinkList.cend());
    gLinkSet.insert(QString());
    gLinkSetSize = gLinkList.size();
}

bool isBlank(QChar c) { return c == u' '; }

// Finds a text in one haystack for starting points that never move back: a search that found
// nothing, or something at or after the new start, is not done again. So repeated searches read
// each part of the haystack once.
class ForwardFinder {
public:
    ForwardFinder(QStringView haystack, QStringView needle, Qt::CaseSensitivity cs)
        : m_haystack(haystack), m_needle(needle), m_cs(cs) {}
    qsizetype from(qsizetype start)
    {
        if (m_from < 0 || start < m_from || (m_found >= 0 && m_found < start)) {
            m_from = start;
            m_found = start > m_haystack.size() ? -1 : m_haystack.indexOf(m_needle, start, m_cs);
        }
        return m_found;
    }

private:
    QStringView m_haystack;
    QStringView m_needle;
    Qt::CaseSensitivity m_cs;
    qsizetype m_from = -1;
    qsizetype m_found = -1;
};

// The value written after name and "=" in a text, read as ExtractAttributeValue reads it, over one
// block of the page. Each round looks at the remaining text from a start that only moves forward;
// the remaining text is trimmed of blanks before its value is read.
class ValueReader {
public:
    ValueReader(QStringView block, const QString& name, Qt::CaseSensitivity cs)
        : m_block(block), m_name(name), m_key(name + QLatin1Char('=')),
          m_names(block, m_name, cs), m_keys(block, m_key, cs)
    {
        // The end of the text without its trailing blanks is the same for every round.
        m_end = block.size();
        while (m_end > 0 && isBlank(block.at(m_end - 1)))
            --m_end;
    }

    // The next occurrence of the name in the remaining text; false when there is none.
    bool findName(qsizetype start)
    {
        m_start = start;
        m_nameAt = start >= m_block.size() ? -1 : m_names.from(start);
        return m_nameAt >= 0;
    }

    // The value of the remaining text (blanks and one pair of quotes taken off), the start of
    // its trimmed form and the position of the name as counted in the untrimmed text.
    QStringView value()
    {
        m_trimmed = m_start;
        while (m_trimmed < m_end && isBlank(m_block.at(m_trimmed)))
            ++m_trimmed;
        const qsizetype at = m_trimmed >= m_end ? -1 : m_keys.from(m_trimmed);
        if (at < 0 || at + m_key.size() > m_end)
            return QStringView();
        if (at == m_valueKeyAt)
            return m_value;
        const qsizetype start = at + m_key.size();
        QStringView raw;
        if (start < m_end) {
            const QChar first = m_block.at(start);
            // A value in double or in single quotes runs to its closing quote.
            const bool quoted = first == u'"' || first == u'\'';
            const QChar closing = quoted ? first : QChar(u'"');
            // An unquoted value is read from its first character, so "Code=>" or "Code=" before a
            // line end has no value; a blank right after "=" is passed over, so "value= a.gif"
            // reads a.gif.
            qsizetype end = quoted || isBlank(first) ? start + 1 : start;
            while (end < m_end) {
                const QChar c = m_block.at(end);
                if (c == closing || c == u'>')
                    break;
                if (!quoted && (isBlank(c) || c == u'\r' || c == u'\n'))
                    break;
                ++end;
            }
            raw = m_block.mid(start, end - start);
        }
        m_valueKeyAt = at;
        m_value = unquoted(raw);
        return m_value;
    }
    // True when the last value() read the same characters as the round before it.
    bool sameValueAsBefore() const { return m_valueKeyAt == m_lastReported; }
    void reported() { m_lastReported = m_valueKeyAt; }

    // Where the remaining text goes on after a value of the given length: the name's position
    // counted in the untrimmed text, applied to the trimmed one.
    qsizetype after(qsizetype valueLength) const
    {
        return m_trimmed + (m_nameAt - m_start) + m_name.size() + valueLength + 1;
    }

private:
    static QStringView unquoted(QStringView text)
    {
        while (!text.isEmpty() && isBlank(text.front()))
            text = text.mid(1);
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
        // One opening quote, double or single; a closing quote only of the same kind.
        const QChar quote = !text.isEmpty() && text.front() == u'\'' ? QChar(u'\'') : QChar(u'"');
        if (text.startsWith(quote))
            text = text.mid(1);
        if (text.endsWith(quote))
            text.chop(1);
        return text;
    }

    QStringView m_block;
    QString m_name;
    QString m_key;
    ForwardFinder m_names;
    ForwardFinder m_keys;
    qsizetype m_end = 0;
    qsizetype m_start = 0;
    qsizetype m_nameAt = -1;
    qsizetype m_trimmed = 0;
    qsizetype m_valueKeyAt = -1;
    qsizetype m_lastReported = -1;
    QStringView m_value;
};

// Every value of the attribute in the block; with a base, each is collected below that base.
// Returns the values found and where the remaining text ends up.
qsizetype collectAttribute(QStringView block, const QString& name, Qt::CaseSensitivity cs, const QString& base,
                           QStringList* values)
{
    ValueReader reader(block, name, cs);
    qsizetype start = 0;
    while (reader.findName(start)) {
        const QStringView value = reader.value();
        if (!value.isEmpty() && !reader.sameValueAsBefore()) {
            const QString decoded = decodeCharacterReferences(value);
            if (values)
                values->append(decoded);
            AddUniqueLink(base.isEmpty() ? decoded : JoinPath(base, decoded));
            reader.reported();
        }
        // Every round goes on further into the text, so the loop ends.
        start = reader.after(value.size());
    }
    return start;
}

// The file references among the values of "name" in the block. Returns where the remaining text
// ends up.
qsizetype collectParamFiles(QStringView block, const QString& name)
{
    ValueReader reader(block, name, Qt::CaseInsensitive);
    qsizetype start = 0;
    while (reader.findName(start)) {
        const QStringView value = reader.value();
        if (value.isEmpty()) {
            // No value here: go on right after the name, so that a parameter written later on
            // the same line is still read.
            start = reader.after(0);
            continue;
        }
        if (!reader.sameValueAsBefore()) {
            const QString decoded = decodeCharacterReferences(value);
            // Pictures and sounds are named in any case, as cameras and old editors write them.
            auto holds = [&decoded](QLatin1String type) { return decoded.contains(type, Qt::CaseInsensitive); };
            if (decoded.contains(QLatin1String(".class"))) {
                AddUniqueLink(decoded);
            } else if (holds(QLatin1String(".gif")) || holds(QLatin1String(".jpg")) || holds(QLatin1String(".jpeg"))
                       || holds(QLatin1String(".au"))) {
                // The picture is the value's first comma piece.
                const qsizetype comma = decoded.indexOf(u',');
                AddUniqueLink(TrimBlanks(comma < 0 ? decoded : decoded.left(comma)));
            }
            reader.reported();
        }
        start = reader.after(value.size());
    }
    return start;
}

} // namespace

void ResetLinkList()
{
    gLinkList = QStringList{QString(), QString()};
    gCodeBaseLinks.clear();
    gLinkSet = {QString()};
    gLinkSetSize = gLinkList.size();
}

void AppendLink(const QString& text)
{
    syncLinkSet();
    if (gLinkList.isEmpty())
        gLinkList.append(QString());
    gLinkList.last() = text;
    gLinkList.append(QString());
    gLinkSet.insert(text);
    gLinkSetSize = gLinkList.size();
}

void AddUniqueLink(const QString& text)
{
    syncLinkSet();
    if (gLinkSet.contains(text))
        return;
    AppendLink(text);
}

QString decodeCharacterReferences(QStringView text)
{
    const qsizetype firstAmp = text.indexOf(u'&');
    if (firstAmp < 0)
        return text.toString();
    static const struct {
        QStringView name;
        char16_t c;
    } named[] = {
        {u"quot", u'"'}, {u"QUOT", u'"'}, {u"lt", u'<'},  {u"LT", u'<'},   {u"gt", u'>'},
        {u"GT", u'>'},   {u"amp", u'&'},  {u"AMP", u'&'}, {u"apos", u'\''},
    };
    // The Latin-1 names, for the characters U+00A0 to U+00FF in order.
    static const QStringView latin1[] = {
        u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
        u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
        u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
        u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
        u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
        u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
        u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
        u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
        u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
        u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
        u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
        u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
    };
    static_assert(std::size(latin1) == 96);
    QString result;
    result.reserve(text.size());
    result += text.left(firstAmp);
    qsizetype i = firstAmp;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'&') {
            result += c;
            ++i;
            continue;
        }
        // A reference runs from "&" to the next ";", which must come within a few characters.
        const qsizetype semi = text.mid(i + 1, 10).indexOf(u';');
        const QStringView body = semi < 0 ? QStringView() : text.mid(i + 1, semi);
        bool decoded = false;
        if (body.size() > 1 && body.front() == u'#') {
            const bool hex = body.at(1) == u'x' || body.at(1) == u'X';
            const QStringView digits = body.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty();
            for (QChar d : digits)
                ok = ok && d.unicode() < 128 && (hex ? isxdigit(d.unicode()) : isdigit(d.unicode()));
            const uint code = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
            // NUL, surrogates and numbers beyond Unicode name no character.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t ucs4 = code;
                result += QString::fromUcs4(&ucs4, 1);
                decoded = true;
            }
        } else if (!body.isEmpty()) {
            for (const auto& entry : named) {
                if (body == entry.name) {
                    result += QChar(entry.c);
                    decoded = true;
                    break;
                }
            }
            for (qsizetype k = 0; !decoded && k < qsizetype(std::size(latin1)); ++k) {
                if (body == latin1[k]) {
                    result += QChar(char16_t(0xA0 + k));
                    decoded = true;
                }
            }
        }
        if (decoded) {
            i += body.size() + 2;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

QString UnquoteValue(const QString& text)
{
    QString value = TrimBlanks(text);
    if (value.startsWith(QLatin1Char('"')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('"')))
        value.chop(1);
    return value;
}

QString ExtractAttributeValue(QString& text, const QString& name, Qt::CaseSensitivity cs)
{
    text = TrimBlanks(text);
    if (name.isEmpty())
        return QString();
    ValueReader reader(text, name, cs);
    // A name with no "=" after it carries no value.
    reader.findName(0);
    return reader.value().toString();
}

QStringList CollectAttributeValues(QString& text, const QString& name, Qt::CaseSensitivity cs, const QString& base)
{
    QStringList values;
    if (name.isEmpty())
        return values;
    const qsizetype rest = collectAttribute(text, name, cs, base, &values);
    text = text.mid(rest);
    return values;
}

void CollectParamFileValues(QString& text, const QString& name)
{
    if (name.isEmpty())
        return;
    const qsizetype rest = collectParamFiles(text, name);
    text = text.mid(rest);
}

void ScanAppletReferences(const QString& text)
{
    // Attribute names are read in any case, as browsers read them.
    if (!text.contains(QLatin1String("value"), Qt::CaseInsensitive))
        return;
    const QString open = QStringLiteral("APPLET");
    const QString close = QStringLiteral("</APPLET>");
    const QStringView page(text);
    qsizetype from = 0;
    for (;;) {
        const qsizetype a = page.indexOf(open, from, Qt::CaseInsensitive);
        const qsizetype c = page.indexOf(close, from, Qt::CaseInsensitive);
        if (a < 0 || c < 0)
            return;
        // The first "APPLET" lies inside a closing tag: no element can be cut out, the scan ends.
        if (c < a)
            return;
        const QStringView block = page.mid(a, c - a);

        QStringList bases;
        collectAttribute(block, QStringLiteral("Codebase"), Qt::CaseInsensitive, QString(), &bases);
        for (const QString& base : bases) {
            if (!gCodeBaseLinks.contains(base))
                gCodeBaseLinks.append(base);
        }
        collectParamFiles(block, QStringLiteral("value"));
        // The class file lies in the code base when the element names one.
        collectAttribute(block, QStringLiteral("Code"), Qt::CaseInsensitive, bases.isEmpty() ? QString() : bases.first(),
                         nullptr);

        from = c + close.size();
    }
}

QString ReferenceToPath(const QString& page, const QString& reference)
{
    // "|" is an ordinary character of a file name here: file:///a|b.gif names /a|b.gif.
    QString copy = reference;
    if (reference.contains(QLatin1String("file:///"), Qt::CaseInsensitive)) {
        const QString path = ConvertFileUrlToPath(copy);
        if (!path.contains(u'%'))
            return path;
        return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    }
    return ResolveRelativePath(page, copy);
}

int RunLinkCheck(CommonDialog& dialog, const QString& initDir)
{
    dialog.FileName.clear();
    dialog.DialogTitle = kTitle + QStringLiteral(" - Please Select The HTML File To Check");
    dialog.Filter = QStringLiteral("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub");
    dialog.FilterIndex = 2;
    dialog.DefaultExt = QStringLiteral("htm");
    dialog.Flags = 34822;   // hide read-only, overwrite prompt, path must exist, no read-only file
    dialog.InitDir = initDir;
    dialog.CancelError = true;
    if (!dialog.ShowOpen())
        return -1;
    const QString page = dialog.FileName;
    if (page.isEmpty())
        return -1;

    // The busy pointer while the page is read and scanned and its files are looked for; the
    // messages come afterwards, one for each problem, in the order of the references.
    SetBusyCursor();
    QString text;
    const ReadResult read = readPage(page, text);
    if (read != ReadResult::Ok) {
        SetNormalCursor();
        if (read == ReadResult::NoHandle)
            ShowError(QStringLiteral("No file handles available. Increase the FILES= setting in your AUTOEXEC.BAT or close some applications."));
        else
            ShowError(QStringLiteral("The file ") + page + QStringLiteral(" could not be read."));
        return -1;
    }

    ResetLinkList();
    ScanAppletReferences(text);
    text.clear();

    struct Problem {
        QString path;        // the missing file, or the class file's folder
        QString classFile;   // the class file's name on disk; empty for a missing file
    };
    QList<Problem> problems;
    for (qsizetype i = 1; i < gLinkList.size(); ++i) {
        const QString reference = gLinkList.at(i);
        if (reference.isEmpty())
            continue;
        const QString path = ReferenceToPath(page, reference);
        const bool isClass = GetExtension(path).compare(QLatin1String("class"), Qt::CaseInsensitive) == 0;
        const QString lowerName = GetFileName(path.toLower());
        if (FileExists(path)) {
            // There as written; a class file must also be named in small letters.
            const QString listed = GetFileName(path);
            if (isClass && listed != lowerName)
                problems.append({GetDirectory(path), listed});
            continue;
        }
        if (isClass) {
            // Not there as written, but in another case: when that name is not all small letters,
            // renaming the file is the mend; otherwise the page names a file the server lacks.
            const QString listed = nameOnDisk(path);
            if (!listed.isEmpty() && listed != lowerName) {
                problems.append({GetDirectory(path), listed});
                continue;
            }
        }
        if (gCodeBaseLinks.contains(reference) && QFileInfo(path).isDir())
            continue;
        problems.append({path, QString()});
    }
    SetNormalCursor();

    for (const Problem& problem : problems) {
        if (problem.classFile.isEmpty())
            reportMissing(problem.path);
        else
            reportClassCase(problem.path, problem.classFile);
    }
    if (problems.isEmpty())
        MsgBox(QStringLiteral("There were no errors found."), Mb::OkOnly, kTitle);
    return int(problems.size());
}

void installLinkChecker(std::function<CommonDialog&()> dialog, std::function<QString()> defaultFolder)
{
    hooks().checkIt = [dialog = std::move(dialog), defaultFolder = std::move(defaultFolder)]() {
        if (!dialog)
            return;
        RunLinkCheck(dialog(), defaultFolder ? defaultFolder() : QString());
    };
}

void installLinkChecker()
{
    hooks().checkIt = [] {
        frmMain* window = gMainForm();
        if (!window)
            return;
        RunLinkCheck(window->cmDlg, window->txtOptions.value(0) ? window->txtOptions[0]->text() : QString());
    };
}
