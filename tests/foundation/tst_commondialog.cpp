/*
 * Tests CommonDialog, which keeps file, colour and help settings in public properties and hands
 * them to the installed dialog, message and help services. Most tests use scripted services that
 * record each request and answer from queues, checking filter conversion, default extensions, what
 * persists between calls, the last folder, cancels and colour byte order. Other tests swap in the
 * real file dialog and answer the modal QFileDialog from a timer, while prompts still go to the
 * scripted message service. The help tests cover finding a help file regardless of case and
 * opening it through the desktop URL handler.
 */
#include "testmain.h"

#include "foundation/commondialog.h"
#include "foundation/services.h"
#include "filedialogdriver.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Creates or truncates the file so that it exists with one byte; a failed open records a failure
// and returns from touch only, so the caller carries on.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Runs the given steps, one each time a file dialog comes up modal, while the code under test waits
// in the dialog.
class DialogDriver : public QObject {
public:
    // Pending steps, run first to last, one per tick that finds a file dialog up; once the list is
    // empty the timer does nothing.
    QList<std::function<void(QFileDialog*)>> steps;
    // The name filters each dialog showed when a step ran, in step order, so a test can check how
    // Filter was converted.
    QList<QStringList> filtersSeen;
    explicit DialogDriver(QList<std::function<void(QFileDialog*)>> s)
        : steps(std::move(s))
    {
        // The dialog runs its own event loop while the code under test waits in it, so this 20 ms
        // timer still fires; a tick acts only when the active modal widget is a visible
        // QFileDialog.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || steps.isEmpty())
                return;
            filtersSeen << dlg->nameFilters();
            // The step is taken off the list before it runs, so it runs once only; the next step
            // runs at a later tick that finds a visible file dialog, which may be the same dialog
            // shown again after a refusal.
            steps.takeFirst()(dlg);
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

// The user types a name into the dialog and presses the accepting button.
std::function<void(QFileDialog*)> typeName(const QString& name)
{
    return [name](QFileDialog* dlg) {
        // If no child has this object name, the step records a failure and returns without
        // accepting.
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit);
        edit->setText(name);
        // Accepting through the dialog's accept slot lets the typed name be checked as a user's
        // confirmation would, including refusals that bring the dialog back.
        QMetaObject::invokeMethod(dlg, "accept");
    };
}

std::function<void(QFileDialog*)> cancelDialog()
{
    // Stands for the user cancelling; the code under test then returns false.
    return [](QFileDialog* dlg) { dlg->reject(); };
}

// Receives the URLs that the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the handler, in arrival order.
    QList<QUrl> urls;
public slots:
    // Reached by slot name once registered with QDesktopServices::setUrlHandler for a scheme.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestCommonDialog : public QObject {
    Q_OBJECT
    Scripted s;

private slots:
    // init runs before every test function and every data row, so each one starts from what
    // installScriptedServices installs, with its fresh record kept in s.
    void init() { s = installScriptedServices(); }

    void filtersAreConverted_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Filter holds description|pattern pairs; each becomes one Qt filter of the form
        // description (patterns), and an empty Filter gives no filters at all.
        QTest::newRow("empty") << "" << QStringList();
        // The pattern *.* turns into *, so names without a dot match too; the description keeps
        // its own parentheses.
        QTest::newRow("pairs") << "GIF (*.GIF)|*.gif|JPEG (*.JPG)|*.jpg|All Files (*.*)|*.*"
                               << QStringList{"GIF (*.GIF) (*.gif)", "JPEG (*.JPG) (*.jpg)", "All Files (*.*) (*)"};
        // Patterns separated by ';' end up space-separated inside one pair of parentheses.
        QTest::newRow("several patterns") << "Pictures|*.gif;*.jpg" << QStringList{"Pictures (*.gif *.jpg)"};
        // A trailing description with no pattern after it is dropped.
        QTest::newRow("description without pattern") << "Zel|*.zel|Other" << QStringList{"Zel (*.zel)"};
    }
    void filtersAreConverted()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(ConvertDialogFilter(filter), expected);
    }

    void everyFileMeansNamesWithoutADotToo()
    {
        const QStringList filters = ConvertDialogFilter("All Files (*.*)|*.*");
        // The pattern part of the Qt filter matches a name without extension.
        const QString pattern = filters[0].section('(', -1).chopped(1);
        QVERIFY(QDir::match(pattern, "README"));
        QVERIFY(QDir::match(pattern, "cat.gif"));
    }

    void defaultExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("expected");
        const QString d = testHome();
        // Save: the extension is added only when the file name part has no dot; a dot in a folder
        // name, as in a.b/cat, does not count.
        QTest::newRow("save, no extension") << d + "/cat" << "gif" << true << d + "/cat.gif";
        QTest::newRow("save, extension given") << d + "/cat.jpg" << "gif" << true << d + "/cat.jpg";
        QTest::newRow("save, dotted name") << d + "/my.cat" << "gif" << true << d + "/my.cat";
        QTest::newRow("save, dot in folder only") << d + "/a.b/cat" << "zel" << true << d + "/a.b/cat.zel";
        // A leading dot in DefaultExt is not doubled, and an empty DefaultExt adds nothing.
        QTest::newRow("leading dot in extension") << d + "/cat" << ".gif" << true << d + "/cat.gif";
        QTest::newRow("no default") << d + "/cat" << "" << true << d + "/cat";
        // Open: a name that exists as chosen is kept without an extension, a missing one gets it,
        // and a wildcard pattern comes back as chosen.
        QTest::newRow("open, existing name without dot") << d + "/README" << "gif" << false << d + "/README";
        QTest::newRow("open, missing name") << d + "/dog" << "gif" << false << d + "/dog.gif";
        QTest::newRow("open, pattern") << d + "/*" << "gif" << false << d + "/*";
    }
    void defaultExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, ext);
        QFETCH(bool, save);
        QFETCH(QString, expected);
        // README must exist for the open row that keeps an existing name without a dot.
        touch(testHome() + "/README");
        CommonDialog dlg;
        dlg.DefaultExt = ext;
        s.dialogs->choose(chosen);
        // setAction(2) asks for a save dialog and setAction(1) for an open one; the scripted
        // service answers with the name queued by choose.
        QVERIFY(dlg.setAction(save ? 2 : 1));
        QCOMPARE(dlg.FileName, expected);
        QCOMPARE(dlg.FileTitle, QFileInfo(expected).fileName());
    }

    void propertiesPersistBetweenUses()
    {
        CommonDialog cmDlg;
        cmDlg.DialogTitle = "Kinetra - Save Graphic As";
        cmDlg.Filter = "GIF (*.GIF)|*.gif|JPEG (*.JPG)|*.jpg|All Files (*.*)|*.*";
        cmDlg.FilterIndex = 0;
        cmDlg.DefaultExt = "gif";
        cmDlg.InitDir = "/pictures";
        cmDlg.Flags = 526342;
        cmDlg.CancelError = true;
        cmDlg.FileName = "cat.gif";
        // The second argument is the filter index the scripted user picks; it comes back in
        // FilterIndex, while the name still gets the gif extension.
        s.dialogs->choose("/pictures/out/cat", 2);
        QVERIFY(cmDlg.setAction(2));
        QCOMPARE(cmDlg.FileName, QString("/pictures/out/cat.gif"));
        QCOMPARE(cmDlg.FileTitle, QString("cat.gif"));
        QCOMPARE(cmDlg.FilterIndex, 2);

        // A later caller sets only some properties: the rest stay in force.
        cmDlg.DialogTitle = "Kinetra - Open Project";
        cmDlg.Filter = "Kinetra (*.zel)|*.zel";
        // Only title and filter change here; the open request still carries the flags, default
        // extension, folder and CancelError set for the save, and the name and filter index the
        // save returned.
        s.dialogs->choose("/projects/a.zel");
        QVERIFY(cmDlg.ShowOpen());
        // One FileDialogRequest per dialog asked for, holding the properties as they stood at that
        // moment.
        QCOMPARE(s.dialogs->fileCalls.size(), 2);
        const FileDialogRequest first = s.dialogs->fileCalls[0];
        QVERIFY(first.save);
        QCOMPARE(first.title, QString("Kinetra - Save Graphic As"));
        // The first request saw FilterIndex 0 and the preset name, not the values the save then
        // returned.
        QCOMPARE(first.filterIndex, 0);
        QCOMPARE(first.fileName, QString("cat.gif"));
        QCOMPARE(first.initDir, QString("/pictures"));
        QCOMPARE(first.flags, 526342);
        QVERIFY(first.cancelError);
        const FileDialogRequest second = s.dialogs->fileCalls[1];
        QVERIFY(!second.save);
        QCOMPARE(second.title, QString("Kinetra - Open Project"));
        QCOMPARE(second.flags, 526342);
        QCOMPARE(second.defaultExt, QString("gif"));
        QCOMPARE(second.filterIndex, 2);
        QCOMPARE(second.fileName, QString("/pictures/out/cat.gif"));
        QCOMPARE(second.initDir, QString("/pictures"));
        QVERIFY(second.cancelError);
        QCOMPARE(cmDlg.FileName, QString("/projects/a.zel"));   // extension present: no default added
    }

    // The folder a later dialog can start in: the chosen file's, unless the "keep the current
    // folder" bit was set; a cancel changes nothing.
    void lastFolderFollowsTheChoice()
    {
        CommonDialog dlg;
        QCOMPARE(dlg.lastFolder(), QString());
        s.dialogs->choose("/pictures/out/cat.gif");
        // After an accepted choice the last folder is the folder part of the chosen path.
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.lastFolder(), QString("/pictures/out"));
        // A wildcard choice names no file, yet its folder still becomes the last folder.
        s.dialogs->choose("/web/*.htm");
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.lastFolder(), QString("/web"));
        dlg.Flags = 6156;   // with the bit 8
        s.dialogs->choose("/usr/bin/browser");
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.lastFolder(), QString("/web"));
        // Flags is cleared so that the cancel alone, not the bit, is what leaves /web in place.
        dlg.Flags = 0;
        s.dialogs->cancel();
        QVERIFY(!dlg.ShowOpen());
        QCOMPARE(dlg.lastFolder(), QString("/web"));
    }

    void cancelLeavesEveryPropertyAsItWas_data()
    {
        QTest::addColumn<bool>("cancelError");
        QTest::newRow("CancelError false") << false;
        QTest::newRow("CancelError true") << true;
    }
    void cancelLeavesEveryPropertyAsItWas()
    {
        QFETCH(bool, cancelError);
        CommonDialog dlg;
        dlg.CancelError = cancelError;
        dlg.FileName = "";
        dlg.FileTitle = "old.gif";
        dlg.FilterIndex = 3;
        // A cancel makes ShowOpen return false whether CancelError is set or not, and the flag
        // keeps the value set above.
        s.dialogs->cancel();
        QVERIFY(!dlg.ShowOpen());
        QCOMPARE(dlg.FileName, QString());               // the "preset empty" callers see an empty name
        QCOMPARE(dlg.FileTitle, QString("old.gif"));
        QCOMPARE(dlg.FilterIndex, 3);
        QCOMPARE(dlg.CancelError, cancelError);

        dlg.Color = 0x123456;
        // An invalid QColor from the colour service stands for a cancelled colour dialog:
        // ShowColor returns false and Color keeps its value.
        s.dialogs->colorAnswers.enqueue(QColor());
        QVERIFY(!dlg.ShowColor());
        QCOMPARE(dlg.Color, 0x123456);
    }

    void colourHasRedInTheLowestByte()
    {
        CommonDialog dlg;
        dlg.Color = 0x0000FF;                            // red
        // Color is laid out as 0x00BBGGRR: 0x0000FF goes to the dialog as QColor(255, 0, 0), and
        // the answer 0x11, 0x22, 0x33 comes back as 0x332211.
        s.dialogs->colorAnswers.enqueue(QColor(0x11, 0x22, 0x33));
        QVERIFY(dlg.ShowColor());
        QCOMPARE(s.dialogs->colorCalls.value(0), QColor(255, 0, 0));
        QCOMPARE(dlg.Color, 0x332211);
    }

    void helpGoesToTheHelpService()
    {
        CommonDialog cmdHELP;
        cmdHELP.HelpFile = testHome() + "/kinx.hlp";
        cmdHELP.HelpContext = 17;
        // ShowHelp makes one call to the help service with HelpFile and HelpContext as set, though
        // no such file was created.
        cmdHELP.ShowHelp();
        QCOMPARE(s.help->calls.size(), 1);
        QCOMPARE(s.help->calls[0].file, testHome() + "/kinx.hlp");
        QCOMPARE(s.help->calls[0].context, 17);
    }

    // The real file dialog, driven as a user would.
    void realSaveDialogAddsExtensionAndAsksBeforeOverwriting()
    {
        // The real file dialog service is swapped in; the message service stays scripted, so
        // overwrite prompts are recorded and answered from its queue.
        services().dialogs = createRealDialogService();
        const QString dir = testHome() + "/save";
        QDir().mkpath(dir);
        touch(dir + "/cat.gif");
        CommonDialog dlg;
        dlg.DialogTitle = "Kinetra - Save Graphic As";
        dlg.Filter = "GIF (*.GIF)|*.gif|JPEG (*.JPG)|*.jpg|All Files (*.*)|*.*";
        dlg.FilterIndex = 0;
        dlg.DefaultExt = "gif";
        dlg.InitDir = dir;
        dlg.Flags = 526342;
        // The first overwrite prompt is answered No, which brings the dialog back, and the second
        // Yes.
        s.messages->answers.enqueue(Mb::No);
        s.messages->answers.enqueue(Mb::Yes);
        // Both steps type cat without extension: the default extension makes it cat.gif, which
        // exists, so each accept asks before overwriting.
        DialogDriver driver({typeName(dir + "/cat"), typeName(dir + "/cat")});
        QVERIFY(dlg.setAction(2));
        QCOMPARE(dlg.FileName, dir + "/cat.gif");
        QCOMPARE(dlg.FileTitle, QString("cat.gif"));
        // FilterIndex comes back as 1 although 0 was set before the dialog.
        QCOMPARE(dlg.FilterIndex, 1);
        QCOMPARE(s.messages->calls.size(), 2);               // No: the dialog came back; Yes: done
        QVERIFY(s.messages->calls[0].text.contains(dir + "/cat.gif"));
        QCOMPARE(s.messages->calls[0].style, Mb::YesNo + Mb::Exclamation);
        QCOMPARE(driver.filtersSeen.value(0),
                 (QStringList{"GIF (*.GIF) (*.gif)", "JPEG (*.JPG) (*.jpg)", "All Files (*.*) (*)"}));

        // Without the overwrite bit nobody asks.
        dlg.Flags = 0;
        // Clearing the recorded calls lets the check below count only this second save.
        s.messages->calls.clear();
        // The first driver has no steps left and stays idle, so only this new driver answers the
        // dialog.
        DialogDriver again({typeName(dir + "/cat.gif")});
        QVERIFY(dlg.setAction(2));
        QCOMPARE(s.messages->calls.size(), 0);
    }

    void realDialogChecksPathAndFile()
    {
        services().dialogs = createRealDialogService();
        const QString dir = testHome() + "/open";
        QDir().mkpath(dir);
        touch(dir + "/a.zel");
        CommonDialog dlg;
        dlg.InitDir = dir;
        // The preset name shows that a refused then cancelled save leaves FileName untouched.
        dlg.FileName = "keep";

        // Save into a folder that does not exist, with "path must exist": refused, then cancelled.
        dlg.Flags = 2048;
        // The typed path lies in a folder never created; after the refusal the dialog comes back
        // and the second step cancels it.
        DialogDriver driver({typeName(dir + "/missing/x.gif"), cancelDialog()});
        QVERIFY(!dlg.setAction(2));
        QCOMPARE(dlg.FileName, QString("keep"));
        QCOMPARE(s.messages->calls.size(), 1);
        QVERIFY(s.messages->calls[0].text.contains("missing/x.gif"));

        // Open an existing file: accepted, no message.
        dlg.Flags = 4096 + 2048;
        s.messages->calls.clear();
        // The typed file exists, so with these flags it is accepted at once and no message is
        // shown.
        DialogDriver open({typeName(dir + "/a.zel")});
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.FileName, dir + "/a.zel");
        QCOMPARE(s.messages->calls.size(), 0);
    }

    // Names typed key by key into the real dialog and confirmed with Enter, as the Open command
    // and the upload window's "Add Files" set it up.
    void realOpenDialogTakesTypedNames_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");   // "" : refused, then cancelled
        // With 36868 a typed name must name an existing file once the default extension is added:
        // proj becomes proj.zel, while nothing and *.zel are refused.
        QTest::newRow("name without extension") << 36868 << "zel" << "proj" << "@/proj.zel";
        QTest::newRow("name with extension") << 36868 << "zel" << "proj.zel" << "@/proj.zel";
        QTest::newRow("no such project") << 36868 << "zel" << "nothing" << "";
        // With 6404 wildcards come back as typed and a plain name still gets the default
        // extension, yet a typed name whose file is missing is still refused.
        QTest::newRow("wildcard, no validation") << 6404 << "htm" << "*.htm" << "@/*.htm";
        QTest::newRow("one-letter wildcard") << 6404 << "" << "?.gif" << "@/?.gif";
        QTest::newRow("wildcard without the no-validation bit") << 36868 << "zel" << "*.zel" << "";
        QTest::newRow("typed name, no validation") << 6404 << "htm" << "page" << "@/page.htm";
        QTest::newRow("missing file, no validation") << 6404 << "htm" << "gone.htm" << "";
    }
    void realOpenDialogTakesTypedNames()
    {
        QFETCH(int, flags);
        QFETCH(QString, defaultExt);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        services().dialogs = createRealDialogService();
        const QString dir = testHome() + "/typed";
        QDir().mkpath(dir);
        // proj.zel and page.htm let the accepted rows resolve, and a.gif gives ?.gif a file to
        // match.
        touch(dir + "/proj.zel");
        touch(dir + "/page.htm");
        touch(dir + "/a.gif");
        // @ in the expected value stands for the test folder, which is only known at run time.
        expected.replace("@", dir);

        CommonDialog dlg;
        dlg.DialogTitle = "Kinetra - Open File";
        dlg.Filter = "ZEL Files (*.zel)|*.zel|All Files|*.*";
        dlg.DefaultExt = defaultExt;
        dlg.InitDir = dir;
        dlg.Flags = flags;
        FileDialogDriver driver({FileDialogDriver::type(typed)});
        const bool chosen = dlg.ShowOpen();
        QCOMPARE(driver.qtBoxes, QStringList());
        QCOMPARE(chosen, !expected.isEmpty());
        if (chosen) {
            QCOMPARE(dlg.FileName, expected);
            QCOMPARE(driver.extraShows, 0);   // taken at the first Enter
            QCOMPARE(s.messages->calls.size(), 0);
        } else {
            QCOMPARE(driver.extraShows, 1);   // the dialog came back and was cancelled
            QCOMPARE(s.messages->calls.size(), 1);
            QVERIFY(s.messages->calls[0].text.contains("File not found"));
        }
    }

    // A name with "*" or "?" typed into a save dialog filters the list and leaves the dialog open;
    // only the plain name typed after it is taken.
    void realSaveDialogTakesPatternsAsFilters_data()
    {
        QTest::addColumn<QStringList>("typed");    // each confirmed with Enter
        QTest::addColumn<QString>("folder");       // where the list then is, under the test folder
        QTest::addColumn<QStringList>("listed");   // the files it then lists
        QTest::newRow("project pattern") << QStringList{"*.zel"} << "" << QStringList{"a.zel"};
        QTest::newRow("pattern with a dot, other type") << QStringList{"*.gif"} << "" << QStringList{"b.gif"};
        QTest::newRow("one-letter pattern") << QStringList{"?.zel"} << "" << QStringList{"a.zel"};
        QTest::newRow("folder, then pattern") << QStringList{"sub", "*.gif"} << "/sub" << QStringList{"c.gif"};
        QTest::newRow("pattern in a sub-folder") << QStringList{"sub/*.gif"} << "/sub" << QStringList{"c.gif"};
        QTest::newRow("two patterns") << QStringList{"*.zel;*.gif"} << "" << QStringList{"a.zel", "b.gif"};
    }
    void realSaveDialogTakesPatternsAsFilters()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, folder);
        QFETCH(QStringList, listed);
        services().dialogs = createRealDialogService();
        const QString dir = testHome() + "/patterns";
        // Emptied first, so the folder holds only the five files touched below, whatever an
        // earlier row or run left there.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir + "/sub");
        touch(dir + "/a.zel");
        touch(dir + "/b.gif");
        touch(dir + "/readme.txt");
        touch(dir + "/sub/c.gif");
        touch(dir + "/sub/d.zel");

        CommonDialog dlg;
        dlg.DialogTitle = "Kinetra - Save File";
        dlg.Filter = "ZEL Files (*.zel)|*.zel|All Files (*.*)|*.*";
        dlg.FilterIndex = 2;
        dlg.DefaultExt = "zel";
        dlg.InitDir = dir;
        dlg.Flags = 2 + 4 + 2048;
        QStringList shown;
        QString shownFolder;
        bool stillOpen = false;
        QList<FileDialogDriver::Step> steps;
        for (const QString& text : typed)
            steps << FileDialogDriver::type(text);
        // The last step runs after every typed pattern, on the dialog that is still up: it records
        // what the list shows, then types a plain name to end the dialog.
        steps << [&](QFileDialog* d) {
            // The list follows the pattern; the dialog is the same one, still up.
            stillOpen = d->isVisible();
            auto* list = d->findChild<QListView*>("listView");
            QVERIFY(list);
            // The list fills in asynchronously, so QTRY_COMPARE waits for the count; at the test
            // folder the sub folder is listed too, so project pattern expects 1 + 1 = 2 rows.
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), listed.size() + (folder.isEmpty() ? 1 : 0));
            for (int i = 0; i < list->model()->rowCount(list->rootIndex()); ++i)
                shown << list->model()->index(i, 0, list->rootIndex()).data().toString();
            shownFolder = d->directory().absolutePath();
            // A plain name is taken, and the default extension makes it kept.zel in whichever
            // folder the list is showing.
            FileDialogDriver::type("kept")(d);
        };
        FileDialogDriver driver(steps);
        QVERIFY(dlg.ShowSave());
        QVERIFY(stillOpen);
        QCOMPARE(driver.extraShows, 0);
        QCOMPARE(shownFolder, dir + folder);
        // The sub folder row is dropped before comparing, since listed holds only files.
        shown.removeAll("sub");
        shown.sort();
        QCOMPARE(shown, listed);
        QCOMPARE(dlg.FileName, dir + folder + "/kept.zel");
        // Nothing named after the pattern was chosen or asked about.
        QCOMPARE(s.messages->calls.size(), 0);
        QCOMPARE(driver.qtBoxes, QStringList());
    }

    void helpFileIsFoundWithoutRegardToCase()
    {
        const QString home = testHome();
        touch(home + "/Kinx.hlp");
        // A bare name is looked up in the testHome() folder, and the file is found whatever the
        // case of the name asked for.
        QCOMPARE(LocateHelpFile("kinx.hlp"), home + "/Kinx.hlp");
        QCOMPARE(LocateHelpFile(home + "/KINX.HLP"), home + "/Kinx.hlp");
        QCOMPARE(LocateHelpFile("Kinx.hlp"), home + "/Kinx.hlp");
        QCOMPARE(LocateHelpFile("Kinxtut.hlp"), QString());
        QCOMPARE(LocateHelpFile(home + "/"), QString());   // the help file before one is named
        QCOMPARE(LocateHelpFile(QString()), QString());
        // An exact match wins over another spelling.
        touch(home + "/kinx.hlp");
        QCOMPARE(LocateHelpFile("kinx.hlp"), home + "/kinx.hlp");
        QCOMPARE(LocateHelpFile("Kinx.hlp"), home + "/Kinx.hlp");
        // Removed again so that only the Kinx.hlp spelling is left.
        QFile::remove(home + "/kinx.hlp");
        // A folder of that name is no help file.
        QDir().mkpath(home + "/Tutor.hlp");
        QCOMPARE(LocateHelpFile("tutor.hlp"), QString());
    }

    void realHelpOpensTheFileOrShowsAnError()
    {
        const QString home = testHome();
        touch(home + "/Kinx.hlp");
        services().help = createRealHelpService();
        UrlCatcher catcher;
        // The real help service opens files through QDesktopServices; this routes file URLs to the
        // catcher instead of the desktop.
        QDesktopServices::setUrlHandler("file", &catcher, "open");

        // The name asked for differs in case; the URL opened is that of the file as spelled on
        // disk.
        services().help->showHelp(home + "/kinx.hlp", 3);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(home + "/Kinx.hlp")});
        QCOMPARE(s.messages->calls.size(), 0);

        // For a missing help file nothing is opened and one error message names the file.
        services().help->showHelp(home + "/Kinxtut.hlp", 3);
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(s.messages->calls.size(), 1);
        QVERIFY(s.messages->calls[0].text.contains(home + "/Kinxtut.hlp"));
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(s.messages->calls[0].title, QString("Kinetra - Error"));
        // Removed so file URLs no longer go to a catcher about to be destroyed.
        QDesktopServices::unsetUrlHandler("file");
    }
};

KINETRA_TEST_MAIN(TestCommonDialog)
#include "tst_commondialog.moc"
