#include "projectfile.h"
#include "foundation/filewrite.h"

#include "foundation/numbers.h"

#include "foundation/textutil.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <limits>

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

// The value as a message shows it: line breaks as \r and \n, other control characters as \x and
// their code, so that none of them acts on the box's text.
QString shownValue(const QString& value)
{
    QString shown;
    for (const QChar c : value.left(80)) {
        if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x")
                     + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    if (value.size() > 80)
        shown += QStringLiteral("...");
    return shown;
}

bool holdsLineBreak(const QString& value)
{
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
}

// NUL, BEL, ESC and the other control characters: a path holding one names no file the user could
// have meant, and written back it would carry them into the next reader.
bool holdsControlCharacter(const QString& value)
{
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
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
    auto refusePath = [error](const QString& what, const QString& value) {
        if (error)
            *error = QStringLiteral("The project cannot be saved: %1 (\"%2\") holds a control character, "
                                    "which a path in the project file cannot keep.")
                         .arg(what, shownValue(value));
        return std::nullopt;
    };
    // The class-files folder and the background image are paths.
    constexpr bool propertyIsPath[8] = {true, false, false, false, false, false, true, false};
    for (int i = 0; i < 8; ++i) {
        if (holdsLineBreak(properties[i]))
            return refuse(QString::fromLatin1(propertyNames[i]), properties[i]);
        if (propertyIsPath[i] && holdsControlCharacter(properties[i]))
            return refusePath(QString::fromLatin1(propertyNames[i]), properties[i]);
    }
    for (int n = 0; n < doc.Frames.size(); ++n) {
        const FrameInfo& f = doc.Frames.at(n);
        const QString* texts[] = {&f.ImageFile, &f.Url, &f.Speed, &f.RotateCount, &f.Delay};
        for (int t = 0; t < 5; ++t)
            if (holdsLineBreak(*texts[t]))
                return refuse(QStringLiteral("the %1 of frame %2").arg(QLatin1String(frameTextNames[t])).arg(n + 1),
                              *texts[t]);
        if (holdsControlCharacter(f.ImageFile))
            return refusePath(QStringLiteral("the picture of frame %1").arg(n + 1), f.ImageFile);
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
    QString reason;
    if (!WriteFileWhole(path, text->toUtf8(), &reason))
        return fail(reason);
    return true;
}

namespace {

// The title line has 16 characters; any line longer than this cannot be one.
constexpr qsizetype kTitleLineLimit = 256;
// No value the program writes comes near this; a longer line is not a project file's.
constexpr qsizetype kLineLimit = 1 << 20;
// Far more frames than a strip of thumbnails can show; a file holding more is refused rather
// than read into memory.
constexpr qint64 kFrameLimit = 1 << 17;

// Reads lines ended by CR LF, LF or CR from a device, in pieces, never more than a line's limit.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : m_device(device) {}

    enum class Result { Line, End, TooLong, Failed };

    // The next line's bytes without its end.
    Result next(QByteArray& line, qsizetype limit)
    {
        line.clear();
        for (;;) {
            const qsizetype start = m_pos;
            while (m_pos < m_buffer.size() && m_buffer[m_pos] != '\r' && m_buffer[m_pos] != '\n')
                ++m_pos;
            line.append(m_buffer.constData() + start, m_pos - start);
            if (line.size() > limit)
                return Result::TooLong;
            if (m_pos < m_buffer.size()) {
                const char end = m_buffer[m_pos++];
                if (end == '\r') {
                    // A CR LF split between two pieces is one line end.
                    if (m_pos == m_buffer.size() && !fill())
                        return m_failed ? Result::Failed : Result::Line;
                    if (m_buffer[m_pos] == '\n')
                        ++m_pos;
                }
                return Result::Line;
            }
            if (!fill()) {
                if (m_failed)
                    return Result::Failed;
                return line.isEmpty() && m_ended ? Result::End : Result::Line;
            }
        }
    }

private:
    // The next piece; false at the end of the device or on a read error.
    bool fill()
    {
        m_buffer.resize(64 * 1024);
        const qint64 n = m_device.read(m_buffer.data(), m_buffer.size());
        m_pos = 0;
        if (n <= 0) {
            m_buffer.clear();
            m_failed = n < 0;
            m_ended = true;
            return false;
        }
        m_buffer.resize(n);
        return true;
    }

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
    bool m_ended = false;
};

// The frame count as the writer writes it; what does not read as a number gives no frames.
qint64 frameCount(const QString& text)
{
    const auto value = ParseNumber(text);
    if (!value || !(*value >= 0))
        return 0;
    return *value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                              : qint64(std::nearbyint(*value));
}

bool parseProject(QIODevice& device, ProjectDocument& doc, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    LineReader reader(device);
    QList<QByteArray> raw;
    QByteArray line;

    // The title first: whatever else the file holds is not read when it is missing.
    const auto title = reader.next(line, kTitleLineLimit);
    if (title == LineReader::Result::Failed)
        return fail(QStringLiteral("The file cannot be read: %1").arg(device.errorString()));
    if (title != LineReader::Result::Line
        || DecodeUtf8OrWindows1252(line).mid(kTitleColumn).compare(kTitleValue, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The first line is not the title of a project file."));
    raw.append(line);

    // The properties and the count, then eight lines per frame while the count asks for more:
    // only lines that are kept are read.
    qint64 wanted = 10;
    for (qint64 n = 1; n < wanted; ++n) {
        const auto got = reader.next(line, kLineLimit);
        if (got == LineReader::Result::End)
            break;
        if (got == LineReader::Result::Failed)
            return fail(QStringLiteral("The file cannot be read: %1").arg(device.errorString()));
        if (got == LineReader::Result::TooLong)
            return fail(QStringLiteral("Line %1 is longer than a project file's line can be.").arg(n + 1));
        raw.append(line);
        if (n == 9 && !line.toLower().startsWith("tiled")) {
            const qint64 count = frameCount(dropLeadingBlanks(DecodeUtf8OrWindows1252(line).mid(kCountColumn)));
            // One frame past the limit tells a file that holds too many.
            wanted = 10 + 8 * qMin(count, kFrameLimit + 1);
        }
    }
    if (raw.size() >= 10 + 8 * (kFrameLimit + 1))
        return fail(QStringLiteral("The file holds more than %1 frames.").arg(kFrameLimit));

    // UTF-8, or the Windows code page of files written on Windows when the file is not UTF-8.
    bool utf8 = true;
    for (const QByteArray& bytes : std::as_const(raw)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(bytes);
        if (decoder.hasError()) {
            utf8 = false;
            break;
        }
    }
    QStringList lines;
    lines.reserve(raw.size());
    for (const QByteArray& bytes : std::as_const(raw))
        lines.append(utf8 ? QString::fromUtf8(bytes) : DecodeUtf8OrWindows1252(bytes));
    raw.clear();

    ProjectDocument read;
    auto property = [&](int at) -> std::optional<QString> {
        if (at >= lines.size())
            return std::nullopt;
        return dropLeadingBlanks(lines.at(at).mid(kValueColumn));
    };
    read.CodeBase = property(1);
    read.Width = property(2);
    read.Height = property(3);
    if (const auto v = property(4))
        read.Center = listIndex(*v);
    read.Repeat = property(5);
    if (6 < lines.size()) {
        const QString value = lines.at(6).mid(kValueColumn);
        read.BgColour = value.isEmpty() ? QStringLiteral("255,255,255") : dropLeadingBlanks(value);
    }
    read.BgImage = property(7);
    if (const auto v = property(8))
        read.Tiled = listIndex(*v);

    // The count only bounds the loop: frames are read while eight whole lines remain.
    if (9 < lines.size() && !lines.at(9).toLower().startsWith(QLatin1String("tiled"))) {
        const qint64 count = frameCount(dropLeadingBlanks(lines.at(9).mid(kCountColumn)));
        qsizetype next = 10;
        read.Frames.reserve(qMin<qint64>(count, (lines.size() - 10) / 8));
        for (qint64 j = 1; j <= count && next + 8 <= lines.size(); ++j, next += 8) {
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

} // namespace

bool ReadProjectFile(const QString& path, ProjectDocument& doc, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, reason);
        return false;
    };
    // A FIFO would block the open for good, and a device never ends.
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(info.exists() ? QStringLiteral("it is not a regular file") : QStringLiteral("no such file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    return parseProject(file, doc, error);
}

bool ParseProjectFile(const QByteArray& bytes, ProjectDocument& doc, QString* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return parseProject(buffer, doc, error);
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
