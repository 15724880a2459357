// The link checker's scanner, in two ways on each input.
//
// 1. The input as a page, whatever it holds: the scan ends, the list keeps its empty slot at each
//    end, every reference is there once and every code base collected is one of the references.
// 2. A page made from the input (APPLET elements with their PARAM elements, written in the ways
//    pages write them) is scanned, and what the scanner collects must be what a browser hands the
//    applet, as read by a small HTML tag reader below that knows nothing of the scanner: per
//    element, in the page's order, its code base, then the file references among its parameter
//    values (a value naming a ".class" file whole; a value naming a ".gif", ".jpg", ".jpeg" or
//    ".au" file by its first comma piece, trimmed of blanks; file types in any case), then its
//    class file below its code base; each reference once. A page none of whose elements has a
//    parameter value has nothing to check.
//
// The pages made stay where the scanner reads as a browser does: no blanks around "=", no empty
// value and no blank at either end of one, no line break and no ">" but as "&gt;" inside a value,
// no "%" escapes, a quote character at either end of a value only written as a character
// reference, no PARAM outside an element, no text outside the tags that holds "applet", "code" or
// "value". Within that every page may have element and attribute names in any case, values in
// double quotes, in single quotes or bare, file types in any case (".GIF" names a picture as
// ".gif" does, ".CLASS" a class file as ".class" does) and characters written as references, the
// Latin-1 names (&eacute;) included.
#include "fuzzsupport.h"
#include "output/linkscanner.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>
#include <QMap>

namespace {

QStringList scan(const QString& page)
{
    ResetLinkList();
    ScanAppletReferences(page);
    return gLinkList.mid(1, gLinkList.size() - 2);
}

// ---------------------------------------------------------------------------------------------
// The browser's side: start and end tags with their attributes, character references decoded.

struct Tag {
    QString name;                  // lower case
    bool end = false;
    QMap<QString, QString> attributes;   // names in lower case; the first of a name counts
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

const struct {
    const char16_t* name;
    char32_t c;
} kNamedCharacters[] = {
    {u"amp", U'&'},      {u"AMP", U'&'},     {u"lt", U'<'},       {u"LT", U'<'},        {u"gt", U'>'},
    {u"GT", U'>'},       {u"quot", U'"'},    {u"QUOT", U'"'},     {u"apos", U'\''},     {u"eacute", U'\u00e9'},
    {u"Eacute", U'\u00c9'}, {u"szlig", U'\u00df'}, {u"uuml", U'\u00fc'}, {u"agrave", U'\u00e0'}, {u"copy", U'\u00a9'},
};

QString decodeReferences(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype semi = text.indexOf(u';', i);
        if (text.at(i) != u'&' || semi < 0) {
            out += text.at(i++);
            continue;
        }
        const QString body = text.mid(i + 1, semi - i - 1);
        char32_t c = 0;
        if (body.startsWith(u'#')) {
            bool ok = false;
            const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
            c = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (!ok)
                c = 0;
        } else {
            for (const auto& named : kNamedCharacters)
                if (body == QStringView(named.name))
                    c = named.c;
        }
        if (c == 0) {
            out += text.at(i++);
            continue;
        }
        out += QString::fromUcs4(&c, 1);
        i = semi + 1;
    }
    return out;
}

QList<Tag> readTags(const QString& page)
{
    QList<Tag> tags;
    qsizetype i = 0;
    const qsizetype n = page.size();
    while (i < n) {
        if (page.at(i) != u'<') {
            ++i;
            continue;
        }
        Tag tag;
        ++i;
        if (i < n && page.at(i) == u'/') {
            tag.end = true;
            ++i;
        }
        while (i < n && page.at(i).isLetterOrNumber())
            tag.name += page.at(i++).toLower();
        for (;;) {
            while (i < n && (isSpace(page.at(i)) || page.at(i) == u'/'))
                ++i;
            if (i >= n || page.at(i) == u'>')
                break;
            QString name;
            while (i < n && !isSpace(page.at(i)) && page.at(i) != u'/' && page.at(i) != u'>' && page.at(i) != u'=')
                name += page.at(i++).toLower();
            QString value;
            if (i < n && page.at(i) == u'=') {
                ++i;
                if (i < n && (page.at(i) == u'"' || page.at(i) == u'\'')) {
                    const QChar quote = page.at(i++);
                    while (i < n && page.at(i) != quote)
                        value += page.at(i++);
                    ++i;
                } else {
                    while (i < n && !isSpace(page.at(i)) && page.at(i) != u'>')
                        value += page.at(i++);
                }
            }
            if (!tag.attributes.contains(name))
                tag.attributes.insert(name, decodeReferences(value));
        }
        ++i;
        tags.append(tag);
    }
    return tags;
}

QString trimBlanks(QString text)
{
    while (text.startsWith(u' '))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

bool namesPicture(const QString& value)
{
    for (const char* type : {".gif", ".jpg", ".jpeg", ".au"})
        if (value.contains(QLatin1String(type), Qt::CaseInsensitive))
            return true;
    return false;
}

struct Expected {
    QStringList references;
    QStringList codeBases;
};

Expected browserReferences(const QString& page)
{
    struct Element {
        QString codeBase, code;
        QStringList values;
    };
    QList<Element> elements;
    bool inElement = false;
    for (const Tag& tag : readTags(page)) {
        if (tag.name == u"applet" && !tag.end) {
            inElement = true;
            elements.append({tag.attributes.value(QStringLiteral("codebase")), tag.attributes.value(QStringLiteral("code")), {}});
        } else if (tag.name == u"applet") {
            inElement = false;
        } else if (tag.name == u"param" && !tag.end && inElement && tag.attributes.contains(QStringLiteral("value"))) {
            elements.last().values.append(tag.attributes.value(QStringLiteral("value")));
        }
    }
    Expected expected;
    bool anyValue = false;
    for (const Element& e : elements)
        anyValue = anyValue || !e.values.isEmpty();
    if (!anyValue)
        return expected;
    auto add = [&](const QString& reference) {
        if (!reference.isEmpty() && !expected.references.contains(reference))
            expected.references.append(reference);
    };
    for (const Element& e : elements) {
        add(e.codeBase);
        if (!e.codeBase.isEmpty() && !expected.codeBases.contains(e.codeBase))
            expected.codeBases.append(e.codeBase);
        for (const QString& value : e.values) {
            if (value.contains(QLatin1String(".class"), Qt::CaseInsensitive))
                add(value);
            else if (namesPicture(value))
                add(trimBlanks(value.section(u',', 0, 0)));
        }
        if (e.code.isEmpty())
            continue;
        if (e.codeBase.isEmpty())
            add(e.code);
        else if (e.codeBase.endsWith(u'/'))
            add(e.codeBase + (e.code.startsWith(u'/') ? e.code.mid(1) : e.code));
        else
            add(e.codeBase + (e.code.startsWith(u'/') ? QString() : QStringLiteral("/")) + e.code);
    }
    return expected;
}

// ---------------------------------------------------------------------------------------------
// The page maker.

// Letters that cannot spell a file type or any name the scanner looks for; types come as pieces.
const char16_t kLetters[] = u"abehkmnrswxyzABEHKMNRSWXYZ0123456789-_~!()+.:@#$*[]";
const char32_t kOthers[] = {U'\u00e9', U'\u00c9', U'\u00df', U'\u00fc', U'\u00e0', U'\u00a9',
                            U'\u20ac', U'\u4e2d', U'\U0001F600'};
const char* const kTypes[] = {".gif", ".jpg", ".jpeg", ".au", ".class", ".png", ".txt", ".giff"};
const char* const kTypesInCapitals[] = {".GIF", ".Jpg", ".JPEG", ".AU", ".gIf", ".CLASS", ".Class"};

// A value as a browser hands it (never empty, no blank or tab at either end).
QString makeValue(FuzzedDataProvider& in, bool quoted)
{
    QString value;
    const int pieces = in.ConsumeIntegralInRange(1, 6);
    for (int p = 0; p < pieces; ++p) {
        switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
        case 1: {
            const int letters = in.ConsumeIntegralInRange(1, 4);
            for (int k = 0; k < letters; ++k)
                value += QChar(kLetters[in.ConsumeIntegralInRange<size_t>(0, std::size(kLetters) - 2)]);
            break;
        }
        case 2:
        case 3:
            if (in.ConsumeBool())
                value += QLatin1String(in.PickValueInArray(kTypesInCapitals));
            else
                value += QLatin1String(in.PickValueInArray(kTypes));
            break;
        case 4:
            value += in.ConsumeBool() ? QStringLiteral(",") : QStringLiteral(", ");
            break;
        case 5:
            value += in.PickValueInArray({"file:///", "http://w/", "/", "../", "C|/"});
            break;
        case 6: {
            const char32_t c = in.PickValueInArray(kOthers);
            value += QString::fromUcs4(&c, 1);
            break;
        }
        case 7:
            value += QChar(in.PickValueInArray({u'&', u'<', u'>', u'"', u'\'', u';'}));
            break;
        case 8:
            if (quoted)
                value += in.PickValueInArray({" ", "  ", "\t", "="});
            break;
        default:
            value += QString::number(in.ConsumeIntegralInRange(0, 300));
            break;
        }
    }
    while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
        value.remove(0, 1);
    while (!value.isEmpty() && (value.back() == u' ' || value.back() == u'\t'))
        value.chop(1);
    return value.isEmpty() ? QStringLiteral("a") : value;
}

QString reference(FuzzedDataProvider& in, char32_t c)
{
    for (const auto& named : kNamedCharacters) {
        if (named.c != c)
            continue;
        if (in.ConsumeBool())
            return QLatin1Char('&') + QString::fromUtf16(named.name) + QLatin1Char(';');
    }
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return QStringLiteral("&#%1;").arg(uint(c));
    case 1:
        return QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
    default:
        return QStringLiteral("&#X%1;").arg(QString::number(uint(c), 16).toUpper());
    }
}

// The value as written in the page, with its quotes.
QString writeValue(FuzzedDataProvider& in, const QString& value, QChar quote)
{
    QString out = quote.isNull() ? QString() : QString(quote);
    const QList<uint> chars = value.toUcs4();
    for (qsizetype k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        const bool end = k == 0 || k == chars.size() - 1;
        bool escaped = c == U'&' || c == U'<' || c == U'>';
        if (c == U'"' || c == U'\'')
            escaped = escaped || end || quote.isNull() || c == quote.unicode();
        if (!escaped && c != U' ' && c != U'\t')
            escaped = in.ConsumeIntegralInRange(0, 7) == 0;
        out += escaped ? reference(in, c) : QString::fromUcs4(&c, 1);
    }
    if (!quote.isNull())
        out += quote;
    return out;
}

QString nameCase(FuzzedDataProvider& in, const QString& name)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return name.toLower();
    case 1:
        return name.toUpper();
    case 2:
        return name.left(1).toUpper() + name.mid(1).toLower();
    default: {
        QString mixed = name;
        for (QChar& c : mixed)
            c = in.ConsumeBool() ? c.toUpper() : c.toLower();
        return mixed;
    }
    }
}

QString separator(FuzzedDataProvider& in)
{
    return in.PickValueInArray({QStringLiteral(" "), QStringLiteral("\r\n"), QStringLiteral("  "), QStringLiteral(" \r\n  ")});
}

QString attribute(FuzzedDataProvider& in, const QString& name, const QString& value)
{
    const int style = in.ConsumeIntegralInRange(0, 2);
    // An unquoted value ends at a blank, so it cannot hold one (nor "=").
    if (style == 1 && (value.contains(u' ') || value.contains(u'\t') || value.contains(u'=')))
        return separator(in) + name + QLatin1Char('=') + writeValue(in, value, u'"');
    const QChar quote = style == 0 ? QChar(u'"') : style == 1 ? QChar() : QChar(u'\'');
    return separator(in) + name + QLatin1Char('=') + writeValue(in, value, quote);
}

QString filler(FuzzedDataProvider& in)
{
    return in.PickValueInArray({QStringLiteral(""), QStringLiteral("\r\n"), QStringLiteral("<p>Hello</p>\r\n"),
                                QStringLiteral("<img src=\"x.gif\" width=5>"), QStringLiteral("<b>Java</b> is off. "),
                                QStringLiteral("&amp; more\r\n")});
}

QString makePage(FuzzedDataProvider& in)
{
    QString page = QStringLiteral("<html><body>\r\n");
    const int elements = in.ConsumeIntegralInRange(0, 3);
    for (int e = 0; e < elements; ++e) {
        page += filler(in);
        page += QLatin1Char('<') + nameCase(in, QStringLiteral("applet"));
        QStringList attributes;
        if (in.ConsumeIntegralInRange(0, 3) == 0)
            attributes << attribute(in, nameCase(in, QStringLiteral("codebase")), makeValue(in, true));
        if (in.ConsumeIntegralInRange(0, 3) != 0)
            attributes << attribute(in, nameCase(in, QStringLiteral("Code")), makeValue(in, true));
        if (in.ConsumeBool())
            attributes << attribute(in, QStringLiteral("width"), QStringLiteral("120"))
                       << attribute(in, QStringLiteral("height"), QStringLiteral("80"));
        if (in.ConsumeBool())
            attributes << attribute(in, QStringLiteral("name"), QStringLiteral("zel"));
        // In any order.
        for (qsizetype k = attributes.size() - 1; k > 0; --k)
            attributes.swapItemsAt(k, in.ConsumeIntegralInRange<qsizetype>(0, k));
        page += attributes.join(QString()) + (in.ConsumeBool() ? QStringLiteral(">") : QStringLiteral(" >"));

        const int params = in.ConsumeIntegralInRange(0, 5);
        for (int p = 0; p < params; ++p) {
            page += in.ConsumeBool() ? QStringLiteral("\r\n") : filler(in);
            QStringList parts;
            parts << attribute(in, QStringLiteral("name"),
                               in.PickValueInArray({QStringLiteral("image1"), QStringLiteral("sound"), QStringLiteral("bgcolor"),
                                                    QStringLiteral("image12"), QStringLiteral("target")}));
            if (in.ConsumeIntegralInRange(0, 5) != 0)
                parts << attribute(in, nameCase(in, QStringLiteral("value")), makeValue(in, true));
            if (in.ConsumeBool())
                parts.swapItemsAt(0, parts.size() - 1);
            page += QLatin1Char('<') + nameCase(in, QStringLiteral("param")) + parts.join(QString())
                + in.PickValueInArray({QStringLiteral(">"), QStringLiteral(" >"), QStringLiteral(" />")});
        }
        page += filler(in) + QStringLiteral("\r\n</") + nameCase(in, QStringLiteral("applet")) + QLatin1Char('>');
    }
    page += filler(in) + QStringLiteral("\r\n</body></html>\r\n");
    return page;
}

[[noreturn]] void mismatch(const QString& page, const QStringList& expected, const QStringList& found, const char* what)
{
    std::fprintf(stderr, "property failed: the scanner's %s differ from a browser's reading\npage:\n%s\nbrowser: [%s]\nscanner: [%s]\n",
                 what, page.toUtf8().constData(), expected.join(QStringLiteral("] [")).toUtf8().constData(),
                 found.join(QStringLiteral("] [")).toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // 1. The input itself as a page.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ResetLinkList();
    ScanAppletReferences(text);
    FUZZ_CHECK(gLinkList.size() >= 2);
    FUZZ_CHECK(gLinkList.first().isEmpty() && gLinkList.last().isEmpty());
    for (qsizetype i = 1; i + 1 < gLinkList.size(); ++i) {
        FUZZ_CHECK(!gLinkList[i].isEmpty());
        FUZZ_CHECK(gLinkList.indexOf(gLinkList[i]) == i);
    }
    for (const QString& base : gCodeBaseLinks)
        FUZZ_CHECK(gLinkList.contains(base));

    // 2. A page made from the input, against a browser's reading of it.
    FuzzedDataProvider in(data, size);
    const QString page = makePage(in);
    const Expected expected = browserReferences(page);
    const QStringList found = scan(page);
    if (found != expected.references)
        mismatch(page, expected.references, found, "references");
    if (gCodeBaseLinks != expected.codeBases)
        mismatch(page, expected.codeBases, gCodeBaseLinks, "code bases");
    return 0;
}
