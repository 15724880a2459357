// Start-up of the main window and one Options switch with a large kinetra.ini: a section of
// filler entries ahead of the program's own sections, so that every look-up has the whole file to
// pass. The filler is "long" (paths a user or another tool left there, about 80 bytes a line) or
// "short" (entries of a few bytes, many lines). Prints the times and the memory.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_settings [size in MB] [switches] [long|short]
#include "app/wiring.h"
#include "foundation/filewrite.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

class AnswerOk : public MessageService {
public:
    int count = 0;
    int show(const QString&, int style, const QString&) override
    {
        ++count;
        return (style & 0x0f) == Mb::YesNoCancel ? Mb::No : Mb::Ok;
    }
};

class NoCursor : public CursorService {
public:
    bool busy = false;
    void setBusy() override { busy = true; }
    void setNormal() override { busy = false; }
    bool isBusy() const override { return busy; }
};

// Resident memory now, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray largeSettings(qint64 bytes, bool shortLines)
{
    QByteArray ini = "[Recent Pictures]\r\n";
    for (int i = 0; ini.size() < bytes; ++i) {
        if (shortLines)
            ini += "p" + QByteArray::number(i % 1000) + "=1\r\n";
        else
            ini += "Picture" + QByteArray::number(i) + "=/home/user/pictures/holiday/2026/album/picture"
                + QByteArray::number(i) + ".gif\r\n";
    }
    ini += "[General]\r\nINI_GEN_TUTORIAL=Yes\r\nChoose Browser Before Preview=No\r\n"
           "[File Locations]\r\nDefault Directory=/home/user/pictures\r\nDefault Browser=/usr/bin/firefox\r\n"
           "[URLCOMBO]\r\n";
    for (int i = 0; i < 10; ++i)
        ini += "COMBO" + QByteArray::number(i) + "=http://example.com/page" + QByteArray::number(i) + ".htm\r\n";
    return ini;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("KINETRA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? QString(argv[1]).toDouble() : 5.0;
    const int switches = argc > 2 ? QString(argv[2]).toInt() : 4;
    const bool shortLines = argc > 3 && QString(argv[3]) == QLatin1String("short");
    QTextStream out(stdout);

    auto* messages = new AnswerOk;
    services().messages.reset(messages);
    services().cursor.reset(new NoCursor);
    installAreas();
    hooks().showTutorial = [] {};

    G().gSettingsFile = JoinPath(home.path(), "kinetra.ini");
    {
        QFile ini(G().gSettingsFile);
        if (!ini.open(QIODevice::WriteOnly) || ini.write(largeSettings(qint64(megabytes * 1024 * 1024), shortLines)) < 0)
            return 1;
    }
    const qint64 size = QFile(G().gSettingsFile).size();
    const long rssBefore = residentKb();

    QElapsedTimer t;
    t.start();
    frmMain* w = createMainWindow();
    w->Form_Load();
    QCoreApplication::processEvents();
    const qint64 startMs = t.elapsed();
    const long rssStarted = residentKb();
    const long peakStarted = peakKb();

    // The choose-browser switch, clicked as the user clicks it: each click writes its setting.
    w->tabMain->setCurrentIndex(3);
    QCoreApplication::processEvents();
    QList<double> switchMs;
    for (int i = 0; i < switches; ++i) {
        t.start();
        w->chkOptions[0]->click();
        QCoreApplication::processEvents();
        switchMs << t.nsecsElapsed() / 1e6;
    }
    const QString stored = ReadSetting(Ini::General, Ini::ChooseBrowser);

    // The floor of a switch: writing a file of that size whole, beside the settings.
    QByteArray same(size, 'x');
    QList<double> wholeMs;
    for (int i = 0; i < switches; ++i) {
        t.start();
        WriteFileWhole(JoinPath(home.path(), "whole.bin"), same);
        wholeMs << t.nsecsElapsed() / 1e6;
    }

    // Reads alone: the keys start-up reads, over and over (up to 1000 reads or 5 s).
    t.start();
    int reads = 0;
    while (reads < 1000 && t.elapsed() < 5000)
        ReadSetting(Ini::General, reads++ % 2 ? Ini::ToolTips : Ini::ChooseBrowser);
    const double readUs = t.nsecsElapsed() / 1e3 / reads;

    out << "kinetra.ini: " << size << " bytes (" << (shortLines ? "short" : "long") << " lines)\n"
        << "start-up (main window built and loaded): " << startMs << " ms\n";
    for (int i = 0; i < switchMs.size(); ++i)
        out << "Options switch " << i + 1 << ": " << QString::number(switchMs[i], 'f', 2) << " ms\n";
    for (int i = 0; i < wholeMs.size(); ++i)
        out << "writing " << size << " bytes whole, alone: " << QString::number(wholeMs[i], 'f', 2) << " ms\n";
    out << "stored after the switches: " << stored << "\n"
        << "one ReadSetting: " << QString::number(readUs, 'f', 2) << " us\n"
        << "resident memory: " << rssBefore << " kB before, " << rssStarted << " kB after start-up, peak "
        << peakKb() << " kB (peak at start-up " << peakStarted << " kB)\n"
        << "message boxes: " << messages->count << "\n";
    delete w;
    return 0;
}
