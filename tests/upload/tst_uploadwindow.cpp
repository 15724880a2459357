/*
 * Drives the upload window through Qt Test. Each slot sets up a project through the hooks, opens a
 * frmUpload, and compares its rows, dialog requests, messages, settings file and session calls
 * with fixed expectations. initTestCase lays down a tree of files of known, distinct sizes in a
 * temporary folder and points the settings file into the test home. init clears the scripted
 * message and dialog queues, the session factory and the settings file before each slot; cleanup
 * restores the dialog service, current folder, hooks and project state after it. Rows are compared
 * as "path|folder|size" strings, with "@" and "~" in the data tables expanded to the fixture and
 * home paths. Scripted dialog answers must be queued before the action that consumes them.
 */
#include "testmain.h"

#include "foundation/commondialog.h"
#include "foundation/globals.h"
#include "foundation/rememberedlist.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"
#include "project/model.h"
#include "upload/frmupload.h"
#include "upload/uploadsession.h"
#include "filedialogdriver.h"
#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>

namespace {

// The cast assumes a scripted message service is installed.
ScriptedMessages* messages() { return static_cast<ScriptedMessages*>(services().messages.get()); }
// A slot may install the real dialog service, so cleanup puts a ScriptedDialogs back before the
// next slot reaches this cast.
ScriptedDialogs* dialogs() { return static_cast<ScriptedDialogs*>(services().dialogs.get()); }

// Writes a file of the given size, making its folders.
void writeFile(const QString& path, int size)
{
    // QFileInfo::path drops the file name, so mkpath creates only the parent folders; for
    // "site/Pics/small/b.gif" it makes site/Pics/small.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed QVERIFY returns from this helper only, so the write is skipped and the failure is
    // recorded, but the calling slot carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Every byte is 'x', so the file's size equals size and each row's size column can be checked
    // against the number given here.
    f.write(QByteArray(size, 'x'));
}

// Writes the settings file as given, lines joined with CR LF.
void writeSettings(const QStringList& lines)
{
    // The path was set in initTestCase to a file in the test home.
    QFile f(G().gSettingsFile);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Every line, the last included, ends with CR LF: {"[A]", "k=v"} becomes "[A]\r\nk=v\r\n".
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QByteArray settingsBytes()
{
    QFile f(G().gSettingsFile);
    // A missing or unreadable file reads as an empty array, so before/after byte comparisons still
    // work when no settings file exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stored hosts, keys COMBO0 to COMBO9 (empty for a missing key).
QStringList storedHosts()
{
    // Always exactly ten keys are read, so the list has ten entries; callers trim the trailing
    // empty ones themselves.
    QStringList hosts;
    for (int n = 0; n < 10; ++n)
        hosts << ReadSetting(QStringLiteral("HOSTCOMBO"), QStringLiteral("COMBO%1").arg(n));
    return hosts;
}

QStringList boxEntries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// A row as "path|folder|size", size -1 for a missing file.
QString describe(const UploadRow& row)
{
    // A missing file's size reads as -1 whatever size holds, so expected strings never depend on
    // it; a 22-byte file in Pics gives "…/a.gif|Pics|22".
    return row.localPath + u'|' + row.remoteFolder + u'|' + QString::number(row.exists ? row.size : -1);
}

QStringList describeAll(const frmUpload& w)
{
    QStringList rows;
    // Rows are listed in the window's own order, so comparisons check ordering as well as content.
    for (const UploadRow& row : w.uploadRows())
        rows << describe(row);
    return rows;
}

// Records what the window asks of its FTP session.
struct FakeSession : UploadSession {
    // Borrowed pointer into the slot's local list, which must outlive the session, because even
    // the destructor writes to it.
    QStringList* log;
    explicit FakeSession(QStringList* l) : log(l) {}
    // The "destroyed" entry lets a slot see when the window releases its session.
    ~FakeSession() override { *log << QStringLiteral("destroyed"); }
    void send() override { *log << QStringLiteral("send"); }
    void check() override { *log << QStringLiteral("check"); }
    void disconnect() override { *log << QStringLiteral("disconnect"); }
};

} // namespace

class TestUploadWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // The folder the run started in; cleanup returns to it because some slots change the current
    // folder.
    QString m_startFolder;

    QString at(const QString& relative) const { return m_root.path() + u'/' + relative; }
    // "@x" is the fixture's path of x; other texts stay as they are.
    QString expand(const QString& text) const
    {
        QString t = text;
        // Only a leading tilde becomes the test home, and it is replaced before the "@" pass;
        // "~/zel.class" becomes the home's zel.class.
        if (t.startsWith(u'~'))
            t.replace(0, 1, testHome());
        // Every "@" is replaced, not just a leading one, so a background text with blanks in
        // front, such as "  @art/back.gif", still expands; an empty text stays empty.
        return t.replace(QLatin1String("@"), m_root.path() + u'/');
    }

    void setProject(bool titled, const QStringList& frames, const QString& back, const QString& classFolder)
    {
        // A titled project reports site/proj.zel, which initTestCase creates, so folders in the
        // rows are relative to site; an untitled one reports an empty path.
        const QString project = titled ? at(QStringLiteral("site/proj.zel")) : QString();
        // Each lambda captures its value by copy, so the hooks stay valid after this call returns.
        hooks().projectPath = [project] { return project; };
        hooks().backImageText = [back] { return back; };
        hooks().classFilesFolder = [classFolder] { return classFolder; };
        // Runs before the frames are appended; listIsBuiltAtEveryOpening calls setProject twice
        // and expects no frame from the first call to remain.
        resetProjectState();
        for (const QString& f : frames) {
            FrameInfo frame;
            frame.ImageFile = f;
            P().animation().Frames.append(frame);
            // The frame count is raised alongside each append so it matches the frame list.
            ++P().gFrameCount;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_startFolder = QDir::currentPath();
        // Every file gets a different size, so a row's size column shows which copy of a name was
        // read.
        writeFile(at(QStringLiteral("site/proj.zel")), 5);
        writeFile(at(QStringLiteral("site/top.gif")), 11);
        writeFile(at(QStringLiteral("site/Pics/a.gif")), 22);
        writeFile(at(QStringLiteral("site/Pics/small/b.gif")), 33);
        writeFile(at(QStringLiteral("site/zel.class")), 88);
        writeFile(at(QStringLiteral("art/c.gif")), 44);
        // A folder that differs from Pics only in case, used by the capitals case.
        writeFile(at(QStringLiteral("site/PICS/A.GIF")), 12);
        writeFile(at(QStringLiteral("art/back.gif")), 55);
        writeFile(at(QStringLiteral("art/notes.txt")), 6);
        writeFile(at(QStringLiteral("classes/zel.class")), 66);
        writeFile(at(QStringLiteral("classes/info.class")), 77);
        // The home copy of zel.class (99 bytes) is the one the untitled case expects; site holds
        // another (88), so reading from the current folder would show a different size.
        writeFile(testHome() + QStringLiteral("/zel.class"), 99);
        G().gSettingsFile = testHome() + QStringLiteral("/kinetra.ini");
    }

    void init()
    {
        // Each slot starts with no settings file, so every setting reads empty unless the slot
        // writes one.
        QFile::remove(G().gSettingsFile);
        messages()->calls.clear();
        messages()->answers.clear();
        dialogs()->fileCalls.clear();
        dialogs()->fileAnswers.clear();
        // No session factory by default; buttonsReachTheSession installs its own.
        uploadSessionFactory() = nullptr;
        // The default project: titled, with no frames, no background and no class folder.
        setProject(true, {}, QString(), QString());
    }

    void cleanup()
    {
        // addFilesThroughTheRealDialog swaps in the real dialog service; a scripted one goes back
        // so dialogs() casts correctly in later slots.
        if (!dynamic_cast<ScriptedDialogs*>(services().dialogs.get()))
            services().dialogs = std::make_unique<ScriptedDialogs>();
        QDir::setCurrent(m_startFolder);
        // A default Hooks clears every hook, including the sharedFileDialog lambdas that capture a
        // slot's local CommonDialog by reference and would dangle otherwise.
        hooks() = Hooks();
        uploadSessionFactory() = nullptr;
        resetProjectState();
    }

    void design()
    {
        // Checks the window's fixed layout and defaults right after construction, without showing
        // it.
        frmUpload w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Auto Upload"));
        QCOMPARE(w.size(), QSize(616, 398));
        // Compared exactly, including the double space and the trailing blank.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label6"))->text(),
                 QStringLiteral("Use this screen to automatically send your  files to your web server so that they "
                                "can be seen by the world. You can also have the files on your server checked to see "
                                "if they are in the correct directories. "));
        QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("rbCase_0"))->isChecked());
        QCOMPARE(w.findChild<QRadioButton*>(QStringLiteral("rbCase_2"))->text(), QStringLiteral("Lower Case"));
        auto* slashes = w.findChild<QCheckBox*>(QStringLiteral("chkTranslateSlashes"));
        // The C++ literal holds two backslash characters, so the check box is expected to show two
        // backslashes between the quotes.
        QCOMPARE(slashes->text(), QStringLiteral("Change '\\\\' to '/' in file paths"));
        QVERIFY(slashes->isChecked());
        QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("chkAddHTML"))->isChecked());
        QVERIFY(w.findChild<QCheckBox*>(QStringLiteral("chkMakeDirs"))->isChecked());
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->echoMode(), QLineEdit::Password);
        w.txtPassword->setText(QStringLiteral("abc"));
        // In password mode each of the three characters shows as an asterisk.
        QCOMPARE(w.txtPassword->displayText(), QStringLiteral("***"));
        QCOMPARE(w.findChild<QListWidget*>(QStringLiteral("lstFilesToSend"))->selectionMode(),
                 QAbstractItemView::ExtendedSelection);
        QCOMPARE(w.findChild<Button3D*>(QStringLiteral("btnSend_0"))->text(), QStringLiteral("&Send File(s)"));
        QCOMPARE(w.findChild<Button3D*>(QStringLiteral("command1"))->text(), QStringLiteral("&Check File(s)"));
        QCOMPARE(w.findChild<Button3D*>(QStringLiteral("btnRemove"))->text(), QStringLiteral("&Remove File(s)"));
        QVERIFY(w.findChild<QProgressBar*>(QStringLiteral("pbProgress"))->isHidden());
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("lblftpstatus"))->text().isEmpty());
    }

    void projectFiles_data()
    {
        // Each row gives the project state, an optional current folder and the expected rows in
        // order: frames, then the background, then zel.class and info.class.
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("classFolder");
        QTest::addColumn<QString>("currentFolder");
        QTest::addColumn<QStringList>("rows");

        // The fifth frame names a file that is never created, so its row must carry size -1.
        const QStringList frames{QStringLiteral("@site/top.gif"), QStringLiteral("@site/Pics/a.gif"),
                                 QStringLiteral("@site/Pics/small/b.gif"), QStringLiteral("@art/c.gif"),
                                 QStringLiteral("@site/gone.gif")};
        // The project lives in site: top.gif beside it gets an empty folder, deeper files get
        // backslashed folders such as Pics\small, and files outside climb with ..\; the blanks
        // before the background path are expected to be dropped.
        QTest::newRow("titled, class folder elsewhere")
            << true << frames << QStringLiteral("  @art/back.gif") << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("@site/top.gif||11"), QStringLiteral("@site/Pics/a.gif|Pics|22"),
                           QStringLiteral("@site/Pics/small/b.gif|Pics\\small|33"),
                           QStringLiteral("@art/c.gif|..\\art|44"), QStringLiteral("@site/gone.gif||-1"),
                           QStringLiteral("@art/back.gif|..\\art|55"), QStringLiteral("@classes/zel.class|..\\classes|66"),
                           QStringLiteral("@classes/info.class|..\\classes|77")};
        // With no class folder, the class files are taken from beside the project: zel.class
        // exists there (88 bytes) but info.class does not (-1).
        QTest::newRow("titled, class files beside the project")
            << true << QStringList{QStringLiteral("@art/c.gif")} << QString() << QString() << QString()
            << QStringList{QStringLiteral("@art/c.gif|..\\art|44"), QStringLiteral("@site/zel.class||88"),
                           QStringLiteral("@site/info.class||-1")};
        // The folder keeps its case, as the element's reference does.
        QTest::newRow("titled, names in capitals")
            << true << QStringList{QStringLiteral("@site/PICS/A.GIF")} << QString() << QString() << QString()
            << QStringList{QStringLiteral("@site/PICS/A.GIF|PICS|12"), QStringLiteral("@site/zel.class||88"),
                           QStringLiteral("@site/info.class||-1")};
        // Not the current folder (which holds a zel.class too): the program folder.
        QTest::newRow("untitled: no folders, class files from the program folder")
            << false << frames << QStringLiteral("@art/back.gif") << QString() << QStringLiteral("@site")
            << QStringList{QStringLiteral("@site/top.gif||11"), QStringLiteral("@site/Pics/a.gif||22"),
                           QStringLiteral("@site/Pics/small/b.gif||33"), QStringLiteral("@art/c.gif||44"),
                           QStringLiteral("@site/gone.gif||-1"), QStringLiteral("@art/back.gif||55"),
                           QStringLiteral("~/zel.class||99"), QStringLiteral("~/info.class||-1")};
        // An untitled project with a class folder gives no folders at all, only the two class
        // files.
        QTest::newRow("untitled with a class folder")
            << false << QStringList() << QString() << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("@classes/zel.class||66"), QStringLiteral("@classes/info.class||77")};
        // No frames and an empty background add no rows of their own, leaving just the class
        // files.
        QTest::newRow("no frames, no background")
            << true << QStringList() << QString() << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("@classes/zel.class|..\\classes|66"),
                           QStringLiteral("@classes/info.class|..\\classes|77")};
        // A background made only of blanks still gives a row, with an empty path and size -1,
        // whereas an empty background gives none.
        QTest::newRow("background of blanks")
            << true << QStringList() << QStringLiteral("   ") << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("||-1"), QStringLiteral("@classes/zel.class|..\\classes|66"),
                           QStringLiteral("@classes/info.class|..\\classes|77")};
    }
    void projectFiles()
    {
        QFETCH(bool, titled);
        QFETCH(QStringList, frames);
        QFETCH(QString, back);
        QFETCH(QString, classFolder);
        QFETCH(QString, currentFolder);
        QFETCH(QStringList, rows);

        // Expanded in place so the fetched copies carry fixture paths.
        for (QString& f : frames)
            f = expand(f);
        for (QString& r : rows)
            r = expand(r);
        // Only the untitled case sets a current folder (site, with its own zel.class); the
        // expected rows take zel.class from the home instead.
        if (!currentFolder.isEmpty())
            QVERIFY(QDir::setCurrent(expand(currentFolder)));
        // An empty background or class folder stays empty through expand.
        setProject(titled, frames, expand(back), expand(classFolder));

        frmUpload w;
        QCOMPARE(describeAll(w), rows);
        // Building the list must raise no message, even when some files are missing.
        QVERIFY(messages()->calls.isEmpty());

        // The text of each row comes from its data; a missing file keeps its path and is marked.
        for (int i = 0; i < w.rowCount(); ++i) {
            const UploadRow row = w.uploadRow(i);
            QCOMPARE(w.lstFilesToSend->item(i)->text(),
                     row.localPath + u'\t' + (row.exists ? row.remoteFolder : QStringLiteral("(missing)")));
        }
    }

    void listIsBuiltAtEveryOpening()
    {
        // One frame plus the two class files gives three rows.
        setProject(true, {at(QStringLiteral("art/c.gif"))}, QString(), at(QStringLiteral("classes")));
        {
            frmUpload w;
            QCOMPARE(w.rowCount(), 3);
            // Changes to the first window, an emptied list and an unticked Make Dirs box, must not
            // carry over to the next opening.
            w.lstFilesToSend->clear();
            w.chkMakeDirs->setChecked(false);
        }
        setProject(true, {}, QString(), at(QStringLiteral("classes")));
        frmUpload again;
        // Only the two class files, since the second project has no frames.
        QCOMPARE(again.rowCount(), 2);
        QVERIFY(again.chkMakeDirs->isChecked());
    }

    void addFiles()
    {
        frmUpload w;
        // Emptied first so only the rows added here are compared.
        w.lstFilesToSend->clear();
        const QString file = at(QStringLiteral("site/Pics/a.gif"));

        // Two answers queued for two clicks; each click takes the next answer.
        dialogs()->choose(file);
        dialogs()->choose(file);
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        // The file goes to the base folder; a second add lists it again.
        QCOMPARE(describeAll(w), (QStringList{file + QStringLiteral("||22"), file + QStringLiteral("||22")}));

        // Each click made exactly one file request.
        QCOMPARE(dialogs()->fileCalls.size(), 2);
        const FileDialogRequest& request = dialogs()->fileCalls.first();
        QVERIFY(!request.save);
        QCOMPARE(request.title, QStringLiteral("Kinetra - Open File  (Wildcards Allowed)"));
        QCOMPARE(request.filter, QStringLiteral("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub|HTML 3 files|*.ht3|"
                                                "HTML 2 files|*.htm|Published files|*.pub|Text Files|*.txt"));
        QCOMPARE(request.filterIndex, 2);
        QCOMPARE(request.flags, 6404);
        // The request is expected to carry no preset file name.
        QVERIFY(request.fileName.isEmpty());

        // A missing file is listed and marked.
        dialogs()->choose(at(QStringLiteral("art/none.gif")));
        // The slot is called directly here, rather than through a mouse click on the button.
        w.btnAdd_Click();
        // The new row is the third, index 2, after the two a.gif rows.
        QCOMPARE(describe(w.uploadRow(2)), at(QStringLiteral("art/none.gif")) + QStringLiteral("||-1"));

        // Cancel: nothing added, nothing said.
        dialogs()->cancel();
        w.btnAdd_Click();
        // Still three rows: the cancelled request added nothing.
        QCOMPARE(w.rowCount(), 3);
        QVERIFY(messages()->calls.isEmpty());

        // A dialog that returns no name counts as cancelled: nothing added, nothing said.
        dialogs()->choose(QString());
        // An empty name is expected to be treated like a cancel.
        w.btnAdd_Click();
        QCOMPARE(w.rowCount(), 3);
        QVERIFY(messages()->calls.isEmpty());
    }

    // "&Add Files" through the real dialog, typed as a user would: a pattern reaches the expansion,
    // and the next use starts in the folder of the file chosen last.
    void addFilesThroughTheRealDialog()
    {
        // The real service shows a real file dialog, which FileDialogDriver fills in by typing;
        // cleanup puts the scripted service back.
        services().dialogs = createRealDialogService();
        CommonDialog shared;
        shared.InitDir = at(QStringLiteral("site"));
        // shared lives on this slot's stack; cleanup resets the hooks so the lambda does not
        // outlive it.
        hooks().sharedFileDialog = [&shared] { return &shared; };
        {
            frmUpload w;
            w.lstFilesToSend->clear();
            // The driver is set up before the click, ready to type a wildcard path into the dialog
            // the click opens.
            FileDialogDriver driver({FileDialogDriver::type(at(QStringLiteral("art/*.gif")))});
            QTest::mouseClick(w.btnAdd, Qt::LeftButton);
            QVERIFY(driver.done());
            // No further dialog and no Qt message box may appear: the one typed pattern must be
            // enough.
            QCOMPARE(driver.extraShows, 0);
            QCOMPARE(driver.qtBoxes, QStringList());
            QCOMPARE(driver.seen.value(0).title, QStringLiteral("Kinetra - Open File  (Wildcards Allowed)"));
            QStringList got = describeAll(w);
            // Sorted so the check does not depend on the order in which the pattern's matches are
            // listed.
            got.sort();
            QCOMPARE(got, (QStringList{at(QStringLiteral("art/back.gif||55")), at(QStringLiteral("art/c.gif||44"))}));
        }

        // The next opening of the window: the dialog starts in the pattern's folder, where a bare
        // name is enough.
        frmUpload next;
        // Emptied first so only the bare-name add is compared.
        next.lstFilesToSend->clear();
        FileDialogDriver again({FileDialogDriver::type(QStringLiteral("notes.txt"))});
        QTest::mouseClick(next.btnAdd, Qt::LeftButton);
        QVERIFY(again.done());
        QCOMPARE(again.extraShows, 0);
        // The dialog is expected to open in art, the folder of the last pick, not site from
        // shared.InitDir.
        QCOMPARE(again.seen.value(0).directory, at(QStringLiteral("art")));
        QCOMPARE(describeAll(next), QStringList{at(QStringLiteral("art/notes.txt||6"))});
        QVERIFY(messages()->calls.isEmpty());
    }

    void addFilesUsesTheSharedDialog()
    {
        // The request takes its start folder from the shared dialog but not its old file name, and
        // the chosen path is written back into shared.FileName.
        CommonDialog shared;
        shared.InitDir = at(QStringLiteral("art"));
        shared.FileName = QStringLiteral("old.htm");
        hooks().sharedFileDialog = [&shared] { return &shared; };
        frmUpload w;
        dialogs()->choose(at(QStringLiteral("art/c.gif")));
        w.btnAdd_Click();
        QCOMPARE(dialogs()->fileCalls.last().initDir, at(QStringLiteral("art")));
        QVERIFY(dialogs()->fileCalls.last().fileName.isEmpty());
        QCOMPARE(shared.FileName, at(QStringLiteral("art/c.gif")));
    }

    void remove_data()
    {
        // selected lists the rows to select, current is the list's current row (-1 for none), and
        // left gives the indexes of the rows expected to remain.
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QList<int>>("left");

        // All three selected rows go, current row 2 among them, leaving only row 1.
        QTest::newRow("several selected") << QList<int>{0, 2, 3} << 2 << false << QList<int>{1};
        QTest::newRow("current row only") << QList<int>{1} << 1 << false << QList<int>{0, 2, 3};
        // With rows selected but no current row, nothing is expected to be removed.
        QTest::newRow("selected, no current row") << QList<int>{0, 2} << -1 << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("Delete key") << QList<int>{1, 3} << 3 << true << QList<int>{0, 2};
        // The same holds for the Delete key: without a current row, every row stays.
        QTest::newRow("Delete key, no current row") << QList<int>{1} << -1 << true << QList<int>{0, 1, 2, 3};
    }
    void remove()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(bool, byKey);
        QFETCH(QList<int>, left);

        // Two frames plus the two class files make four rows.
        setProject(true, {at(QStringLiteral("site/top.gif")), at(QStringLiteral("art/c.gif"))}, QString(),
                   at(QStringLiteral("classes")));
        frmUpload w;
        const QStringList before = describeAll(w);
        QCOMPARE(before.size(), 4);

        QItemSelectionModel* model = w.lstFilesToSend->selectionModel();
        // clear drops both the selection and the current index, so each case starts from nothing.
        model->clear();
        if (current >= 0)
            model->setCurrentIndex(w.lstFilesToSend->model()->index(current, 0), QItemSelectionModel::NoUpdate);
        for (int i : selected)
            w.lstFilesToSend->item(i)->setSelected(true);
        // Confirms the setup before acting: with no index set after clear, currentRow is -1.
        QCOMPARE(w.lstFilesToSend->currentRow(), current);

        // The Delete key on the list and the Remove button are expected to behave alike.
        if (byKey)
            QTest::keyClick(w.lstFilesToSend, Qt::Key_Delete);
        else
            QTest::mouseClick(w.btnRemove, Qt::LeftButton);

        // Rebuilt from the snapshot, so the comparison checks both which rows went and the order
        // of those that stayed.
        QStringList expected;
        for (int i : left)
            expected << before[i];
        QCOMPARE(describeAll(w), expected);
    }

    // A name with a line separator or a direction mark stays on its row and reads as it is: the
    // marks show as the boxes show them, and the row keeps its data as listed.
    void namesShownSafelyInTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b.gif") << QStringLiteral("a<U+2028>b.gif");
        QTest::newRow("right-to-left override") << QStringLiteral("x\u202Efig.exe") << QStringLiteral("x<U+202E>fig.exe");
        // The line feed is expected to show as the single control-picture character U+240A,
        // keeping the item on one line.
        QTest::newRow("line feed") << QStringLiteral("two\nlines.gif") << QStringLiteral("two\u240Alines.gif");
    }
    void namesShownSafelyInTheList()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // The odd name is used both as a file name and as a folder name, so the path column and
        // the remote-folder column are both exercised.
        writeFile(at(QStringLiteral("odd/") + name), 7);
        writeFile(at(QStringLiteral("odd2/") + name + QStringLiteral("/x.gif")), 7);
        frmUpload w;
        w.lstFilesToSend->clear();
        w.AddUploadFile(at(QStringLiteral("odd/") + name), QString());
        // "gone" plus the name is never written, so this row is a missing file.
        w.AddUploadFile(at(QStringLiteral("odd/gone") + name), QString());
        w.AddUploadFile(at(QStringLiteral("odd2/") + name + QStringLiteral("/x.gif")), name);
        // An empty remote folder leaves nothing after the tab.
        QCOMPARE(w.lstFilesToSend->item(0)->text(), at(QStringLiteral("odd/")) + shown + QStringLiteral("\t"));
        QCOMPARE(w.lstFilesToSend->item(1)->text(), at(QStringLiteral("odd/gone")) + shown + QStringLiteral("\t(missing)"));
        QCOMPARE(w.lstFilesToSend->item(2)->text(),
                 at(QStringLiteral("odd2/")) + shown + QStringLiteral("/x.gif\t") + shown);
        // Only the item text changes; the row data keeps the raw name.
        QCOMPARE(w.uploadRow(0).localPath, at(QStringLiteral("odd/") + name));
        QCOMPARE(w.uploadRow(2).remoteFolder, name);
    }

    void doubleClickShowsTheSize()
    {
        // A background of one blank adds a second row with no file: the missing row double-clicked
        // below.
        setProject(true, {at(QStringLiteral("site/Pics/small/b.gif"))}, QStringLiteral(" "), QString());
        frmUpload w;
        w.show();
        // The window must be exposed so that visualItemRect gives real positions and the clicks
        // land on items.
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // No current row: nothing.
        w.lstFilesToSend->selectionModel()->clear();
        // With no current row, the double-click handler shows no message.
        w.lstFilesToSend->setCurrentRow(-1);
        w.lstFilesToSend_DblClick();
        QVERIFY(messages()->calls.isEmpty());

        // The single click first makes the row current, which the double-click handler then reads.
        auto dblClick = [&w](int row) {
            const QRect r = w.lstFilesToSend->visualItemRect(w.lstFilesToSend->item(row));
            QTest::mouseClick(w.lstFilesToSend->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(w.lstFilesToSend->viewport(), Qt::LeftButton, {}, r.center());
        };
        dblClick(0);
        dblClick(1);   // the background of blanks: a missing file
        QCOMPARE(messages()->calls.size(), 2);
        // 33 is b.gif's size, with the text expected to begin with a blank.
        QCOMPARE(messages()->calls[0].text, QStringLiteral(" 33 bytes"));
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly);
        QCOMPARE(messages()->calls[0].title, QStringLiteral("Kinetra"));
        // A missing file reports 0 bytes, not the -1 that describe uses.
        QCOMPARE(messages()->calls[1].text, QStringLiteral(" 0 bytes"));
        w.close();
    }

    void buttonsReachTheSession()
    {
        QStringList log;
        // The factory receives the window and returns the fake; it captures log by reference, and
        // log outlives both windows below.
        uploadSessionFactory() = [&log](frmUpload&) { return std::make_unique<FakeSession>(&log); };
        {
            frmUpload w;
            // The session is expected to exist as soon as the window is built.
            QVERIFY(w.session());
            w.show();
            QTest::mouseClick(w.btnSend[0], Qt::LeftButton);
            QTest::mouseClick(w.command1, Qt::LeftButton);
            QCOMPARE(log, (QStringList{QStringLiteral("send"), QStringLiteral("check")}));
            // The Close button hides the window and asks the session to disconnect.
            QTest::mouseClick(w.btnClose, Qt::LeftButton);
            QVERIFY(!w.isVisible());
            QCOMPARE(log.last(), QStringLiteral("disconnect"));
        }
        // Leaving the scope destroys the window, and with it the session, which logs last.
        QCOMPARE(log.last(), QStringLiteral("destroyed"));

        // The close box closes without asking the session to disconnect.
        log.clear();
        {
            frmUpload w;
            w.show();
            // The close box, unlike the Close button, is expected to skip disconnect.
            w.close();
            QVERIFY(!w.isVisible());
        }
        // Only the destructor's entry: no disconnect was asked for.
        QCOMPARE(log, QStringList{QStringLiteral("destroyed")});
    }

    void toolbarOpensTheWindowModally()
    {
        QWidget owner;
        owner.show();
        // The window is expected to take the active window as its parent, so owner is made active
        // first.
        QApplication::setActiveWindow(&owner);
        installUploadWindow();
        QVERIFY(hooks().openUpload);

        QPointer<QWidget> seen;
        QWidget* seenParent = nullptr;
        bool modal = false;
        // openUpload runs the window modally and returns only after it closes, so the checks run
        // from the event loop: a zero-delay timer fires once the modal window is up, records it
        // and closes it.
        QTimer::singleShot(0, [&] {
            seen = QApplication::activeModalWidget();
            if (seen) {
                seenParent = seen->parentWidget();
                modal = seen->isModal();
                seen->close();
            }
        });
        hooks().openUpload();
        QVERIFY(seenParent == &owner);
        QVERIFY(modal);
        // The window is gone once it has closed.
        QVERIFY(seen.isNull());
        QVERIFY(owner.findChildren<frmUpload*>().isEmpty());
        // Cleared here too, although cleanup resets every hook.
        hooks().openUpload = nullptr;
    }

    void absoluteReferencesSetting()
    {
        writeSettings({QStringLiteral("[General]"), QStringLiteral("Always Use Absolute References=Yes")});
        setProject(true, {at(QStringLiteral("site/Pics/a.gif"))}, QString(), at(QStringLiteral("classes")));
        frmUpload w;
        QString folder = QStringLiteral("file://") + m_root.path() + QStringLiteral("/site/Pics");
        folder.replace(u'/', u'\\');
        QCOMPARE(w.uploadRow(0).remoteFolder, folder);
    }

    void wildcardAdds_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("rows");
        // Patterns are expanded to fixture paths; the expected rows are sorted names with empty
        // folders.
        QTest::newRow("pictures") << QStringLiteral("@art/*.gif")
                                  << QStringList{QStringLiteral("@art/back.gif||55"), QStringLiteral("@art/c.gif||44")};
        QTest::newRow("one letter") << QStringLiteral("@art/?.gif") << QStringList{QStringLiteral("@art/c.gif||44")};
        QTest::newRow("everything") << QStringLiteral("@art/*")
                                    << QStringList{QStringLiteral("@art/back.gif||55"), QStringLiteral("@art/c.gif||44"),
                                                   QStringLiteral("@art/notes.txt||6")};
        QTest::newRow("no match adds nothing") << QStringLiteral("@art/*.png") << QStringList();
        // A folder that does not exist adds nothing and, as checked below, shows no message.
        QTest::newRow("missing folder adds nothing") << QStringLiteral("@nowhere/*.gif") << QStringList();
    }
    void wildcardAdds()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, rows);
        for (QString& r : rows)
            r = expand(r);

        frmUpload w;
        w.lstFilesToSend->clear();
        // Rows keep their full paths whatever the current folder is.
        QVERIFY(QDir::setCurrent(at(QStringLiteral("site"))));
        dialogs()->choose(expand(pattern));
        w.btnAdd_Click();
        QStringList got = describeAll(w);
        got.sort();
        QCOMPARE(got, rows);
        QVERIFY(messages()->calls.isEmpty());
    }

    void defaultDocumentExtension()
    {
        // Even a cancelled request carries the default extension from the [Editing] section; only
        // the request is checked.
        writeSettings({QStringLiteral("[Editing]"), QStringLiteral("Default Document Extension=htm")});
        frmUpload w;
        dialogs()->cancel();
        w.btnAdd_Click();
        QCOMPARE(dialogs()->fileCalls.last().defaultExt, QStringLiteral("htm"));
    }

    void serverFieldsFromTheSettings()
    {
        QStringList codes;
        // The stored password is the comma-joined character codes of ScrambleText's output, which
        // the window is expected to turn back into the plain text.
        for (QChar c : ScrambleText(QStringLiteral("s3cret!")))
            codes << QString::number(c.unicode());
        writeSettings({QStringLiteral("[Web Server]"), QStringLiteral("Default Directory=/public_html"),
                       QStringLiteral("Default Login=anna"), QStringLiteral("Default Password=") + codes.join(u','),
                       QStringLiteral("[HOSTCOMBO]"), QStringLiteral("COMBO0=ftp.one.example"),
                       QStringLiteral("COMBO1=ftp.two.example")});
        // A snapshot of the file's bytes, so any write by the window will show.
        const QByteArray before = settingsBytes();
        {
            frmUpload w;
            QCOMPARE(w.txtRemoteDirectory->text(), QStringLiteral("/public_html"));
            QCOMPARE(w.txtLoginAs->text(), QStringLiteral("anna"));
            QCOMPARE(w.txtPassword->text(), QStringLiteral("s3cret!"));
            QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
            QCOMPARE(w.cmbHost->currentText(), QStringLiteral("ftp.one.example"));
            QCOMPARE(w.cmbHost->currentIndex(), 0);
            w.show();
            // Closing with the button must not write these keys either.
            QTest::mouseClick(w.btnClose, Qt::LeftButton);
        }
        // The window writes none of these keys.
        QCOMPARE(settingsBytes(), before);

        // Missing keys leave the fields empty.
        QFile::remove(G().gSettingsFile);
        // With the settings file removed, every field reads empty.
        frmUpload empty;
        QVERIFY(empty.txtRemoteDirectory->text().isEmpty());
        QVERIFY(empty.txtLoginAs->text().isEmpty());
        QVERIFY(empty.txtPassword->text().isEmpty());
        // No host entries, and therefore no current text.
        QCOMPARE(empty.cmbHost->count(), 0);
        QVERIFY(empty.cmbHost->currentText().isEmpty());
    }

    // On a disk where the settings file cannot be written, the hosts committed stay for the session:
    // each new opening of the window lists them; the user is told once; the file keeps its old
    // list until a write succeeds, which stores them all.
    void hostsStayWhenTheFileCannotBeWritten()
    {
        // One stored host, alpha, written while the disk still has room.
        writeSettings({QStringLiteral("[HOSTCOMBO]"), QStringLiteral("COMBO0=alpha.example")});
        const QByteArray before = settingsBytes();
        // Resets the flag that records whether the write-failure message has been shown, so this
        // slot sees exactly one message.
        G().gSettingsWriteFailShown = false;
        // Newest first: each commit puts its host on top.
        const QStringList committed{QStringLiteral("gamma.example"), QStringLiteral("beta.example"),
                                    QStringLiteral("alpha.example")};
        // Opens a fresh window, checks its list, commits host with Enter in the focused box, and
        // closes the window.
        auto openAndCommit = [&](const QString& host, const QStringList& listed) {
            frmUpload w;
            QCOMPARE(boxEntries(w.cmbHost), listed);
            w.show();
            // The window must be active before the box can take the focus that Enter needs.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.cmbHost->setFocus();
            QTRY_VERIFY(w.cmbHost->hasFocus());
            w.cmbHost->setEditText(host);
            QTest::keyClick(w.cmbHost, Qt::Key_Return);
            QCOMPARE(w.cmbHost->currentText(), host);
            w.close();
        };
        {
            // Within this block the settings file cannot be written; the limit ends when the block
            // does.
            const FileSizeLimit cap{8};
            openAndCommit(QStringLiteral("beta.example"), {QStringLiteral("alpha.example")});
            // The second opening lists the session's list, beta then alpha, although nothing
            // reached the file.
            openAndCommit(QStringLiteral("gamma.example"), committed.mid(1));
            frmUpload again;
            QCOMPARE(boxEntries(again.cmbHost), committed);
        }
        // Both failed commits left the file as it was.
        QCOMPARE(settingsBytes(), before);
        // Two failures, but only one message.
        QCOMPARE(messages()->calls.size(), 1);
        QVERIFY(messages()->calls[0].text.startsWith(QStringLiteral("The settings could not be saved to ")
                                                     + G().gSettingsFile));

        // The disk has room again: the next commit stores the session's list.
        openAndCommit(QStringLiteral("alpha.example"), committed);
        // alpha moves from last to top, and the whole session list is written in that order.
        QCOMPARE(storedHosts().mid(0, 3), (QStringList{QStringLiteral("alpha.example"), QStringLiteral("gamma.example"),
                                                       QStringLiteral("beta.example")}));
        QCOMPARE(messages()->calls.size(), 1);
    }

    // Each case: the stored keys (index=value), what the user does, the box afterwards, the keys
    // afterwards, and the box's entries at the next opening.
    //   "type:x" types x into the box (replacing its text), "enter" presses Enter, "leave" moves to the
    //   Directory box, "ctrl+d" / "ctrl+pad4" press those keys in the box.
    void hosts_data()
    {
        // stored holds "index=value" strings that become COMBOindex keys.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("boxAfter");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QStringList>("keysAfter");   // COMBO0..COMBO9, trailing empties left off; none: file untouched
        QTest::addColumn<QStringList>("nextOpening");

        const QStringList abc{QStringLiteral("0=alpha.example"), QStringLiteral("1=Beta.example"),
                              QStringLiteral("2=gamma.example")};
        const QStringList abcValues{QStringLiteral("alpha.example"), QStringLiteral("Beta.example"),
                                    QStringLiteral("gamma.example")};

        // Enter with empty text commits nothing, so keysAfter is empty and the file must stay
        // byte-for-byte the same.
        QTest::newRow("enter with an empty box")
            << abc << QStringList{QStringLiteral("type:"), QStringLiteral("enter")} << abcValues << QString()
            << QStringList() << abcValues;
        QTest::newRow("new host goes on top")
            << abc << QStringList{QStringLiteral("type:delta.example"), QStringLiteral("enter")}
            << (QStringList{QStringLiteral("delta.example")} + abcValues) << QStringLiteral("delta.example")
            << (QStringList{QStringLiteral("delta.example")} + abcValues)
            << (QStringList{QStringLiteral("delta.example")} + abcValues);
        // A case-insensitive match keeps its stored spelling and moves to the top.
        QTest::newRow("same host in other letters keeps the stored case")
            << abc << QStringList{QStringLiteral("type:BETA.EXAMPLE"), QStringLiteral("enter")}
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example"), QStringLiteral("gamma.example")}
            << QStringLiteral("Beta.example")
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example"), QStringLiteral("gamma.example")}
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example"), QStringLiteral("gamma.example")};
        // With two entries equal but for case, the later one (index 2) moves to the top and the
        // earlier one stays.
        QTest::newRow("two equal entries: the later one moves")
            << QStringList{QStringLiteral("0=Host.example"), QStringLiteral("1=other.example"),
                           QStringLiteral("2=HOST.example")}
            << QStringList{QStringLiteral("type:host.example"), QStringLiteral("enter")}
            << QStringList{QStringLiteral("HOST.example"), QStringLiteral("Host.example"), QStringLiteral("other.example")}
            << QStringLiteral("HOST.example")
            << QStringList{QStringLiteral("HOST.example"), QStringLiteral("Host.example"), QStringLiteral("other.example")}
            << QStringList{QStringLiteral("HOST.example"), QStringLiteral("Host.example"), QStringLiteral("other.example")};
        // ten holds "n=hn.example" for COMBO0 to COMBO9, a full list.
        QStringList ten, tenValues;
        for (int n = 0; n < 10; ++n) {
            ten << QStringLiteral("%1=h%1.example").arg(n);
            tenValues << QStringLiteral("h%1.example").arg(n);
        }
        // Ten is the limit: the new host on top pushes h9.example off the end.
        const QStringList afterTen = QStringList{QStringLiteral("new.example")} + tenValues.mid(0, 9);
        QTest::newRow("full list loses its tenth")
            << ten << QStringList{QStringLiteral("type:new.example"), QStringLiteral("enter")} << afterTen
            << QStringLiteral("new.example") << afterTen << afterTen;
        QTest::newRow("leaving the box commits")
            << abc << QStringList{QStringLiteral("type:delta.example"), QStringLiteral("leave")}
            << (QStringList{QStringLiteral("delta.example")} + abcValues) << QStringLiteral("delta.example")
            << (QStringList{QStringLiteral("delta.example")} + abcValues)
            << (QStringList{QStringLiteral("delta.example")} + abcValues);
        // Only keys 3 and 7 are stored; after a commit the hosts fill COMBO0 to COMBO2 and the old
        // keys read empty, so the trimmed keys equal the box.
        QTest::newRow("gaps close up; stale keys are emptied")
            << QStringList{QStringLiteral("3=three.example"), QStringLiteral("7=seven.example")}
            << QStringList{QStringLiteral("type:new.example"), QStringLiteral("enter")}
            << QStringList{QStringLiteral("new.example"), QStringLiteral("three.example"), QStringLiteral("seven.example")}
            << QStringLiteral("new.example")
            << QStringList{QStringLiteral("new.example"), QStringLiteral("three.example"), QStringLiteral("seven.example")}
            << QStringList{QStringLiteral("new.example"), QStringLiteral("three.example"), QStringLiteral("seven.example")};
        // Ctrl+D removes the case-insensitive match from the box but writes nothing, so the next
        // opening lists all three again; the typed text stays.
        QTest::newRow("ctrl+d removes from the box only")
            << abc << QStringList{QStringLiteral("type:beta.EXAMPLE"), QStringLiteral("ctrl+d")}
            << QStringList{QStringLiteral("alpha.example"), QStringLiteral("gamma.example")}
            << QStringLiteral("beta.EXAMPLE") << QStringList() << abcValues;
        QTest::newRow("ctrl+d with no equal entry")
            << abc << QStringList{QStringLiteral("type:beta"), QStringLiteral("ctrl+d")} << abcValues
            << QStringLiteral("beta") << QStringList() << abcValues;
        // Ctrl with keypad 4 is expected to act as Ctrl+D does.
        QTest::newRow("ctrl with keypad 4")
            << abc << QStringList{QStringLiteral("type:gamma.example"), QStringLiteral("ctrl+pad4")}
            << QStringList{QStringLiteral("alpha.example"), QStringLiteral("Beta.example")}
            << QStringLiteral("gamma.example") << QStringList() << abcValues;
        // A plain d is typed at the end of the text and removes nothing.
        QTest::newRow("d without ctrl types a d")
            << abc << QStringList{QStringLiteral("type:gamma.example"), QStringLiteral("d")} << abcValues
            << QStringLiteral("gamma.exampled") << QStringList() << abcValues;
        // After Ctrl+D, leaving the box commits the text again and puts it back on top.
        QTest::newRow("ctrl+d, then leaving puts it back on top")
            << abc << QStringList{QStringLiteral("type:Beta.example"), QStringLiteral("ctrl+d"), QStringLiteral("leave")}
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example"), QStringLiteral("gamma.example")}
            << QStringLiteral("Beta.example")
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example"), QStringLiteral("gamma.example")}
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example"), QStringLiteral("gamma.example")};
        // Removing gamma and then committing Beta stores the box as it stands, so gamma is gone
        // from the file too.
        QTest::newRow("ctrl+d, then a commit: the removed host stays removed")
            << abc
            << QStringList{QStringLiteral("type:gamma.example"), QStringLiteral("ctrl+d"),
                           QStringLiteral("type:Beta.example"), QStringLiteral("enter")}
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example")}
            << QStringLiteral("Beta.example")
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example")}
            << QStringList{QStringLiteral("Beta.example"), QStringLiteral("alpha.example")};
    }
    void hosts()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, boxAfter);
        QFETCH(QString, textAfter);
        QFETCH(QStringList, keysAfter);
        QFETCH(QStringList, nextOpening);

        // Each stored string becomes a key line, for example "COMBO1=Beta.example".
        QStringList lines{QStringLiteral("[HOSTCOMBO]")};
        for (const QString& s : stored)
            lines << QStringLiteral("COMBO") + s;
        writeSettings(lines);
        // A snapshot used when keysAfter is empty, meaning the file must stay untouched.
        const QByteArray before = settingsBytes();

        {
            frmUpload w;
            w.show();
            // Focus and key events need an active window.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.cmbHost->setFocus();
            QTRY_VERIFY(w.cmbHost->hasFocus());
            for (const QString& action : actions) {
                if (action.startsWith(QLatin1String("type:"))) {
                    // setEditText replaces the text without committing it.
                    w.cmbHost->setEditText(action.mid(5));
                } else if (action == QLatin1String("enter")) {
                    QTest::keyClick(w.cmbHost, Qt::Key_Return);
                } else if (action == QLatin1String("leave")) {
                    // A click and then a tab-reason focus change, followed by a wait, so the box
                    // has lost focus before the checks.
                    QTest::mouseClick(w.txtRemoteDirectory, Qt::LeftButton);
                    w.txtRemoteDirectory->setFocus(Qt::TabFocusReason);
                    QTRY_VERIFY(w.txtRemoteDirectory->hasFocus());
                } else if (action == QLatin1String("ctrl+d")) {
                    QTest::keyClick(w.cmbHost, Qt::Key_D, Qt::ControlModifier);
                } else if (action == QLatin1String("ctrl+pad4")) {
                    QTest::keyClick(w.cmbHost, Qt::Key_4, Qt::ControlModifier | Qt::KeypadModifier);
                } else if (action == QLatin1String("d")) {
                    // Moves the cursor to the end so that the d lands after the text.
                    w.cmbHost->lineEdit()->end(false);
                    QTest::keyClick(w.cmbHost, Qt::Key_D);
                }
            }
            QCOMPARE(boxEntries(w.cmbHost), boxAfter);
            // The window's host list must match the box item for item.
            QCOMPARE(w.hostList().entries(), boxAfter);
            QCOMPARE(w.cmbHost->currentText(), textAfter);

            QStringList keys = storedHosts();
            // Trailing empty keys are trimmed to match keysAfter, which leaves them off.
            while (!keys.isEmpty() && keys.last().isEmpty())
                keys.removeLast();
            // An empty keysAfter means the file must not have been written.
            if (keysAfter.isEmpty())
                QCOMPARE(settingsBytes(), before);
            else
                QCOMPARE(keys, keysAfter);
            w.close();
        }
        // A fresh window reads the file, showing what was stored.
        frmUpload next;
        QCOMPARE(boxEntries(next.cmbHost), nextOpening);
    }

    // The wheel over the closed host list without the focus neither changes the host nor takes
    // the focus, so the remembered hosts keep their order.
    void wheelOverTheHostList()
    {
        writeSettings({QStringLiteral("[HOSTCOMBO]"), QStringLiteral("COMBO0=alpha.example"),
                       QStringLiteral("COMBO1=beta.example"), QStringLiteral("COMBO2=gamma.example")});
        frmUpload w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus is put elsewhere so the box does not hold it when the wheel turns.
        w.txtLoginAs->setFocus();
        QTRY_VERIFY(w.txtLoginAs->hasFocus());
        // Taken after the window has opened, so any write caused by the wheel would show.
        const QByteArray before = settingsBytes();
        // The pointer rests over the box's text, where the wheel event arrives first.
        QWidget* under = w.cmbHost->lineEdit();
        for (int turn = 0; turn < 2; ++turn) {
            const QPointF at = under->rect().center();
            // One notch downward (-120 on the vertical axis) at the centre of the line edit.
            QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // As from the window system: it goes on to the box and may give the focus (sendEvent
            // would make it the program's own event, which does neither).
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            // notify delivers the event to the line edit first and lets it pass on to the box, as
            // a real wheel event would.
            qApp->notify(under, &wheel);
        }
        QCOMPARE(w.cmbHost->currentText(), QStringLiteral("alpha.example"));
        QVERIFY(w.txtLoginAs->hasFocus());
        // Tab from the login box must still reach the password box.
        QTest::keyClick(w.txtLoginAs, Qt::Key_Tab);
        QTRY_VERIFY(w.txtPassword->hasFocus());
        QCOMPARE(boxEntries(w.cmbHost),
                 (QStringList{QStringLiteral("alpha.example"), QStringLiteral("beta.example"), QStringLiteral("gamma.example")}));
        QCOMPARE(settingsBytes(), before);
    }

    void mainWindowFields()
    {
        frmMain main;
        // Form_Load runs before the fields are set.
        main.Form_Load();
        main.setProjectPath(at(QStringLiteral("site/proj.zel")));
        main.txtBackImage->setText(at(QStringLiteral("art/back.gif")));
        main.txtOptions[2]->setText(at(QStringLiteral("classes")));
        // Clears the project state, so there are no frames; the expected rows come only from the
        // main window's fields.
        resetProjectState();
        // Installs the hook that opens the upload window.
        installUploadWindow();

        QStringList rows;
        QWidget* parent = nullptr;
        // The window is modal, so the checks run from a zero-delay timer while it is up.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<frmUpload*>(QApplication::activeModalWidget())) {
                parent = w->parentWidget();
                rows = describeAll(*w);
                // "&Add Files" works through the main window's own dialog.
                dialogs()->choose(at(QStringLiteral("art/c.gif")));
                w->btnAdd_Click();
                w->close();
            }
        });
        hooks().openUpload();
        // The main window is expected to be the parent.
        QVERIFY(parent == &main);
        // No frames: the background from txtBackImage, then the class files from txtOptions[2],
        // with folders relative to the project in site.
        QCOMPARE(rows, (QStringList{at(QStringLiteral("art/back.gif")) + QStringLiteral("|..\\art|55"),
                                    at(QStringLiteral("classes/zel.class")) + QStringLiteral("|..\\classes|66"),
                                    at(QStringLiteral("classes/info.class")) + QStringLiteral("|..\\classes|77")}));
        // The add went through the main window's cmDlg, which keeps the chosen path and the dialog
        // title afterwards.
        QCOMPARE(main.cmDlg.FileName, at(QStringLiteral("art/c.gif")));
        QCOMPARE(main.cmDlg.DialogTitle, QStringLiteral("Kinetra - Open File  (Wildcards Allowed)"));
    }

    void escapeDoesNotClose()
    {
        frmUpload w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Escape on the shown window must leave it open.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.close();
    }
};

// KINETRA_TEST_MAIN builds the program's main function around this test class.
KINETRA_TEST_MAIN(TestUploadWindow)
#include "tst_uploadwindow.moc"
