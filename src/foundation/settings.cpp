#include "settings.h"
#include "globals.h"
#include "numbers.h"
#include "filewrite.h"
#include "textutil.h"

#include <QFile>
#include <QList>

#include <cmath>
#include <optional>

namespace {

// One line of the file: its bytes without the line end, and the line end as found ("\r\n", "\n",
// "\r", or nothing for a last line without one).
struct IniLine {
    QByteArray text;
    QByteArray end;
};

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

QList<IniLine> splitLines(const QByteArray& bytes)
{
    QList<IniLine> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        IniLine line{bytes.mid(start, i - start), {}};
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
            line.end = kCrLf;
            ++i;
        } else {
            line.end = QByteArray(1, c);
        }
        lines.append(line);
        start = i + 1;
    }
    if (start < size)
        lines.append(IniLine{bytes.mid(start), {}});
    return lines;
}

QString trimBlanks(const QString& text)
{
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString lineText(const QList<IniLine>& lines, qsizetype index)
{
    QByteArray bytes = lines[index].text;
    if (index == 0 && bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    // A line that is not valid UTF-8 was written in the Windows code page.
    return DecodeUtf8OrWindows1252(bytes);
}

// The name of a section line, or nothing for any other line.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
}

// The key of an entry line ("key=value"), or nothing for a comment or a line without "=".
std::optional<QString> entryKey(const QString& line)
{
    const QString t = trimBlanks(line);
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return trimBlanks(t.left(eq));
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and a key are in the file. section: the index of the first section line with
// that name, -1 when none; lastEntry: the last line of the section that is not blank (the section
// line when it has none); key: the index of the key's first line in the section, -1 when none.
struct Place {
    qsizetype section = -1;
    qsizetype lastEntry = -1;
    qsizetype key = -1;
};

Place findPlace(const QList<IniLine>& lines, const QString& section, const QString& key)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = lineText(lines, i);
        if (const auto name = sectionName(text)) {
            if (place.section >= 0)
                break; // the end of the section found
            if (sameName(*name, section))
                place.section = place.lastEntry = i;
            continue;
        }
        if (place.section < 0)
            continue;
        if (!trimBlanks(text).isEmpty())
            place.lastEntry = i;
        if (place.key < 0) {
            const auto k = entryKey(text);
            if (k && sameName(*k, key))
                place.key = i;
        }
    }
    return place;
}

bool readFile(const QString& fileName, QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool unusableName(const QString& name)
{
    return name.isEmpty() || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))
        || name.contains(QChar(0));
}

} // namespace

QString ReadSetting(const QString& section, const QString& key)
{
    const QString fileName = G().gSettingsFile;
    QByteArray bytes;
    if (fileName.isEmpty() || !readFile(fileName, bytes))
        return QString();
    const QList<IniLine> lines = splitLines(bytes);
    const Place place = findPlace(lines, section, key);
    if (place.key < 0)
        return QString();
    const QString text = lineText(lines, place.key);
    QString value = trimBlanks(text.mid(text.indexOf(QLatin1Char('=')) + 1));
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

namespace {

// Puts one entry into the lines: in place when the key is there, else at the end of its section,
// else in a new section at the end of the file.
void placeEntry(QList<IniLine>& lines, const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    clean.remove(QChar(0));
    const Place place = findPlace(lines, section, key);
    const QByteArray entry = key.toUtf8() + '=' + clean.toUtf8();
    if (place.key >= 0) {
        // In place: the line keeps its key as written, its equals sign and its line end.
        IniLine& line = lines[place.key];
        line.text = line.text.left(line.text.indexOf('=') + 1) + clean.toUtf8();
    } else if (place.section >= 0) {
        if (lines[place.lastEntry].end.isEmpty())
            lines[place.lastEntry].end = kCrLf;
        lines.insert(place.lastEntry + 1, IniLine{entry, kCrLf});
    } else {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = kCrLf;
        lines.append(IniLine{'[' + section.toUtf8() + ']', kCrLf});
        lines.append(IniLine{entry, kCrLf});
    }
}

} // namespace

bool WriteSettings(const QString& section, const QList<std::pair<QString, QString>>& entries)
{
    const QString fileName = G().gSettingsFile;
    if (fileName.isEmpty() || unusableName(section) || section.contains(QLatin1Char(']')))
        return false;
    for (const auto& [key, value] : entries)
        if (unusableName(key) || key.contains(QLatin1Char('=')))
            return false;

    auto fail = [&](const QString& reason) {
        // A full disk gives one box, not one per setting.
        if (!G().gSettingsWriteFailShown) {
            G().gSettingsWriteFailShown = true;
            ShowError(QStringLiteral("The settings could not be saved to %1: %2").arg(fileName, reason));
        }
        return false;
    };
    QByteArray bytes;
    if (QFile::exists(fileName) && !readFile(fileName, bytes))
        return fail(QStringLiteral("the file cannot be read"));
    QList<IniLine> lines = splitLines(bytes);
    for (const auto& [key, value] : entries)
        placeEntry(lines, section, key, value);

    QByteArray out;
    out.reserve(bytes.size() + 64 * entries.size() + section.size() + 8);
    for (const IniLine& line : lines)
        out += line.text + line.end;
    if (out == bytes && QFile::exists(fileName))
        return true;

    QString reason;
    if (!WriteFileWhole(fileName, out, &reason))
        return fail(reason);
    G().gSettingsWriteFailShown = false;
    return true;
}

bool WriteSetting(const QString& section, const QString& key, const QString& value)
{
    return WriteSettings(section, {{key, value}});
}

bool IsYes(const QString& value)
{
    return value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

bool IsToolTipsOn(const QString& value, bool chooseBrowserBeforePreview)
{
    if (value.isEmpty())
        return chooseBrowserBeforePreview;
    return value.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
}

QString PasswordKey()
{
    const QString key = qEnvironmentVariable(kPasswordKeyVariable);
    if (key.size() == 19) {
        bool singleByte = true;
        for (QChar c : key)
            singleByte = singleByte && c.unicode() <= 255;
        if (singleByte)
            return key;
    }
    return QString::fromLatin1(kDefaultPasswordKey);
}

QString ScrambleText(const QString& text)
{
    const QString key = PasswordKey();
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the single-byte set becomes "?", as a code-page conversion makes it.
        const ushort code = text[i].unicode() <= 255 ? text[i].unicode() : ushort('?');
        result[i] = QChar(ushort(code ^ key[i % 19].unicode()));
    }
    return result;
}

QString EncDecPassword(const QString& stored, const QString& mode)
{
    if (mode.compare(QLatin1String("DEC"), Qt::CaseInsensitive) != 0)
        return stored;
    if (!stored.contains(QLatin1Char(',')))
        return stored;
    // The pieces between the commas, and an empty piece after a final comma.
    const QStringList pieces = stored.split(QLatin1Char(','));
    QString codes;
    for (const QString& piece : pieces) {
        const double number = std::nearbyint(Val(piece)); // halves go to the even neighbour
        if (number >= 0 && number <= 255)
            codes += QChar(ushort(number));
    }
    return ScrambleText(codes);
}
