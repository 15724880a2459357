#include "linkchecker.h"

#include "foundation/commondialog.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "mainwindow/frmmain.h"
#include "pagetext.h"
#include "project/hooks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

FolderLister& LinkCheckFolderLister()
{
    static FolderLister lister = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    return lister;
}

namespace {

const QString kTitle = QStringLiteral("Kinetra");

// The names of the folders the check looks into, each folder listed once however many references
// lead into it.
class FolderNames {
public:
    // The first name the path's folder lists that equals the path's file name without regard to
    // case and is a file; empty when there is none.
    QString nameOnDisk(const QString& path)
    {
        const QFileInfo info(path);
        const QString wanted = info.fileName();
        if (wanted.isEmpty())
            return QString();
        auto it = m_folders.find(info.path());
        if (it == m_folders.end()) {
            QHash<QString, QStringList> names;
            const QStringList listed = LinkCheckFolderLister()(info.path());
            for (const QString& name : listed)
                names[name.toCaseFolded()].append(name);
            it = m_folders.insert(info.path(), names);
        }
        for (const QString& name : it->value(wanted.toCaseFolded())) {
            if (QFileInfo(JoinPath(info.path(), name)).isFile())
                return name;
        }
        return QString();
    }

private:
    QHash<QString, QHash<QString, QStringList>> m_folders;
};

// What a message box shows of a name. An over-long one keeps its beginning and its end with an
// ellipsis between, so that the box stays well within the screen and is laid out at once; a name
// that long names no file anyway.
QString shownName(const QString& name)
{
    constexpr qsizetype kLongest = 200;
    if (name.size() <= kLongest)
        return name;
    constexpr qsizetype kHead = kLongest / 2;
    constexpr qsizetype kTail = kLongest - kHead - 1;
    QStringView head = QStringView(name).left(kHead);
    QStringView tail = QStringView(name).right(kTail);
    // A character made of two halves is not cut in two.
    if (head.back().isHighSurrogate())
        head.chop(1);
    if (tail.front().isLowSurrogate())
        tail = tail.mid(1);
    return head.toString() + QChar(0x2026) + tail.toString();
}

int reportMissing(const QString& path, int buttons)
{
    return MsgBox(QStringLiteral("The file ") + shownName(path)
               + QStringLiteral(" was referred to in the HTML file, but could not be found in that location your system."),
           buttons + Mb::Exclamation, kTitle);
}

int reportClassCase(const QString& folder, const QString& name, int buttons)
{
    return MsgBox(QStringLiteral("The Class file ") + shownName(JoinPath(folder, name))
               + QStringLiteral(" should only contain lower case letters"),
           buttons, kTitle);
}


} // namespace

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

    // The busy pointer while the page is read and scanned and its files are looked for; the
    // messages come afterwards, one for each problem, in the order of the references.
    SetBusyCursor();
    QString text;
    const PageReadResult read = readPageText(page, text);
    if (read != PageReadResult::Ok) {
        SetNormalCursor();
        if (read == PageReadResult::NoHandle)
            ShowError(QStringLiteral("No file handles available. Increase the FILES= setting in your AUTOEXEC.BAT or close some applications."));
        else
            ShowError(QStringLiteral("The file ") + page + QStringLiteral(" could not be read."));
        return -1;
    }

    ResetLinkList();
    ScanAppletReferences(text);
    text.clear();

    struct Problem {
        QString path;        // the missing file, or the class file's folder
        QString classFile;   // the class file's name on disk; empty for a missing file
    };
    QList<Problem> problems;
    QSet<QString> looked;            // paths already looked at: one name written several ways
    QStringList missingFolders;      // code bases that are not there, each with a final "/"
    FolderNames folders;
    for (qsizetype i = 1; i < gLinkList.size(); ++i) {
        const QString reference = gLinkList.at(i);
        if (reference.isEmpty())
            continue;
        // A web address is no file on this machine: it is not looked for.
        const QString path = AddressToPath(page, reference, gPageBase);
        if (path.isEmpty() || looked.contains(path))
            continue;
        looked.insert(path);
        // A file below a code base already reported missing is missing with it.
        if (std::any_of(missingFolders.cbegin(), missingFolders.cend(),
                        [&path](const QString& folder) { return IsWithinFolder(path, folder); }))
            continue;
        const bool isClass = GetExtension(path).compare(QLatin1String("class"), Qt::CaseInsensitive) == 0;
        const QString lowerName = GetFileName(path.toLower());
        if (FileExists(path)) {
            // There as written; a class file must also be named in small letters.
            const QString listed = GetFileName(path);
            if (isClass && listed != lowerName)
                problems.append({GetDirectory(path), listed});
            continue;
        }
        if (isClass) {
            // Not there as written, but in another case: when that name is not all small letters,
            // renaming the file is the mend; otherwise the page names a file the server lacks.
            const QString listed = folders.nameOnDisk(path);
            if (!listed.isEmpty() && listed != lowerName) {
                problems.append({GetDirectory(path), listed});
                continue;
            }
        }
        if (gCodeBaseLinks.contains(reference)) {
            if (QFileInfo(path).isDir())
                continue;
            missingFolders.append(path.endsWith(u'/') ? path : path + u'/');
        }
        problems.append({path, QString()});
    }
    SetNormalCursor();

    // One box for each problem; from the second on, Cancel stops the check.
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const Problem& problem = problems.at(i);
        const int buttons = i == 0 ? Mb::OkOnly : Mb::OkCancel;
        const int answer = problem.classFile.isEmpty() ? reportMissing(problem.path, buttons)
                                                        : reportClassCase(problem.path, problem.classFile, buttons);
        if (i > 0 && answer == Mb::Cancel)
            break;
    }
    if (problems.isEmpty())
        MsgBox(QStringLiteral("There were no errors found."), Mb::OkOnly, kTitle);
    return int(problems.size());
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

