// The browser-choice window: the remembered browsers and the settings file after each change, the
// browse image, Ok, Cancel and Help; and the open dialog that names the default browser.
#include "testmain.h"

#include "foundation/commondialog.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "output/dde.h"
#include "output/frmbrowser.h"
#include "output/preview.h"
#include "project/model.h"
#include "filesizelimit.h"

#include "filedialogdriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

// The settings section that holds the browser list; every helper below reads or writes the keys
// BROWSER0 to BROWSER9 in it.
const QString kSection = QStringLiteral("BROWSERLIST");

// The values of BROWSER0 to BROWSER9, a missing key reading as empty.
QStringList storedKeys()
{
    QStringList values;
    // Always returns ten values, so a comparison with padded() also checks that keys past the list
    // were emptied, not just that the list's own keys match.
    for (int n = 0; n < 10; ++n)
        values << ReadSetting(kSection, QStringLiteral("BROWSER") + QString::number(n));
    return values;
}

// The list padded with empty values to ten keys.
QStringList padded(QStringList list)
{
    // A list longer than ten is returned unchanged; the tests pass at most ten entries.
    while (list.size() < 10)
        list << QString();
    return list;
}

// Writes values[n] to BROWSERn in order. A null QString is skipped, so its key stays absent, but
// QString("") is not null and is written as an empty value; loadClosesGaps relies on this to store
// an empty gap at key 1.
void storeKeys(const QStringList& values)
{
    for (int n = 0; n < values.size(); ++n)
        if (!values[n].isNull())
            WriteSetting(kSection, QStringLiteral("BROWSER") + QString::number(n), values[n]);
}

// The box's item texts in index order. The edit text is checked on its own through currentText.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// /opt/b0 to /opt/b9, a full list; the enterCommits rows use it to test the ten-entry limit.
QStringList tenEntries()
{
    QStringList list;
    for (int i = 0; i < 10; ++i)
        list << QStringLiteral("/opt/b%1").arg(i);
    return list;
}

} // namespace

// Each test builds its own frmBrowser against the scripted services installed in init. s exposes
// their recorded calls (processes, messages, dialogs, help, cursor), and sharedDialog is the
// CommonDialog that the preview links hand out.
class TestBrowser : public QObject {
    Q_OBJECT
private:
    Scripted s;
    CommonDialog sharedDialog;

    // The window must be active before tests send keys or clicks, so that focus changes, and the
    // commit when focus leaves the box, take effect.
    void showAndActivate(QWidget& w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void init()
    {
        // Fresh scripted services for each test, so every recorded-call count checked later starts
        // from empty.
        s = installScriptedServices();
        setDdeClient(makePlatformDdeClient());
        resetFoundationGlobals();
        resetProjectState();
        // Settings go to kinetra.ini in the program folder, and the file is removed so each test
        // starts with no BROWSER keys; loadEmptyWritesNothing depends on that.
        G().gSettingsFile = JoinPath(ProgramFolder(), QStringLiteral("kinetra.ini"));
        QFile::remove(G().gSettingsFile);
        // The temp folder that the preview writes its ov*.htm page into; okButton looks there.
        QDir().mkpath(JoinPath(ProgramFolder(), QStringLiteral("temp")));
        // Resets the shared dialog so a DefaultExt or CancelError set by an earlier test does not
        // carry over.
        sharedDialog = CommonDialog();
        // The preview reads these links: the applet's back image, the default folder that becomes
        // the open dialog's initDir (/u/web), and the common dialog. The lambda captures this so
        // it returns the member the tests inspect.
        PreviewLinks links;
        links.appletFields = [] {
            AppletFields fields;
            fields.backImage = QStringLiteral("/u/back.gif");
            return fields;
        };
        links.defaultFolder = [] { return QStringLiteral("/u/web"); };
        links.commonDialog = [this] { return &sharedDialog; };
        installPreview(links);
    }

    void controls()
    {
        // Checks the fixed layout: a fixed size, no minimise or maximise buttons, an editable box,
        // a browse image with a picture, and cmdOptions_0 to _2 as Ok, Cancel and Help. Later
        // tests rely on that index order.
        frmBrowser w;
        QCOMPARE(w.objectName(), QStringLiteral("frmBrowser"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Choose Browser"));
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Use this screen to switch between different browsers for previewing your work. To add a "
                                "new browser, just click the Browse button or type a file name."));
        auto* box = w.findChild<QComboBox*>(QStringLiteral("cmbBrowser"));
        QVERIFY(box && box->isEditable());
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("imgBrowse_0")));
        QVERIFY(!w.imgBrowse[0]->pixmap().isNull());
        const QStringList captions{QStringLiteral("&Ok"), QStringLiteral("&Cancel"), QStringLiteral("&Help")};
        for (int i = 0; i < 3; ++i) {
            auto* button = w.findChild<Button3D*>(QStringLiteral("cmdOptions_%1").arg(i));
            QVERIFY(button);
            QCOMPARE(button->text(), captions[i]);
        }
    }

    // The load closes gaps and commits the first entry, which writes the list back from key 0; the
    // keys past it are emptied, so the next load shows the same two entries.
    void loadClosesGaps()
    {
        // Key 1 holds an empty string, a gap between two entries.
        storeKeys({QStringLiteral("/opt/a"), QString(""), QStringLiteral("/opt/c")});
        {
            // The inner scope destroys the window before the keys are read back, so whatever it
            // wrote is in place.
            frmBrowser w;
            QCOMPARE(items(w.cmbBrowser), (QStringList{"/opt/a", "/opt/c"}));
            QCOMPARE(w.cmbBrowser->currentText(), QStringLiteral("/opt/a"));
        }
        // Keys 0 and 1 hold the two entries and keys 2 to 9 read empty, so the /opt/c that was at
        // key 2 was overwritten, not left behind.
        QCOMPARE(storedKeys(), padded({"/opt/a", "/opt/c"}));
        frmBrowser again;
        QCOMPARE(items(again.cmbBrowser), (QStringList{"/opt/a", "/opt/c"}));
        QVERIFY(!s.cursor->busy);
    }

    void loadEmptyWritesNothing()
    {
        frmBrowser w;
        QCOMPARE(w.cmbBrowser->count(), 0);
        QVERIFY(w.cmbBrowser->currentText().isEmpty());
        QFile file(G().gSettingsFile);
        // With nothing stored the load commits nothing: either the file was never created, or it
        // has no BROWSER key.
        QVERIFY(!file.exists() || (file.open(QIODevice::ReadOnly) && !file.readAll().contains("BROWSER")));
    }

    // Enter in the box commits its text.
    void enterCommits_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList abc{"/opt/a", "/opt/b", "/opt/c"};
        // For a full list, a new text goes on top with b0 to b8 behind it and /opt/b9 dropped.
        // Committing /opt/b9 itself moves it to the top with the same nine behind it. Either way
        // the list stays at ten.
        QStringList pushed = tenEntries().mid(0, 9);
        pushed.prepend("/opt/new");
        QStringList moved = tenEntries().mid(0, 9);
        moved.prepend("/opt/b9");
        QTest::newRow("third moves to top") << abc << "/opt/c" << QStringList{"/opt/c", "/opt/a", "/opt/b"};
        // Matching is case sensitive: /opt/C does not replace /opt/c.
        QTest::newRow("other case is new") << abc << "/opt/C" << QStringList{"/opt/C", "/opt/a", "/opt/b", "/opt/c"};
        QTest::newRow("full list loses its tenth") << tenEntries() << "/opt/new" << pushed;
        QTest::newRow("tenth moves to top") << tenEntries() << "/opt/b9" << moved;
        // An empty edit text is still committed as the first entry, so key 0 reads empty.
        QTest::newRow("empty text is an entry") << abc << "" << QStringList{"", "/opt/a", "/opt/b", "/opt/c"};
        // A path with a space is kept whole as one entry.
        QTest::newRow("first of none") << QStringList{} << "/usr/bin/my browser" << QStringList{"/usr/bin/my browser"};
    }
    void enterCommits()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        storeKeys(stored);
        frmBrowser w;
        showAndActivate(w);
        // The focus must be in the box for Return to reach its commit.
        w.cmbBrowser->setFocus();
        w.cmbBrowser->setEditText(typed);
        QTest::keyClick(w.cmbBrowser, Qt::Key_Return);
        QCOMPARE(items(w.cmbBrowser), expected);
        // The committed text is both item 0 and the edit text.
        QCOMPARE(w.cmbBrowser->currentText(), expected.first());
        QCOMPARE(storedKeys(), padded(expected));
        QVERIFY(w.isVisible()); // Enter does not press Ok
        // Committing starts no process.
        QVERIFY(s.processes->calls.isEmpty());
    }

    void pickCommits()
    {
        storeKeys({"/opt/a", "/opt/b", "/opt/c"});
        frmBrowser w;
        // setCurrentIndex does not emit activated, the signal for a user's pick, so it is emitted
        // by hand with the same index.
        w.cmbBrowser->setCurrentIndex(2);
        emit w.cmbBrowser->activated(2);
        // Picking index 2 moves /opt/c to the top, just as typing it does.
        QCOMPARE(items(w.cmbBrowser), (QStringList{"/opt/c", "/opt/a", "/opt/b"}));
        QCOMPARE(storedKeys(), padded({"/opt/c", "/opt/a", "/opt/b"}));
    }

    // Clearing the text and leaving the box by pressing Cancel stores an empty first entry; the next
    // load skips it.
    void leavingCommitsEmpty()
    {
        storeKeys({"/opt/a", "/opt/b"});
        {
            frmBrowser w;
            showAndActivate(w);
            w.cmbBrowser->setFocus();
            // With the edit text empty, the click on Cancel takes the focus from the box, and that
            // commits the empty text before the window closes.
            w.cmbBrowser->clearEditText();
            QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(!w.isVisible());
        }
        // The empty value went to key 0 and the other entries moved down one key.
        QCOMPARE(storedKeys(), padded({"", "/opt/a", "/opt/b"}));
        frmBrowser again;
        // The second load skips the empty key, and its commit of the first entry rewrites the keys
        // without it.
        QCOMPARE(items(again.cmbBrowser), (QStringList{"/opt/a", "/opt/b"}));
        QCOMPARE(storedKeys(), padded({"/opt/a", "/opt/b"}));
        QVERIFY(s.processes->calls.isEmpty());
    }

    // On a disk where the settings file cannot be written, a browser committed stays for the
    // session: the next opening lists it; the user is told once; the next write that succeeds
    // stores the list.
    void browsersStayWhenTheFileCannotBeWritten()
    {
        // Written while writes still succeed, so before holds the one-entry contents.
        storeKeys({"/opt/a"});
        QFile file(G().gSettingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // Clears the once-per-session flag so that the single failure message in this test is
        // shown and counted.
        G().gSettingsWriteFailShown = false;
        {
            // Scoped so the limit ends before the file is reread and before the last window's
            // load.
            const FileSizeLimit cap{8};
            {
                frmBrowser w;
                showAndActivate(w);
                w.cmbBrowser->setFocus();
                w.cmbBrowser->setEditText(QStringLiteral("/opt/new"));
                QTest::keyClick(w.cmbBrowser, Qt::Key_Return);
                QCOMPARE(items(w.cmbBrowser), (QStringList{"/opt/new", "/opt/a"}));
                QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
                QVERIFY(!w.isVisible());
            }
            frmBrowser again;
            // The failed writes did not lose the entry: the next load still lists /opt/new first.
            QCOMPARE(items(again.cmbBrowser), (QStringList{"/opt/new", "/opt/a"}));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file itself is unchanged, byte for byte.
        QCOMPARE(file.readAll(), before);
        file.close();
        // More than one write failed inside the scope, but the message was shown only once.
        QCOMPARE(s.messages->calls.size(), 1);
        QVERIFY(s.messages->calls[0].text.startsWith(QStringLiteral("The settings could not be saved to ")
                                                     + G().gSettingsFile));

        frmBrowser stored; // its load commits the first entry, and now the file takes it
        QCOMPARE(storedKeys(), padded({"/opt/new", "/opt/a"}));
        // The write that succeeds shows no further message.
        QCOMPARE(s.messages->calls.size(), 1);
    }

    // Ok: nothing with an empty text; otherwise the preview with the text, whether or not it names a
    // file, and the window closes.
    void okButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("previews");
        QTest::addColumn<bool>("started");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("no such file") << "/nowhere/browser" << true << false;
        QTest::newRow("existing program") << "browser here" << true << true;
    }
    void okButton()
    {
        QFETCH(QString, text);
        QFETCH(bool, previews);
        QFETCH(bool, started);
        QString path = text;
        // For the existing-program row, a real empty file is created in the program folder so the
        // preview finds it; the other rows keep the text as the path.
        if (started) {
            path = JoinPath(ProgramFolder(), text);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        frmBrowser w;
        showAndActivate(w);
        w.cmbBrowser->setFocus();
        w.cmbBrowser->setEditText(path);
        // Ok is cmdOptions[0].
        QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
        QVERIFY(!s.cursor->busy);
        // A preview closes the window with Accepted; with an empty text the window stays open.
        QCOMPARE(w.isVisible(), !previews);
        if (previews)
            QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(storedKeys().first(), path); // leaving the box committed it
        // A process starts only when the named file exists, and that path is the program.
        QCOMPARE(s.processes->calls.size(), started ? 1 : 0);
        if (started)
            QCOMPARE(s.processes->calls[0].program, path);
        // A missing file gives exactly one message in place of a process.
        QCOMPARE(s.messages->calls.size(), previews && !started ? 1 : 0);
        if (previews && !started)
            QCOMPARE(s.messages->calls[0].text,
                     QStringLiteral("Kinetra was unable to find your browser in the path specified."));
        // Any preview, whether or not the browser is found, leaves an ov*.htm page in the temp
        // folder; the empty row leaves none.
        QCOMPARE(!QDir(JoinPath(ProgramFolder(), QStringLiteral("temp")))
                      .entryList({QStringLiteral("ov*.htm")}, QDir::Files)
                      .isEmpty(),
                 previews);
        // Removes the created file so the program folder is unchanged for the next run.
        if (started)
            QFile::remove(path);
    }

    // The browse image: pressed look while the button is down, the picture back on release, and the
    // open dialog on a click; a choice is committed, a cancel changes nothing.
    void browseImage()
    {
        storeKeys({"/opt/a"});
        // A marker extension on the shared dialog, checked at the end to show that browsing leaves
        // it as it was.
        sharedDialog.DefaultExt = QStringLiteral("zel");
        frmBrowser w;
        showAndActivate(w);
        // The picture before any press, converted to one pixel format so the comparison after
        // release is pixel by pixel.
        const QImage before = w.imgBrowse[0]->pixmap().toImage().convertToFormat(QImage::Format_RGB32);

        // Scripts the next file dialog to be cancelled.
        s.dialogs->cancel();
        // mouseClick presses and then releases, so the pressed look must be gone by the
        // comparison.
        QTest::mouseClick(w.imgBrowse[0], Qt::LeftButton);
        QCOMPARE(w.imgBrowse[0]->pixmap().toImage().convertToFormat(QImage::Format_RGB32), before);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest request = s.dialogs->fileCalls[0];
        // An open dialog, not a save one, starting in the preview's default folder /u/web with no
        // file name and filter index 0. Its filter text and flags differ from the request that
        // chooseDefaultBrowser checks.
        QVERIFY(!request.save);
        QCOMPARE(request.title, QStringLiteral("Kinetra - Choose Browser"));
        QCOMPARE(request.filter, QStringLiteral("Program Files  (*.exe)|*.exe|All Files (*.*)|*.*"));
        QCOMPARE(request.filterIndex, 0);
        QCOMPARE(request.flags, 6156);
        QCOMPARE(request.initDir, QStringLiteral("/u/web"));
        QVERIFY(request.fileName.isEmpty());
        // A cancel adds nothing and writes nothing.
        QCOMPARE(items(w.cmbBrowser), QStringList{"/opt/a"});
        QCOMPARE(storedKeys(), padded({"/opt/a"}));

        // Scripts a choice of a path containing a space, with filter index 2.
        s.dialogs->choose(QStringLiteral("/usr/bin/my browser"), 2);
        QTest::mouseClick(w.imgBrowse[0], Qt::LeftButton);
        QCOMPARE(w.cmbBrowser->currentText(), QStringLiteral("/usr/bin/my browser"));
        // The chosen path is committed like typed text and goes on top of /opt/a.
        QCOMPARE(storedKeys(), padded({"/usr/bin/my browser", "/opt/a"}));
        QCOMPARE(sharedDialog.DefaultExt, QStringLiteral("zel")); // the shared dialog keeps its type
        QVERIFY(s.processes->calls.isEmpty());
    }

    // A press and then a release on a QLabel give back its exact picture; checked on a plain solid
    // pixmap, apart from the window.
    void pressedLookRestored()
    {
        QLabel image;
        QPixmap picture(12, 10);
        picture.fill(QColor(10, 200, 30));
        image.setPixmap(picture);
        PressImageButton(&image);
        ReleaseImageButton(&image);
        QCOMPARE(image.pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 picture.toImage().convertToFormat(QImage::Format_RGB32));
    }

    // Help and F1 on the buttons open kinx.hlp in the program folder at the button's topic.
    void help()
    {
        frmBrowser w;
        showAndActivate(w);
        const QString helpFile = JoinPath(ProgramFolder(), QStringLiteral("kinx.hlp"));
        // A click on Help calls help once with kinx.hlp and Help's own context id, and leaves the
        // window open.
        QTest::mouseClick(w.cmdOptions[2], Qt::LeftButton);
        QCOMPARE(s.help->calls.size(), 1);
        QCOMPARE(s.help->calls[0].file, helpFile);
        QCOMPARE(s.help->calls[0].context, w.cmdOptions[2]->helpContextId());
        QVERIFY(w.isVisible());

        for (int i = 0; i < 3; ++i) {
            w.cmdOptions[i]->setFocus();
            // F2 is sent first and must not call help; the count checked after Shift+F1 rises by
            // exactly one per button.
            QTest::keyClick(w.cmdOptions[i], Qt::Key_F2);
            QTest::keyClick(w.cmdOptions[i], Qt::Key_F1, Qt::ShiftModifier);
            QCOMPARE(s.help->calls.size(), 2 + i);
            QCOMPARE(s.help->calls.last().context, w.cmdOptions[i]->helpContextId());
            // Each button's context id is nonzero, so the comparisons above do not pass merely on
            // zero.
            QVERIFY(w.cmdOptions[i]->helpContextId() != 0);
        }
        QVERIFY(w.isVisible());
    }

    // Help's access key with the focus in the list shows the help box as a click on Help does.
    void helpByAccessKey()
    {
        storeKeys({"/opt/a"});
        frmBrowser w;
        showAndActivate(w);
        w.cmbBrowser->setFocus();
        // Waits, because the focus may arrive only after events are processed.
        QTRY_VERIFY(w.cmbBrowser->hasFocus());
        // Alt+H is the access key from Help's "&Help" caption.
        QTest::keyClick(w.cmbBrowser, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(s.help->calls.size(), 1);
        QCOMPARE(s.help->calls[0].file, JoinPath(ProgramFolder(), QStringLiteral("kinx.hlp")));
        QCOMPARE(s.help->calls[0].context, w.cmdOptions[2]->helpContextId());
        QVERIFY(w.isVisible());
        // The stored keys end as they began.
        QCOMPARE(storedKeys(), padded({"/opt/a"}));
    }

    // The wheel over the closed list while the focus is elsewhere picks nothing and stores nothing;
    // with the focus in the list it picks the next browser.
    void wheelOverTheClosedList()
    {
        storeKeys({"/opt/a", "/opt/b", "/opt/c"});
        frmBrowser w;
        showAndActivate(w);
        // Puts the focus on Cancel, away from the list.
        w.cmdOptions[1]->setFocus();
        QTRY_VERIFY(w.cmdOptions[1]->hasFocus());
        // Sends one wheel notch down (angle delta -120) at the box's centre, straight to the box.
        auto turn = [&w] {
            const QPointF at = w.cmbBrowser->rect().center();
            QWheelEvent wheel(at, w.cmbBrowser->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.cmbBrowser, &wheel);
        };
        turn();
        // Without focus the wheel is ignored: the text, items and keys stay the same, and the
        // focus stays on Cancel.
        QCOMPARE(w.cmbBrowser->currentText(), QStringLiteral("/opt/a"));
        QCOMPARE(items(w.cmbBrowser), (QStringList{"/opt/a", "/opt/b", "/opt/c"}));
        QCOMPARE(storedKeys(), padded({"/opt/a", "/opt/b", "/opt/c"}));
        QVERIFY(w.cmdOptions[1]->hasFocus());

        w.cmbBrowser->setFocus();
        QTRY_VERIFY(w.cmbBrowser->hasFocus());
        turn();
        // With the focus in the box, the same notch moves to the next item.
        QCOMPARE(w.cmbBrowser->currentText(), QStringLiteral("/opt/b"));
    }

    // The real dialog of both browser choices: the program filter lists the programs of a folder,
    // whatever their names, with the folders; the other filter lists every file.
    void programFilterListsPrograms_data()
    {
        QTest::addColumn<bool>("browseImage");
        QTest::newRow("default browser") << false;
        QTest::newRow("browse image") << true;
    }
    void programFilterListsPrograms()
    {
        QFETCH(bool, browseImage);
        // The real Qt dialog replaces the scripted one, so FileDialogDriver drives it.
        services().dialogs = createRealDialogService();
        QTemporaryDir dir;
        const QString bin = dir.path();
        // Writes a small shell script and adds the user execute permission only when runnable;
        // notes.txt and the lib folder give the filters something to exclude and include.
        auto make = [&bin](const QString& name, bool runnable) {
            QFile f(JoinPath(bin, name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            if (runnable)
                QVERIFY(f.setPermissions(f.permissions() | QFile::ExeUser));
        };
        make(QStringLiteral("firefox"), true);
        make(QStringLiteral("notes.txt"), false);
        QVERIFY(QDir(bin).mkdir(QStringLiteral("lib")));
        // web is a symlink to firefox: a program reached through a link, with a different name.
        QVERIFY(QFile::link(JoinPath(bin, QStringLiteral("firefox")), JoinPath(bin, QStringLiteral("web"))));
        // Starts from the installed links and changes only the default folder, so both choices
        // open in the temporary folder.
        PreviewLinks links = previewLinks();
        links.defaultFolder = [bin] { return bin; };
        installPreview(links);

        // The names of the list view's rows that are not hidden, sorted so that order does not
        // matter; an empty list if the view is not found.
        auto listed = [](QFileDialog* dlg) {
            auto* view = dlg->findChild<QListView*>(QStringLiteral("listView"));
            QStringList names;
            if (!view)
                return names;
            // The rows the list shows.
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                if (!view->isRowHidden(r))
                    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        QStringList asPrograms, asAll;
        // Runs when the dialog opens: it checks the program filter, goes into lib and back,
        // switches filter, then types web to accept.
        FileDialogDriver driver({[&](QFileDialog* dlg) {
            QTRY_COMPARE(listed(dlg), (QStringList{"firefox", "lib", "web"}));
            // Into a folder and back: the folder read before lists the same.
            FileDialogDriver::type(JoinPath(bin, QStringLiteral("lib")))(dlg);
            // lib is empty, so nothing is listed.
            QTRY_COMPARE(listed(dlg), QStringList());
            FileDialogDriver::type(bin)(dlg);
            QTRY_COMPARE(dlg->directory().absolutePath(), QDir(bin).absolutePath());
            QTRY_COMPARE(listed(dlg), (QStringList{"firefox", "lib", "web"}));
            asPrograms = listed(dlg);
            // The user picks the other filter from the list of types.
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setFocus();
            // Down on the type box selects the second filter, which also lists notes.txt.
            QTest::keyClick(types, Qt::Key_Down);
            QTRY_COMPARE(listed(dlg), (QStringList{"firefox", "lib", "notes.txt", "web"}));
            asAll = listed(dlg);
            FileDialogDriver::type(QStringLiteral("web"))(dlg);
        }});
        QString chosen;
        if (browseImage) {
            frmBrowser w;
            // Calls the slot directly with index 0 instead of clicking; the chosen path lands in
            // the box.
            w.imgBrowse_Click(0);
            chosen = w.cmbBrowser->currentText();
        } else {
            chosen = ChooseDefaultBrowser();
        }
        QCOMPARE(asPrograms, (QStringList{"firefox", "lib", "web"}));
        QCOMPARE(asAll, (QStringList{"firefox", "lib", "notes.txt", "web"}));
        // No Qt message boxes appeared during the run.
        QCOMPARE(driver.qtBoxes, QStringList());
        // The link's own path is returned, not the path of firefox.
        QCOMPARE(chosen, JoinPath(bin, QStringLiteral("web")));
        QCOMPARE(s.messages->calls.size(), 0);
    }

    // The default browser: the open dialog's settings; a choice is stored and returned, a cancel
    // writes nothing.
    void chooseDefaultBrowser()
    {
        // A prior value, to check that a cancel leaves it alone.
        WriteSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), QStringLiteral("/old"));
        sharedDialog.DefaultExt = QStringLiteral("zel");
        s.dialogs->cancel();
        // A cancel returns an empty string.
        QCOMPARE(ChooseDefaultBrowser(), QString());
        QCOMPARE(ReadSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser")), QStringLiteral("/old"));
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest request = s.dialogs->fileCalls[0];
        QVERIFY(!request.save);
        QCOMPARE(request.title, QStringLiteral("Kinetra - Choose Browser"));
        // The filter text differs from the browse image's, and the dialog starts at filter index
        // 1.
        QCOMPARE(request.filter, QStringLiteral("Program (*.exe)|*.exe|All(*.*)|*.*"));
        QCOMPARE(request.filterIndex, 1);
        QCOMPARE(request.flags, 6148);
        QCOMPARE(request.initDir, QStringLiteral("/u/web"));
        // After the call, the shared dialog's CancelError is set.
        QVERIFY(sharedDialog.CancelError);

        s.dialogs->choose(QStringLiteral("/usr/bin/firefox-esr"), 2);
        // A choice is both returned and stored under File Locations, Default Browser.
        QCOMPARE(ChooseDefaultBrowser(), QStringLiteral("/usr/bin/firefox-esr"));
        QCOMPARE(ReadSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser")),
                 QStringLiteral("/usr/bin/firefox-esr"));
        QCOMPARE(sharedDialog.DefaultExt, QStringLiteral("zel"));
        QVERIFY(s.processes->calls.isEmpty());
    }
};

// Runs the TestBrowser slots through the project's test main.
KINETRA_TEST_MAIN(TestBrowser)
#include "tst_browser.moc"
