/*
 * Checks the file-manager window: how it opens, filters and lists files, previews pictures, adds
 * and deletes files, starts drags and calls help, all through the hooks() table. initTestCase
 * writes one set of pictures, a text file and two sub-folders into a temporary folder shared by
 * every test. Before each test, init installs scripted message and help services, clears the
 * hooks, installs the file manager and points the main-window, save-first, add-frame and after-add
 * hooks at lambdas that record what they are asked into the test's fields. Each test opens the
 * window with open(), drives it with QTest keys and clicks, then compares lists, labels and the
 * recorded calls; cleanup deletes the window and clears the hooks again.
 */
#include "testmain.h"
#include "fileaccess.h"

#include "filemanager/frmfiles.h"
#include "foundation/button3d.h"
#include "mainwindow/frmmain.h"
#include "project/model.h"
#include "project/dragtypes.h"
#include "project/hooks.h"

#include <Magick++.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QDrag>
#include <QMouseEvent>

namespace {

// Fills a width by height picture with one red and writes it as a GIF through Magick++, which
// reads the raw Format_RGB32 bytes as blue, green, red and a padding byte per pixel, the order
// they take in memory on a little-endian machine. The other formats go through QImage::save in
// writeQtImage.
void writeGif(const QString& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    // Called on every write; the argument is a null path.
    Magick::InitializeMagick(nullptr);
    Magick::Image image(width, height, "BGRP", Magick::CharPixel, picture.constBits());
    image.magick("GIF");
    image.write(path.toStdString());
}

// A failed QVERIFY here returns from this helper only: the failure is recorded, but the calling
// test runs on.
void writeQtImage(const QString& path, int width, int height, const char* format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path, format));
}

// One byte, so the file is not empty; it has no extension and is listed only under a pattern such
// as "*.*".
void writeText(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Texts of the list's rows in display order, the form every listing check compares against.
QStringList rows(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// -1 when no row has that text.
int rowOf(const QListWidget* list, const QString& name)
{
    return rows(list).indexOf(name);
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport at the row's
// centre; a missing row fails the test with the name as its message.
void clickRow(QListWidget* list, const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const int row = rowOf(list, name);
    QVERIFY2(row >= 0, qPrintable(name));
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, r.center());
}

} // namespace

class TestFileManager : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;         // the pictures
    // The pictures' folder; init also makes it the current folder, so relative paths and an empty
    // default folder resolve to it.
    QString m_folder;
    QWidget* m_main = nullptr;   // stands in for the main window
    bool m_saveAnswer = true;    // what the save-first test answers
    // Number of times the save-first hook was asked; addThreeInListOrder expects one for a whole
    // batch.
    int m_saveTests = 0;
    QStringList m_events;        // "add <path>", "after", in order
    QStringList m_statusAtAdd;   // lblFile while each file was added
    // Replaced in each init: messages->answers queues the answers the next message boxes return,
    // while messages->calls and help->calls record what was shown or asked.
    Scripted m_s{};

    // Makes the default-folder hook return the given string, opens the window through its hook and
    // waits until it is shown; null when no window came or it was never exposed.
    frmFiles* open(const QString& defaultFolder)
    {
        hooks().defaultFolder = [defaultFolder] { return defaultFolder; };
        callHook(hooks().openFileManager);
        frmFiles* w = fileManagerWindow();
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    // selectAll first so the typed text replaces the box's pattern rather than adding to it;
    // Return applies it to the file list.
    void typePattern(frmFiles* w, const QString& pattern)
    {
        QLineEdit* line = w->cmbTypes->lineEdit();
        line->selectAll();
        QTest::keyClicks(line, pattern);
        QTest::keyClick(line, Qt::Key_Return);
    }

private slots:
    // The folder holds a.gif (120 by 80), B.GIF (10 by 20), c.jpg (40 by 30), d.bmp, notes,
    // sub/inner.gif and my.pics/p.gif (30 by 60); the sizes are what the preview labels must show.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path();
        writeGif(m_dir.filePath("a.gif"), 120, 80);
        writeGif(m_dir.filePath("B.GIF"), 10, 20);
        writeQtImage(m_dir.filePath("c.jpg"), 40, 30, "JPEG");
        writeQtImage(m_dir.filePath("d.bmp"), 8, 8, "BMP");
        writeText(m_dir.filePath("notes"));
        QVERIFY(QDir(m_folder).mkdir("sub"));
        writeGif(m_dir.filePath("sub/inner.gif"), 5, 5);
        QVERIFY(QDir(m_folder).mkdir("my.pics"));
        writeGif(m_dir.filePath("my.pics/p.gif"), 30, 60);
    }

    void init()
    {
        m_s = installScriptedServices();
        // The hooks are cleared before installFileManager, so what it installs is kept for the
        // test.
        hooks() = Hooks();
        installFileManager();
        m_main = new QWidget;
        // A fixed geometry, so opening can check that the window is centred over it.
        m_main->setGeometry(100, 100, 800, 600);
        hooks().mainWindow = [this] { return m_main; };
        m_saveAnswer = true;
        m_saveTests = 0;
        m_events.clear();
        m_statusAtAdd.clear();
        // Answers with m_saveAnswer; addRefused sets it to false to refuse the add.
        hooks().saveFirstTest = [this] {
            ++m_saveTests;
            return m_saveAnswer;
        };
        // Like the frame list's own routine, it writes the status line first.
        hooks().AddFrameFile = [this](const QString& path) {
            // The status is set before the label is read, so m_statusAtAdd shows what the window
            // displayed during that add.
            callHook(hooks().setFileManagerStatus, QStringLiteral("Adding File ") + path);
            m_statusAtAdd << (fileManagerWindow() ? fileManagerWindow()->lblFile->text() : QString());
            m_events << QStringLiteral("add ") + path;
        };
        hooks().afterFileManagerAdd = [this] { m_events << QStringLiteral("after"); };
        // The help file help() expects every help call to name.
        G().gAppHelpFile = QStringLiteral("/prog/kinx.hlp");
        // Used where the default folder is empty or missing, and for relative paths typed into the
        // path box.
        QDir::setCurrent(m_folder);
    }

    // Deleting the window here means the next open creates a new one.
    void cleanup()
    {
        if (frmFiles* w = fileManagerWindow())
            delete w;
        delete m_main;
        m_main = nullptr;
        hooks() = Hooks();
    }

    void opening_data()
    {
        QTest::addColumn<QString>("defaultFolder");
        QTest::addColumn<bool>("startInSub");    // the current folder is sub, not the pictures
        QTest::addColumn<QString>("shown");      // relative to the pictures' folder
        // Empty and missing defaults fall back to the current folder; a file given as default does
        // too, so with sub as the current folder the window shows sub, while a real default folder
        // wins over sub.
        QTest::newRow("empty default folder") << QString() << false << QString(".");
        QTest::newRow("missing default folder") << QStringLiteral("/no/such/folder") << false << QString(".");
        QTest::newRow("default folder") << QStringLiteral("<pictures>") << true << QString(".");
        QTest::newRow("a file as default folder") << QStringLiteral("<pictures>/a.gif") << true << QString("sub");
    }
    void opening()
    {
        QFETCH(QString, defaultFolder);
        QFETCH(bool, startInSub);
        QFETCH(QString, shown);
        defaultFolder.replace(QLatin1String("<pictures>"), m_folder);
        if (startInSub)
            QDir::setCurrent(m_dir.filePath("sub"));
        frmFiles* w = open(defaultFolder);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Kinetra File Manager"));
        QVERIFY(w->isVisible());
        // cleanPath drops the trailing "/." that filePath(".") gives.
        const QString folder = QDir::cleanPath(m_dir.filePath(shown));
        QCOMPARE(w->Dir1->path(), folder);
        QCOMPARE(w->File1->path(), folder);
        QCOMPARE(w->cmbTypes->currentIndex(), 0);
        // The box's text is the bare pattern, while entry 1's caption reads "JPG Files(*.jpg)".
        QCOMPARE(w->cmbTypes->currentText(), QStringLiteral("*.gif"));
        QCOMPARE(w->cmbTypes->count(), 2);
        QCOMPARE(w->cmbTypes->itemText(1), QStringLiteral("JPG Files(*.jpg)"));
        // a.gif comes before B.GIF and B.GIF matches "*.gif": the matching ignores case, and so
        // does the sort, since plain character order would put "B" first.
        QCOMPARE(rows(w->File1), shown == "." ? QStringList({"a.gif", "B.GIF"}) : QStringList({"inner.gif"}));
        QVERIFY(w->ledPreview->ShownBitmap() == 0);
        QCOMPARE(w->lblWidth->text(), QString());
        QCOMPARE(w->lblHeight->text(), QString());
        QCOMPARE(w->lblFile->text(), QStringLiteral("Ready To Add Files."));
        QCOMPARE(w->lblStatus->text(), QStringLiteral("Status : "));
        // The folder list shows the folder's ancestors and its sub-folders.
        QStringList dirs;
        // Compared trimmed, so any padding around the folder names does not matter.
        for (const QString& d : rows(w->Dir1))
            dirs << d.trimmed();
        QCOMPARE(dirs.first(), QStringLiteral("/"));
        QCOMPARE(w->Dir1->currentItem()->text().trimmed(), QFileInfo(folder).fileName());
        // The rows after the current one are the sub-folders: my.pics and sub for the pictures'
        // folder, none for sub.
        QCOMPARE(dirs.mid(w->Dir1->currentRow() + 1),
                 shown == "." ? QStringList({"my.pics", "sub"}) : QStringList());
        QCOMPARE(w->findChild<Button3D*>("cmdOptions_0")->text(), QStringLiteral("&Add"));
        QCOMPARE(w->findChild<Button3D*>("cmdOptions_1")->text(), QStringLiteral("&Close"));
        QCOMPARE(w->findChild<Button3D*>("cmdOptions_2")->text(), QStringLiteral("&Help"));
        // Placed over the middle of the main window.
        QVERIFY(qAbs(w->frameGeometry().center().x() - m_main->frameGeometry().center().x()) <= 2);
        QVERIFY(qAbs(w->frameGeometry().center().y() - m_main->frameGeometry().center().y()) <= 2);
    }

    // Down, Down, Up, Up from the first entry; the box and the list follow.
    void typeListArrows()
    {
        frmFiles* w = open(m_folder);
        // Down moves from entry 0 to entry 1, and the file list is filtered again with that
        // entry's pattern.
        QTest::keyClick(w->cmbTypes, Qt::Key_Down);
        QCOMPARE(w->cmbTypes->currentIndex(), 1);
        QCOMPARE(w->cmbTypes->currentText(), QStringLiteral("*.jpg"));
        QCOMPARE(rows(w->File1), QStringList{"c.jpg"});
        // Down on the last entry stays there.
        QTest::keyClick(w->cmbTypes, Qt::Key_Down);
        QCOMPARE(w->cmbTypes->currentIndex(), 1);
        QCOMPARE(rows(w->File1), QStringList{"c.jpg"});
        QTest::keyClick(w->cmbTypes->lineEdit(), Qt::Key_Up);
        QCOMPARE(w->cmbTypes->currentIndex(), 0);
        QCOMPARE(w->cmbTypes->currentText(), QStringLiteral("*.gif"));
        QCOMPARE(rows(w->File1), QStringList({"a.gif", "B.GIF"}));
        // Up from the first entry leaves the box with no entry, but its text and the listing stay
        // as they were.
        QTest::keyClick(w->cmbTypes, Qt::Key_Up);
        QCOMPARE(w->cmbTypes->currentIndex(), -1);
        QCOMPARE(w->cmbTypes->currentText(), QStringLiteral("*.gif"));
        QCOMPARE(rows(w->File1), QStringList({"a.gif", "B.GIF"}));
        // From no entry, Down goes to the first.
        QTest::keyClick(w->cmbTypes, Qt::Key_Down);
        QCOMPARE(w->cmbTypes->currentIndex(), 0);
        // A pick from the list applies it.
        w->cmbTypes->setCurrentIndex(1);
        QCOMPARE(w->File1->pattern(), QStringLiteral("*.jpg"));
        QCOMPARE(w->cmbTypes->currentText(), QStringLiteral("*.jpg"));
    }

    // "*.*" also lists "notes", which has no dot; "b*" finds B.GIF, since case is ignored;
    // patterns are separated by ";"; a pattern with no match leaves the list empty.
    void typedPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("all files") << "*.*" << QStringList{"a.gif", "B.GIF", "c.jpg", "d.bmp", "notes"};
        QTest::newRow("capitals") << "*.GIF" << QStringList{"a.gif", "B.GIF"};
        QTest::newRow("lower-case name") << "b*" << QStringList{"B.GIF"};
        QTest::newRow("two patterns") << "*.jpg;*.bmp" << QStringList{"c.jpg", "d.bmp"};
        QTest::newRow("nothing") << "*.png" << QStringList{};
    }
    void typedPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, listed);
        frmFiles* w = open(m_folder);
        typePattern(w, pattern);
        // A typed pattern selects no entry, even where it equals one.
        QCOMPARE(w->cmbTypes->currentIndex(), -1);
        QCOMPARE(w->cmbTypes->currentText(), pattern);
        QCOMPARE(rows(w->File1), listed);
    }

    // All files listed: a BMP fills the path box, shows no picture and is passed on when added
    // (the frame list refuses it, not the window).
    void bitmapListedNotPreviewed()
    {
        frmFiles* w = open(m_folder);
        typePattern(w, "*.*");
        clickRow(w->File1, "a.gif");
        // A click fills the path box with the full path.
        QCOMPARE(w->txtFile->text(), m_dir.filePath("a.gif"));
        QVERIFY(w->ledPreview->ShownBitmap() != 0);
        QCOMPARE(w->lblWidth->text(), QStringLiteral("Width : 120"));
        QCOMPARE(w->lblHeight->text(), QStringLiteral("Height : 80"));
        clickRow(w->File1, "d.bmp");
        QCOMPARE(w->txtFile->text(), m_dir.filePath("d.bmp"));
        // The preview and the sizes keep what they showed.
        QVERIFY(w->ledPreview->ShownBitmap() != 0);
        QCOMPARE(w->lblWidth->text(), QStringLiteral("Width : 120"));
        // cmdOptions_0 is the Add button, as opening shows.
        w->findChild<Button3D*>("cmdOptions_0")->click();
        QCOMPARE(m_events, QStringList({"add " + m_dir.filePath("d.bmp"), "after"}));
        // After an add the text is "Ready to add files.", in other capitals than the "Ready To Add
        // Files." of a fresh window.
        QCOMPARE(w->lblFile->text(), QStringLiteral("Ready to add files."));
    }

    void previewByType_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("jpg") << "c.jpg" << "Width : 40" << "Height : 30";
        QTest::newRow("gif in capitals") << "B.GIF" << "Width : 10" << "Height : 20";
        // The folder's dot does not decide the file's type.
        QTest::newRow("folder with a dot") << "my.pics/p.gif" << "Width : 30" << "Height : 60";
    }
    void previewByType()
    {
        QFETCH(QString, file);
        QFETCH(QString, width);
        QFETCH(QString, height);
        // Opens the file's own folder, so for my.pics/p.gif the lists show my.pics and the row is
        // found by the bare file name.
        frmFiles* w = open(QFileInfo(m_dir.filePath(file)).path());
        typePattern(w, "*.*");
        clickRow(w->File1, QFileInfo(file).fileName());
        QCOMPARE(w->txtFile->text(), m_dir.filePath(file));
        QVERIFY(w->ledPreview->ShownBitmap() != 0);
        QCOMPARE(w->lblWidth->text(), width);
        QCOMPARE(w->lblHeight->text(), height);
    }

    // A picture in the list that cannot be read gives no preview and no size; the status line says
    // why: the system's reason for a file without read permission, else that it may be damaged.
    void unreadablePreviewTellsWhy_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no read permission") << true << ": Permission denied.";
        QTest::newRow("damaged") << false << ". It may be damaged or of a kind Kinetra does not know.";
    }
    void unreadablePreviewTellsWhy()
    {
        QFETCH(bool, locked);
        QFETCH(QString, reason);
        // A folder of its own, so the bad file stays out of the shared set.
        QTemporaryDir folder;
        const QString bad = folder.filePath("bad.jpg");
        writeQtImage(bad, 40, 30, "JPEG");
        if (!locked) {
            // The damaged case cuts the JPEG to 200 bytes.
            QFile f(bad);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(200));
        }
        writeGif(folder.filePath("good.gif"), 12, 10);
        frmFiles* w = open(folder.path());
        typePattern(w, "*.*");
        // A good picture is shown first, so the test sees the preview cleared and not merely
        // empty.
        clickRow(w->File1, "good.gif");
        QVERIFY(w->ledPreview->ShownBitmap() != 0);
        FileChecksHold checks;
        if (locked)
            QVERIFY(makeUnreadable(bad));
        clickRow(w->File1, "bad.jpg");
        // Owner read and write are given back right after the click; the checks below read only
        // the window.
        QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(w->ledPreview->ShownBitmap(), 0);
        QCOMPARE(w->lblWidth->text(), QString());
        // The message is a prefix, the path, then the reason; a damaged file gives "…cannot read
        // the picture <path>. It may be damaged…", while a locked one gives "…cannot open the
        // picture <path>: Permission denied.".
        QCOMPARE(w->lblFile->text(), (locked ? QStringLiteral("Kinetra cannot open the picture ")
                                             : QStringLiteral("Kinetra cannot read the picture ")) + bad + reason);
    }

    // Three rows picked with Ctrl in another order are added in list order, each followed by
    // the start grid's redraw, the status showing each path in turn.
    void addThreeInListOrder()
    {
        frmFiles* w = open(m_folder);
        typePattern(w, "*.*");
        clickRow(w->File1, "d.bmp");
        clickRow(w->File1, "a.gif", Qt::ControlModifier);
        clickRow(w->File1, "c.jpg", Qt::ControlModifier);
        // Clicked as d, a, c, but the selection comes back in list order: a, c, d.
        QCOMPARE(w->File1->selectedFileNames(), QStringList({"a.gif", "c.jpg", "d.bmp"}));
        w->findChild<Button3D*>("cmdOptions_0")->click();
        // The save-first question is asked once for the batch, not once per file.
        QCOMPARE(m_saveTests, 1);
        QCOMPARE(m_events, QStringList({"add " + m_dir.filePath("a.gif"), "after", "add " + m_dir.filePath("c.jpg"),
                                        "after", "add " + m_dir.filePath("d.bmp"), "after"}));
        QCOMPARE(m_statusAtAdd, QStringList({"Adding File " + m_dir.filePath("a.gif"),
                                             "Adding File " + m_dir.filePath("c.jpg"),
                                             "Adding File " + m_dir.filePath("d.bmp")}));
        QCOMPARE(w->lblFile->text(), QStringLiteral("Ready to add files."));
    }

    void doubleClickAdds()
    {
        frmFiles* w = open(m_folder);
        // The single click before the double click selects the row and fills the path box; only
        // B.GIF is then added.
        const QRect r = w->File1->visualItemRect(w->File1->item(rowOf(w->File1, "B.GIF")));
        QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(w->File1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCOMPARE(w->txtFile->text(), m_dir.filePath("B.GIF"));
        QCOMPARE(m_events, QStringList({"add " + m_dir.filePath("B.GIF"), "after"}));
    }

    // Nothing is added when the project was not saved, or when there is no main window.
    void addRefused_data()
    {
        QTest::addColumn<bool>("hasMain");
        QTest::addColumn<int>("saveTests");
        QTest::newRow("untitled, save cancelled") << true << 1;
        // Without a main window the save question is never asked (0 calls), so that check comes
        // first.
        QTest::newRow("no main window") << false << 0;
    }
    void addRefused()
    {
        QFETCH(bool, hasMain);
        QFETCH(int, saveTests);
        frmFiles* w = open(m_folder);
        m_saveAnswer = false;
        if (!hasMain)
            hooks().mainWindow = [] { return static_cast<QWidget*>(nullptr); };
        clickRow(w->File1, "a.gif");
        clickRow(w->File1, "B.GIF", Qt::ControlModifier);
        // A known text, so the test can see that a refused add leaves the status line alone.
        w->lblFile->setText(QStringLiteral("earlier"));
        w->findChild<Button3D*>("cmdOptions_0")->click();
        QCOMPARE(m_saveTests, saveTests);
        QVERIFY(m_events.isEmpty());
        QCOMPARE(w->lblFile->text(), QStringLiteral("earlier"));
    }

    void deleteKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("why");   // the reason given when a Yes deleted nothing
        // Shift changes nothing: the file is still deleted after the confirmation.
        QTest::newRow("yes") << "x.gif" << int(Mb::Yes) << Qt::KeyboardModifiers() << true << "";
        QTest::newRow("yes with shift") << "x.gif" << int(Mb::Yes) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << true << "";
        QTest::newRow("no") << "x.gif" << int(Mb::No) << Qt::KeyboardModifiers() << false << "";
        // A link is not followed, and not removed either: the user is told why.
        QTest::newRow("symbolic link") << "link.gif" << int(Mb::Yes) << Qt::KeyboardModifiers() << false
                                       << "was not deleted: it is a symbolic link, and only regular files are deleted.";
    }
    void deleteKey()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, gone);
        QFETCH(QString, why);
        QTemporaryDir dir;
        writeGif(dir.filePath("x.gif"), 4, 4);
        writeGif(dir.filePath("y.gif"), 6, 6);
        QVERIFY(QFile::link(dir.filePath("x.gif"), dir.filePath("link.gif")));
        frmFiles* w = open(dir.path());
        clickRow(w->File1, "y.gif");
        // y.gif stays selected while the named row becomes current; the Width of 4 shows the
        // preview follows the current row.
        clickRow(w->File1, name, Qt::ControlModifier);   // y.gif stays selected
        QCOMPARE(w->lblWidth->text(), QStringLiteral("Width : 4"));
        // Queued before the key, so the confirmation box returns this answer.
        m_s.messages->answers.enqueue(answer);
        QTest::keyClick(w->File1, Qt::Key_Delete, modifiers);
        // One message for the confirmation, and a second only when a Yes deleted nothing and the
        // reason is given.
        QCOMPARE(m_s.messages->calls.size(), why.isEmpty() ? 1 : 2);
        const MessageCall& call = m_s.messages->calls.first();
        QCOMPARE(call.text, "Are you sure you want to delete the file " + dir.filePath(name) + "?");
        QCOMPARE(call.style, Mb::YesNo + Mb::Exclamation);
        QCOMPARE(call.title, QStringLiteral("Delete File?"));
        QCOMPARE(G().gDialogResult, answer);
        if (!why.isEmpty()) {
            QCOMPARE(m_s.messages->calls[1].text, dir.filePath(name) + " " + why);
            QCOMPARE(m_s.messages->calls[1].style, Mb::OkOnly + Mb::Exclamation);
        }
        // exists() follows the link, so isSymLink also counts a link as present.
        QCOMPARE(QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(), !gone);
        // x.gif goes only in the rows that delete it; deleting the link row leaves its target in
        // place.
        QVERIFY(QFile::exists(dir.filePath("x.gif")) || gone);
        QVERIFY(QFile::exists(dir.filePath("y.gif")));            // only the current file
        // The list and the preview show what is on disk.
        QCOMPARE(rows(w->File1).contains(name), !gone);
        QCOMPARE(rows(w->File1).contains("y.gif"), true);
        // The preview and sizes are cleared only when the shown file was deleted.
        QCOMPARE(w->ledPreview->ShownBitmap() == 0, gone);
        QCOMPARE(w->lblWidth->text(), gone ? QString() : QStringLiteral("Width : 4"));
        QCOMPARE(w->lblHeight->text(), gone ? QString() : QStringLiteral("Height : 4"));
    }

    void deleteWithoutCurrentFile()
    {
        QTemporaryDir dir;
        frmFiles* w = open(dir.path());
        // An empty folder, so no row is current.
        QCOMPARE(w->File1->count(), 0);
        m_s.messages->answers.enqueue(Mb::Yes);
        QTest::keyClick(w->File1, Qt::Key_Delete);
        QCOMPARE(m_s.messages->calls.size(), 2);
        // With no current file the path asked about is the folder itself with a trailing "/", and
        // it is refused as a folder.
        QCOMPARE(m_s.messages->calls.first().text, "Are you sure you want to delete the file " + dir.path() + "/?");
        QCOMPARE(m_s.messages->calls[1].text,
                 dir.path() + "/ was not deleted: it is a folder, and only regular files are deleted.");
        QVERIFY(QFileInfo(dir.path()).isDir());
    }

    // A link is listed among the folders only when it leads to one.
    void linksInTheFolderList()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        writeGif(dir.filePath("pic.gif"), 4, 4);
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("to-folder")));
        QVERIFY(QFile::link(dir.filePath("pic.gif"), dir.filePath("to-picture")));
        // Four links: to a folder, to a picture, to a device and to a path that does not exist.
        QVERIFY(QFile::link("/dev/null", dir.filePath("to-device")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("to-nothing")));
        frmFiles* w = open(dir.path());
        QStringList dirs;
        // Only the rows after the current one, which are the sub-folders.
        for (const QString& d : rows(w->Dir1).mid(w->Dir1->currentRow() + 1))
            dirs << d.trimmed();
        QCOMPARE(dirs, QStringList({"real", "to-folder"}));
    }

    // What a drag of the file list carries to the strip.
    void dragData()
    {
        frmFiles* w = open(m_folder);
        typePattern(w, "*.*");
        clickRow(w->File1, "d.bmp");
        clickRow(w->File1, "a.gif", Qt::ControlModifier);
        clickRow(w->File1, "c.jpg", Qt::ControlModifier);
        // Builds the drag's data straight from the list's content, with no mouse involved.
        std::unique_ptr<QMimeData> data(fileListMimeData(w->File1->dragContent()));
        QCOMPARE(data->formats(), QStringList{"application/x-kinetra-files"});
        FileListDrag read;
        QVERIFY(readFileListMimeData(data.get(), read));
        QCOMPARE(read.folder, m_folder);
        // Selected names in list order; current is the last row clicked.
        QCOMPARE(read.selected, QStringList({"a.gif", "c.jpg", "d.bmp"}));
        QCOMPARE(read.current, QStringLiteral("c.jpg"));

        // Another program's data is not taken for the file list's.
        QMimeData other;
        other.setData("application/x-kinetra-files", "not ours");
        // Same format name but content not written by fileListMimeData: rejected.
        QVERIFY(!readFileListMimeData(&other, read));
        QMimeData text;
        text.setText("/tmp/a.gif");
        QVERIFY(!readFileListMimeData(&text, read));
        // A failed read leaves the earlier result in read untouched.
        QCOMPARE(read.current, QStringLiteral("c.jpg"));
    }

    // Moving the mouse with a button held on the list starts a drag of the selected files.
    // (The test platform ends a drag at once; the drag object lives until events run again.)
    void dragStarts_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left button") << Qt::LeftButton;
        QTest::newRow("right button") << Qt::RightButton;
    }
    void dragStarts()
    {
        QFETCH(Qt::MouseButton, button);
        frmFiles* w = open(m_folder);
        typePattern(w, "*.*");
        clickRow(w->File1, "a.gif");
        clickRow(w->File1, "c.jpg", Qt::ControlModifier);
        const QPoint from = w->File1->visualItemRect(w->File1->item(rowOf(w->File1, "c.jpg"))).center();
        QTest::mousePress(w->File1->viewport(), button, Qt::NoModifier, from);
        // A press alone starts no drag.
        QVERIFY(!w->File1->findChild<QDrag*>());
        // Built by hand so the held button is in the event's buttons, 30 pixels from the press,
        // well past the usual distance a drag needs to start.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 0)), w->File1->viewport()->mapToGlobal(QPointF(from + QPoint(30, 0))),
                         Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(w->File1->viewport(), &move);
        QDrag* drag = w->File1->findChild<QDrag*>();
        QVERIFY(drag);
        FileListDrag content;
        QVERIFY(readFileListMimeData(drag->mimeData(), content));
        QCOMPARE(content.folder, m_folder);
        QCOMPARE(content.selected, QStringList({"a.gif", "c.jpg"}));
        QCOMPARE(content.current, QStringLiteral("c.jpg"));
        // Releases the button the press left held.
        QTest::mouseRelease(w->File1->viewport(), button, Qt::NoModifier, from);
    }

    // Wired to the real main window: its default folder, and the start grid laid out after each
    // added file with its clicks refused.
    void withTheMainWindow()
    {
        resetProjectState();
        frmMain main;
        main.Form_Load();
        installFileManager();
        // The main window's first option box supplies the default folder, as the Dir1 check below
        // shows.
        main.txtOptions[0]->setText(m_folder);
        QList<bool> clicksDuringLayout;
        // Records the main window's click flag during each layout; two adds give two false
        // entries.
        hooks().Setup_StartPos = [&] { clicksDuringLayout << gMainForm()->bStartPosClick; };
        main.bStartPosClick = true;
        callHook(hooks().openFileManager);
        frmFiles* w = fileManagerWindow();
        QVERIFY(w);
        // Opened with the main window as its parent.
        QCOMPARE(w->parentWidget(), &main);
        QCOMPARE(w->Dir1->path(), m_folder);
        clickRow(w->File1, "a.gif");
        clickRow(w->File1, "B.GIF", Qt::ControlModifier);
        w->findChild<Button3D*>("cmdOptions_0")->click();
        QCOMPARE(m_events.size(), 2);
        QCOMPARE(clicksDuringLayout, QList<bool>({false, false}));
        // The flag set before the add is true again afterwards.
        QVERIFY(main.bStartPosClick);
        delete w;
    }

    // An add made while the window is closed is over when it opens: it shows the ready text.
    void statusWhileClosed()
    {
        // Sent while no window exists, and it leaves no trace: the window opened next shows the
        // ready text.
        callHook(hooks().setFileManagerStatus, QStringLiteral("Adding File /pics/z.gif"));
        QVERIFY(!fileManagerWindow());
        frmFiles* w = open(m_folder);
        QCOMPARE(w->lblFile->text(), QStringLiteral("Ready To Add Files."));
        callHook(hooks().setFileManagerStatus, QStringLiteral("Adding File /pics/z.gif"));
        QCOMPARE(w->lblFile->text(), QStringLiteral("Adding File /pics/z.gif"));
        // Status changes do not touch the type box.
        QCOMPARE(w->cmbTypes->currentText(), QStringLiteral("*.gif"));
        callHook(hooks().setFileManagerStatus, QStringLiteral("Ready to add files."));
        QCOMPARE(w->lblFile->text(), QStringLiteral("Ready to add files."));

        // Close discards the window; the next opening starts afresh.
        QPointer<frmFiles> closed(w);
        w->txtFile->setText("/x");
        w->findChild<Button3D*>("cmdOptions_1")->click();
        // Close may hide the window first; QTRY waits until it is destroyed.
        QVERIFY(closed.isNull() || !closed->isVisible());
        QTRY_VERIFY(closed.isNull());
        QVERIFY(!fileManagerWindow());
        w = open(m_folder);
        QCOMPARE(w->lblFile->text(), QStringLiteral("Ready To Add Files."));
        // The "/x" typed before Close is gone in the new window.
        QCOMPARE(w->txtFile->text(), QString());
    }

    void help_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("context");
        // F1 on each button asks help with that button's context; pressing Help uses the Help
        // button's own.
        QTest::newRow("F1 on Add") << 0 << false << kFileManagerAddHelp;
        QTest::newRow("F1 on Close") << 1 << false << kFileManagerCloseHelp;
        QTest::newRow("F1 on Help") << 2 << false << kFileManagerHelpHelp;
        QTest::newRow("Help pressed") << 2 << true << kFileManagerHelpHelp;
    }
    void help()
    {
        QFETCH(int, button);
        QFETCH(bool, click);
        QFETCH(int, context);
        frmFiles* w = open(m_folder);
        auto* b = w->findChild<Button3D*>(QStringLiteral("cmdOptions_%1").arg(button));
        if (click)
            b->click();
        else
            QTest::keyClick(b, Qt::Key_F1);
        QCOMPARE(m_s.help->calls.size(), 1);
        QCOMPARE(m_s.help->calls.first().file, QStringLiteral("/prog/kinx.hlp"));
        QCOMPARE(m_s.help->calls.first().context, context);
        // The window stays open after a help call.
        QVERIFY(fileManagerWindow());
    }

    // Enter in the path box moves the lists to a typed folder; anything else leaves them.
    void pathBoxEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("folder") << "<pictures>/sub" << "<pictures>/sub";
        // A relative folder is resolved against the current folder, which init set to the
        // pictures.
        QTest::newRow("relative folder") << "my.pics" << "<pictures>/my.pics";
        QTest::newRow("a file") << "<pictures>/a.gif" << "<pictures>";
        // A file or a path that does not exist leaves the lists in the pictures' folder.
        QTest::newRow("typing error") << "<pictures>/nosuch" << "<pictures>";
    }
    void pathBoxEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        typed.replace("<pictures>", m_folder);
        shown.replace("<pictures>", m_folder);
        frmFiles* w = open(m_folder);
        w->txtFile->setText(typed);
        QTest::keyClick(w->txtFile, Qt::Key_Return);
        QCOMPARE(w->Dir1->path(), shown);
        QCOMPARE(w->File1->path(), shown);
        // No message box is shown in any of these cases.
        QVERIFY(m_s.messages->calls.isEmpty());
    }

    // A drive that cannot be read: the message, then the drive list shows the folder's drive.
    void unreadableDrive()
    {
        frmFiles* w = open(m_folder);
        const QString drive = w->Drive1->drive();
        QVERIFY(!drive.isEmpty());
        // A drive entry that cannot be read, made current so the window reacts as to a user's
        // pick.
        w->Drive1->addItem("/no/such/volume", "/no/such/volume");
        w->Drive1->setCurrentIndex(w->Drive1->count() - 1);
        QCOMPARE(m_s.messages->calls.size(), 1);
        QCOMPARE(m_s.messages->calls.first().text,
                 QStringLiteral("Kinetra is unable to read from the specified drive. For floppy drives, check that a "
                                "disk is in the drive. For network drives, make sure the drive is available."));
        // The drive list is set back to the folder's drive.
        QCOMPARE(w->Drive1->drive(), drive);
        QCOMPARE(w->Dir1->path(), m_folder);
        // Setting the drive back raises no second message.
        QCOMPARE(m_s.messages->calls.size(), 1);
    }
};

// The moc output included below supplies the Q_OBJECT code for a class defined in this .cpp file.
KINETRA_TEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"
