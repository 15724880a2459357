#include "testmain.h"

#include "foundation/commondialog.h"
#include "foundation/globals.h"
#include "foundation/settings.h"
#include "project/hooks.h"
#include "project/model.h"
#include "upload/frmupload.h"
#include "upload/uploadsession.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

ScriptedMessages* messages() { return static_cast<ScriptedMessages*>(services().messages.get()); }
ScriptedDialogs* dialogs() { return static_cast<ScriptedDialogs*>(services().dialogs.get()); }

// Writes a file of the given size, making its folders.
void writeFile(const QString& path, int size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// A row as "path|folder|size", size -1 for a missing file.
QString describe(const UploadRow& row)
{
    return row.localPath + u'|' + row.remoteFolder + u'|' + QString::number(row.exists ? row.size : -1);
}

QStringList describeAll(const frmUpload& w)
{
    QStringList rows;
    for (const UploadRow& row : w.uploadRows())
        rows << describe(row);
    return rows;
}

// Records what the window asks of its FTP session.
struct FakeSession : UploadSession {
    QStringList* log;
    explicit FakeSession(QStringList* l) : log(l) {}
    ~FakeSession() override { *log << QStringLiteral("destroyed"); }
    void send() override { *log << QStringLiteral("send"); }
    void check() override { *log << QStringLiteral("check"); }
    void disconnect() override { *log << QStringLiteral("disconnect"); }
};

} // namespace

class TestUploadWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_startFolder;

    QString at(const QString& relative) const { return m_root.path() + u'/' + relative; }
    // "@x" is the fixture's path of x; other texts stay as they are.
    QString expand(const QString& text) const
    {
        QString t = text;
        return t.replace(QLatin1String("@"), m_root.path() + u'/');
    }

    void setProject(bool titled, const QStringList& frames, const QString& back, const QString& classFolder)
    {
        const QString project = titled ? at(QStringLiteral("site/proj.zel")) : QString();
        hooks().projectPath = [project] { return project; };
        hooks().backImageText = [back] { return back; };
        hooks().classFilesFolder = [classFolder] { return classFolder; };
        resetProjectState();
        for (const QString& f : frames) {
            FrameInfo frame;
            frame.ImageFile = f;
            P().animation().Frames.append(frame);
            ++P().gFrameCount;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_startFolder = QDir::currentPath();
        writeFile(at(QStringLiteral("site/proj.zel")), 5);
        writeFile(at(QStringLiteral("site/top.gif")), 11);
        writeFile(at(QStringLiteral("site/Pics/a.gif")), 22);
        writeFile(at(QStringLiteral("site/Pics/small/b.gif")), 33);
        writeFile(at(QStringLiteral("site/zel.class")), 88);
        writeFile(at(QStringLiteral("art/c.gif")), 44);
        writeFile(at(QStringLiteral("art/back.gif")), 55);
        writeFile(at(QStringLiteral("art/notes.txt")), 6);
        writeFile(at(QStringLiteral("classes/zel.class")), 66);
        writeFile(at(QStringLiteral("classes/info.class")), 77);
        G().gSettingsFile = testHome() + QStringLiteral("/kinetra.ini");
    }

    void init()
    {
        QFile::remove(G().gSettingsFile);
        messages()->calls.clear();
        messages()->answers.clear();
        dialogs()->fileCalls.clear();
        dialogs()->fileAnswers.clear();
        uploadSessionFactory() = nullptr;
        setProject(true, {}, QString(), QString());
    }

    void cleanup()
    {
        QDir::setCurrent(m_startFolder);
        hooks().projectPath = nullptr;
        hooks().backImageText = nullptr;
        hooks().classFilesFolder = nullptr;
        hooks().sharedFileDialog = nullptr;
        uploadSessionFactory() = nullptr;
        resetProjectState();
    }

    void design()
    {
        frmUpload w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Auto Upload"));
        QCOMPARE(w.size(), QSize(616, 398));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label6"))->text(),
                 QStringLiteral("Use this screen to automatically send your  files to your web server so that they "
                                "can be seen by the world. You can also have the files on your server checked to see "
                                "if they are in the correct directories. "));
        QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("rbCase_0"))->isChecked());
        QCOMPARE(w.findChild<QRadioButton*>(QStringLiteral("rbCase_2"))->text(), QStringLiteral("Lower Case"));
        auto* slashes = w.findChild<QCheckBox*>(QStringLiteral("chkTranslateSlashes"));
        QCOMPARE(slashes->text(), QStringLiteral("Change '\\\\' to '/' in file paths"));
        QVERIFY(slashes->isChecked());
        QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("chkAddHTML"))->isChecked());
        QVERIFY(w.findChild<QCheckBox*>(QStringLiteral("chkMakeDirs"))->isChecked());
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->echoMode(), QLineEdit::Password);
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
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("classFolder");
        QTest::addColumn<QString>("currentFolder");
        QTest::addColumn<QStringList>("rows");

        const QStringList frames{QStringLiteral("@site/top.gif"), QStringLiteral("@site/Pics/a.gif"),
                                 QStringLiteral("@site/Pics/small/b.gif"), QStringLiteral("@art/c.gif"),
                                 QStringLiteral("@site/gone.gif")};
        QTest::newRow("titled, class folder elsewhere")
            << true << frames << QStringLiteral("  @art/back.gif") << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("@site/top.gif||11"), QStringLiteral("@site/Pics/a.gif|Pics|22"),
                           QStringLiteral("@site/Pics/small/b.gif|Pics\\small|33"),
                           QStringLiteral("@art/c.gif|..\\art|44"), QStringLiteral("@site/gone.gif||-1"),
                           QStringLiteral("@art/back.gif|..\\art|55"), QStringLiteral("@classes/zel.class|..\\classes|66"),
                           QStringLiteral("@classes/info.class|..\\classes|77")};
        QTest::newRow("titled, class files beside the project")
            << true << QStringList{QStringLiteral("@art/c.gif")} << QString() << QString() << QString()
            << QStringList{QStringLiteral("@art/c.gif|..\\art|44"), QStringLiteral("@site/zel.class||88"),
                           QStringLiteral("@site/info.class||-1")};
        QTest::newRow("untitled: no folders, class files by bare name")
            << false << frames << QStringLiteral("@art/back.gif") << QString() << QStringLiteral("@site")
            << QStringList{QStringLiteral("@site/top.gif||11"), QStringLiteral("@site/Pics/a.gif||22"),
                           QStringLiteral("@site/Pics/small/b.gif||33"), QStringLiteral("@art/c.gif||44"),
                           QStringLiteral("@site/gone.gif||-1"), QStringLiteral("@art/back.gif||55"),
                           QStringLiteral("zel.class||88"), QStringLiteral("info.class||-1")};
        QTest::newRow("untitled with a class folder")
            << false << QStringList() << QString() << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("@classes/zel.class||66"), QStringLiteral("@classes/info.class||77")};
        QTest::newRow("no frames, no background")
            << true << QStringList() << QString() << QStringLiteral("@classes") << QString()
            << QStringList{QStringLiteral("@classes/zel.class|..\\classes|66"),
                           QStringLiteral("@classes/info.class|..\\classes|77")};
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

        for (QString& f : frames)
            f = expand(f);
        for (QString& r : rows)
            r = expand(r);
        if (!currentFolder.isEmpty())
            QVERIFY(QDir::setCurrent(expand(currentFolder)));
        setProject(titled, frames, expand(back), expand(classFolder));

        frmUpload w;
        QCOMPARE(describeAll(w), rows);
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
        setProject(true, {at(QStringLiteral("art/c.gif"))}, QString(), at(QStringLiteral("classes")));
        {
            frmUpload w;
            QCOMPARE(w.rowCount(), 3);
            w.lstFilesToSend->clear();
            w.chkMakeDirs->setChecked(false);
        }
        setProject(true, {}, QString(), at(QStringLiteral("classes")));
        frmUpload again;
        QCOMPARE(again.rowCount(), 2);
        QVERIFY(again.chkMakeDirs->isChecked());
    }

    void addFiles()
    {
        frmUpload w;
        w.lstFilesToSend->clear();
        const QString file = at(QStringLiteral("site/Pics/a.gif"));

        dialogs()->choose(file);
        dialogs()->choose(file);
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        // The file goes to the base folder; a second add lists it again.
        QCOMPARE(describeAll(w), (QStringList{file + QStringLiteral("||22"), file + QStringLiteral("||22")}));

        QCOMPARE(dialogs()->fileCalls.size(), 2);
        const FileDialogRequest& request = dialogs()->fileCalls.first();
        QVERIFY(!request.save);
        QCOMPARE(request.title, QStringLiteral("Kinetra - Open File  (Wildcards Allowed)"));
        QCOMPARE(request.filter, QStringLiteral("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub|HTML 3 files|*.ht3|"
                                                "HTML 2 files|*.htm|Published files|*.pub|Text Files|*.txt"));
        QCOMPARE(request.filterIndex, 2);
        QCOMPARE(request.flags, 6404);
        QVERIFY(request.fileName.isEmpty());

        // A missing file is listed and marked.
        dialogs()->choose(at(QStringLiteral("art/none.gif")));
        w.btnAdd_Click();
        QCOMPARE(describe(w.uploadRow(2)), at(QStringLiteral("art/none.gif")) + QStringLiteral("||-1"));

        // Cancel: nothing added, nothing said.
        dialogs()->cancel();
        w.btnAdd_Click();
        QCOMPARE(w.rowCount(), 3);
        QVERIFY(messages()->calls.isEmpty());

        // No name returned.
        dialogs()->choose(QString());
        w.btnAdd_Click();
        QCOMPARE(w.rowCount(), 3);
        QCOMPARE(messages()->calls.size(), 1);
        QCOMPARE(messages()->calls[0].text, QStringLiteral("Resource shortage: filename not returned."));
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(messages()->calls[0].title, QStringLiteral("Out of Memory"));
    }

    void addFilesUsesTheSharedDialog()
    {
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
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QList<int>>("left");

        QTest::newRow("several selected") << QList<int>{0, 2, 3} << 2 << false << QList<int>{1};
        QTest::newRow("current row only") << QList<int>{1} << 1 << false << QList<int>{0, 2, 3};
        QTest::newRow("selected, no current row") << QList<int>{0, 2} << -1 << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("Delete key") << QList<int>{1, 3} << 3 << true << QList<int>{0, 2};
        QTest::newRow("Delete key, no current row") << QList<int>{1} << -1 << true << QList<int>{0, 1, 2, 3};
    }
    void remove()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(bool, byKey);
        QFETCH(QList<int>, left);

        setProject(true, {at(QStringLiteral("site/top.gif")), at(QStringLiteral("art/c.gif"))}, QString(),
                   at(QStringLiteral("classes")));
        frmUpload w;
        const QStringList before = describeAll(w);
        QCOMPARE(before.size(), 4);

        QItemSelectionModel* model = w.lstFilesToSend->selectionModel();
        model->clear();
        if (current >= 0)
            model->setCurrentIndex(w.lstFilesToSend->model()->index(current, 0), QItemSelectionModel::NoUpdate);
        for (int i : selected)
            w.lstFilesToSend->item(i)->setSelected(true);
        QCOMPARE(w.lstFilesToSend->currentRow(), current);

        if (byKey)
            QTest::keyClick(w.lstFilesToSend, Qt::Key_Delete);
        else
            QTest::mouseClick(w.btnRemove, Qt::LeftButton);

        QStringList expected;
        for (int i : left)
            expected << before[i];
        QCOMPARE(describeAll(w), expected);
    }

    void doubleClickShowsTheSize()
    {
        setProject(true, {at(QStringLiteral("site/Pics/small/b.gif"))}, QStringLiteral(" "), QString());
        frmUpload w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // No current row: nothing.
        w.lstFilesToSend->selectionModel()->clear();
        w.lstFilesToSend->setCurrentRow(-1);
        w.lstFilesToSend_DblClick();
        QVERIFY(messages()->calls.isEmpty());

        auto dblClick = [&w](int row) {
            const QRect r = w.lstFilesToSend->visualItemRect(w.lstFilesToSend->item(row));
            QTest::mouseClick(w.lstFilesToSend->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(w.lstFilesToSend->viewport(), Qt::LeftButton, {}, r.center());
        };
        dblClick(0);
        dblClick(1);   // the background of blanks: a missing file
        QCOMPARE(messages()->calls.size(), 2);
        QCOMPARE(messages()->calls[0].text, QStringLiteral(" 33 bytes"));
        QCOMPARE(messages()->calls[0].style, Mb::OkOnly);
        QCOMPARE(messages()->calls[0].title, QStringLiteral("Kinetra"));
        QCOMPARE(messages()->calls[1].text, QStringLiteral(" 0 bytes"));
        w.close();
    }

    void buttonsReachTheSession()
    {
        QStringList log;
        uploadSessionFactory() = [&log](frmUpload&) { return std::make_unique<FakeSession>(&log); };
        {
            frmUpload w;
            QVERIFY(w.session());
            w.show();
            QTest::mouseClick(w.btnSend[0], Qt::LeftButton);
            QTest::mouseClick(w.command1, Qt::LeftButton);
            QCOMPARE(log, (QStringList{QStringLiteral("send"), QStringLiteral("check")}));
            QTest::mouseClick(w.btnClose, Qt::LeftButton);
            QVERIFY(!w.isVisible());
            QCOMPARE(log.last(), QStringLiteral("disconnect"));
        }
        QCOMPARE(log.last(), QStringLiteral("destroyed"));

        // The close box closes without asking the session to disconnect.
        log.clear();
        {
            frmUpload w;
            w.show();
            w.close();
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(log, QStringList{QStringLiteral("destroyed")});
    }

    void toolbarOpensTheWindowModally()
    {
        QWidget owner;
        owner.show();
        QApplication::setActiveWindow(&owner);
        installUploadWindow();
        QVERIFY(hooks().openUpload);

        QPointer<QWidget> seen;
        QWidget* seenParent = nullptr;
        bool modal = false;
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
        hooks().openUpload = nullptr;
    }

    void escapeDoesNotClose()
    {
        frmUpload w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.close();
    }
};

KINETRA_TEST_MAIN(TestUploadWindow)
#include "tst_uploadwindow.moc"
