// The settings file: after one write to a file of any content, the written key reads back as
// written and every other key found in the file reads as before.
#include "fuzzsupport.h"
#include "foundation/globals.h"
#include "foundation/settings.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace {
// Names as the file format reads them: without the blanks and tabs around them.
QString blanksTrimmed(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

// Section and key names as the file shows them ("[name]" lines and "name=" lines), plus some of
// the program's own.
QList<QPair<QString, QString>> namesIn(const QString& text)
{
    QList<QPair<QString, QString>> names{{Ini::General, Ini::ToolTips},
                                         {Ini::WebServer, Ini::DefaultLogin},
                                         {Ini::UrlCombo, QStringLiteral("COMBO0")}};
    QString section;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = blanksTrimmed(raw);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = blanksTrimmed(line.mid(1, line.size() - 2));
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !section.isEmpty()
                   && !section.contains(QLatin1Char(']')) && !line.startsWith(QLatin1Char(';'))) {
            // Names the program can write: no NUL, nothing that was not UTF-8.
            const QString key = blanksTrimmed(line.left(eq));
            const auto writable = [](const QString& name) {
                return !name.isEmpty() && !name.contains(QChar(0)) && !name.contains(QChar::ReplacementCharacter);
            };
            // A line whose key begins with "[" or ";" is a section or a comment to the reader.
            if (writable(key) && writable(section) && !key.startsWith(QLatin1Char('[')))
                names.append({section, key});
        }
        if (names.size() > 40)
            break;
    }
    return names;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the key written; the rest is the file.
    const int pick = data[0];
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    G().gSettingsFile = fuzzWrite(QStringLiteral("kinetra.ini"), file);

    const QList<QPair<QString, QString>> names = namesIn(QString::fromUtf8(file));
    QList<QString> before;
    for (const auto& [section, key] : names)
        before.append(ReadSetting(section, key));

    const auto& [section, key] = names.at(pick % names.size());
    const QString value = QStringLiteral("written %1").arg(pick);
    WriteSetting(section, key, value);
    FUZZ_CHECK(ReadSetting(section, key) == value);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool same = names[i].first.compare(section, Qt::CaseInsensitive) == 0
            && names[i].second.compare(key, Qt::CaseInsensitive) == 0;
        if (!same)
            FUZZ_CHECK(ReadSetting(names[i].first, names[i].second) == before[i]);
    }
    return 0;
}
