#include "settings.h"
#include "globals.h"
#include "numbers.h"
#include "filewrite.h"
#include "textutil.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>

#include <cmath>
#include <ctime>
#include <optional>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

// One line of the file: where it starts in the file's bytes, its length without the line end, and
// the length of its line end (2 for CR LF, 1 for CR or LF, 0 for a last line without one).
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    int endLength = 0;
    qsizetype next() const { return start + length + endLength; }
};

// A section of the file: its section line, the last line in it that is not blank (the section
// line when it has none), and where the next section line starts (the file's size after the last
// section). Its keys are indexed the first time one of them is looked for: the first line of each
// key name.
struct SectionSpan {
    LineSpan line;
    LineSpan lastEntry;
    qsizetype end = 0;
    bool keysIndexed = false;
    QHash<QString, LineSpan> keys;
};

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

// Names are found without regard to case: the index holds them case-folded.
QString nameKey(const QString& name)
{
    return name.toCaseFolded();
}

// The settings file as read: its bytes, and where its sections are. Only the sections that are
// looked for have their lines indexed, so a file of any size costs its bytes and one pass.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QByteArray bytes) : m_bytes(std::move(bytes)) { index(); }

    const QByteArray& bytes() const { return m_bytes; }
    // The last line has no line end (or the file is empty).
    bool openEnded() const
    {
        return m_bytes.isEmpty() ? false : m_bytes.back() != '\r' && m_bytes.back() != '\n';
    }

    QByteArrayView lineBytes(const LineSpan& line) const
    {
        return QByteArrayView(m_bytes.constData() + line.start, line.length);
    }

    // A line as text. A line that is not valid UTF-8 was written in the Windows code page.
    QString lineText(const LineSpan& line) const
    {
        QByteArrayView bytes = lineBytes(line);
        if (line.start == 0 && bytes.startsWith(kBom))
            bytes = bytes.sliced(kBom.size());
        return DecodeUtf8OrWindows1252(bytes);
    }

    // The first section of that name, or nullptr.
    SectionSpan* section(const QString& name)
    {
        const qsizetype i = m_sectionByName.value(nameKey(name), -1);
        return i < 0 ? nullptr : &m_sections[i];
    }

    // The first line of the key in the section, or nothing.
    std::optional<LineSpan> keyLine(SectionSpan& section, const QString& key)
    {
        if (!section.keysIndexed) {
            section.keysIndexed = true;
            for (qsizetype at = section.line.next(); at < section.end;) {
                const LineSpan line = lineAt(at);
                const auto k = entryKey(lineText(line));
                if (k && !section.keys.contains(nameKey(*k)))
                    section.keys.insert(nameKey(*k), line); // the first line of a key counts
                at = line.next();
            }
        }
        const auto found = section.keys.constFind(nameKey(key));
        return found == section.keys.cend() ? std::nullopt : std::optional<LineSpan>(*found);
    }

private:
    LineSpan lineAt(qsizetype start) const
    {
        const char* data = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        LineSpan line{start, end - start, 0};
        if (end < size)
            line.endLength = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
        return line;
    }

    // One pass over the bytes: the section lines and each section's last entry. Blanks and "["
    // are ASCII and mean the same in UTF-8 and Windows-1252; a line whose first other byte is not
    // ASCII (a byte-order mark, which reading drops) is decided on its text.
    void index()
    {
        const char* data = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        for (qsizetype at = 0; at < size;) {
            const LineSpan line = lineAt(at);
            qsizetype first = at;
            if (at == 0 && lineBytes(line).startsWith(kBom))
                first += kBom.size();
            const qsizetype end = at + line.length;
            while (first < end && (data[first] == ' ' || data[first] == '\t'))
                ++first;
            bool blank = first == end;
            bool sectionLine = !blank && data[first] == '[';
            if (!blank && static_cast<unsigned char>(data[first]) >= 0x80) {
                const QString text = trimBlanks(lineText(line));
                blank = text.isEmpty();
                sectionLine = text.startsWith(QLatin1Char('['));
            }
            if (sectionLine) {
                if (!m_sections.isEmpty())
                    m_sections.last().end = at;
                SectionSpan section;
                section.line = section.lastEntry = line;
                m_sections.append(section);
                const QString name = nameKey(sectionName(lineText(line)).value_or(QString()));
                if (!m_sectionByName.contains(name))
                    m_sectionByName.insert(name, m_sections.size() - 1);
            } else if (!blank && !m_sections.isEmpty()) {
                m_sections.last().lastEntry = line;
            }
            at = line.next();
        }
        if (!m_sections.isEmpty())
            m_sections.last().end = size;
    }

    QByteArray m_bytes;
    QList<SectionSpan> m_sections;
    QHash<QString, qsizetype> m_sectionByName;
};

// What identifies one state of the file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// The program's copy of the settings file: read when first needed, replaced by what a write put
// there, and read again when the file on disk is another one than the copy was taken from.
struct SettingsCopy {
    QString fileName;
    bool valid = false;     // file and stamp describe fileName as it was at verifiedNs
    FileStamp stamp;
    qint64 verifiedNs = 0;  // a time before the copy was last read or compared with the disk
    IniFile file;
};

SettingsCopy& settingsCopy()
{
    static SettingsCopy copy;
    return copy;
}

// The stamp tells two states of the file apart only when the later change came after a clock tick
// of the file system: a change within the same tick and of the same size keeps every field. A
// change sets the file's change time to the clock of that moment (a program that puts the
// modification time back, as cp -p, rsync -t and touch -r do, cannot set it), so once the change
// time lies a tick before the moment the copy was checked, any later change shows in the stamp.
// Until then the bytes are compared instead. A time without a fraction of a second is taken as the
// mark of a file system that keeps whole seconds (two on FAT).
bool stampTrusted(const SettingsCopy& copy)
{
    const qint64 tick = copy.stamp.changedNs % 1000000000 == 0 ? qint64(3) * 1000000000 : 100 * 1000000;
    return copy.stamp.changedNs + tick < copy.verifiedNs;
}

int (*g_fileStatus)(const char*, struct stat*) = ::stat;

// The largest settings file read. A settings file holds a few dozen short lines, but the
// remembered lists of years (and what other tools leave in it) can make it megabytes.
constexpr qint64 kMaxSettingsBytes = qint64(64) << 20;

// Reads the settings file: a regular file only (a FIFO would block for good, a device never
// ends), and at most kMaxSettingsBytes. On failure *reason says what is wrong.
bool readFile(const QString& fileName, QByteArray& bytes, QString* reason)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = file.errorString();
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = QStringLiteral("it is not a regular file");
        return false;
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 MB").arg(kMaxSettingsBytes >> 20);
    if (info.st_size > kMaxSettingsBytes) {
        *reason = tooLarge;
        return false;
    }
    // The size told is where reading starts; a file that grows meanwhile is read to its end, up to
    // the limit.
    bytes.clear();
    bytes.reserve(qsizetype(info.st_size) + 1);
    constexpr qint64 kPiece = qint64(1) << 20;
    for (;;) {
        const QByteArray piece = file.read(qMin(kPiece, kMaxSettingsBytes + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError) {
            bytes.clear();
            *reason = file.errorString();
            return false;
        }
        bytes += piece;
        if (piece.isEmpty() || bytes.size() > kMaxSettingsBytes)
            break;
    }
    if (bytes.size() > kMaxSettingsBytes) {
        bytes.clear();
        *reason = tooLarge;
        return false;
    }
    return true;
}

enum class FileState { Missing, Unreadable, Read };

// The copy of the settings file named by gSettingsFile, brought up to date with the disk. When the
// file is there but cannot be read, *reason says why.
FileState currentSettings(IniFile*& file, QString* reason)
{
    SettingsCopy& copy = settingsCopy();
    const QString fileName = G().gSettingsFile;
    file = nullptr;
    struct stat info {};
    if (fileName.isEmpty() || g_fileStatus(QFile::encodeName(fileName).constData(), &info) != 0) {
        copy.valid = false;
        return FileState::Missing;
    }
    if (!S_ISREG(info.st_mode)) {
        copy.valid = false;
        *reason = QStringLiteral("it is not a regular file");
        return FileState::Unreadable;
    }
    const FileStamp stamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                          nanoseconds(info.st_ctim)};
    const bool same = copy.valid && copy.fileName == fileName && copy.stamp == stamp;
    if (!same || !stampTrusted(copy)) {
        const qint64 now = nowNs();
        QByteArray bytes;
        if (!readFile(fileName, bytes, reason)) {
            copy.valid = false;
            return FileState::Unreadable;
        }
        if (!copy.valid || copy.fileName != fileName || bytes != copy.file.bytes())
            copy.file = IniFile(std::move(bytes));
        copy.fileName = fileName;
        copy.stamp = stamp;
        copy.verifiedNs = now;
        copy.valid = true;
    }
    file = &copy.file;
    return FileState::Read;
}

bool unusableName(const QString& name)
{
    return name.isEmpty() || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))
        || name.contains(QChar(0));
}

// A value as reading gives it: without its outer blanks and one pair of surrounding quotes.
QString valueAsRead(const QString& written)
{
    QString value = trimBlanks(written);
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// A value as it is written: without CR, LF and NUL, which would break the file.
QString valueAsWritten(const QString& value)
{
    QString clean = value;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    clean.remove(QChar(0));
    return clean;
}

bool sameSetting(const UnsavedSetting& unsaved, const QString& file, const QString& section, const QString& key)
{
    return unsaved.file == file && nameKey(unsaved.section) == nameKey(section) && nameKey(unsaved.key) == nameKey(key);
}

} // namespace

QString ReadSetting(const QString& section, const QString& key)
{
    for (const UnsavedSetting& unsaved : std::as_const(G().gUnsavedSettings))
        if (sameSetting(unsaved, G().gSettingsFile, section, key))
            return valueAsRead(valueAsWritten(unsaved.value));

    IniFile* file = nullptr;
    QString reason;
    switch (currentSettings(file, &reason)) {
    case FileState::Missing:
        return QString();
    case FileState::Unreadable:
        // Said once, until the file reads again.
        if (!G().gSettingsReadFailShown) {
            G().gSettingsReadFailShown = true;
            ShowError(QStringLiteral("The settings could not be read from %1: %2").arg(G().gSettingsFile, reason));
        }
        return QString();
    case FileState::Read:
        G().gSettingsReadFailShown = false;
        break;
    }
    SectionSpan* place = file->section(section);
    const std::optional<LineSpan> line = place ? file->keyLine(*place, key) : std::nullopt;
    if (!line)
        return QString();
    const QString text = file->lineText(*line);
    return valueAsRead(text.mid(text.indexOf(QLatin1Char('=')) + 1));
}

namespace {

// The file's bytes with the entries put in: each in place when its key is there, else after the
// section's last entry, else in a new section at the end of the file. Every other byte stays.
QByteArray withEntries(IniFile& file, const QString& section, const QList<std::pair<QString, QString>>& entries)
{
    const QByteArray& bytes = file.bytes();
    SectionSpan* place = file.section(section);

    QMap<qsizetype, std::pair<LineSpan, QByteArray>> replaced; // by line start: the line, its new text
    QList<QByteArray> added;                                     // new entry lines, in order
    QHash<QString, qsizetype> addedByKey;
    for (const auto& [key, value] : entries) {
        const QString clean = valueAsWritten(value);
        const std::optional<LineSpan> line = place ? file.keyLine(*place, key) : std::nullopt;
        if (line) {
            // In place: the line keeps its key as written, its equals sign and its line end.
            const QByteArrayView text = file.lineBytes(*line);
            replaced[line->start] = {*line, text.first(text.indexOf('=') + 1).toByteArray() + clean.toUtf8()};
        } else if (const qsizetype i = addedByKey.value(nameKey(key), -1); i >= 0) {
            QByteArray& entry = added[i];
            entry = entry.left(entry.indexOf('=') + 1) + clean.toUtf8();
        } else {
            // A later entry finds this line by the key it reads as (none for a comment).
            const auto written = entryKey(key + QLatin1Char('='));
            if (written && !addedByKey.contains(nameKey(*written)))
                addedByKey.insert(nameKey(*written), added.size());
            added.append(key.toUtf8() + '=' + clean.toUtf8());
        }
    }

    QByteArray out;
    qsizetype extra = section.size() + 8;
    for (const auto& [line, text] : std::as_const(replaced))
        extra += text.size();
    for (const QByteArray& text : std::as_const(added))
        extra += text.size() + 2;
    out.reserve(bytes.size() + extra);
    qsizetype copied = 0;
    auto copyTo = [&](qsizetype offset) {
        out.append(bytes.constData() + copied, offset - copied);
        copied = offset;
    };
    auto addLines = [&](const QByteArray& lead) {
        out += lead;
        for (const QByteArray& text : std::as_const(added))
            out += text + kCrLf;
    };
    // Lines replaced in place. A key line lies in its section, at or before the section's last
    // entry, after which the new entries go.
    for (const auto& [line, text] : std::as_const(replaced)) {
        copyTo(line.start);
        out += text;
        copied = line.start + line.length; // its line end follows as it was
    }
    if (place && !added.isEmpty()) {
        const LineSpan& last = place->lastEntry;
        copyTo(last.next());
        addLines(last.endLength == 0 ? kCrLf : QByteArray());
    }
    copyTo(bytes.size());
    if (!place && !entries.isEmpty())
        addLines((file.openEnded() ? kCrLf : QByteArray()) + '[' + section.toUtf8() + ']' + kCrLf);
    return out;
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
    IniFile* file = nullptr;
    IniFile none;
    QString unreadable;
    switch (currentSettings(file, &unreadable)) {
    case FileState::Unreadable:
        return fail(unreadable);
    case FileState::Missing:
        file = &none;
        break;
    case FileState::Read:
        break;
    }
    // Settings the user chose that an earlier write could not store go with this one, unless it
    // writes them itself.
    QByteArray out = file->bytes();
    const QList<UnsavedSetting> unsaved = G().gUnsavedSettings;
    for (const UnsavedSetting& setting : unsaved) {
        if (setting.file != fileName)
            continue;
        bool written = false;
        for (const auto& entry : entries)
            written = written || sameSetting(setting, fileName, section, entry.first);
        if (!written) {
            IniFile before(out);
            out = withEntries(before, setting.section, {{setting.key, setting.value}});
        }
    }
    IniFile merged(out);
    out = withEntries(merged, section, entries);
    if (file != &none && out == file->bytes())
        return true;

    const qint64 before = nowNs();
    QString reason;
    if (!WriteFileWhole(fileName, out, &reason))
        return fail(reason); // the copy stays as the file is: its old contents
    G().gSettingsWriteFailShown = false;
    G().gUnsavedSettings.removeIf([&](const UnsavedSetting& setting) { return setting.file == fileName; });

    // The copy becomes what was written. Its stamp is taken from the new file; the time before the
    // write keeps the copy compared with the disk until the file system's clock has moved on.
    SettingsCopy& copy = settingsCopy();
    struct stat info {};
    if (g_fileStatus(QFile::encodeName(fileName).constData(), &info) == 0) {
        copy.file = IniFile(std::move(out));
        copy.fileName = fileName;
        copy.stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                               nanoseconds(info.st_ctim)};
        copy.verifiedNs = before;
        copy.valid = true;
    } else {
        copy.valid = false;
    }
    return true;
}

void SetSettingsFileStatus(FileStatusFunction function)
{
    g_fileStatus = function ? function : ::stat;
}

bool WriteSetting(const QString& section, const QString& key, const QString& value)
{
    return WriteSettings(section, {{key, value}});
}

bool WriteUserSetting(const QString& section, const QString& key, const QString& value)
{
    const QString fileName = G().gSettingsFile;
    QList<UnsavedSetting>& unsaved = G().gUnsavedSettings;
    unsaved.removeIf([&](const UnsavedSetting& setting) { return sameSetting(setting, fileName, section, key); });
    if (WriteSettings(section, {{key, value}}))
        return true;
    if (!fileName.isEmpty() && !unusableName(section) && !section.contains(QLatin1Char(']')) && !unusableName(key)
        && !key.contains(QLatin1Char('=')))
        unsaved.append({fileName, section, key, value});
    return false;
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
