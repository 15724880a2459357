#include "services.h"
#include "globals.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

class RealMessages : public MessageService {
public:
    int show(const QString& text, int style, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Kinetra") : title);
        box.setText(text);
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
        QFileDialog dlg(QApplication::activeWindow(), r.title, r.initDir);
        dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (r.save)
            dlg.setFileMode(QFileDialog::AnyFile);
        else
            dlg.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles
                                          : ((r.flags & 4096) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
        if (r.save && !(r.flags & 2))
            dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        const QStringList parts = r.filter.split(QLatin1Char('|'));
        QStringList nameFilters;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString patterns = parts[i + 1];
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            if (patterns.trimmed() == QLatin1String("*.*"))
                patterns = QStringLiteral("*");
            nameFilters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
        }
        if (!nameFilters.isEmpty()) {
            dlg.setNameFilters(nameFilters);
            const int index = qBound(1, r.filterIndex, int(nameFilters.size()));
            dlg.selectNameFilter(nameFilters[index - 1]);
        }
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        FileDialogAnswer answer;
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return answer;
        answer.accepted = true;
        answer.fileName = dlg.selectedFiles().constFirst();
        answer.filterIndex = int(nameFilters.indexOf(dlg.selectedNameFilter())) + 1;
        if (answer.filterIndex < 1)
            answer.filterIndex = r.filterIndex;
        return answer;
    }

    QColor showColor(const QColor& initial) override
    {
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    }

    QString showFolder(const QString& title, const QString& initDir) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, initDir);
    }
};

class RealHelp : public HelpService {
public:
    void showHelp(const QString& helpFile, int) override
    {
        if (!QFileInfo(helpFile).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile)))
            MsgBox(QStringLiteral("Cannot open the help file %1.").arg(helpFile), Mb::Exclamation,
                   QStringLiteral("Kinetra - Error"));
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
