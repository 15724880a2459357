// The Options tab: options read at start-up, the settings its controls write, and its dialogs.
#include "mainwindowfixture.h"

#include "mainwindow/frmmain.h"

#include "filesizelimit.h"

#include <memory>

using namespace mwtest;

// Each test builds its own frmMain through load(), drives one part of the Options tab, then checks
// the settings file, the controls and the project's dirty mark; init() and cleanup() bracket every
// test so no state carries over.
class TestOptions : public QObject {
    Q_OBJECT

    Scripted s{};
    // Owned here so cleanup() can destroy the window after each test; load() replaces it.
    std::unique_ptr<frmMain> w;

    // Runs Form_Load so the start-up options are read before any check, then switches to tab index
    // 3.
    frmMain* load()
    {
        w = std::make_unique<frmMain>();
        w->Form_Load();
        w->tabMain->setCurrentIndex(3);
        // Cleared after loading so every later check of gProjectDirty sees only what the test's
        // own steps set, not what start-up left.
        P().gProjectDirty = false;
        return w.get();
    }

    // Clicks the centre of the widget's own rect, so the press lands inside the image whatever
    // size it was laid out at.
    void clickImage(QWidget* image) { QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center()); }

private slots:
    // Scripted message and dialog answers queued by one test would otherwise still be waiting in
    // the next.
    void init() { s = freshState(); }
    // Destroying the window after every test keeps one test's frmMain from reacting to the next
    // test's settings or events.
    void cleanup() { w.reset(); }

    // Uses a window built without Form_Load, so the labels, object names and unchecked boxes are
    // checked as constructed, before any setting is read.
    void controls()
    {
        frmMain win;
        QCOMPARE(win.chkOptions[0]->text(), QString("Choose browser before each preview"));
        QCOMPARE(win.chkOptions[1]->text(), QString("Show Tooltips"));
        QCOMPARE(win.chkOptions[2]->text(), QString("Don't show tutorial screen at startup"));
        QCOMPARE(win.lblCodeBase->text(), QString(".class files Directory"));
        QCOMPARE(win.lblDir->text(), QString("Default Directory"));
        QCOMPARE(win.lblBrowser->text(), QString("Default Browser"));
        for (int i = 0; i < 3; ++i) {
            // Looking a box up by object name must give the same pointer as the array entry, so
            // both ways of reaching a control lead to one widget.
            QCOMPARE(win.findChild<QCheckBox*>(QString("chkOptions_%1").arg(i)), win.chkOptions[i]);
            QCOMPARE(win.findChild<QLineEdit*>(QString("txtOptions_%1").arg(i)), win.txtOptions[i]);
            QVERIFY(!win.chkOptions[i]->isChecked());
        }
        // Indices 4 to 6 are the browse images that the dialog tests below click.
        for (int i = 4; i <= 6; ++i)
            QCOMPARE(win.findChild<ImageControl*>(QString("imgBrowse_%1").arg(i)), win.imgBrowse[i]);
    }

    // Each row gives the ini lines written before start-up, the expected check states, and the
    // stored values afterwards. For example, "YES" checks the first box and is rewritten as "Yes",
    // and the tooltips box, with no ToolTips key, ends checked and stored as "Yes". "true" is not
    // taken as yes, so nothing is checked and the file is untouched.
    void loadOptions_data()
    {
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("tips");
        QTest::addColumn<QString>("chooseAfter");   // the settings after start-up; "-" unchanged file
        QTest::addColumn<QString>("tipsAfter");
        QTest::newRow("no General section")
            << QStringList{"[File Locations]", "Default Directory=/data/pics"} << false << false << "-" << "-";
        QTest::newRow("YES rewritten, tooltips follow")
            << QStringList{"[General]", "Choose Browser Before Preview=YES"} << true << true << "Yes" << "Yes";
        QTest::newRow("yes, tooltips No")
            << QStringList{"[General]", "Choose Browser Before Preview=yes", "ToolTips=No"} << true << false << "Yes" << "No";
        QTest::newRow("No, tooltips empty")
            << QStringList{"[General]", "Choose Browser Before Preview=No", "ToolTips="} << false << false << "-" << "-";
        // Here the choose key stays unwritten, so its read-back is empty, while "maybe" checks the
        // tooltips box and is rewritten as "Yes".
        QTest::newRow("tooltips any word but no")
            << QStringList{"[General]", "ToolTips=maybe"} << false << true << "" << "Yes";
        // "NO" in capitals unchecks tooltips, but it is left in the file as written, not
        // rewritten.
        QTest::newRow("tooltips no in capitals")
            << QStringList{"[General]", "Choose Browser Before Preview=Yes", "ToolTips=NO"} << true << false << "Yes" << "NO";
        QTest::newRow("true is not yes")
            << QStringList{"[General]", "Choose Browser Before Preview=true"} << false << false << "-" << "-";
    }
    void loadOptions()
    {
        REQUIRE_SETTINGS_ENGINE();
        QFETCH(QStringList, ini);
        QFETCH(bool, choose);
        QFETCH(bool, tips);
        QFETCH(QString, chooseAfter);
        QFETCH(QString, tipsAfter);
        // The tutorial stays out of the way; its key is written here by the test only when asked.
        writeSettings(ini);
        // Taken before the window exists, so any write during Form_Load shows up as a byte
        // difference.
        const QByteArray before = settingsBytes();

        frmMain* win = load();
        QCOMPARE(win->chkOptions[0]->isChecked(), choose);
        QCOMPARE(win->chkOptions[1]->isChecked(), tips);
        // When both columns are "-", the whole file must match byte for byte, so even a rewrite
        // with the same values fails these rows.
        if (chooseAfter == "-" && tipsAfter == "-") {
            QCOMPARE(settingsBytes(), before);
        } else {
            QCOMPARE(ReadSetting("General", "Choose Browser Before Preview"), chooseAfter);
            QCOMPARE(ReadSetting("General", "ToolTips"), tipsAfter);
        }
    }

    // Box 0 takes Default Directory and box 1 Default Browser. Box 2 stays empty because the
    // settings carry no class folder, and filling the boxes must not mark the project.
    void loadOptionsFillsTheFolderBoxes()
    {
        REQUIRE_SETTINGS_ENGINE();
        writeSettings({"[File Locations]", "Default Directory=/data/My Pictures", "Default Browser=/usr/bin/firefox"});
        frmMain* win = load();
        QCOMPARE(win->txtOptions[0]->text(), QString("/data/My Pictures"));
        QCOMPARE(win->txtOptions[1]->text(), QString("/usr/bin/firefox"));
        QVERIFY(win->txtOptions[2]->text().isEmpty());
        QVERIFY(!P().gProjectDirty);
    }

    // The tutorial box writes "False" when cleared, where the other two write "No", so each row
    // carries its own on and off words; all three keys are in the General section.
    void checkBoxesWriteTheirSettings_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::newRow("choose browser") << 0 << "Choose Browser Before Preview" << "Yes" << "No";
        QTest::newRow("tooltips") << 1 << "ToolTips" << "Yes" << "No";
        QTest::newRow("tutorial") << 2 << "INI_GEN_TUTORIAL" << "Yes" << "False";
    }
    void checkBoxesWriteTheirSettings()
    {
        REQUIRE_SETTINGS_ENGINE();
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QString, on);
        QFETCH(QString, off);
        frmMain* win = load();
        // The click point, 6 pixels in and half the box's height down, aims at the check indicator
        // rather than the text.
        QCheckBox* box = win->chkOptions[index];
        if (box->isEnabled())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        else
            box->setChecked(true);   // the hidden tooltips box changes only by program
        QVERIFY(box->isChecked());
        QCOMPARE(ReadSetting("General", key), on);
        // Unchecking by program must write too, which shows the setting follows the toggled state,
        // not the mouse.
        box->setChecked(false);
        QCOMPARE(ReadSetting("General", key), off);
        QVERIFY(!P().gProjectDirty);
    }

    void defaultDirectoryStoredOnLeavingTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a folder that does not exist") << "/no/such/folder";
        QTest::newRow("empty") << "";
    }
    // The value is taken as typed, without any check that the folder exists: both a missing folder
    // and an empty text are stored.
    void defaultDirectoryStoredOnLeavingTheBox()
    {
        REQUIRE_SETTINGS_ENGINE();
        QFETCH(QString, typed);
        writeSettings({"[File Locations]", "Default Directory=/old"});
        frmMain* win = load();
        QLineEdit* box = win->txtOptions[0];
        box->setFocus();
        box->setText(typed);
        // setText alone must not store anything; only losing focus does.
        QCOMPARE(ReadSetting("File Locations", "Default Directory"), QString("/old"));   // not while typing
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        QCOMPARE(ReadSetting("File Locations", "Default Directory"), typed);
        // Even an empty value leaves the key in the file, so storing empty writes the key rather
        // than removing it.
        QVERIFY(settingsBytes().contains("Default Directory="));
        // Leaving the other boxes writes nothing.
        win->txtOptions[1]->setText("/usr/bin/browser");
        QApplication::sendEvent(win->txtOptions[1], &out);
        // Default Browser stays unset after box 1 loses focus, unlike box 0.
        QVERIFY(ReadSetting("File Locations", "Default Browser").isEmpty());
        QVERIFY(!P().gProjectDirty);
    }

    // Options changed while the settings file cannot be written hold for the session as the tab
    // shows them (Preview reads its switch through ReadSetting), and the next write that succeeds,
    // whatever it writes, stores them for the next start.
    void optionsHoldWhileTheFileCannotBeWritten()
    {
        REQUIRE_SETTINGS_ENGINE();
        writeSettings({"[General]", "Choose Browser Before Preview=No", "INI_GEN_TUTORIAL=Yes"});
        frmMain* win = load();
        const QByteArray before = settingsBytes();
        {
            // While cap is alive, writes to the settings file fail, as the unchanged bytes below
            // show.
            const FileSizeLimit cap{8};
            for (QCheckBox* box : {win->chkOptions[0], win->chkOptions[2]})
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            win->txtOptions[0]->setText("/data/new");
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(win->txtOptions[0], &out);
            QCOMPARE(settingsBytes(), before);
            // Two clicks and one focus-out make three failed writes, yet only one message is
            // shown.
            QCOMPARE(s.messages->calls.size(), 1);
            // ReadSetting returns the values set in this session even though none reached the
            // file.
            QCOMPARE(ReadSetting("General", "Choose Browser Before Preview"), QString("Yes"));
            QCOMPARE(ReadSetting("General", "INI_GEN_TUTORIAL"), QString("False"));
            QCOMPARE(ReadSetting("File Locations", "Default Directory"), QString("/data/new"));
        }
        // Once cap is gone, an unrelated write succeeds, and the file then carries every option
        // held since the failure, in the sections General, File Locations, then the new one, with
        // CRLF line ends.
        QVERIFY(WriteSetting("HOSTCOMBO", "COMBO0", "ftp.example.org"));
        QCOMPARE(settingsBytes(), QByteArray("[General]\r\nChoose Browser Before Preview=Yes\r\nINI_GEN_TUTORIAL=False\r\n"
                                             "[File Locations]\r\nDefault Directory=/data/new\r\n"
                                             "[HOSTCOMBO]\r\nCOMBO0=ftp.example.org\r\n"));
    }

    // Boxes 0 and 1 are settings, so typing in them leaves the project unmarked; box 2, the class
    // folder, is a project value and marks it.
    void onlyTheClassFolderMarksTheProject()
    {
        frmMain* win = load();
        QTest::keyClicks(win->txtOptions[0], "/pics");
        QTest::keyClicks(win->txtOptions[1], "/usr/bin/b");
        QVERIFY(!P().gProjectDirty);
        QTest::keyClicks(win->txtOptions[2], "/classes");
        QVERIFY(P().gProjectDirty);
    }

    void directoryDialog()
    {
        frmMain* win = load();
        win->txtOptions[0]->setText("/start");

        s.dialogs->folderAnswers.enqueue(QString());   // cancelled: nothing stored
        clickImage(win->imgBrowse[4]);
        // The folder dialog is started from box 0's text.
        QCOMPARE(s.dialogs->folderCalls, QStringList{"/start"});
        QCOMPARE(win->txtOptions[0]->text(), QString("/start"));
        // A cancel does not even create the settings file.
        QVERIFY(!QFile::exists(settingsFile()));
        QCOMPARE(win->cmDlg.DialogTitle, QString("Kinetra - Select Directory"));
        // Title and flags stay on cmDlg after the call, so they can be checked even after a
        // cancel.
        QCOMPARE(win->cmDlg.Flags, 35076);

        s.dialogs->folderAnswers.enqueue("/home/user/web");
        clickImage(win->imgBrowse[4]);
        QCOMPARE(win->txtOptions[0]->text(), QString("/home/user/web"));
        QVERIFY(!P().gProjectDirty);
        // The dialog path itself does not need the settings engine; only the stored value is
        // checked when it is ready.
        if (settingsEngineReady())
            QCOMPARE(ReadSetting("File Locations", "Default Directory"), QString("/home/user/web"));
    }

    void browserDialog()
    {
        frmMain* win = load();
        win->txtOptions[0]->setText("/start");
        win->txtOptions[1]->setText("/usr/bin/old");
        // A file name left over from an earlier use must not be offered; the request below carries
        // an empty name.
        win->cmDlg.FileName = "left.over";

        s.dialogs->cancel();
        clickImage(win->imgBrowse[5]);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest& r = s.dialogs->fileCalls[0];
        QCOMPARE(r.save, false);
        QCOMPARE(r.title, QString("Kinetra - Select Browser"));
        QCOMPARE(r.filter, QString("Program Files (*.exe)|*.exe|All Files (*.*)|*.*"));
        QCOMPARE(r.filterIndex, 0);
        QCOMPARE(r.flags, 38916);
        // The dialog starts in box 0's folder, not in the folder of the current browser path in
        // box 1.
        QCOMPARE(r.initDir, QString("/start"));
        QVERIFY(r.fileName.isEmpty());
        QCOMPARE(win->txtOptions[1]->text(), QString("/usr/bin/old"));
        // A cancelled choice leaves box 1 as it was and writes no settings file.
        QVERIFY(!QFile::exists(settingsFile()));

        s.dialogs->choose("/usr/bin/firefox-esr", 2);
        clickImage(win->imgBrowse[5]);
        QCOMPARE(win->txtOptions[1]->text(), QString("/usr/bin/firefox-esr"));
        QVERIFY(!P().gProjectDirty);
        if (settingsEngineReady())
            QCOMPARE(ReadSetting("File Locations", "Default Browser"), QString("/usr/bin/firefox-esr"));
    }

    void classFilesDialog()
    {
        frmMain* win = load();
        win->txtOptions[0]->setText("/start");
        win->txtOptions[2]->setText("/web/classes");
        // Setting box 2 can mark the project, so the mark is cleared here to let the cancel case
        // show that the dialog alone leaves it unmarked.
        P().gProjectDirty = false;

        s.dialogs->cancel();   // cancelled: the folder stays, the project unmarked
        clickImage(win->imgBrowse[6]);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest& r = s.dialogs->fileCalls[0];
        QCOMPARE(r.title, QString("Kinetra - Select anim3* class"));
        QCOMPARE(r.filter, QString("anim3*.class File (*.class)|*.class"));
        QCOMPARE(r.flags, 2052);
        // A preset file name is offered so that a folder can be picked through a file dialog.
        QCOMPARE(r.fileName, QString("Ignoreme.txt"));
        QCOMPARE(r.initDir, QString("/start"));
        QCOMPARE(win->txtOptions[2]->text(), QString("/web/classes"));
        QVERIFY(!P().gProjectDirty);

        // The preset name confirmed in another folder: only the folder is taken.
        s.dialogs->choose("/home/user/Site Files/Ignoreme.txt");
        clickImage(win->imgBrowse[6]);
        QCOMPARE(win->txtOptions[2]->text(), QString("/home/user/Site Files"));
        // Taking the folder marks the project, just as typing in box 2 does.
        QVERIFY(P().gProjectDirty);
        QVERIFY(!QFile::exists(settingsFile()));   // a project value, not a setting
    }
};

KINETRA_TEST_MAIN(TestOptions)
#include "tst_options.moc"
