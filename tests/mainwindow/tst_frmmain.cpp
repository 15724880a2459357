// The main window: its controls, the start-up load, the tab-change routine and the exit prompt.
#include "mainwindowfixture.h"

#include "mainwindow/frmmain.h"

#include <memory>

using namespace mwtest;

namespace {

// One recorded ShowFrame call: the frame asked for, gUserEdit at that moment and the tab then
// current.
struct ShowFrameCall { int frame; bool userEdit; int tab; };

// Stand-ins for the editor's routines that the load and the tab change call.
struct EditorStandIns {
    QList<ShowFrameCall> showFrames;
    int clearFieldsCalls = 0;
    QList<bool> dirtyWhileTutorial;     // gProjectDirty while the tutorial window was open
    // Visibility of the window and the scripted busy pointer, taken at the same moment as the
    // dirty flag above.
    QList<bool> visibleWhileTutorial;
    QList<bool> busyWhileTutorial;
    // Set by install; the ClearFields and ShowFrame hooks reach the window's widgets through it.
    frmMain* window = nullptr;

    // Points the ClearFields, ShowFrame and showTutorial hooks at recorders; the lambdas capture
    // this, so the object must stay where it is while they are installed.
    void install(frmMain* w, Scripted s)
    {
        window = w;
        hooks().ClearFields = [this] {
            ++clearFieldsCalls;
            // The reset fills the lists and leaves the project modified, as the real one does.
            window->cmbeffect->clear();
            window->cmbeffect->addItems({"Scroll Left", "Scroll Left & Overlap", "Scroll Right"});
            window->cmbeffect->setCurrentIndex(2);
            window->cmbTarget->clear();
            window->cmbTarget->addItems({"_Self", "_Blank", "_Top", "_Parent"});
            window->cmbTarget->setCurrentIndex(3);
            P().gProjectDirty = true;
        };
        hooks().ShowFrame = [this](int frame) {
            showFrames.append({frame, P().gUserEdit, window->tabMain->currentIndex()});
        };
        hooks().showTutorial = [this, s] {
            dirtyWhileTutorial.append(P().gProjectDirty);
            visibleWhileTutorial.append(window->isVisible());
            busyWhileTutorial.append(s.cursor->busy);
        };
    }
};

} // namespace

class TestFrmMain : public QObject {
    Q_OBJECT

    Scripted s{};
    std::unique_ptr<frmMain> w;
    EditorStandIns editor;

    frmMain* load()
    {
        w = std::make_unique<frmMain>();
        editor = EditorStandIns();
        editor.install(w.get(), s);
        w->Form_Load();
        return w.get();
    }

private slots:
    // freshState resets the program state and supplies new scripted services for each test;
    // cleanup destroys the window after it.
    void init() { s = freshState(); }
    void cleanup() { w.reset(); }

    void controlsCarryTheirNames()
    {
        frmMain win;
        QCOMPARE(win.objectName(), QString("frmMain"));
        QCOMPARE(win.size(), QSize(528, 382));
        // Toolbar: captions with access keys, in order from the left; there is no quatool_6.
        const QStringList names = {"quatool_0", "quatool_1", "quatool_2", "quatool_3", "quatool_4", "cmdImport",
                                   "quatool_5", "cmdUpload", "cmdCheckIt", "quatool_7", "quatool_8"};
        const QStringList captions = {"&Preview", "&New", "&Open", "&Save", "&Add", "&Edit",
                                      "&Output", "&Upload", "&Check-It", "&Quit", "&Help"};
        // Each toolbar button must lie strictly right of the one before and end inside the window,
        // which checks the order of the list.
        int lastX = -1;
        for (int i = 0; i < names.size(); ++i) {
            auto* b = win.findChild<Button3D*>(names[i]);
            QVERIFY2(b, qPrintable(names[i]));
            QCOMPARE(b->text(), captions[i]);
            QCOMPARE(b->size(), QSize(49, 59));
            QVERIFY(b->x() > lastX);
            QVERIFY(b->geometry().right() < win.width());
            lastX = b->x();
        }
        QVERIFY(!win.findChild<QWidget*>("quatool_6"));
        // quatool has nine slots, and slot 6 is empty.
        QCOMPARE(win.quatool.size(), 9);
        QVERIFY(!win.quatool[6]);

        QCOMPARE(win.tabMain->count(), 4);
        QCOMPARE(win.tabMain->geometry(), QRect(12, 59, 505, 312));
        const QStringList tabs = {"Effects", "Sequence", "Properties", "Options"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(win.tabMain->tabText(i), tabs[i]);

        // The start grid: 21 cells, numbered column by column, the inner nine on the dark square.
        for (int i = 0; i <= 20; ++i)
            QCOMPARE(win.findChild<Button3D*>(QString("cmdStartPos_%1").arg(i)), win.cmdStartPos[i]);
        QVERIFY(win.cmdStartPos[0]->x() < win.cmdStartPos[3]->x());
        QCOMPARE(win.cmdStartPos[3]->x(), win.cmdStartPos[7]->x());
        QVERIFY(win.cmdStartPos[3]->y() < win.cmdStartPos[0]->y());
        QCOMPARE(win.cmdStartPos[0]->y(), win.cmdStartPos[18]->y());
        // Nine inner cells lie inside Shape5 and the other twelve do not touch it, 21 cells in
        // all.
        for (int inner : {4, 5, 6, 9, 10, 11, 14, 15, 16})
            QVERIFY(win.Shape5->geometry().contains(win.cmdStartPos[inner]->geometry()));
        for (int outer : {0, 1, 2, 3, 7, 8, 12, 13, 17, 18, 19, 20})
            QVERIFY(!win.Shape5->geometry().intersects(win.cmdStartPos[outer]->geometry()));

        // Arrays with gaps, and controls that start hidden or disabled.
        QVERIFY(!win.imgBrowse[3] && win.imgBrowse[4] && win.imgBrowse[6]);
        QCOMPARE(win.imgTrash.size(), 6);
        for (auto* t : win.imgTrash)
            QVERIFY(t->isHidden());
        QVERIFY(win.ledCompile->isHidden());
        QVERIFY(win.txtColour->isHidden());
        QVERIFY(!win.cmbTiled->isEnabled());
        QVERIFY(win.chkOptions[1]->isHidden() && !win.chkOptions[1]->isEnabled());
        QCOMPARE(win.chkGlobal->text(), QString("Apply Effects Globally "));
        QCOMPARE(win.lblCenter->text(), QString("Stop Images Scrolling  At Centre"));
        QCOMPARE(win.cmbFrameURL->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(win.timeffect->interval(), 250);
        QCOMPARE(win.Timer2->interval(), 100);
        QVERIFY(!win.timeffect->isActive() && !win.Timer2->isActive());
        QCOMPARE(win.picContainer->size(), QSize(440, 106));
        QCOMPARE(win.ledframe[0]->size(), QSize(104, 88));
        QCOMPARE(win.HScroll1->maximum(), 0);
    }

    void loadLeavesAFreshUntitledProject()
    {
        frmMain* win = load();
        QCOMPARE(gMainForm(), win);
        QCOMPARE(win->windowTitle(), QString("Kinetra"));
        QVERIFY(win->isVisible());
        QCOMPARE(win->tabMain->currentIndex(), 0);
        QCOMPARE(editor.clearFieldsCalls, 1);
        QVERIFY(!G().gStartingUp);
        QCOMPARE(G().gHelpFileName, QString("kinx.hlp"));
        QCOMPARE(G().gAppHelpFile, JoinPath(ProgramFolder(), "kinx.hlp"));
        QCOMPARE(P().gCurrentFrame, 1);
        QCOMPARE(P().gDragIndex, -1);
        // ledframe[0] starts exactly its own width left of x = 0.
        QCOMPARE(win->ledframe[0]->x(), -win->ledframe[0]->width());
        QVERIFY(win->lblAbout->text().startsWith("Kinetra 1.0\r\n"));
        QVERIFY(!P().gProjectDirty);
        // Busy pointer from the first step to the last.
        QVERIFY(!s.cursor->history.isEmpty());
        // The first pointer change makes it busy, and the load leaves it normal at the end.
        QCOMPARE(s.cursor->history.first(), true);
        QCOMPARE(s.cursor->busy, false);

        // The Effects tab without frames: boxes empty, fields disabled, lists on their first entries.
        QVERIFY(win->txtCurrentImage->text().isEmpty() && !win->txtCurrentImage->isEnabled());
        QVERIFY(win->lblEndImage->text().isEmpty());
        QCOMPARE(win->cmbeffect->currentIndex(), 0);
        QCOMPARE(win->cmbTarget->currentIndex(), 0);
        for (QWidget* c : {(QWidget*)win->cmbeffect, (QWidget*)win->cmbTarget, (QWidget*)win->cmbFrameURL,
                           (QWidget*)win->txtSpeed, (QWidget*)win->txtDelay, (QWidget*)win->txtRotate,
                           (QWidget*)win->chkGlobal, (QWidget*)win->chkRest, (QWidget*)win->imgURL})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));

        // Frame 1 shown by the load, then by the tab change as a display of the program's own.
        QCOMPARE(editor.showFrames.size(), 2);
        QCOMPARE(editor.showFrames[0].frame, 1);
        QCOMPARE(editor.showFrames[1].frame, 1);
        QCOMPARE(editor.showFrames[1].userEdit, false);
        // gUserEdit is off only during that program display and is set again afterwards.
        QVERIFY(P().gUserEdit);

        // A second load does nothing.
        P().gProjectDirty = true;
        win->Form_Load();
        QCOMPARE(editor.clearFieldsCalls, 1);
        QVERIFY(P().gProjectDirty);
    }

    // The tutorial shows unless INI_GEN_TUTORIAL in [General] reads yes in any case of section,
    // key or value; a missing file, an empty value or False shows it.
    void tutorialAtStartUp_data()
    {
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no settings file") << QStringList() << true;
        QTest::newRow("False") << QStringList{"[General]", "INI_GEN_TUTORIAL=False"} << true;
        QTest::newRow("empty") << QStringList{"[General]", "INI_GEN_TUTORIAL="} << true;
        QTest::newRow("yes") << QStringList{"[General]", "INI_GEN_TUTORIAL=yes"} << false;
        QTest::newRow("YES") << QStringList{"[general]", "ini_gen_tutorial=YES"} << false;
    }
    void tutorialAtStartUp()
    {
        QFETCH(QStringList, ini);
        QFETCH(bool, shown);
        // Rows with a settings file need the real settings engine and are skipped without it; the
        // no-file row runs either way.
        if (!ini.isEmpty()) {
            REQUIRE_SETTINGS_ENGINE();
            writeSettings(ini);
        }
        frmMain* win = load();
        QCOMPARE(editor.dirtyWhileTutorial.size(), shown ? 1 : 0);
        QCOMPARE(win->chkOptions[2]->isChecked(), !shown);
        if (shown) {
            // Shown modally after the window, while the project still carries the reset's mark.
            QCOMPARE(editor.visibleWhileTutorial[0], true);
            QCOMPARE(editor.dirtyWhileTutorial[0], true);
            QCOMPARE(editor.busyWhileTutorial[0], true);
        } else {
            // After the load, the setting reads back as Yes whatever case the file used.
            QCOMPARE(ReadSetting("General", "INI_GEN_TUTORIAL"), QString("Yes"));
        }
        // Either way, the load ends with the project unmodified, even though the reset marked it
        // dirty.
        QVERIFY(!P().gProjectDirty);
        QCOMPARE(win->tabMain->currentIndex(), 0);
    }

    void tutorialSwitchHook()
    {
        frmMain* win = load();
        // Form_Load installs setOptionsTutorialSwitch, which drives the tutorial check box
        // chkOptions[2] both ways.
        QVERIFY(hooks().setOptionsTutorialSwitch);
        hooks().setOptionsTutorialSwitch(true);
        QVERIFY(win->chkOptions[2]->isChecked());
        hooks().setOptionsTutorialSwitch(false);
        QVERIFY(!win->chkOptions[2]->isChecked());
    }

    void tabChangeWithoutFrames()
    {
        frmMain* win = load();
        // Values left behind by a deleted last frame.
        win->txtSpeed->setText("7");
        win->txtDelay->setText("300");
        win->txtRotate->setText("2");
        win->cmbFrameURL->setEditText("page.htm");
        win->cmbeffect->setCurrentIndex(2);
        win->cmbTarget->setCurrentIndex(1);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString picturePath = testHome() + "/shown.png";
        QVERIFY(picture.save(picturePath));
        // A picture is loaded into ledAssociations so the tab change can be seen resetting it to
        // bitmap 0.
        QVERIFY(win->ledAssociations->LoadFile(picturePath));
        P().gProjectDirty = false;
        editor.showFrames.clear();

        // Called directly with no frames: text boxes and lists are reset, txtDelay keeps its text
        // but is disabled, and the project stays unmodified.
        win->tabMain_Click(0);
        QVERIFY(win->txtSpeed->text().isEmpty());
        QCOMPARE(win->txtDelay->text(), QString("300"));   // disabled, text kept
        QVERIFY(win->txtRotate->text().isEmpty());
        QVERIFY(win->cmbFrameURL->currentText().isEmpty());
        QCOMPARE(win->cmbeffect->currentIndex(), 0);
        QCOMPARE(win->cmbTarget->currentIndex(), 0);
        QCOMPARE(win->ledAssociations->ShownBitmap(), 0);
        for (QWidget* c : {(QWidget*)win->txtDelay, (QWidget*)win->txtRotate, (QWidget*)win->lblRotate,
                           (QWidget*)win->lblRTimes, (QWidget*)win->lblSpeed, (QWidget*)win->lblDelay,
                           (QWidget*)win->lblMS, (QWidget*)win->lblURL, (QWidget*)win->lblTarget})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(!P().gProjectDirty);
        QCOMPARE(editor.showFrames.size(), 1);
        QCOMPARE(editor.showFrames[0].userEdit, false);
    }

    void tabChangeWithFrames()
    {
        frmMain* win = load();
        // Four frames with frame 4 current; txtRotate gets text and is disabled, so the test shows
        // the tab change leaves that box alone.
        P().gFrameCount = 4;
        P().gCurrentFrame = 4;
        win->txtRotate->setText("3");
        win->txtRotate->setEnabled(false);   // the effect list decides the repeat box
        editor.showFrames.clear();

        // The user picks the Options tab: frame 1 becomes current, nothing shown on that tab.
        win->tabMain->setCurrentIndex(3);
        QCOMPARE(P().gCurrentFrame, 1);
        QVERIFY(editor.showFrames.isEmpty());
        for (QWidget* c : {(QWidget*)win->cmbeffect, (QWidget*)win->cmbTarget, (QWidget*)win->cmbFrameURL,
                           (QWidget*)win->imgURL, (QWidget*)win->txtSpeed, (QWidget*)win->txtDelay,
                           (QWidget*)win->chkGlobal, (QWidget*)win->chkRest, (QWidget*)win->txtCurrentImage,
                           (QWidget*)win->lblSpeed, (QWidget*)win->lblDelay, (QWidget*)win->lblMS,
                           (QWidget*)win->lblURL, (QWidget*)win->lblTarget})
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(win->txtCurrentImage->text(), QString("1"));
        QCOMPARE(win->lblEndImage->text(), QString("4"));
        QCOMPARE(win->txtRotate->text(), QString("3"));
        QVERIFY(!win->txtRotate->isEnabled());

        // Back to the Effects tab from frame 4: frame 1 shown, as the program's own display.
        P().gCurrentFrame = 4;
        win->tabMain->setCurrentIndex(0);
        QCOMPARE(P().gCurrentFrame, 1);
        QCOMPARE(editor.showFrames.size(), 1);
        QCOMPARE(editor.showFrames[0].frame, 1);
        QCOMPARE(editor.showFrames[0].userEdit, false);
        // Tab 0 shows the Effects tab is already current when ShowFrame runs.
        QCOMPARE(editor.showFrames[0].tab, 0);
        QVERIFY(P().gUserEdit);
        QCOMPARE(win->txtCurrentImage->text(), QString("1"));
        // Installed for the other areas.
        QVERIFY(hooks().tabMain_Click);
    }

    // The caption and hooks().projectPath follow setProjectPath both ways; the hook given an empty
    // path restores the bare caption.
    void captionFollowsTheProjectPath()
    {
        frmMain* win = load();
        win->setProjectPath("/home/user/Anim/Walk.zel");
        QCOMPARE(win->windowTitle(), QString("Kinetra - /home/user/Anim/Walk.zel"));
        QCOMPARE(hooks().projectPath(), QString("/home/user/Anim/Walk.zel"));
        hooks().setProjectPath(QString());
        QCOMPARE(win->windowTitle(), QString("Kinetra"));
        QVERIFY(hooks().projectPath().isEmpty());
    }

    // answer is the reply queued for the Save Changes box, and ends says whether one exit call
    // with 0 is recorded.
    void exitPrompt_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("saveResult");   // -1: SaveProject not expected
        QTest::addColumn<bool>("viaQuit");
        QTest::addColumn<bool>("ends");
        QTest::newRow("not modified") << false << "" << 0 << -1 << false << true;
        QTest::newRow("not modified, Quit") << false << "" << 0 << -1 << true << true;
        QTest::newRow("Cancel") << true << "" << int(Mb::Cancel) << -1 << false << false;
        QTest::newRow("Cancel, Quit") << true << "/p/A.zel" << int(Mb::Cancel) << -1 << true << false;
        QTest::newRow("No") << true << "" << int(Mb::No) << -1 << false << true;
        QTest::newRow("Yes, saved") << true << "/p/A.zel" << int(Mb::Yes) << 1 << false << true;
        QTest::newRow("Yes, save cancelled") << true << "" << int(Mb::Yes) << 0 << false << false;
        QTest::newRow("Yes, save cancelled, Quit") << true << "/p/A.zel" << int(Mb::Yes) << 0 << true << false;
    }
    void exitPrompt()
    {
        QFETCH(bool, dirty);
        QFETCH(QString, path);
        QFETCH(int, answer);
        QFETCH(int, saveResult);
        QFETCH(bool, viaQuit);
        QFETCH(bool, ends);

        frmMain* win = load();
        win->setProjectPath(path);
        P().gProjectDirty = dirty;
        QList<int> saveCalls;
        // SaveProject is replaced for each row to record its mode and report success only when
        // saveResult is 1.
        hooks().SaveProject = [&](int mode) {
            saveCalls.append(mode);
            return saveResult == 1;
        };
        // A reply is queued only when the prompt should appear; a clean project must close without
        // any message.
        if (dirty)
            s.messages->answers.enqueue(answer);

        // The Quit button quatool[7] and closing the window must take the same path.
        if (viaQuit)
            QTest::mouseClick(win->quatool[7], Qt::LeftButton);
        else
            win->close();

        if (!dirty) {
            QVERIFY(s.messages->calls.isEmpty());
        } else {
            QCOMPARE(s.messages->calls.size(), 1);
            const MessageCall& m = s.messages->calls[0];
            // The prompt names the project path, or (Untitled) when none is set.
            QCOMPARE(m.text, "Do you want to save changes to document " + (path.isEmpty() ? QString("(Untitled)") : path));
            QCOMPARE(m.style, Mb::YesNoCancel + Mb::Question);
            QCOMPARE(m.title, QString("Save Changes?"));
        }
        // Only a Yes answer calls SaveProject, with mode 2, and a save that fails keeps the
        // program running just as Cancel does.
        QCOMPARE(saveCalls, saveResult < 0 ? QList<int>() : QList<int>{2});
        QCOMPARE(s.exit->calls, ends ? QList<int>{0} : QList<int>());
        // A refused exit leaves the window open and the project still modified.
        if (!ends) {
            QVERIFY(win->isVisible());
            QVERIFY(P().gProjectDirty);
        }
    }
};

KINETRA_TEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
