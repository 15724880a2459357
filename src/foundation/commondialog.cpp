/*
 * Keeps file, colour and help dialog properties between uses and hands each show to the shared
 * services, copying the answer back only when it is accepted. Filter strings in the "desc|pattern"
 * form are parsed into one list of entries that both the Qt filter conversion and the program-flag
 * list read, so their orders match. CommonFileDialog catches accept in save mode to turn a typed
 * wildcard name into a list filter instead of a result.
 */
#include "commondialog.h"
#include "services.h"

#include <QAbstractItemView>
#include <QColor>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>

bool CommonDialog::setAction(int action)
{
    FileDialogRequest request;
    request.save = action == 2;
    request.title = DialogTitle;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.defaultExt = DefaultExt;
    request.initDir = InitDir;
    request.fileName = FileName;
    request.flags = Flags;
    request.cancelError = CancelError;
    const FileDialogAnswer answer = services().dialogs->showFile(request);
    // A rejected or empty answer returns before any property is written, so FileName and
    // FilterIndex keep their earlier values.
    if (!answer.accepted || answer.fileName.isEmpty())
        return false;
    FileName = ApplyDefaultExt(answer.fileName, DefaultExt, request.save);
    FileTitle = QFileInfo(FileName).fileName();
    FilterIndex = answer.filterIndex;
    if (!(Flags & 8))
        m_lastFolder = QFileInfo(FileName).absolutePath();
    return true;
}

bool CommonDialog::ShowColor()
{
    // Color holds red in the low byte: 0x123456 gives red 0x56, green 0x34, blue 0x12.
    const QColor initial(Color & 0xff, (Color >> 8) & 0xff, (Color >> 16) & 0xff);
    const QColor chosen = services().dialogs->showColor(initial);
    if (!chosen.isValid())
        return false;
    Color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    return true;
}

void CommonDialog::ShowHelp()
{
    services().help->showHelp(HelpFile, HelpContext);
}

namespace {

struct DialogFilter {
    QString description;
    QStringList patterns;     // as Qt matches them
    bool programs = false;    // a program pattern was among them
};

QList<DialogFilter> parseDialogFilter(const QString& filter)
{
    QList<DialogFilter> result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts come in description and pattern pairs; a trailing description without a pattern part
    // is dropped, so "Pictures|*.gif;*.jpg|All" yields one entry.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        DialogFilter entry;
        entry.description = parts[i];
        for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = raw.trimmed();
            if (pattern.isEmpty())
                continue;
            if (IsProgramPattern(pattern))
                entry.programs = true;
            // "*.*" and program patterns both become "*", and duplicates are skipped, so
            // "*.*;*.exe" leaves just "*" with programs set.
            const bool everything = pattern == QLatin1String("*.*") || IsProgramPattern(pattern);
            const QString converted = everything ? QStringLiteral("*") : pattern;
            if (!entry.patterns.contains(converted))
                entry.patterns << converted;
        }
        if (entry.patterns.isEmpty())
            entry.patterns << QStringLiteral("*");
        result << entry;
    }
    return result;
}

} // namespace

QStringList ConvertDialogFilter(const QString& filter)
{
    QStringList result;
    for (const DialogFilter& entry : parseDialogFilter(filter))
        result << QStringLiteral("%1 (%2)").arg(entry.description, entry.patterns.join(QLatin1Char(' ')));
    return result;
}

bool IsProgramPattern(const QString& pattern)
{
    return pattern.trimmed().compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0;
}

QList<bool> ProgramDialogFilters(const QString& filter)
{
    QList<bool> result;
    for (const DialogFilter& entry : parseDialogFilter(filter))
        result << entry.programs;
    return result;
}

QString ApplyDefaultExt(const QString& path, const QString& defaultExt, bool save)
{
    QString ext = defaultExt.trimmed();
    // Leading dots are stripped, so ".gif" and "gif" both turn "anim" into "anim.gif".
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty() || path.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    // Any dot in the file name, even a leading one, counts as an extension; the wildcard check
    // uses the default no-validation flag.
    if (name.isEmpty() || name.contains(QLatin1Char('.')) || IsWildcardName(path))
        return path;
    // An open dialog keeps a chosen name that exists as typed, so a file without an extension can
    // still be opened.
    if (!save && QFileInfo::exists(path))
        return path;
    return path + QLatin1Char('.') + ext;
}

bool IsWildcardName(const QString& path, int flags)
{
    const QString name = QFileInfo(path).fileName();
    return (flags & 256) && (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')));
}

void CommonFileDialog::accept()
{
    // Only save dialogs inspect the typed name; an open dialog accepts as usual.
    if (acceptMode() == AcceptSave && applyTypedPattern())
        return;
    QFileDialog::accept();
}

bool CommonFileDialog::applyTypedPattern()
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Without a child named fileNameEdit there is nothing to inspect, and the dialog accepts as
    // usual.
    if (!edit)
        return false;
    const QString typed = edit->text().trimmed();
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole text; only the part after the
    // last slash is checked for wildcards.
    const QString name = typed.mid(slash + 1);
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return false;
    if (slash >= 0) {
        const QString folderText = slash == 0 ? QStringLiteral("/") : typed.left(slash);
        const QString folder = QDir(directory().absolutePath()).absoluteFilePath(folderText);
        if (!QFileInfo(folder).isDir()) {
            // The name stays for the user to correct.
            MsgBox(QStringLiteral("%1\nPath does not exist.\nCheck the path and try again.").arg(folder),
                   Mb::OkOnly + Mb::Exclamation, windowTitle());
            return true;
        }
        setDirectory(QDir::cleanPath(folder));
    }
    QStringList patterns;
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        patterns << part;
    if (auto* model = findChild<QFileSystemModel*>())
        model->setNameFilters(patterns);
    edit->setText(name);
    edit->selectAll();                   // the name typed next replaces the pattern
    // Rows that the typed folder selected on the way would be taken instead of the next name.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        if (view->selectionModel() && (view->objectName() == QLatin1String("listView")
                                       || view->objectName() == QLatin1String("treeView")))
            view->selectionModel()->clearSelection();
    // The completions offered for the folder part are of no use now; the list of the new folder
    // may still be coming in, which would bring them up again.
    if (QCompleter* completer = edit->completer()) {
        completer->setCompletionPrefix(name);
        if (QAbstractItemView* popup = completer->popup())
            popup->hide();
    }
    // True tells accept to keep the dialog open.
    return true;
}
