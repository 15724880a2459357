#include "linkchecker.h"

#include "foundation/commondialog.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <optional>

QStringList gLinkList;
QStringList gCodeBaseLinks;
QString gPageBase;

FolderLister& LinkCheckFolderLister()
{
    static FolderLister lister = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    return lister;
}

namespace {

const QString kTitle = QStringLiteral("Kinetra");

// Reads the page into text, line ends as they are. Fails when the page is not a readable file (a
// folder, a device, a pipe or a missing name) or not text. The file is read a piece at a time and
// decoded straight into the text, so that only the page's text is held, whatever its line lengths.
enum class ReadResult { Ok, NoHandle, Failed };

// Windows-1252, as browsers read pages in Latin-1 or in no declared encoding that are not UTF-8.
QChar* appendWindows1252(QChar* out, QByteArrayView bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        *out++ = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return out;
}

bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/'; }

// The charset that a <meta> element among the page's first bytes declares (charset="..." or an
// http-equiv content type with "charset="), as browsers look for it; empty when none is declared.
QByteArray declaredCharset(QByteArrayView head)
{
    auto lower = [](QByteArrayView v) { return v.toByteArray().toLower(); };
    auto charsetIn = [&](QByteArrayView content) -> QByteArray {
        const QByteArray text = lower(content);
        for (qsizetype at = text.indexOf("charset"); at >= 0; at = text.indexOf("charset", at + 1)) {
            qsizetype i = at + 7;
            while (i < text.size() && isSpaceByte(text[i]) && text[i] != '/')
                ++i;
            if (i >= text.size() || text[i] != '=')
                continue;
            ++i;
            while (i < text.size() && isSpaceByte(text[i]) && text[i] != '/')
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const qsizetype close = text.indexOf(text[i], i + 1);
                return close < 0 ? QByteArray() : text.mid(i + 1, close - i - 1);
            }
            qsizetype e = i;
            while (e < text.size() && text[e] != ';' && !isSpaceByte(text[e]))
                ++e;
            return text.mid(i, e - i);
        }
        return QByteArray();
    };
    qsizetype i = 0;
    const qsizetype n = head.size();
    while (i < n) {
        if (head.sliced(i).startsWith("<!--")) {
            const qsizetype end = head.toByteArray().indexOf("-->", i + 4);
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        if (i + 6 <= n && lower(head.sliced(i, 5)) == "<meta" && isSpaceByte(head[i + 5])) {
            // The attributes of the element, up to its ">".
            i += 5;
            QByteArray charset, httpEquiv, content;
            while (i < n && head[i] != '>') {
                while (i < n && isSpaceByte(head[i]))
                    ++i;
                const qsizetype nameStart = i;
                while (i < n && head[i] != '=' && head[i] != '>' && !isSpaceByte(head[i]))
                    ++i;
                const QByteArray name = lower(head.sliced(nameStart, i - nameStart));
                while (i < n && isSpaceByte(head[i]) && head[i] != '/')
                    ++i;
                QByteArray value;
                if (i < n && head[i] == '=') {
                    ++i;
                    while (i < n && isSpaceByte(head[i]) && head[i] != '/')
                        ++i;
                    if (i < n && (head[i] == '"' || head[i] == '\'')) {
                        const char quote = head[i++];
                        const qsizetype start = i;
                        while (i < n && head[i] != quote)
                            ++i;
                        value = head.sliced(start, i - start).toByteArray();
                        if (i < n)
                            ++i;
                    } else {
                        const qsizetype start = i;
                        while (i < n && head[i] != '>' && !isSpaceByte(head[i]))
                            ++i;
                        value = head.sliced(start, i - start).toByteArray();
                    }
                }
                if (name.isEmpty() && i < n && head[i] != '>')
                    ++i;
                if (name == "charset" && charset.isEmpty())
                    charset = value.trimmed().toLower();
                else if (name == "http-equiv")
                    httpEquiv = value.trimmed().toLower();
                else if (name == "content" && content.isEmpty())
                    content = value;
            }
            if (!charset.isEmpty())
                return charset;
            if (httpEquiv == "content-type") {
                const QByteArray fromContent = charsetIn(content);
                if (!fromContent.isEmpty())
                    return fromContent;
            }
            continue;
        }
        ++i;
    }
    return QByteArray();
}

// How a page is decoded.
struct PageEncoding {
    enum Kind { UnicodeMarked, Utf8, Windows1252, Named, Undeclared } kind = Undeclared;
    QStringConverter::Encoding unicode = QStringConverter::Utf8;   // UnicodeMarked
    QByteArray name;                                               // Named
};

PageEncoding encodingOf(QByteArrayView head)
{
    PageEncoding encoding;
    if (const auto marked = QStringConverter::encodingForData(head.first(std::min<qsizetype>(4, head.size())))) {
        encoding.kind = PageEncoding::UnicodeMarked;
        encoding.unicode = *marked;
        return encoding;
    }
    const QByteArray label = declaredCharset(head.first(std::min<qsizetype>(1024, head.size())));
    if (label.isEmpty())
        return encoding;
    // The labels browsers read as these encodings.
    static const char* const windows1252[] = {
        "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100",
        "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252",
        "x-cp1252", "x-user-defined",
    };
    static const char* const utf8[] = {
        "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8",
        // A page that declares UTF-16 in its own bytes cannot be UTF-16: browsers read it as UTF-8.
        "utf-16", "utf-16le", "utf-16be", "unicode", "unicodefeff", "unicodefffe", "csunicode", "iso-10646-ucs-2",
        "ucs-2",
    };
    for (const char* name : windows1252)
        if (label == name)
            encoding.kind = PageEncoding::Windows1252;
    for (const char* name : utf8)
        if (label == name)
            encoding.kind = PageEncoding::Utf8;
    if (encoding.kind == PageEncoding::Undeclared && QStringDecoder(label.constData()).isValid()) {
        encoding.kind = PageEncoding::Named;
        encoding.name = label;
    }
    return encoding;
}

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
    const PageEncoding encoding = encodingOf(file.peek(1024));

    // The text is written in place: at most one character for each byte read (two for a named
    // encoding that needs more), grown only should the file grow while it is read.
    qsizetype used = 0;
    text.resize(std::max<qint64>(file.size(), 0) + 16);
    auto room = [&](qsizetype needed) {
        if (text.size() - used < needed)
            text.resize(used + needed + (text.size() >> 3) + 16);
        return text.data() + used;
    };
    // Text that holds NUL characters (UTF-16 without its mark, or no text at all) is not a page
    // that can be checked.
    auto written = [&](QChar* end) {
        const QChar* begin = text.constData() + used;
        const bool clean = std::none_of(begin, static_cast<const QChar*>(end), [](QChar c) { return c.isNull(); });
        used = end - text.constData();
        return clean;
    };

    constexpr qint64 kPiece = 1 << 20;
    if (encoding.kind != PageEncoding::Undeclared) {
        std::optional<QStringDecoder> decoder;
        if (encoding.kind == PageEncoding::UnicodeMarked)
            decoder.emplace(encoding.unicode);
        else if (encoding.kind == PageEncoding::Utf8)
            decoder.emplace(QStringConverter::Utf8);
        else if (encoding.kind == PageEncoding::Named)
            decoder.emplace(encoding.name.constData());
        const bool unicode = encoding.kind == PageEncoding::UnicodeMarked;
        const bool wide = unicode && (encoding.unicode == QStringConverter::Utf32 || encoding.unicode == QStringConverter::Utf32LE
                                      || encoding.unicode == QStringConverter::Utf32BE);
        if (unicode && encoding.unicode != QStringConverter::Utf8 && file.size() % (wide ? 4 : 2) != 0)
            return ReadResult::Failed;   // cut off inside a character
        for (;;) {
            const QByteArray piece = file.read(kPiece);
            if (file.error() != QFileDevice::NoError)
                return ReadResult::Failed;
            if (piece.isEmpty())
                break;
            QChar* out = decoder ? room(decoder->requiredSpace(piece.size())) : room(piece.size());
            out = decoder ? decoder->appendToBuffer(out, piece) : appendWindows1252(out, piece);
            if (!written(out))
                return ReadResult::Failed;
        }
        text.truncate(used);
        // The mark itself is no text.
        if (unicode && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        if (unicode && encoding.unicode != QStringConverter::Utf8
            && (decoder->hasError() || !QStringView(text).isValidUtf16()))
            return ReadResult::Failed;
        return ReadResult::Ok;
    }

    // No encoding declared: each line is UTF-8 or, when it is not valid UTF-8, text of the
    // Windows code page, as the project file and the settings are read. A line found not to be
    // UTF-8 after a piece of it was written is read again from its start.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qint64 lineStartInFile = 0;
    qsizetype lineStartInText = 0;
    bool lineIsWindows = false;
    QByteArray carry;   // the first bytes of a character cut between two pieces
    qint64 pieceStart = 0;
    // Starts the current line again as Windows-1252 text.
    auto readLineAgain = [&]() {
        used = lineStartInText;
        lineIsWindows = true;
        carry.clear();
        pieceStart = lineStartInFile;
        return file.seek(lineStartInFile);
    };
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        if (file.error() != QFileDevice::NoError)
            return ReadResult::Failed;
        if (piece.isEmpty())
            break;
        const qint64 thisPiece = pieceStart;
        pieceStart += piece.size();
        bool again = false;
        qsizetype at = 0;
        while (at < piece.size() && !again) {
            qsizetype end = at;
            while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n')
                ++end;
            const bool lineEnds = end < piece.size();
            QByteArrayView segment = QByteArrayView(piece).sliced(at, end - at);
            if (lineIsWindows) {
                if (!written(appendWindows1252(room(segment.size()), segment)))
                    return ReadResult::Failed;
            } else {
                QByteArray joined;
                if (!carry.isEmpty()) {
                    joined = carry + segment.toByteArray();
                    segment = joined;
                    carry.clear();
                }
                // A character cut at the end of the piece waits for the next one.
                if (!lineEnds) {
                    qsizetype cut = 0;
                    for (qsizetype k = 1; k <= std::min<qsizetype>(3, segment.size()); ++k) {
                        const auto c = static_cast<unsigned char>(segment[segment.size() - k]);
                        if ((c & 0xC0) == 0x80)
                            continue;
                        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                        if (length > k)
                            cut = k;
                        break;
                    }
                    carry = segment.last(cut).toByteArray();
                    segment.chop(cut);
                }
                if (segment.isValidUtf8() && (!lineEnds || carry.isEmpty())) {
                    if (!written(utf8.appendToBuffer(room(segment.size()), segment)))
                        return ReadResult::Failed;
                } else if (lineStartInFile < thisPiece) {
                    // Begun in an earlier piece as UTF-8: read the whole line again.
                    if (!readLineAgain())
                        return ReadResult::Failed;
                    again = true;
                    break;
                } else {
                    lineIsWindows = true;
                    used = lineStartInText;
                    const QByteArrayView line = QByteArrayView(piece).sliced(lineStartInFile - thisPiece,
                                                                             end - (lineStartInFile - thisPiece));
                    if (!written(appendWindows1252(room(line.size()), line)))
                        return ReadResult::Failed;
                }
            }
            if (!lineEnds)
                break;
            // The line break as it is; the next line starts after it.
            QChar* out = room(1);
            *out++ = QLatin1Char(piece[end]);
            written(out);
            lineIsWindows = false;
            carry.clear();
            lineStartInFile = thisPiece + end + 1;
            lineStartInText = used;
            at = end + 1;
        }
    }
    // A last line cut inside a character is no UTF-8.
    if (!carry.isEmpty() && !lineIsWindows) {
        if (!readLineAgain())
            return ReadResult::Failed;
        for (;;) {
            const QByteArray piece = file.read(kPiece);
            if (file.error() != QFileDevice::NoError)
                return ReadResult::Failed;
            if (piece.isEmpty())
                break;
            if (!written(appendWindows1252(room(piece.size()), piece)))
                return ReadResult::Failed;
        }
    }
    // Not squeezed: that would hold the text twice for a moment.
    text.truncate(used);
    return ReadResult::Ok;
}

// The names of the folders the check looks into, each folder listed once however many references
// lead into it.
class FolderNames {
public:
    // The first name the path's folder lists that equals the path's file name without regard to
    // case and is a file; empty when there is none.
    QString nameOnDisk(const QString& path)
    {
        const QFileInfo info(path);
        const QString wanted = info.fileName();
        if (wanted.isEmpty())
            return QString();
        auto it = m_folders.find(info.path());
        if (it == m_folders.end()) {
            QHash<QString, QStringList> names;
            const QStringList listed = LinkCheckFolderLister()(info.path());
            for (const QString& name : listed)
                names[name.toCaseFolded()].append(name);
            it = m_folders.insert(info.path(), names);
        }
        for (const QString& name : it->value(wanted.toCaseFolded())) {
            if (QFileInfo(JoinPath(info.path(), name)).isFile())
                return name;
        }
        return QString();
    }

private:
    QHash<QString, QHash<QString, QStringList>> m_folders;
};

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

int reportMissing(const QString& path, int buttons)
{
    return MsgBox(QStringLiteral("The file ") + shownName(path)
               + QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system."),
           buttons + Mb::Exclamation, kTitle);
}

int reportClassCase(const QString& folder, const QString& name, int buttons)
{
    return MsgBox(QStringLiteral("The Class file ") + shownName(JoinPath(folder, name))
               + QStringLiteral(" should only contain lower case letters"),
           buttons, kTitle);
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

bool isBlankOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// Finds a name followed by "=", with blanks or tabs allowed on either side of the "=", for
// starting points that never move back (as ForwardFinder).
class KeyFinder {
public:
    KeyFinder(QStringView haystack, QStringView name, Qt::CaseSensitivity cs)
        : m_haystack(haystack), m_names(haystack, name, cs), m_nameSize(name.size()) {}
    // The position of the name; *valueStart: the first character after the "=" and its blanks.
    qsizetype from(qsizetype start, qsizetype* valueStart)
    {
        if (m_from < 0 || start < m_from || (m_found >= 0 && m_found < start)) {
            m_from = start;
            m_found = -1;
            for (qsizetype s = start; s <= m_haystack.size();) {
                const qsizetype at = m_names.from(s);
                if (at < 0)
                    break;
                qsizetype e = at + m_nameSize;
                while (e < m_haystack.size() && isBlankOrTab(m_haystack.at(e)))
                    ++e;
                if (e < m_haystack.size() && m_haystack.at(e) == u'=') {
                    ++e;
                    m_keyEnd = e;
                    while (e < m_haystack.size() && isBlankOrTab(m_haystack.at(e)))
                        ++e;
                    m_found = at;
                    m_valueStart = e;
                    break;
                }
                s = at + 1;
            }
        }
        *valueStart = m_valueStart;
        return m_found;
    }
    qsizetype keyEnd() const { return m_keyEnd; }

private:
    QStringView m_haystack;
    ForwardFinder m_names;
    qsizetype m_nameSize;
    qsizetype m_from = -1;
    qsizetype m_found = -1;
    qsizetype m_keyEnd = 0;
    qsizetype m_valueStart = 0;
};

// The value written after name and "=" in a text, read as ExtractAttributeValue reads it, over one
// block of the page. Each round looks at the remaining text from a start that only moves forward;
// the remaining text is trimmed of blanks before its value is read.
class ValueReader {
public:
    ValueReader(QStringView block, const QString& name, Qt::CaseSensitivity cs)
        : m_block(block), m_name(name),
          m_names(block, m_name, cs), m_keys(block, m_name, cs)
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
        qsizetype start = 0;
        const qsizetype at = m_trimmed >= m_end ? -1 : m_keys.from(m_trimmed, &start);
        if (at < 0 || m_keys.keyEnd() > m_end)
            return QStringView();
        if (at == m_valueKeyAt)
            return m_value;
        QStringView raw;
        if (start < m_end) {
            const QChar first = m_block.at(start);
            // A value in double or in single quotes runs to its closing quote.
            const bool quoted = first == u'"' || first == u'\'';
            const QChar closing = quoted ? first : QChar(u'"');
            // An unquoted value is read from its first character, so "Code=>" or "Code=" before a
            // line end has no value; blanks around "=" are passed over, so "value = a.gif" and
            // value = "a.gif" read a.gif.
            qsizetype end = quoted ? start + 1 : start;
            while (end < m_end) {
                const QChar c = m_block.at(end);
                // A quoted value runs to its closing quote, a ">" in it included.
                if (c == closing || (!quoted && c == u'>'))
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
    ForwardFinder m_names;
    KeyFinder m_keys;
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
            if (holds(QLatin1String(".class"))) {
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
    gPageBase.clear();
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
    // Names that need their ";", for characters beyond Latin-1 (HTML 4's list).
    static const struct {
        QStringView name;
        char16_t c;
    } named[] = {
        {u"apos", 0x27}, {u"OElig", 0x152}, {u"oelig", 0x153}, {u"Scaron", 0x160}, {u"scaron", 0x161},
        {u"Yuml", 0x178}, {u"fnof", 0x192}, {u"circ", 0x2C6}, {u"tilde", 0x2DC}, {u"Alpha", 0x391},
        {u"Beta", 0x392}, {u"Gamma", 0x393}, {u"Delta", 0x394}, {u"Epsilon", 0x395}, {u"Zeta", 0x396},
        {u"Eta", 0x397}, {u"Theta", 0x398}, {u"Iota", 0x399}, {u"Kappa", 0x39A}, {u"Lambda", 0x39B},
        {u"Mu", 0x39C}, {u"Nu", 0x39D}, {u"Xi", 0x39E}, {u"Omicron", 0x39F}, {u"Pi", 0x3A0},
        {u"Rho", 0x3A1}, {u"Sigma", 0x3A3}, {u"Tau", 0x3A4}, {u"Upsilon", 0x3A5}, {u"Phi", 0x3A6},
        {u"Chi", 0x3A7}, {u"Psi", 0x3A8}, {u"Omega", 0x3A9}, {u"alpha", 0x3B1}, {u"beta", 0x3B2},
        {u"gamma", 0x3B3}, {u"delta", 0x3B4}, {u"epsilon", 0x3B5}, {u"zeta", 0x3B6}, {u"eta", 0x3B7},
        {u"theta", 0x3B8}, {u"iota", 0x3B9}, {u"kappa", 0x3BA}, {u"lambda", 0x3BB}, {u"mu", 0x3BC},
        {u"nu", 0x3BD}, {u"xi", 0x3BE}, {u"omicron", 0x3BF}, {u"pi", 0x3C0}, {u"rho", 0x3C1},
        {u"sigmaf", 0x3C2}, {u"sigma", 0x3C3}, {u"tau", 0x3C4}, {u"upsilon", 0x3C5}, {u"phi", 0x3C6},
        {u"chi", 0x3C7}, {u"psi", 0x3C8}, {u"omega", 0x3C9}, {u"thetasym", 0x3D1}, {u"upsih", 0x3D2},
        {u"piv", 0x3D6}, {u"ensp", 0x2002}, {u"emsp", 0x2003}, {u"thinsp", 0x2009}, {u"zwnj", 0x200C},
        {u"zwj", 0x200D}, {u"lrm", 0x200E}, {u"rlm", 0x200F}, {u"ndash", 0x2013}, {u"mdash", 0x2014},
        {u"lsquo", 0x2018}, {u"rsquo", 0x2019}, {u"sbquo", 0x201A}, {u"ldquo", 0x201C}, {u"rdquo", 0x201D},
        {u"bdquo", 0x201E}, {u"dagger", 0x2020}, {u"Dagger", 0x2021}, {u"bull", 0x2022}, {u"hellip", 0x2026},
        {u"permil", 0x2030}, {u"prime", 0x2032}, {u"Prime", 0x2033}, {u"lsaquo", 0x2039}, {u"rsaquo", 0x203A},
        {u"oline", 0x203E}, {u"frasl", 0x2044}, {u"euro", 0x20AC}, {u"image", 0x2111}, {u"weierp", 0x2118},
        {u"real", 0x211C}, {u"trade", 0x2122}, {u"alefsym", 0x2135}, {u"larr", 0x2190}, {u"uarr", 0x2191},
        {u"rarr", 0x2192}, {u"darr", 0x2193}, {u"harr", 0x2194}, {u"crarr", 0x21B5}, {u"lArr", 0x21D0},
        {u"uArr", 0x21D1}, {u"rArr", 0x21D2}, {u"dArr", 0x21D3}, {u"hArr", 0x21D4}, {u"forall", 0x2200},
        {u"part", 0x2202}, {u"exist", 0x2203}, {u"empty", 0x2205}, {u"nabla", 0x2207}, {u"isin", 0x2208},
        {u"notin", 0x2209}, {u"ni", 0x220B}, {u"prod", 0x220F}, {u"sum", 0x2211}, {u"minus", 0x2212},
        {u"lowast", 0x2217}, {u"radic", 0x221A}, {u"prop", 0x221D}, {u"infin", 0x221E}, {u"ang", 0x2220},
        {u"and", 0x2227}, {u"or", 0x2228}, {u"cap", 0x2229}, {u"cup", 0x222A}, {u"int", 0x222B},
        {u"there4", 0x2234}, {u"sim", 0x223C}, {u"cong", 0x2245}, {u"asymp", 0x2248}, {u"ne", 0x2260},
        {u"equiv", 0x2261}, {u"le", 0x2264}, {u"ge", 0x2265}, {u"sub", 0x2282}, {u"sup", 0x2283},
        {u"nsub", 0x2284}, {u"sube", 0x2286}, {u"supe", 0x2287}, {u"oplus", 0x2295}, {u"otimes", 0x2297},
        {u"perp", 0x22A5}, {u"sdot", 0x22C5}, {u"lceil", 0x2308}, {u"rceil", 0x2309}, {u"lfloor", 0x230A},
        {u"rfloor", 0x230B}, {u"lang", 0x2329}, {u"rang", 0x232A}, {u"loz", 0x25CA}, {u"spades", 0x2660},
        {u"clubs", 0x2663}, {u"hearts", 0x2665}, {u"diams", 0x2666},
    };
    // Names a browser reads with or without their ";": the markup characters and the Latin-1
    // names, for the characters U+00A0 to U+00FF in order.
    static const struct {
        QStringView name;
        char16_t c;
    } markup[] = {
        {u"quot", u'"'}, {u"QUOT", u'"'}, {u"lt", u'<'}, {u"LT", u'<'}, {u"gt", u'>'},
        {u"GT", u'>'},   {u"amp", u'&'},  {u"AMP", u'&'}, {u"COPY", 0xA9}, {u"REG", 0xAE},
    };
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
    // Numbers 128 to 159 stand for the Windows-1252 characters, as browsers read them.
    static const char16_t windows1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    auto isAlnum = [](QChar c) { return c.unicode() < 128 && isalnum(c.unicode()); };
    // The legacy name at the start of rest and its character; the longest one wins.
    auto legacy = [&](QStringView rest, char16_t* c) -> qsizetype {
        qsizetype best = 0;
        for (const auto& entry : markup) {
            if (entry.name.size() > best && rest.startsWith(entry.name)) {
                best = entry.name.size();
                *c = entry.c;
            }
        }
        for (qsizetype k = 0; k < qsizetype(std::size(latin1)); ++k) {
            if (latin1[k].size() > best && rest.startsWith(latin1[k])) {
                best = latin1[k].size();
                *c = char16_t(0xA0 + k);
            }
        }
        return best;
    };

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
        const QStringView rest = text.mid(i + 1);
        qsizetype used = 0;   // characters of the reference after the "&"
        if (rest.startsWith(u'#')) {
            // A number, with or without its ";".
            const bool hex = rest.size() > 1 && (rest.at(1) == u'x' || rest.at(1) == u'X');
            qsizetype d = hex ? 2 : 1;
            const qsizetype digitsStart = d;
            quint64 code = 0;
            for (; d < rest.size(); ++d) {
                const ushort u = rest.at(d).unicode();
                if (u >= 128 || !(hex ? isxdigit(u) : isdigit(u)))
                    break;
                if (code <= 0x10FFFF)
                    code = code * (hex ? 16 : 10) + (isdigit(u) ? u - '0' : (tolower(u) - 'a' + 10));
            }
            if (d > digitsStart) {
                used = d + (d < rest.size() && rest.at(d) == u';' ? 1 : 0);
                if (code >= 0x80 && code <= 0x9F) {
                    result += QChar(windows1252[code - 0x80]);
                } else if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                    result += QChar(0xFFFD);
                } else {
                    const char32_t ucs4 = char32_t(code);
                    result += QString::fromUcs4(&ucs4, 1);
                }
            }
        } else {
            const qsizetype semi = rest.left(12).indexOf(u';');
            const QStringView body = semi < 0 ? QStringView() : rest.left(semi);
            char16_t decoded = 0;
            for (const auto& entry : named) {
                if (!body.isEmpty() && body == entry.name) {
                    decoded = entry.c;
                    used = semi + 1;
                    break;
                }
            }
            if (!used) {
                const qsizetype length = legacy(rest, &decoded);
                const bool withSemicolon = length > 0 && length == semi;
                const QChar next = length < rest.size() ? rest.at(length) : QChar();
                // In an attribute a name without ";" counts only before a character that cannot
                // go on a name.
                if (withSemicolon)
                    used = length + 1;
                else if (length > 0 && !isAlnum(next) && next != u'=')
                    used = length;
            }
            if (used)
                result += QChar(decoded);
        }
        if (used) {
            i += used + 1;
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

namespace {

// The next closing tag "</applet", blanks or line breaks, ">" from start on, in any case; -1 when
// there is none. *length: its length.
qsizetype closingTag(QStringView page, qsizetype start, qsizetype* length)
{
    for (qsizetype at = page.indexOf(u"</applet", start, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(u"</applet", at + 1, Qt::CaseInsensitive)) {
        qsizetype e = at + 8;
        while (e < page.size() && (page.at(e) == u' ' || page.at(e) == u'\t' || page.at(e) == u'\r' || page.at(e) == u'\n'))
            ++e;
        if (e < page.size() && page.at(e) == u'>') {
            *length = e + 1 - at;
            return at;
        }
    }
    return -1;
}

} // namespace

namespace {

bool isMarkupSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The elements whose content a browser reads as plain text, never as elements.
bool isTextOnlyElement(QStringView name)
{
    for (QStringView textOnly : {u"script", u"style", u"textarea", u"title", u"xmp", u"iframe", u"noembed",
                                 u"noframes", u"plaintext"})
        if (name.compare(textOnly, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads the attributes of a start tag from just after its name, as a browser does: a quoted
// value runs to its closing quote, ">" included. Returns the position after the tag's ">" (the end
// of the page when it has none); the attributes, names in small letters, go to attributes when
// given.
qsizetype readTag(QStringView page, qsizetype i, QList<std::pair<QString, QString>>* attributes)
{
    const qsizetype n = page.size();
    while (i < n) {
        while (i < n && (isMarkupSpace(page.at(i)) || page.at(i) == u'/'))
            ++i;
        if (i >= n)
            break;
        if (page.at(i) == u'>')
            return i + 1;
        const qsizetype nameStart = i++;
        while (i < n && !isMarkupSpace(page.at(i)) && page.at(i) != u'/' && page.at(i) != u'>' && page.at(i) != u'=')
            ++i;
        const QStringView name = page.mid(nameStart, i - nameStart);
        while (i < n && isMarkupSpace(page.at(i)))
            ++i;
        QStringView value;
        if (i < n && page.at(i) == u'=') {
            ++i;
            while (i < n && isMarkupSpace(page.at(i)))
                ++i;
            if (i < n && (page.at(i) == u'"' || page.at(i) == u'\'')) {
                const QChar quote = page.at(i++);
                const qsizetype close = page.indexOf(quote, i);
                const qsizetype end = close < 0 ? n : close;
                value = page.mid(i, end - i);
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < n && !isMarkupSpace(page.at(i)) && page.at(i) != u'>')
                    ++i;
                value = page.mid(valueStart, i - valueStart);
            }
        }
        if (attributes)
            attributes->append({name.toString().toLower(), value.toString()});
    }
    return n;
}

// The end tag "</name" followed by a blank, "/" or ">" from start on, in any case; -1 when none.
qsizetype endTag(QStringView page, qsizetype start, QStringView name)
{
    const QString open = QStringLiteral("</") + name.toString();
    for (qsizetype at = page.indexOf(open, start, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(open, at + 1, Qt::CaseInsensitive)) {
        const qsizetype e = at + open.size();
        if (e >= page.size() || isMarkupSpace(page.at(e)) || page.at(e) == u'/' || page.at(e) == u'>')
            return at;
    }
    return -1;
}

// What of the page a browser reads as markup: the page with its comments and the content of its
// text-only elements (script, textarea, ...) blanked out, so that an element written there is
// found by no search; and the address of its first <base> element with an href.
struct PageMarkup {
    QString visible;
    QString base;
};

PageMarkup readMarkup(const QString& text)
{
    PageMarkup markup{text, QString()};
    bool baseFound = false;
    const QStringView page(text);
    const qsizetype n = page.size();
    auto blank = [&markup](qsizetype from, qsizetype to) {
        if (from >= to)
            return;
        QChar* out = markup.visible.data();   // a copy is made only for a page that needs it
        std::fill(out + from, out + to, QChar(u' '));
    };
    qsizetype i = page.indexOf(u'<');
    while (i >= 0 && i < n) {
        if (page.mid(i, 4) == u"<!--") {
            // "<!-->" and "<!--->" are whole comments; any other runs to "-->" or to the page's end.
            qsizetype end;
            if (page.mid(i + 4, 1) == u">")
                end = i + 5;
            else if (page.mid(i + 4, 2) == u"->")
                end = i + 6;
            else {
                const qsizetype close = page.indexOf(u"-->", i + 4);
                end = close < 0 ? n : close + 3;
            }
            blank(i, end);
            i = end;
        } else if (i + 1 < n && isAsciiLetter(page.at(i + 1))) {
            qsizetype e = i + 2;
            while (e < n && !isMarkupSpace(page.at(e)) && page.at(e) != u'/' && page.at(e) != u'>')
                ++e;
            const QStringView name = page.mid(i + 1, e - i - 1);
            const bool isBase = !baseFound && name.compare(u"base", Qt::CaseInsensitive) == 0;
            QList<std::pair<QString, QString>> attributes;
            i = readTag(page, e, isBase ? &attributes : nullptr);
            for (const auto& [attribute, value] : attributes) {
                if (attribute == QLatin1String("href")) {
                    markup.base = decodeCharacterReferences(value);
                    baseFound = true;
                    break;
                }
            }
            if (isTextOnlyElement(name)) {
                const qsizetype close = name.compare(u"plaintext", Qt::CaseInsensitive) == 0 ? -1 : endTag(page, i, name);
                blank(i, close < 0 ? n : close);
                if (close < 0)
                    break;
                i = close;
            }
        } else {
            ++i;
        }
        i = page.indexOf(u'<', i);
    }
    return markup;
}

} // namespace

void ScanAppletReferences(const QString& text)
{
    // Attribute names are read in any case, as browsers read them.
    if (!text.contains(QLatin1String("value"), Qt::CaseInsensitive))
        return;
    // Comments and the content of text-only elements hold no element for a browser.
    const PageMarkup markup = readMarkup(text);
    gPageBase = markup.base;
    const QString open = QStringLiteral("APPLET");
    const QStringView page(markup.visible);
    ForwardFinder opens(page, open, Qt::CaseInsensitive);
    qsizetype from = 0;
    for (;;) {
        const qsizetype a = opens.from(from);
        if (a < 0)
            return;
        qsizetype closeLength = 0;
        const qsizetype c = closingTag(page, from, &closeLength);
        // The first "APPLET" lies inside a closing tag: no element can be cut out, the scan ends.
        if (c >= 0 && c < a)
            return;
        // An element never closed runs to the end of the page, as browsers read it.
        const qsizetype blockEnd = c < 0 ? page.size() : c;
        const QStringView block = page.mid(a, blockEnd - a);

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

        if (c < 0)
            return;
        from = c + closeLength;
    }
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
    QSet<QString> looked;            // paths already looked at: one name written several ways
    QStringList missingFolders;      // code bases that are not there, each with a final "/"
    FolderNames folders;
    for (qsizetype i = 1; i < gLinkList.size(); ++i) {
        const QString reference = gLinkList.at(i);
        if (reference.isEmpty())
            continue;
        // A web address is no file on this machine: it is not looked for.
        const QString path = AddressToPath(page, reference, gPageBase);
        if (path.isEmpty() || looked.contains(path))
            continue;
        looked.insert(path);
        // A file below a code base already reported missing is missing with it.
        if (std::any_of(missingFolders.cbegin(), missingFolders.cend(),
                        [&path](const QString& folder) { return IsWithinFolder(path, folder); }))
            continue;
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
            const QString listed = folders.nameOnDisk(path);
            if (!listed.isEmpty() && listed != lowerName) {
                problems.append({GetDirectory(path), listed});
                continue;
            }
        }
        if (gCodeBaseLinks.contains(reference)) {
            if (QFileInfo(path).isDir())
                continue;
            missingFolders.append(path.endsWith(u'/') ? path : path + u'/');
        }
        problems.append({path, QString()});
    }
    SetNormalCursor();

    // One box for each problem; from the second on, Cancel stops the check.
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const Problem& problem = problems.at(i);
        const int buttons = i == 0 ? Mb::OkOnly : Mb::OkCancel;
        const int answer = problem.classFile.isEmpty() ? reportMissing(problem.path, buttons)
                                                        : reportClassCase(problem.path, problem.classFile, buttons);
        if (i > 0 && answer == Mb::Cancel)
            break;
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
