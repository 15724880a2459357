// Time to save a project of 1,000 frames from the main window and to open it again until its
// thumbnail strip is shown (pictures present). Runs offscreen with answers given by the program.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_projectopen [frames] [picture size]
#include "editor/clearfields.h"
#include "editor/framelist.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/projectio.h"
#include "mainwindow/toolbar.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQueue>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

class AnswerOk : public MessageService {
public:
    int show(const QString&, int style, const QString&) override
    {
        // Only a Yes/No/Cancel question, picked out by the low four bits of its style, is answered
        // No; every other message is answered Ok.
        return (style & 0x0f) == Mb::YesNoCancel ? Mb::No : Mb::Ok;
    }
};

class ChosenFiles : public DialogService {
public:
    QQueue<QString> files;
    // Each file dialog takes the next queued path. When the queue is empty the dialog counts as
    // cancelled.
    FileDialogAnswer showFile(const FileDialogRequest&) override
    {
        FileDialogAnswer a;
        a.accepted = !files.isEmpty();
        if (a.accepted)
            a.fileName = files.dequeue();
        return a;
    }
    QColor showColor(const QColor&) override { return {}; }
    QString showFolder(const QString&, const QString&) override { return {}; }
};

class NoHelp : public HelpService {
public:
    void showHelp(const QString&, int) override {}
};
class NoCursor : public CursorService {
public:
    bool busy = false;
    void setBusy() override { busy = true; }
    void setNormal() override { busy = false; }
    bool isBusy() const override { return busy; }
};

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    // The home folder is set before QApplication is built, and every file of the run lies under
    // it.
    qputenv("KINETRA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? QString(argv[1]).toInt() : 1000;
    const int side = argc > 2 ? QString(argv[2]).toInt() : 320;
    QTextStream out(stdout);

    auto* dialogs = new ChosenFiles;
    services().messages.reset(new AnswerOk);
    services().dialogs.reset(dialogs);
    services().help.reset(new NoHelp);
    services().cursor.reset(new NoCursor);
    G().gSettingsFile = JoinPath(home.path(), "kinetra.ini");
    // The tutorial setting is written as "Yes", and the showTutorial hook below is also set to do
    // nothing.
    WriteSetting("General", "INI_GEN_TUTORIAL", "Yes");

    // The pictures: JPEG files of side x side*3/4 pixels.
    const QString pics = JoinPath(home.path(), "pics");
    QDir().mkpath(pics);
    // Pictures are side by side * 3 / 4 pixels: 320 gives 320 x 240.
    QImage picture(side, side * 3 / 4, QImage::Format_RGB32);
    for (int i = 1; i <= frames; ++i) {
        // The hue is i % 360, so the colours repeat every 360 frames.
        picture.fill(QColor::fromHsv(i % 360, 200, 200));
        picture.save(JoinPath(pics, QString("frame%1.jpg").arg(i)), "JPG");
    }

    frmMain w;
    installClearFields(&w);
    installSaveProject(&w);
    installFrameList(w);
    hooks().showTutorial = [] {};
    w.Form_Load();

    // The project in memory, its strip built.
    QVector<FrameInfo> records{FrameInfo()};
    // The records start with one default entry, so frame i sits at index i.
    for (int i = 1; i <= frames; ++i) {
        FrameInfo f;
        f.ImageFile = JoinPath(pics, QString("frame%1.jpg").arg(i));
        f.Url = i % 3 ? QString() : QString("page%1.htm").arg(i);
        f.Effect = qint16(i % 21);
        f.Speed = "5";
        records << f;
    }
    P().animation().Frames = records;
    // The strip is built before the save, so the project is in the same state as one built in the
    // window.
    callHook(hooks().RebuildFrameStrip);
    QCoreApplication::processEvents();

    const QString path = JoinPath(home.path(), "bench.zel");
    QElapsedTimer t;

    // The queued path answers the Save dialog; a second path is queued for Open.
    dialogs->files.enqueue(path);
    t.start();
    quatool_Click(&w, 3);   // Save
    const qint64 saveMs = t.elapsed();

    dialogs->files.enqueue(path);
    // The project is marked as unchanged before the Open.
    P().gProjectDirty = false;
    t.start();
    quatool_Click(&w, 2);   // Open
    // The pending events run inside the timed span, so openMs covers the strip being shown.
    QCoreApplication::processEvents();
    const qint64 openMs = t.elapsed();

    out << "frames: " << frames << " (" << side << "x" << side * 3 / 4 << " JPEG)\n"
        << "frames read: " << P().gFrameCount << ", thumbnails: " << P().gThumbCount << "\n"
        << "save: " << saveMs << " ms\n"
        << "open until the strip is shown: " << openMs << " ms\n";
    return 0;
}
