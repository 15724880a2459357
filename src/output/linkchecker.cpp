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
#include <QStringDecoder>

#include <cerrno>

QStringList gLinkList;
QStringList gCodeBaseLinks;

namespace {

const QString kTitle = QStringLiteral("Kinetra");

// Reads the page and joins its lines, each followed by CR LF; a line ends at CR LF, CR or LF.
// False when the page is not a readable file (a folder, a device, a pipe or a missing name).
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadResult::Failed;

    // Pages are UTF-8 or, when they are not valid UTF-8, Latin-1.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        decoded = QString::fromLatin1(bytes);

    text.clear();
    text.reserve(decoded.size() + decoded.size() / 16 + 2);
    qsizetype i = 0;
    const qsizetype n = decoded.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && decoded.at(end) != QLatin1Char('\r') && decoded.at(end) != QLatin1Char('\n'))
            ++end;
        text += QStringView(decoded).mid(i, end - i);
        text += QLatin1String("\r\n");
        if (end < n && decoded.at(end) == QLatin1Char('\r') && end + 1 < n && decoded.at(end + 1) == QLatin1Char('\n'))
            i = end + 2;
        else
            i = end + 1;
    }
    return ReadResult::Ok;
}

// The name under which the folder lists the path's file: the exact name when it is listed, else the
// first name equal to it without regard to case; empty when neither is there.
QString nameOnDisk(const QString& path, bool exactFirst)
{
    const QFileInfo info(path);
    const QString wanted = info.fileName();
    if (wanted.isEmpty())
        return QString();
    const QStringList names = QDir(info.path()).entryList(
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (exactFirst && names.contains(wanted))
        return wanted;
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && QFileInfo(JoinPath(info.path(), name)).isFile())
            return name;
    }
    return QString();
}

void reportMissing(const QString& path)
{
    MsgBox(QStringLiteral("The file ") + path
               + QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system."),
           Mb::OkOnly + Mb::Exclamation, kTitle);
}

void reportClassCase(const QString& folder, const QString& name)
{
    MsgBox(QStringLiteral("The Class file ") + JoinPath(folder, name)
               + QStringLiteral(" should only contain lower case letters"),
           Mb::OkOnly, kTitle);
}

} // namespace

void ResetLinkList()
{
    gLinkList = QStringList{QString(), QString()};
    gCodeBaseLinks.clear();
}

void AppendLink(const QString& text)
{
    if (gLinkList.isEmpty())
        gLinkList.append(QString());
    gLinkList.last() = text;
    gLinkList.append(QString());
}

void AddUniqueLink(const QString& text)
{
    if (gLinkList.contains(text))
        return;
    AppendLink(text);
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
    const QString key = name + QLatin1Char('=');
    const qsizetype at = text.indexOf(key, 0, cs);
    // A name with no "=" after it carries no value.
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    if (start >= text.size())
        return QString();
    const bool quoted = text.at(start) == QLatin1Char('"');
    // An unquoted value is read from its first character, so "Code=>" or "Code=" before a line
    // end has no value; a blank right after "=" is passed over, so "value= a.gif" reads a.gif.
    const bool blankFirst = text.at(start) == QLatin1Char(' ');
    qsizetype end = quoted || blankFirst ? start + 1 : start;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c == QLatin1Char('"') || c == QLatin1Char('>'))
            break;
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            break;
        ++end;
    }
    return UnquoteValue(text.mid(start, end - start));
}

QStringList CollectAttributeValues(QString& text, const QString& name, Qt::CaseSensitivity cs, const QString& base)
{
    QStringList values;
    if (name.isEmpty())
        return values;
    for (;;) {
        const qsizetype p = text.indexOf(name, 0, cs);
        if (p < 0)
            break;
        const QString value = ExtractAttributeValue(text, name, cs);
        if (!value.isEmpty()) {
            values.append(value);
            AddUniqueLink(base.isEmpty() ? value : JoinPath(base, value));
        }
        // Every round leaves a shorter text, so the loop ends.
        text = text.mid(p + name.size() + value.size() + 1);
    }
    return values;
}

void CollectParamFileValues(QString& text, const QString& name)
{
    if (name.isEmpty())
        return;
    for (;;) {
        const qsizetype p = text.indexOf(name);
        if (p < 0)
            break;
        const QString value = ExtractAttributeValue(text, name);
        if (value.isEmpty()) {
            // No value here: go on with the next line.
            const qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"), p);
            if (lineEnd < 0)
                break;
            text = text.mid(lineEnd + 1);
            continue;
        }
        if (value.contains(QLatin1String(".class"))) {
            AddUniqueLink(value);
        } else if (value.contains(QLatin1String(".gif")) || value.contains(QLatin1String(".jpg"))
                   || value.contains(QLatin1String(".jpeg")) || value.contains(QLatin1String(".au"))) {
            QStringList pieces;
            SplitText(value, QLatin1Char(','), pieces);
            if (!pieces.isEmpty())
                AddUniqueLink(TrimBlanks(pieces.first()));
        }
        text = text.mid(p + name.size() + value.size() + 1);
    }
}

void ScanAppletReferences(const QString& text)
{
    if (!text.contains(QLatin1String("value")))
        return;
    const QString open = QStringLiteral("APPLET");
    const QString close = QStringLiteral("</APPLET>");
    QString rest = text;
    for (;;) {
        const qsizetype a = rest.indexOf(open, 0, Qt::CaseInsensitive);
        const qsizetype c = rest.indexOf(close, 0, Qt::CaseInsensitive);
        if (a < 0 || c < 0)
            return;
        // The first "APPLET" lies inside a closing tag: no element can be cut out, the scan ends.
        if (c < a)
            return;
        const QString block = rest.mid(a, c - a);

        QString copy = block;
        const QStringList bases = CollectAttributeValues(copy, QStringLiteral("Codebase"), Qt::CaseInsensitive);
        for (const QString& base : bases) {
            if (!gCodeBaseLinks.contains(base))
                gCodeBaseLinks.append(base);
        }
        copy = block;
        CollectParamFileValues(copy, QStringLiteral("value"));
        copy = block;
        // The class file lies in the code base when the element names one.
        CollectAttributeValues(copy, QStringLiteral("Code"), Qt::CaseSensitive,
                               bases.isEmpty() ? QString() : bases.first());

        rest = rest.mid(c + close.size());
    }
}

QString ReferenceToPath(const QString& page, const QString& reference)
{
    if (reference.contains(QLatin1String("file:///"), Qt::CaseInsensitive)) {
        QString copy = reference;
        QString path = ConvertFileUrlToPath(copy);
        path.replace(QLatin1Char('|'), QLatin1Char(':'));
        return path;
    }
    QString copy = reference;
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

    QString text;
    switch (readPage(page, text)) {
    case ReadResult::Ok:
        break;
    case ReadResult::NoHandle:
        ShowError(QStringLiteral("No file handles available. Increase the FILES= setting in your AUTOEXEC.BAT or close some applications."));
        return -1;
    case ReadResult::Failed:
        ShowError(QStringLiteral("The file ") + page + QStringLiteral(" could not be read."));
        return -1;
    }

    ResetLinkList();
    ScanAppletReferences(text);

    int problems = 0;
    for (qsizetype i = 1; i < gLinkList.size(); ++i) {
        const QString reference = gLinkList.at(i);
        if (reference.isEmpty())
            continue;
        const QString path = ReferenceToPath(page, reference);
        const bool isClass = GetExtension(path).compare(QLatin1String("class"), Qt::CaseInsensitive) == 0;
        const QString lowerName = GetFileName(path.toLower());
        if (FileExists(path)) {
            if (isClass) {
                QString listed = nameOnDisk(path, true);
                if (listed.isEmpty())
                    listed = GetFileName(path);
                if (listed != lowerName) {
                    reportClassCase(GetDirectory(path), listed);
                    ++problems;
                }
            }
            continue;
        }
        if (isClass) {
            // Not there as written, but perhaps in another case: then its name on disk is the fault.
            const QString listed = nameOnDisk(path, false);
            if (!listed.isEmpty()) {
                if (listed != lowerName) {
                    reportClassCase(GetDirectory(path), listed);
                    ++problems;
                }
                continue;
            }
        }
        if (gCodeBaseLinks.contains(reference) && QFileInfo(path).isDir())
            continue;
        reportMissing(path);
        ++problems;
    }

    if (problems == 0)
        MsgBox(QStringLiteral("There were no errors found."), Mb::OkOnly, kTitle);
    return problems;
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
