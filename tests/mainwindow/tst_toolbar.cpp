// The toolbar's commands: Preview's gating, New, Open, Save, Output to the clipboard, the buttons
// of the later windows, Help and F1, and the pointer restored on every way out.
#include "projectfixture.h"

#include "foundation/textutil.h"
#include "mainwindow/toolbar.h"
#include "output/windowfields.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace mwtest;
using namespace projtest;

namespace {

const QString kOutputMessage = QStringLiteral(
    "Your HTML Code for your animation has been placed in the Clipboard. Use the Paste function in your editor to "
    "add this code to your HTML document. Make sure you have a copy of the files zel.class, and  info.class in the "
    "same directory as your HTML document.");

} // namespace

// Drives the main window by clicking its buttons by object name, then checks what the scripted
// services recorded: messages, file dialogs, cursor history, help calls and exit calls. Each test
// slot gets a window and services made fresh in init and destroyed in cleanup.
class TestToolbar : public QObject {
    Q_OBJECT

    Scripted s{};
    // Handed to makeWindow and replaced in init, so nothing recorded by one test reaches the next.
    Rebuilds rebuilds;
    // Owned here and reset in cleanup, so each test's window is gone before init builds the next
    // one.
    std::unique_ptr<frmMain> w;
    // Compared as a whole QStringList, so both the order and the number of hook calls count.
    QStringList called;   // the hooks of the later windows, in order

    // The lookup is by object name among all of the window's children. QVERIFY2 inside this void
    // helper only returns from the helper: the failure is recorded with the name as its message,
    // but the calling test goes on.
    void click(const char* name)
    {
        auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        button->click();
    }

    // The command ran with the busy pointer and ended with the default one.
    void checkPointer()
    {
        // history holds one boolean per pointer change, true for busy. Only the first and last
        // entries are checked, because a command may switch to the normal pointer while it waits
        // for the user and back again in between.
        QVERIFY(!s.cursor->history.isEmpty());
        QCOMPARE(s.cursor->history.first(), true);
        QCOMPARE(s.cursor->history.last(), false);
    }

    // A project file with `frames` frames.
    QString projectFile(const QString& name, int frames)
    {
        // Nine header lines of "key : value" ending in CR LF. Width 90 and Center 1 are what
        // openCommand later expects in txtWidth and cmbCenter.
        QByteArray text = "Zel Title:   ZEL\r\nCode Base :   \r\nWidth :       90\r\nHeight :      60\r\n"
                          "Center :      1\r\nRepeat :      \r\nBG Color :    \r\nBG Image :    \r\nTiled  :      1\r\n";
        // With 0 frames no TotalFrames line is written, which gives the header-only project.
        if (frames > 0) {
            text += "TotalFrames: " + QByteArray::number(frames) + "\r\n";
            // Each frame i adds eight lines whose keys carry i. For example, frames = 2 writes a
            // block naming /w/f1.gif and then one naming /w/f2.gif, both at StartPos 19.
            for (int i = 1; i <= frames; ++i) {
                const QByteArray n = QByteArray::number(i);
                text += "Frame_" + n + " :       /w/f" + n + ".gif\r\nStartPos_" + n + " :    19\r\nURL_" + n +
                        " :         \r\nTarget_:" + n + " :      0\r\nEffect_:" + n + " :      0\r\nSpeed_:" + n +
                        " :      \r\nRotate_:" + n + " :      \r\nDelay_:" + n + " :      \r\n";
            }
        }
        // The name may hold spaces and mixed case; openCommand checks that the chosen path comes
        // back unchanged.
        const QString path = JoinPath(freshFolder("Open"), name);
        writeFile(path, text);
        return path;
    }

    // An untitled, modified project of one frame with a width typed.
    void modifiedProject()
    {
        // One frame, a typed width and the modified mark are the three signs that newCommand and
        // openCommand check to see whether the old project survived.
        setFrames({frame("/w/old.gif", 19, "", 0, 0, "", "", "")});
        w->txtWidth->setText("77");
        // Set directly, so the test does not depend on whether the text change marks the project
        // itself.
        P().gProjectDirty = true;
    }

private slots:
    void init()
    {
        // Fresh scripted services for each test: queued answers, dialog choices and recorded calls
        // start empty.
        s = freshState();
        rebuilds = Rebuilds();
        w = makeWindow(&rebuilds);
        installAppletBuild(w.get());
        called.clear();
        // The preview hook records the busy flag and the shared dialog's file name at the moment
        // it runs. previewGating uses this to check that preview runs with the busy pointer and an
        // emptied name.
        hooks().preview = [this] { called << QString("preview busy=%1 name=%2").arg(s.cursor->busy).arg(w->cmDlg.FileName); };
        hooks().openFileManager = [this] { called << "openFileManager"; };
        hooks().openImageConverter = [this] { called << "openImageConverter"; };
        hooks().openUpload = [this] { called << "openUpload"; };
        hooks().checkIt = [this] { called << "checkIt"; };
        // Cleared last, so cursor changes made while setting up do not count in checkPointer.
        s.cursor->history.clear();
    }
    void cleanup() { w.reset(); }

    // A background text of blanks only counts as nothing, while a leading blank before a real
    // picture still lets preview go on.
    void previewGating_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("backImage");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("nothing") << 0 << "" << false;
        QTest::newRow("blanks only") << 0 << "   " << false;
        QTest::newRow("background picture alone") << 0 << "/w/bg.gif" << true;
        QTest::newRow("a frame") << 1 << "" << true;
        QTest::newRow("a frame and a picture") << 1 << " /w/bg.gif" << true;
    }
    void previewGating()
    {
        QFETCH(int, frames);
        QFETCH(QString, backImage);
        QFETCH(bool, goesOn);
        if (frames)
            setFrames({frame("/w/a.gif", 19, "", 0, 0, "", "", "")});
        w->txtBackImage->setText(backImage);
        // A name left over from an earlier dialog. The expected "name=" shows that the command
        // empties it before the preview hook runs.
        w->cmDlg.FileName = "/w/left over.zel";

        click("quatool_0");

        if (goesOn) {
            QVERIFY(s.messages->calls.isEmpty());
            // busy=1: the preview hook ran while the busy pointer was on.
            QCOMPARE(called, QStringList{"preview busy=1 name="});
        } else {
            QVERIFY(called.isEmpty());
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, QString("There is nothing to Preview!"));
            // The style is the sum of the button flag and the icon flag; the title is left empty.
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QVERIFY(s.messages->calls[0].title.isEmpty());
        }
        checkPointer();
    }

    // The reset column says whether the old project is replaced. After No the project is cleared
    // even if the New dialog is then cancelled, leaving it untitled.
    void newCommand_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<int>("answer");     // 0: no question
        QTest::addColumn<bool>("named");     // the New dialog names a file (else it is cancelled)
        QTest::addColumn<bool>("reset");
        QTest::newRow("Cancel") << true << int(Mb::Cancel) << false << false;
        QTest::newRow("Yes, save cancelled") << true << int(Mb::Yes) << false << false;
        QTest::newRow("No, named") << true << int(Mb::No) << true << true;
        QTest::newRow("No, New dialog cancelled") << true << int(Mb::No) << false << true;
        QTest::newRow("not modified, named") << false << 0 << true << true;
    }
    void newCommand()
    {
        QFETCH(bool, dirty);
        QFETCH(int, answer);
        QFETCH(bool, named);
        QFETCH(bool, reset);
        modifiedProject();
        P().gProjectDirty = dirty;
        w->setProjectPath("/w/Old.zel");
        // A question is answered only in dirty rows; the clean row has 0 and no answer queued.
        if (answer)
            s.messages->answers.enqueue(answer);
        const QString path = JoinPath(freshFolder("New"), "Fresh.zel");
        // Yes first opens a Save dialog, so the scripted dialog responses are used in order: the
        // save, then the New dialog.
        if (answer == Mb::Yes)
            s.dialogs->cancel();   // the save of the old project
        // The New dialog is reached only in rows that reset, so only those rows script its
        // response.
        if (reset)
            named ? s.dialogs->choose(path) : s.dialogs->cancel();

        click("quatool_1");

        checkPointer();
        if (!reset) {
            // The old project stays, still modified.
            QCOMPARE(P().gFrameCount, 1);
            QCOMPARE(w->txtWidth->text(), QString("77"));
            QCOMPARE(w->projectPath(), QString("/w/Old.zel"));
            QVERIFY(P().gProjectDirty);
            return;
        }
        QCOMPARE(P().gFrameCount, 0);
        QVERIFY(w->txtWidth->text().isEmpty());
        QVERIFY(!P().gProjectDirty);
        // The last file dialog request is the New dialog's; its title and empty start name are
        // checked.
        const FileDialogRequest& r = s.dialogs->fileCalls.last();
        QCOMPARE(r.title, QString("Kinetra - New File"));
        QVERIFY(r.fileName.isEmpty());
        if (named) {
            QCOMPARE(w->projectPath(), path);
            // Nine CR LF lines, the same count as the header that projectFile writes for zero
            // frames.
            QCOMPARE(fileBytes(path).count("\r\n"), 9);   // the empty project
            // gDialogResult is 1 after a named New and 0 after a cancelled one.
            QCOMPARE(G().gDialogResult, 1);
        } else {
            QVERIFY(w->projectPath().isEmpty());
            QCOMPARE(G().gDialogResult, 0);
        }
    }

    // An empty choice is the Yes row whose save is cancelled, so no Open dialog is ever shown.
    void openCommand_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<int>("answer");       // 0: no question
        QTest::addColumn<QString>("choice");   // "cancel", "missing", or a file with N frames: "2"
        QTest::newRow("No, then cancelled") << true << int(Mb::No) << "cancel";
        QTest::newRow("Yes, save cancelled") << true << int(Mb::Yes) << "";
        QTest::newRow("not modified, two frames") << false << 0 << "2";
        QTest::newRow("No, no frames") << true << int(Mb::No) << "0";
        QTest::newRow("not a project file") << false << 0 << "missing";
    }
    void openCommand()
    {
        QFETCH(bool, dirty);
        QFETCH(int, answer);
        QFETCH(QString, choice);
        modifiedProject();
        P().gProjectDirty = dirty;
        w->setProjectPath("/w/Old.zel");
        // This option is expected later as the Open dialog's initial folder.
        w->txtOptions[0]->setText("/w/default folder");
        if (answer)
            s.messages->answers.enqueue(answer);
        if (answer == Mb::Yes)
            s.dialogs->cancel();   // the save of the old project
        QString path;
        if (choice == "cancel") {
            s.dialogs->cancel();
        } else if (choice == "missing") {
            path = JoinPath(freshFolder("Open"), "Nowhere.zel");
            s.dialogs->choose(path);
        } else if (!choice.isEmpty()) {
            // A mixed-case name, so the check at the end can see the path kept exactly as chosen.
            path = projectFile("Mixed Case.zel", choice.toInt());
            s.dialogs->choose(path);
        }

        click("quatool_2");
        checkPointer();

        // Here exactly one file dialog was shown: either the cancelled Open or the cancelled Save.
        // A cancelled save stops the command before Open.
        if (choice.isEmpty() || choice == "cancel") {
            // The project in the window is kept, with its modified mark.
            QCOMPARE(P().gFrameCount, 1);
            QCOMPARE(w->txtWidth->text(), QString("77"));
            QCOMPARE(w->projectPath(), QString("/w/Old.zel"));
            QVERIFY(P().gProjectDirty);
            QCOMPARE(s.dialogs->fileCalls.size(), 1);
            if (choice.isEmpty())
                QCOMPARE(s.dialogs->fileCalls[0].title, QString("Kinetra - Save File"));
            return;
        }

        const FileDialogRequest& r = s.dialogs->fileCalls.last();
        QVERIFY(!r.save);
        QCOMPARE(r.title, QString("Kinetra - Open File"));
        QCOMPARE(r.filter, QString("ZEL Files (*.zel)|*.zel"));
        QCOMPARE(r.filterIndex, 1);
        QCOMPARE(r.defaultExt, QString("zel"));
        QCOMPARE(r.flags, 36868);
        QCOMPARE(r.initDir, QString("/w/default folder"));
        QVERIFY(r.fileName.isEmpty());
        // Once a file has been chosen, the modified mark is cleared even if the file turns out not
        // to be a project.
        QVERIFY(!P().gProjectDirty);

        // The chosen file does not exist, so the command reports it and leaves an empty, untitled
        // project.
        if (choice == "missing") {
            QCOMPARE(s.messages->calls.last().text, QString("This is not a valid Kinetra Saved File."));
            QCOMPARE(P().gFrameCount, 0);
            QVERIFY(w->projectPath().isEmpty());
            return;
        }
        const int frames = choice.toInt();
        QCOMPARE(w->projectPath(), path);   // as chosen, never upper-cased
        QCOMPARE(w->txtWidth->text(), QString("90"));
        QCOMPARE(w->cmbCenter->currentIndex(), 1);
        QCOMPARE(P().gFrameCount, frames);
        // The tab-change routine ran for the frames read.
        QCOMPARE(w->lblEndImage->text(), frames ? QString::number(frames) : QString());
        QCOMPARE(w->txtCurrentImage->text(), frames ? QString("1") : QString());
    }

    void saveCommand_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    // The Save dialog's response is scripted before the click, since the untitled project makes
    // Save ask for a name.
    void saveCommand()
    {
        QFETCH(bool, named);
        modifiedProject();
        const QString path = JoinPath(freshFolder("Save"), "s.zel");
        named ? s.dialogs->choose(path) : s.dialogs->cancel();

        click("quatool_3");

        checkPointer();
        // Cancelling the save leaves the project marked as modified.
        QCOMPARE(P().gProjectDirty, !named);
        QCOMPARE(G().gDialogResult, named ? 1 : 0);
        QCOMPARE(QFile::exists(path), named);

        // A later Quit asks only when the save did not happen.
        s.messages->calls.clear();
        // Quit runs after the save. If the save happened, nothing is asked, the queued Cancel goes
        // unused and exit runs once. If it did not, the question is asked and Cancel stops the
        // exit.
        s.messages->answers.enqueue(Mb::Cancel);
        click("quatool_7");
        QCOMPARE(s.messages->calls.size(), named ? 0 : 1);
        QCOMPARE(s.exit->calls.size(), named ? 1 : 0);
    }

    // A worked case for Output. The applet is 120 wide, with the height taken from gMaxFrameHeight
    // = 80, and the picture is 40 by 30 at cell 19. That gives x = 120 + 40 = 160 and y = (80 −
    // 30) / 2 = 25. Because the project sits in the same folder, the picture is written as the
    // relative "pics/a.jpg". Target 1 gives _Blank, and the empty speed and delay give 5 and 0.
    void outputPlacesTheElement()
    {
        const QString folder = freshFolder("Output");
        QDir(folder).mkpath("pics");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(JoinPath(folder, "pics/a.jpg"), "JPG"));
        w->setProjectPath(JoinPath(folder, "p.zel"));
        // The applet builder reads the project path through this hook when it is called without an
        // explicit context.
        hooks().projectPath = [this] { return w->projectPath(); };   // installed by the window's load
        w->txtWidth->setText("120");
        P().gMaxFrameHeight = 80;   // an empty height takes the largest picture's
        setFrames({frame(JoinPath(folder, "pics/a.jpg"), 19, "news.htm", 1, 0, "", "", "")});
        // Primed so that the test can see Output replace the clipboard text.
        QGuiApplication::clipboard()->setText("before");

        click("quatool_5");

        const QString element = "<APPLET Code=\"zel.class\" WIDTH=120 HEIGHT=80>\r\n"
                                "<param name=\"center\" value=\"true\">\r\n"
                                "<param name=\"no1\" value=\"pics/a.jpg, 160, 25, scrollleft, 5, 0, news.htm, _Blank\">\r\n"
                                "\r\n"
                                "</APPLET>\r\n";
        QCOMPARE(QGuiApplication::clipboard()->text(), element);
        QCOMPARE(G().gAppletHtml, element);
        // The height taken from the largest picture is written back into the empty field.
        QCOMPARE(w->txtHeight->text(), QString("80"));
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, kOutputMessage);
        QCOMPARE(s.messages->calls[0].style, Mb::OkOnly);
        QVERIFY(s.messages->calls[0].title.isEmpty());
        checkPointer();
    }

    // The no-frame refusal uses OkOnly, the width refusal OkOnly plus Exclamation, which the test
    // picks by the frames column.
    void outputPlacesNothing_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("message");
        QTest::newRow("no frame") << 0 << "120" << "You need at least one image to compile.";
        QTest::newRow("width past 16 bits") << 1 << "40000"
                                            << "The Width must be a number of pixels from 0 to 32767 to build the applet.";
    }
    void outputPlacesNothing()
    {
        QFETCH(int, frames);
        QFETCH(QString, width);
        QFETCH(QString, message);
        if (frames)
            setFrames({frame("/w/a.gif", 19, "", 0, 0, "", "", "")});
        w->txtWidth->setText(width);
        w->txtHeight->setText("80");
        G().gAppletHtml = "earlier element";
        QGuiApplication::clipboard()->setText("before");

        click("quatool_5");

        // A refused Output leaves both the clipboard and the last built element as they were.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        QCOMPARE(G().gAppletHtml, QString("earlier element"));
        QCOMPARE(s.messages->calls.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(s.messages->calls[0].text, message);
            QCOMPARE(s.messages->calls[0].style, frames ? Mb::OkOnly + Mb::Exclamation : Mb::OkOnly);
        }
        checkPointer();
    }

    // Each button and the hook it must call; quatool_4 is the Add button.
    void buttonsOfTheLaterWindows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hook");
        QTest::newRow("Add") << "quatool_4" << "openFileManager";
        QTest::newRow("Edit") << "cmdImport" << "openImageConverter";
        QTest::newRow("Upload") << "cmdUpload" << "openUpload";
        QTest::newRow("Check-It") << "cmdCheckIt" << "checkIt";
    }
    void buttonsOfTheLaterWindows()
    {
        QFETCH(QString, button);
        QFETCH(QString, hook);
        click(button.toLatin1().constData());
        QCOMPARE(called, QStringList{hook});
        // These commands leave the pointer normal once they return.
        QVERIFY(!s.cursor->busy);
        // Not installed yet: nothing happens.
        hooks() = Hooks();
        click(button.toLatin1().constData());
        QCOMPARE(called, QStringList{hook});
        QVERIFY(s.messages->calls.isEmpty());
    }

    // A command wired as the window wires its commands, here a button added by the test, finds a
    // number left unfinished in a field already answered, also when the focus stayed in the field.
    void aNewCommandFindsTheNumberFieldsLeft_data()
    {
        QTest::addColumn<bool>("accessKey");
        QTest::newRow("click") << false;
        QTest::newRow("access key") << true;
    }
    void aNewCommandFindsTheNumberFieldsLeft()
    {
        QFETCH(bool, accessKey);
        // The & gives the button the access key Alt+Z. The button belongs to the window, which
        // deletes it.
        auto* zoom = new Button3D("&Zoom", w.get());
        // Messages are copied at the moment the command runs, so the order in seen shows the width
        // message came first.
        QStringList seen;   // the messages given before the command ran
        w->connectCommand(zoom, &QPushButton::clicked, [this, &seen] {
            for (const auto& call : s.messages->calls)
                seen << call.text;
            seen << "command";
        });
        w->tabMain->setCurrentIndex(2);
        // The window must be active for focus and access keys to reach it.
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->txtWidth->setFocus();
        QTRY_VERIFY(w->txtWidth->hasFocus());
        // "1E" is an unfinished exponent; typing it alone gives no message.
        QTest::keyClicks(w->txtWidth, "1E");
        QVERIFY(s.messages->calls.isEmpty());   // on its way while typing

        if (accessKey)
            QTest::keyClick(w->txtWidth, Qt::Key_Z, Qt::AltModifier);
        else
            zoom->click();

        QTRY_VERIFY(seen.contains("command"));
        // The unfinished number is reported, the field is emptied and then the command runs. The
        // focus stays in the field in both the click and the access-key row.
        QCOMPARE(seen, (QStringList{"The Width should be a number in pixels", "command"}));
        QCOMPARE(w->txtWidth->text(), QString());
        QVERIFY(w->txtWidth->hasFocus());
    }

    // A clean project quits without a question: exit is called once, with 0.
    void quitRunsThePromptOnce()
    {
        click("quatool_7");
        QCOMPARE(s.exit->calls, QList<int>{0});
    }

    // Quit is a toolbar command like the others: busy pointer, the shared dialog's name emptied.
    void quitIsACommand()
    {
        modifiedProject();
        w->cmDlg.FileName = "/p/earlier.zel";
        s.cursor->history.clear();
        s.messages->answers.enqueue(Mb::Cancel);
        click("quatool_7");
        QCOMPARE(s.messages->calls.size(), 1);
        QVERIFY(s.exit->calls.isEmpty());
        QVERIFY(P().gProjectDirty);
        QVERIFY(w->cmDlg.FileName.isEmpty());
        checkPointer();
    }

    // F1 on each listed button asks for help. cmdImport's help uses the program folder's Kinx.hlp
    // instead of the current help file. Shift+F1 also helps, while F2 does not.
    void f1Help_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("helps");
        for (const char* name : {"quatool_0", "quatool_1", "quatool_2", "quatool_3", "quatool_4", "quatool_5",
                                 "quatool_7", "quatool_8", "cmdUpload", "cmdCheckIt"})
            QTest::newRow(name) << name << int(Qt::Key_F1) << int(Qt::NoModifier) << false << true;
        QTest::newRow("cmdImport") << "cmdImport" << int(Qt::Key_F1) << int(Qt::NoModifier) << true << true;
        QTest::newRow("shift F1") << "quatool_2" << int(Qt::Key_F1) << int(Qt::ShiftModifier) << false << true;
        QTest::newRow("F2") << "quatool_2" << int(Qt::Key_F2) << int(Qt::NoModifier) << false << false;
        QTest::newRow("F2 on Edit") << "cmdImport" << int(Qt::Key_F2) << int(Qt::NoModifier) << true << false;
    }
    void f1Help()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, edit);
        QFETCH(bool, helps);
        G().gAppHelpFile = "/opt/kinetra/Kinxtut.hlp";   // the current help file, as the tutorial sets it
        auto* b = w->findChild<Button3D*>(button);
        QVERIFY(b);

        // The key goes straight to the button, so the button handles it and its command does not
        // run.
        QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        if (!helps) {
            QVERIFY(s.help->calls.isEmpty());
            return;
        }
        QCOMPARE(s.help->calls.size(), 1);
        QCOMPARE(s.help->calls[0].context, b->helpContextId());
        // The help request carries the button's own context id.
        QCOMPARE(s.help->calls[0].file, edit ? JoinPath(ProgramFolder(), "Kinx.hlp") : G().gAppHelpFile);
        QVERIFY(called.isEmpty());   // help only: the button's command did not run
    }

    // The Help button's access key leaves the focus where it was. A control without help of its own
    // passes the F1 on to the Help button; a toolbar button opens its own topic.
    void helpByItsAccessKey_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("topicOf");
        QTest::newRow("text box") << "txtFrame" << "quatool_8";
        QTest::newRow("start cell") << "cmdStartPos_3" << "quatool_8";
        QTest::newRow("toolbar button") << "quatool_2" << "quatool_2";
    }
    // Alt+H goes through the window's shortcut handling, so the results are awaited with QTRY.
    void helpByItsAccessKey()
    {
        QFETCH(QString, focus);
        QFETCH(QString, topicOf);
        G().gAppHelpFile = JoinPath(ProgramFolder(), "kinx.hlp");
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* focused = w->findChild<QWidget*>(focus);
        QVERIFY(focused);
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());

        QTest::keyClick(focused, Qt::Key_H, Qt::AltModifier);

        QTRY_COMPARE(s.help->calls.size(), 1);
        QCOMPARE(s.help->calls[0].context, w->findChild<Button3D*>(topicOf)->helpContextId());
        QCOMPARE(s.help->calls[0].file, G().gAppHelpFile);
        QVERIFY(called.isEmpty());
    }

    // While a command waits for the user, in a message box or a file dialog, the pointer is the
    // normal arrow; the busy pointer comes back when the wait ends.
    void waitingForTheUserShowsTheNormalPointer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("waits");
        QTest::newRow("Output without a frame") << "quatool_5" << QStringList{"QMessageBox"};
        QTest::newRow("Open") << "quatool_2" << QStringList{"QFileDialog"};
        QTest::newRow("New of a modified project") << "quatool_1" << QStringList{"QMessageBox", "QFileDialog"};
    }
    void waitingForTheUserShowsTheNormalPointer()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, waits);
        if (button == "quatool_1")
            modifiedProject();
        // Real boxes and dialogs are shown, so the timer below must answer them, or the click
        // would never return.
        installRealServices();   // the real boxes, dialogs and pointer
        QStringList seen;
        QList<bool> busyWhileWaiting;
        QTimer answerer;
        answerer.setInterval(20);
        // Every 20 ms the timer looks at the active modal window and records its class and whether
        // an override cursor is set. It then answers: No where a box has more than one button, Ok
        // otherwise, and reject for a dialog. In the New row, No declines the save and the file
        // dialog follows.
        connect(&answerer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            seen << QString::fromLatin1(modal->metaObject()->className());
            busyWhileWaiting << (QGuiApplication::overrideCursor() != nullptr);
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok)->click();
            else
                static_cast<QDialog*>(modal)->reject();
        });
        answerer.start();

        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);

        // Each expected wait happened, each with no override cursor, and none is left after the
        // command.
        QCOMPARE(seen, waits);
        QCOMPARE(busyWhileWaiting, QList<bool>(waits.size(), false));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // Between two waits, and after the last, the busy pointer is back.
        SetBusyCursor();
        MsgBox("Any question", Mb::YesNo);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        SetNormalCursor();
        QCOMPARE(busyWhileWaiting.size(), waits.size() + 1);
        QVERIFY(!busyWhileWaiting.last());
    }

    // Clicking the Help button asks for help on its own context id, using the current help file,
    // with the busy pointer set and restored.
    void helpButtonSendsF1()
    {
        G().gAppHelpFile = JoinPath(ProgramFolder(), "kinx.hlp");
        click("quatool_8");
        QCOMPARE(s.help->calls.size(), 1);
        QCOMPARE(s.help->calls[0].context, w->quatool[8]->helpContextId());
        QCOMPARE(s.help->calls[0].file, G().gAppHelpFile);
        checkPointer();
    }
};

KINETRA_TEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
