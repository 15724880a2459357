#include "projectfile.h"

#include "foundation/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Labels of lines 1 to 10.
const QString kTitleLabel = QStringLiteral("Zel Title:   ");
const QString kTitleValue = QStringLiteral("ZEL");
const QString kPropertyLabels[8] = {
    QStringLiteral("Code Base :   "), QStringLiteral("Width :       "), QStringLiteral("Height :      "),
    QStringLiteral("Center :      "), QStringLiteral("Repeat :      "), QStringLiteral("BG Color :    "),
    QStringLiteral("BG Image :    "), QStringLiteral("Tiled  :      "),
};
const QString kCountLabel = QStringLiteral("TotalFrames: ");

// The eight lines of a frame: prefix, frame number, suffix, value.
struct FrameLabel {
    QString prefix;
    QString suffix;
};
const FrameLabel kFrameLabels[8] = {
    {QStringLiteral("Frame_"), QStringLiteral(" :       ")},
    {QStringLiteral("StartPos_"), QStringLiteral(" :    ")},
    {QStringLiteral("URL_"), QStringLiteral(" :         ")},
    {QStringLiteral("Target_:"), QStringLiteral(" :      ")},
    {QStringLiteral("Effect_:"), QStringLiteral(" :      ")},
    {QStringLiteral("Speed_:"), QStringLiteral(" :      ")},
    {QStringLiteral("Rotate_:"), QStringLiteral(" :      ")},
    {QStringLiteral("Delay_:"), QStringLiteral(" :      ")},
};
enum FrameLine { LineImage, LineStartPos, LineUrl, LineTarget, LineEffect, LineSpeed, LineRotate, LineDelay };

// Columns (0-based) the values start in: properties and frame lines 15, the count line 14,
// the title 14.
constexpr int kValueColumn = 14;
constexpr int kCountColumn = 13;
constexpr int kTitleColumn = 13;

QString dropLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

QString shownValue(const QString& value)
{
    QString shown = value.left(80);
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (value.size() > 80)
        shown += QStringLiteral("...");
    return shown;
}

bool holdsLineBreak(const QString& value)
{
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// A frame line's value: after its label when the label has the writer's form (prefix, decimal
// frame number, suffix), otherwise from column 15; leading blanks dropped.
QString frameValue(const QString& line, int which)
{
    const FrameLabel& label = kFrameLabels[which];
    if (line.startsWith(label.prefix)) {
        qsizetype i = label.prefix.size();
        const qsizetype digitsStart = i;
        while (i < line.size() && line.at(i) >= QLatin1Char('0') && line.at(i) <= QLatin1Char('9'))
            ++i;
        if (i > digitsStart && QStringView(line).mid(i).startsWith(label.suffix))
            return dropLeadingBlanks(line.mid(i + label.suffix.size()));
    }
    return dropLeadingBlanks(line.mid(kValueColumn));
}

qint16 numberOr0(const QString& value)
{
    return ToInt16(value).value_or(0);
}

std::optional<qint16> listIndex(const QString& value)
{
    const auto v = ToInt16(value);
    if (v && *v >= -1 && *v < kProjectListEntries)
        return v;
    return std::nullopt;
}

}  // namespace

std::optional<QString> ProjectFileText(const ProjectDocument& doc, QString* error)
{
    const QString properties[8] = {
        doc.CodeBase.value_or(QString()),
        doc.Width.value_or(QString()),
        doc.Height.value_or(QString()),
        QString::number(doc.Center.value_or(-1)),
        doc.Repeat.value_or(QString()),
        doc.BgColour.value_or(QString()),
        doc.BgImage.value_or(QString()),
        QString::number(doc.Tiled.value_or(-1)),
    };
    static const char* const propertyNames[8] = {
        "the class-files folder", "the width", "the height", "the centring",
        "the repeat", "the background colour", "the background image", "the tiling",
    };
    static const char* const frameTextNames[] = {"picture", "link", "speed", "repeat", "delay"};

    auto refuse = [error](const QString& what, const QString& value) {
        if (error)
            *error = QStringLiteral("The project cannot be saved: %1 (\"%2\") holds a line break, "
                                    "which the project file cannot keep, as it has one value per line.")
                         .arg(what, shownValue(value));
        return std::nullopt;
    };
    for (int i = 0; i < 8; ++i)
        if (holdsLineBreak(properties[i]))
            return refuse(QString::fromLatin1(propertyNames[i]), properties[i]);
    for (int n = 0; n < doc.Frames.size(); ++n) {
        const FrameInfo& f = doc.Frames.at(n);
        const QString* texts[] = {&f.ImageFile, &f.Url, &f.Speed, &f.RotateCount, &f.Delay};
        for (int t = 0; t < 5; ++t)
            if (holdsLineBreak(*texts[t]))
                return refuse(QStringLiteral("the %1 of frame %2").arg(QLatin1String(frameTextNames[t])).arg(n + 1),
                              *texts[t]);
    }

    QString text;
    text.reserve(200 + doc.Frames.size() * 200);
    text += kTitleLabel + kTitleValue + kCrLf;
    for (int i = 0; i < 8; ++i)
        text += kPropertyLabels[i] + properties[i] + kCrLf;
    if (doc.Frames.isEmpty())
        return text;

    text += kCountLabel + QString::number(doc.Frames.size()) + kCrLf;
    for (int n = 0; n < doc.Frames.size(); ++n) {
        const FrameInfo& f = doc.Frames.at(n);
        const QString number = QString::number(n + 1);
        const QString values[8] = {
            f.ImageFile, QString::number(f.StartPos), f.Url, QString::number(f.Target),
            QString::number(f.Effect), f.Speed, f.RotateCount, f.Delay,
        };
        for (int l = 0; l < 8; ++l)
            text += kFrameLabels[l].prefix + number + kFrameLabels[l].suffix + values[l] + kCrLf;
    }
    return text;
}

bool SaveProjectFile(const QString& path, const ProjectDocument& doc, QString* error)
{
    const auto text = ProjectFileText(doc, error);
    if (!text)
        return false;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("The project could not be saved to %1: %2").arg(path, reason);
        return false;
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("it is not a regular file"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = text->toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool ReadProjectFile(const QString& path, ProjectDocument& doc, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    return ParseProjectFile(file.readAll(), doc, error);
}

bool ParseProjectFile(const QByteArray& bytes, ProjectDocument& doc, QString* error)
{
    const QStringList lines = splitLines(QString::fromUtf8(bytes));
    if (lines.isEmpty() || lines.at(0).mid(kTitleColumn).compare(kTitleValue, Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("The first line is not the title of a project file.");
        return false;
    }

    ProjectDocument read;
    auto property = [&](int line) -> std::optional<QString> {
        if (line >= lines.size())
            return std::nullopt;
        return dropLeadingBlanks(lines.at(line).mid(kValueColumn));
    };
    read.CodeBase = property(1);
    read.Width = property(2);
    read.Height = property(3);
    if (const auto v = property(4))
        read.Center = listIndex(*v);
    read.Repeat = property(5);
    if (6 < lines.size()) {
        const QString raw = lines.at(6).mid(kValueColumn);
        read.BgColour = raw.isEmpty() ? QStringLiteral("255,255,255") : dropLeadingBlanks(raw);
    }
    read.BgImage = property(7);
    if (const auto v = property(8))
        read.Tiled = listIndex(*v);

    // The count only bounds the loop: frames are read while eight whole lines remain.
    if (9 < lines.size() && !lines.at(9).toLower().startsWith(QLatin1String("tiled"))) {
        const int count = numberOr0(dropLeadingBlanks(lines.at(9).mid(kCountColumn)));
        qsizetype next = 10;
        for (int j = 1; j <= count && next + 8 <= lines.size(); ++j, next += 8) {
            FrameInfo f;
            f.ImageFile = frameValue(lines.at(next + LineImage), LineImage);
            f.StartPos = numberOr0(frameValue(lines.at(next + LineStartPos), LineStartPos));
            f.Url = frameValue(lines.at(next + LineUrl), LineUrl);
            f.Target = numberOr0(frameValue(lines.at(next + LineTarget), LineTarget));
            f.Effect = numberOr0(frameValue(lines.at(next + LineEffect), LineEffect));
            f.Speed = frameValue(lines.at(next + LineSpeed), LineSpeed);
            f.RotateCount = frameValue(lines.at(next + LineRotate), LineRotate);
            f.Delay = frameValue(lines.at(next + LineDelay), LineDelay);
            read.Frames.append(f);
        }
    }
    doc = std::move(read);
    return true;
}

QColor ColourFromText(const QString& text)
{
    int components[3] = {0, 0, 0};
    int which = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(',')) {
            if (++which == 3)
                break;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            components[which] = qMin(255 * 10, components[which] * 10 + (c.unicode() - '0'));
        }
    }
    return QColor(qMin(components[0], 255), qMin(components[1], 255), qMin(components[2], 255));
}
