#include "linkscanner.h"

#include "foundation/paths.h"
#include "foundation/textutil.h"
#include "pagetext.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <utility>

QStringList gLinkList;
QStringList gCodeBaseLinks;
QString gPageBase;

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

// The value written after name and "=" (blanks or tabs allowed around it) in one block of the
// page, trimmed of blanks and of its quotes: a value in double or single quotes runs to its
// closing quote, an unquoted one to a blank, a line break or ">"; a name without "=" after it has
// no value. Each round looks at the remaining text from a start that only moves forward;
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
