// Times Check-It on large pages: one APPLET element with many parameters, each naming its own
// picture (every picture on disk), and one element whose single value is 1 MB of text followed by
// 1,000,000 commas. The whole check runs as the button runs it: the page chosen in the dialog,
// read, scanned and every reference tested on disk.
// Run: bench_linkcheck [rounds]
//      bench_linkcheck PAGE   checks that one page once (for the peak memory: /usr/bin/time -v).
#include "foundation/commondialog.h"
#include "foundation/services.h"
#include "output/linkchecker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// The counter goes up on every message, and every message is answered Ok. The count is reset
// before each round, so the printed count belongs to the last round.
class CountingMessages : public MessageService {
public:
    int shown = 0;
    int show(const QString&, int, const QString&) override { return ++shown, Mb::Ok; }
};

// Every file dialog is accepted with whatever page is set at the time; the colour and folder
// dialogs return empty values.
class ChosenPage : public DialogService {
public:
    QString page;
    FileDialogAnswer showFile(const FileDialogRequest&) override { return {true, page, 2}; }
    QColor showColor(const QColor&) override { return QColor(); }
    QString showFolder(const QString&, const QString&) override { return QString(); }
};

// The cursor only records whether it was set busy; nothing on screen changes.
class QuietCursor : public CursorService {
public:
    bool busy = false;
    void setBusy() override { busy = true; }
    void setNormal() override { busy = false; }
    bool isBusy() const override { return busy; }
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // False when the file cannot be opened or when fewer bytes were written than given.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Parameter n names pics/fn.gif. Numbers 1 to count therefore all refer to pictures written below,
// as long as count is no more than 40,000.
QByteArray manyParameters(int count)
{
    QByteArray page = "<html><body>\r\n<APPLET Code=\"zel.class\" WIDTH=120 HEIGHT=80>\r\n";
    for (int n = 1; n <= count; ++n)
        page += "<param name=\"no" + QByteArray::number(n) + "\" value=\"pics/f" + QByteArray::number(n)
            + ".gif, 160, 25, scrollleft, 5, 0, news.htm, _Blank\">\r\n";
    page += "\r\n</APPLET>\r\n</body></html>\r\n";
    return page;
}

QByteArray longValueWithCommas()
{
    // The single value is "pics/f1.gif" followed at once by 1,048,576 'x' characters and then
    // 1,000,000 commas, with no space in between.
    QByteArray page = "<APPLET Code=\"zel.class\" WIDTH=1 HEIGHT=1>\r\n<param name=\"no1\" value=\"pics/f1.gif";
    page += QByteArray(1 << 20, 'x');
    page += QByteArray(1000000, ',');
    page += "\">\r\n</APPLET>\r\n";
    return page;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTextStream out(stdout);

    // The real services are installed first, and then the messages, dialogs and cursor are
    // replaced by the quiet versions above.
    installRealServices();
    auto* messages = new CountingMessages;
    auto* dialogs = new ChosenPage;
    services().messages.reset(messages);
    services().dialogs.reset(dialogs);
    services().cursor.reset(new QuietCursor);

    // When the first argument is an existing file it is checked once and the bench ends. Any other
    // first argument is read as the number of rounds.
    if (argc > 1 && QFileInfo(QString::fromLocal8Bit(argv[1])).isFile()) {
        dialogs->page = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        CommonDialog dialog;
        QElapsedTimer timer;
        timer.start();
        const int problems = RunLinkCheck(dialog, QString());
        out << dialogs->page << ": check " << timer.elapsed() << " ms, " << problems << " problems, "
            << messages->shown << " messages\n";
        return 0;
    }

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/pics");
    // The pages' Code attribute names zel.class, so a one-byte file with that name is written in
    // the folder.
    writeFile(dir.path() + "/zel.class", "z");
    // 40,000 pictures cover the largest parameter case.
    for (int n = 1; n <= 40000; ++n)
        writeFile(dir.path() + "/pics/f" + QString::number(n) + ".gif", "g");

    struct Case {
        QString name;
        QByteArray page;
    };
    const QList<Case> cases = {
        {"10,000 parameters", manyParameters(10000)},
        {"20,000 parameters", manyParameters(20000)},
        {"40,000 parameters", manyParameters(40000)},
        {"1 MB value + 1,000,000 commas", longValueWithCommas()},
    };
    for (const Case& c : cases) {
        const QString page = dir.path() + "/page.htm";
        writeFile(page, c.page);
        dialogs->page = page;
        // best holds the fastest round; -1 means that no round has run yet.
        qint64 best = -1;
        int problems = 0;
        for (int r = 0; r < rounds; ++r) {
            messages->shown = 0;
            CommonDialog dialog;
            QElapsedTimer timer;
            timer.start();
            problems = RunLinkCheck(dialog, dir.path());
            const qint64 ms = timer.elapsed();
            best = best < 0 ? ms : std::min(best, ms);
        }
        // The scan alone, on the page as read.
        const QString text = QString::fromUtf8(c.page);
        qint64 scanBest = -1;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            // The link list is reset before each scan, so the list that is printed holds one
            // scan's references.
            ResetLinkList();
            ScanAppletReferences(text);
            const qint64 ms = timer.elapsed();
            scanBest = scanBest < 0 ? ms : std::min(scanBest, ms);
        }
        out << c.name << ": check " << best << " ms, scan " << scanBest << " ms (best of " << rounds << "), "
            << gLinkList.size() - 2 << " references, " << problems << " problems, " << messages->shown
            << " messages\n";
        out.flush();
    }
    return 0;
}
