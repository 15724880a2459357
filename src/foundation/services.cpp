#include "services.h"
#include "commondialog.h"
#include "globals.h"
#include "textutil.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>

namespace {

// The program waits for the user: the pointer is the normal arrow while a box or a dialog is
// open, and a busy pointer comes back when it closes.
class NormalPointerWhileWaiting {
public:
    NormalPointerWhileWaiting()
        : m_wasBusy(services().cursor && services().cursor->isBusy())
    {
        if (m_wasBusy)
            services().cursor->setNormal();
    }
    ~NormalPointerWhileWaiting()
    {
        if (m_wasBusy && services().cursor)
            services().cursor->setBusy();
    }
    NormalPointerWhileWaiting(const NormalPointerWhileWaiting&) = delete;
    NormalPointerWhileWaiting& operator=(const NormalPointerWhileWaiting&) = delete;

private:
    bool m_wasBusy;
};

// The programs filter of a file dialog: while it is chosen, the dialog's views show the folders and
// the files the user may run, whatever their names (the filter's pattern lets every name through),
// by hiding the other rows. The views keep the dialog's own file system model: the accessibility
// bridge reads a view's rows between two of its layouts, and a filtering proxy model in between
// drops the records those rows point into whenever the folder's rows are sorted again.
class ProgramRows : public QObject {
public:
    explicit ProgramRows(QFileDialog* dlg)
        : QObject(dlg)
        , m_files(dlg->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
        , m_list(dlg->findChild<QListView*>(QStringLiteral("listView")))
        , m_tree(dlg->findChild<QTreeView*>(QStringLiteral("treeView")))
    {
        if (!m_files)
            return;
        connect(m_files, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first, int last) { apply(parent, first, last); });
        // Sorting and a change of name filters rearrange the rows without inserting them.
        connect(m_files, &QAbstractItemModel::layoutChanged, this, [this] { applyToShownFolder(); });
        connect(m_files, &QAbstractItemModel::modelReset, this, [this] { applyToShownFolder(); });
        // The list forgets its hidden rows when it shows another folder, which it does once the
        // model has its new root: a folder read before comes back without rows being inserted.
        connect(m_files, &QFileSystemModel::rootPathChanged, this, [this] { applyToShownFolder(); },
                Qt::QueuedConnection);
    }

    void setProgramsOnly(bool on)
    {
        if (on == m_programsOnly)
            return;
        m_programsOnly = on;
        applyToShownFolder();
    }

private:
    bool shown(const QModelIndex& index) const
    {
        if (!m_programsOnly)
            return true;
        // Links are followed: a link to a program is a program, a link to a folder a folder.
        const QFileInfo info(m_files->filePath(index));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }

    void apply(const QModelIndex& parent, int first, int last)
    {
        for (int row = first; row <= last; ++row) {
            const bool hide = !shown(m_files->index(row, 0, parent));
            if (m_tree && m_tree->isRowHidden(row, parent) != hide)
                m_tree->setRowHidden(row, parent, hide);
            if (m_list && m_list->rootIndex() == parent && m_list->isRowHidden(row) != hide)
                m_list->setRowHidden(row, hide);
        }
    }

    void applyToShownFolder()
    {
        if (!m_files || !m_list)
            return;
        const QModelIndex folder = m_list->rootIndex();
        const int rows = m_files->rowCount(folder);
        if (rows > 0)
            apply(folder, 0, rows - 1);
    }

    QFileSystemModel* m_files;
    QListView* m_list;
    QTreeView* m_tree;
    bool m_programsOnly = false;
};

// A box shows at most this many lines of text itself; the lines of a longer text go into the
// box's details area, which is open and scrolls.
constexpr int kBoxTextLines = 15;

// Puts text into the box. A long text keeps its first and last paragraphs (what the box is about
// and its question) in the box and shows the paragraphs between them, the long list, in full in
// the details area, opened at once.
void setBoxText(QMessageBox& box, const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (lines.count(u'\n') < kBoxTextLines) {
        box.setText(text);
        return;
    }
    QStringList paragraphs = lines.split(QStringLiteral("\n\n"));
    QString shown;
    if (paragraphs.size() >= 3)
        shown = paragraphs.takeFirst() + QStringLiteral("\n\n") + paragraphs.takeLast();
    else if (paragraphs.size() == 2)
        shown = paragraphs.takeFirst();
    else {
        shown = lines.section(u'\n', 0, 0);
        paragraphs = QStringList{lines.section(u'\n', 1)};
    }
    box.setText(shown);
    box.setDetailedText(paragraphs.join(QStringLiteral("\n\n")));
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            button->click();
    }
    // Room for a good part of the list.
    if (auto* area = box.findChild<QTextEdit*>())
        area->setMinimumSize(640, 260);
}

class RealMessages : public MessageService {
public:
    int show(const QString& text, int style, const QString& title) override
    {
        const NormalPointerWhileWaiting waiting;
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Kinetra") : title);
        // Names of files, folders and pages are shown as they are, never read as markup.
        box.setTextFormat(Qt::PlainText);
        setBoxText(box, text);
        switch (style & 0x70) {
        case Mb::Critical: box.setIcon(QMessageBox::Critical); break;
        case Mb::Question: box.setIcon(QMessageBox::Question); break;
        case Mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Mb::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct Choice { QMessageBox::StandardButton button; int answer; };
        QList<Choice> choices;
        switch (style & 0x0f) {
        case Mb::OkCancel: choices = {{QMessageBox::Ok, Mb::Ok}, {QMessageBox::Cancel, Mb::Cancel}}; break;
        case Mb::AbortRetryIgnore:
            choices = {{QMessageBox::Abort, Mb::Abort}, {QMessageBox::Retry, Mb::Retry}, {QMessageBox::Ignore, Mb::Ignore}};
            break;
        case Mb::YesNoCancel:
            choices = {{QMessageBox::Yes, Mb::Yes}, {QMessageBox::No, Mb::No}, {QMessageBox::Cancel, Mb::Cancel}};
            break;
        case Mb::YesNo: choices = {{QMessageBox::Yes, Mb::Yes}, {QMessageBox::No, Mb::No}}; break;
        case Mb::RetryCancel: choices = {{QMessageBox::Retry, Mb::Retry}, {QMessageBox::Cancel, Mb::Cancel}}; break;
        default: choices = {{QMessageBox::Ok, Mb::Ok}}; break;
        }
        QMessageBox::StandardButtons buttons;
        for (const Choice& c : choices)
            buttons |= c.button;
        box.setStandardButtons(buttons);
        if ((style & Mb::DefaultButton2) && choices.size() > 1)
            box.setDefaultButton(choices[1].button);
        const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const Choice& c : choices)
            if (c.button == pressed)
                return c.answer;
        // Closed with Escape or the close box: the box's cancel answer, or its only answer.
        for (const Choice& c : choices)
            if (c.answer == Mb::Cancel)
                return Mb::Cancel;
        return choices.last().answer;
    }
};

class RealDialogs : public DialogService {
public:
    FileDialogAnswer showFile(const FileDialogRequest& r) override
    {
        const NormalPointerWhileWaiting waiting;
        CommonFileDialog dlg(QApplication::activeWindow(), r.title, r.initDir);
        dlg.setObjectName(QStringLiteral("commonFileDialog"));
        dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Qt's dialog takes any name; the checks of the flags run below, once the default extension
        // is on the name and a pattern has been let through.
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setFileMode(r.multiSelect && !r.save ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
        // The overwrite question is asked below, once the default extension is on the name.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        // The list shows the program's own filter texts; patterns match in any letter case.
        dlg.setOption(QFileDialog::HideNameFilterDetails, true);
        dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
        const QStringList nameFilters = ConvertDialogFilter(r.filter);
        // The dialog names the filter in force by its shown text, without its patterns: 1-based, 0
        // when it is none of ours.
        auto filterNumber = [nameFilters](const QString& shown) {
            for (int i = 0; i < nameFilters.size(); ++i)
                if (nameFilters[i] == shown || nameFilters[i].startsWith(shown + QLatin1String(" (")))
                    return i + 1;
            return 0;
        };
        const QList<bool> programFilters = ProgramDialogFilters(r.filter);
        ProgramRows* programs = programFilters.contains(true) ? new ProgramRows(&dlg) : nullptr;
        if (!nameFilters.isEmpty()) {
            dlg.setNameFilters(nameFilters);
            const int index = qBound(1, r.filterIndex, int(nameFilters.size()));
            dlg.selectNameFilter(nameFilters[index - 1]);
            if (programs)
                programs->setProgramsOnly(programFilters.value(index - 1));
        }
        if (programs)
            QObject::connect(&dlg, &QFileDialog::filterSelected, programs, [&dlg, programs, programFilters, filterNumber] {
                programs->setProgramsOnly(programFilters.value(filterNumber(dlg.selectedNameFilter()) - 1));
            });
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        for (;;) {
            if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
                return FileDialogAnswer();
            const QString chosen = ApplyDefaultExt(dlg.selectedFiles().constFirst(), r.defaultExt, r.save);
            const QFileInfo info(chosen);
            const QString title = r.title.isEmpty() ? QStringLiteral("Kinetra") : r.title;
            if ((r.flags & 2048) && !info.absoluteDir().exists()) {
                MsgBox(QStringLiteral("%1\nPath does not exist.\nCheck the path and try again.").arg(chosen),
                       Mb::OkOnly + Mb::Exclamation, title);
                continue;
            }
            if (!r.save && (r.flags & 4096) && !info.isFile() && !IsWildcardName(chosen, r.flags)) {
                MsgBox(QStringLiteral("%1\nFile not found.\nCheck the file name and try again.").arg(chosen),
                       Mb::OkOnly + Mb::Exclamation, title);
                continue;
            }
            if (r.save && (r.flags & 2) && info.exists()
                && MsgBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen),
                          Mb::YesNo + Mb::Exclamation, title) != Mb::Yes)
                continue;
            FileDialogAnswer answer;
            answer.accepted = true;
            answer.fileName = chosen;
            answer.filterIndex = filterNumber(dlg.selectedNameFilter());
            if (answer.filterIndex == 0)
                answer.filterIndex = r.filterIndex;
            return answer;
        }
    }

    QColor showColor(const QColor& initial) override
    {
        const NormalPointerWhileWaiting waiting;
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    }

    QString showFolder(const QString& title, const QString& initDir) override
    {
        const NormalPointerWhileWaiting waiting;
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, initDir);
    }
};

class RealHelp : public HelpService {
public:
    void showHelp(const QString& helpFile, int) override
    {
        // Help files are opened with the desktop's handler for their kind; it opens the file,
        // not a topic, so the context number has no use here.
        const QString found = LocateHelpFile(helpFile);
        if (!found.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(found)))
            return;
        ShowError(QStringLiteral("Cannot open the help file %1.").arg(found.isEmpty() ? helpFile : found));
    }
};

class RealProcesses : public ProcessService {
public:
    bool start(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

class RealCursor : public CursorService {
public:
    void setBusy() override
    {
        if (!m_busy && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
    }
    void setNormal() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        m_busy = false;
    }
    bool isBusy() const override { return m_busy; }

private:
    bool m_busy = false;
};

class RealExit : public ExitService {
public:
    void exitProgram(int status) override { QCoreApplication::exit(status); }
};

class RealClock : public ClockService {
public:
    QTime now() override { return QTime::currentTime(); }
};

} // namespace

static void fillRealServices(ServiceSet& s);

ServiceSet& services()
{
    static ServiceSet set = [] {
        ServiceSet s;
        fillRealServices(s);
        return s;
    }();
    return set;
}

void installRealServices()
{
    fillRealServices(services());
}

static void fillRealServices(ServiceSet& s)
{
    s.messages = std::make_unique<RealMessages>();
    s.dialogs = std::make_unique<RealDialogs>();
    s.help = std::make_unique<RealHelp>();
    s.processes = std::make_unique<RealProcesses>();
    s.cursor = std::make_unique<RealCursor>();
    s.exit = std::make_unique<RealExit>();
    s.clock = std::make_unique<RealClock>();
}

std::unique_ptr<MessageService> createRealMessageService()
{
    return std::make_unique<RealMessages>();
}

std::unique_ptr<DialogService> createRealDialogService()
{
    return std::make_unique<RealDialogs>();
}

std::unique_ptr<HelpService> createRealHelpService()
{
    return std::make_unique<RealHelp>();
}

QString LocateHelpFile(const QString& helpFile)
{
    if (helpFile.isEmpty() || helpFile.endsWith(QLatin1Char('/')))
        return QString();
    const QFileInfo asGiven(QDir(ProgramFolder()).filePath(helpFile));
    const QString name = asGiven.fileName();
    if (asGiven.isFile())
        return asGiven.filePath();
    const QDir folder = asGiven.dir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && QFileInfo(folder.filePath(entry)).isFile())
            return folder.filePath(entry);
    return QString();
}

int MsgBox(const QString& text, int style, const QString& title)
{
    return services().messages->show(text, style, title);
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("KINETRA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

FoundationGlobals& G()
{
    static FoundationGlobals globals;
    return globals;
}

void resetFoundationGlobals()
{
    G() = FoundationGlobals();
}
