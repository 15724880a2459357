#include "pagetext.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <iterator>
#include <optional>

namespace {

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

// The page's text, written in place as it is decoded: at most one character for each byte read
// (two for a named encoding that needs more), grown only should the file grow while it is read.
class PageText {
public:
    PageText(QString& text, qint64 fileSize) : m_text(text)
    {
        m_text.clear();
        m_text.resize(std::max<qint64>(fileSize, 0) + 16);
    }
    // Room for needed more characters after the text written so far.
    QChar* room(qsizetype needed)
    {
        if (m_text.size() - m_used < needed)
            m_text.resize(m_used + needed + (m_text.size() >> 3) + 16);
        return m_text.data() + m_used;
    }
    // Takes the characters written from room() up to end. False when they hold a NUL character:
    // such text (UTF-16 without its mark, or no text at all) is not a page that can be checked.
    bool written(QChar* end)
    {
        const QChar* begin = m_text.constData() + m_used;
        const bool clean = std::none_of(begin, static_cast<const QChar*>(end), [](QChar c) { return c.isNull(); });
        m_used = end - m_text.constData();
        return clean;
    }
    bool appendWindows1252(QByteArrayView bytes) { return written(::appendWindows1252(room(bytes.size()), bytes)); }
    qsizetype size() const { return m_used; }
    // Drops what was written from position at on.
    void cutAt(qsizetype at) { m_used = at; }
    // The text as written; not squeezed, which would hold it twice for a moment.
    QString& finish()
    {
        m_text.truncate(m_used);
        return m_text;
    }

private:
    QString& m_text;
    qsizetype m_used = 0;
};

// Reads the rest of the file a piece at a time, handing each to take, until the end, a read error
// or take's false. take may seek the file to read a part again.
bool readPieces(QFile& file, const std::function<bool(const QByteArray&)>& take)
{
    constexpr qint64 kPiece = 1 << 20;
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        if (file.error() != QFileDevice::NoError)
            return false;
        if (piece.isEmpty())
            return true;
        if (!take(piece))
            return false;
    }
}

PageReadResult openPage(QFile& file)
{
    if (!QFileInfo(file.fileName()).isFile())
        return PageReadResult::Failed;
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        return error == EMFILE || error == ENFILE ? PageReadResult::NoHandle : PageReadResult::Failed;
    }
    return PageReadResult::Ok;
}

// A page in a Unicode form or in a declared encoding: decoded whole by its decoder.
bool readDeclared(QFile& file, const PageEncoding& encoding, PageText& out)
{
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
        return false;   // cut off inside a character
    const bool read = readPieces(file, [&](const QByteArray& piece) {
        if (!decoder)
            return out.appendWindows1252(piece);
        return out.written(decoder->appendToBuffer(out.room(decoder->requiredSpace(piece.size())), piece));
    });
    if (!read)
        return false;
    QString& text = out.finish();
    // The mark itself is no text.
    if (unicode && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return !(unicode && encoding.unicode != QStringConverter::Utf8
             && (decoder->hasError() || !QStringView(text).isValidUtf16()));
}

// A page that declares no encoding: each line is UTF-8 or, when it is not valid UTF-8, text of
// the Windows code page, as the project file and the settings are read. A line found not to be
// UTF-8 after a piece of it was written is read again from its start.
bool readByLines(QFile& file, PageText& out)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qint64 lineStartInFile = 0;
    qsizetype lineStartInText = 0;
    bool lineIsWindows = false;
    QByteArray carry;   // the first bytes of a character cut between two pieces
    qint64 pieceStart = 0;
    // Starts the current line again as Windows-1252 text.
    auto readLineAgain = [&]() {
        out.cutAt(lineStartInText);
        lineIsWindows = true;
        carry.clear();
        pieceStart = lineStartInFile;
        return file.seek(lineStartInFile);
    };
    const bool read = readPieces(file, [&](const QByteArray& piece) {
        const qint64 thisPiece = pieceStart;
        pieceStart += piece.size();
        qsizetype at = 0;
        while (at < piece.size()) {
            qsizetype end = at;
            while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n')
                ++end;
            const bool lineEnds = end < piece.size();
            QByteArrayView segment = QByteArrayView(piece).sliced(at, end - at);
            if (lineIsWindows) {
                if (!out.appendWindows1252(segment))
                    return false;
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
                    if (!out.written(utf8.appendToBuffer(out.room(segment.size()), segment)))
                        return false;
                } else if (lineStartInFile < thisPiece) {
                    // Begun in an earlier piece as UTF-8: read the whole line again.
                    return readLineAgain();
                } else {
                    lineIsWindows = true;
                    out.cutAt(lineStartInText);
                    const QByteArrayView line = QByteArrayView(piece).sliced(lineStartInFile - thisPiece,
                                                                             end - (lineStartInFile - thisPiece));
                    if (!out.appendWindows1252(line))
                        return false;
                }
            }
            if (!lineEnds)
                break;
            // The line break as it is; the next line starts after it.
            QChar* lineBreak = out.room(1);
            *lineBreak++ = QLatin1Char(piece[end]);
            out.written(lineBreak);
            lineIsWindows = false;
            carry.clear();
            lineStartInFile = thisPiece + end + 1;
            lineStartInText = out.size();
            at = end + 1;
        }
        return true;
    });
    if (!read)
        return false;
    // A last line cut inside a character is no UTF-8.
    if (!carry.isEmpty() && !lineIsWindows) {
        if (!readLineAgain())
            return false;
        if (!readPieces(file, [&](const QByteArray& piece) { return out.appendWindows1252(piece); }))
            return false;
    }
    out.finish();
    return true;
}

} // namespace

PageReadResult readPageText(const QString& page, QString& text)
{
    QFile file(page);
    if (const PageReadResult opened = openPage(file); opened != PageReadResult::Ok)
        return opened;
    const PageEncoding encoding = encodingOf(file.peek(1024));
    PageText out(text, file.size());
    const bool read = encoding.kind == PageEncoding::Undeclared ? readByLines(file, out) : readDeclared(file, encoding, out);
    return read ? PageReadResult::Ok : PageReadResult::Failed;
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
