// The program's file dialogs, walked by an accessibility client (atspi_walker.py, as a screen
// reader walks them) while the user types folders and changes the type of files. Runs on a real
// X display with the accessibility bridge on (filedialogs.sh sets that up); a crash fails it.
#include "filedialogdriver.h"
#include "testmain.h"

#include "foundation/paths.h"
#include "foundation/services.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Whole walks the client has made so far.
int walksDone()
{
    QFile f(qEnvironmentVariable("KINETRA_A11Y_WALKS"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toInt();
}

// Waits until the client has walked the dialog as it now stands, twice.
void waitForWalks()
{
    const int before = walksDone();
    QTRY_VERIFY_WITH_TIMEOUT(walksDone() >= before + 2, 600000);
}

// A folder of programs, other files and folders.
void fill(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString path = JoinPath(folder, QStringLiteral("f%1%2").arg(i).arg(i % 3 == 0 ? ".gif" : ""));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (i % 2)
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeUser));
        if (i % 10 == 0)
            QVERIFY(QDir(folder).mkdir(QStringLiteral("d%1").arg(i)));
    }
}

} // namespace

class TestFileDialogsWalked : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("KINETRA_A11Y_WALKS"), "run by filedialogs.sh");
        services().dialogs = createRealDialogService();
        // The client has found the program on the bus.
        waitForWalks();
    }

    void typedFoldersWhileWalked_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("save");
        QTest::newRow("programs") << QString("Program Files  (*.exe)|*.exe|All Files (*.*)|*.*") << 0 << false;
        // The save dialog of pictures takes as long again; KINETRA_A11Y_ALL=1 walks it too.
        if (qEnvironmentVariableIsSet("KINETRA_A11Y_ALL"))
            QTest::newRow("pictures, save") << QString("Pictures (*.gif;*.jpg)|*.gif;*.jpg|All Files (*.*)|*.*") << 1
                                            << true;
    }
    void typedFoldersWhileWalked()
    {
        QFETCH(QString, filter);
        QFETCH(int, filterIndex);
        QFETCH(bool, save);
        QTemporaryDir a, b;
        fill(a.path(), 40);
        fill(b.path(), 150);

        auto go = [](const QString& folder) {
            return [folder](QFileDialog* dlg) {
                FileDialogDriver::type(folder + QLatin1Char('/'))(dlg);
                QTRY_COMPARE(dlg->directory().absolutePath(), folder);
                waitForWalks();
            };
        };
        auto otherType = [](QFileDialog* dlg) {
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setCurrentIndex((types->currentIndex() + 1) % types->count());
            waitForWalks();
        };
        auto steps = [&](QFileDialog* dlg) {
            for (const QString& folder : {a.path(), b.path(), a.path()})
                go(folder)(dlg);
            otherType(dlg);
            go(b.path())(dlg);
            otherType(dlg);
            go(a.path())(dlg);
            dlg->reject();
        };
        FileDialogDriver driver({steps});
        FileDialogRequest request;
        request.title = QStringLiteral("Kinetra - Walked");
        request.filter = filter;
        request.filterIndex = filterIndex;
        request.initDir = a.path();
        request.save = save;
        request.flags = 6148;
        const FileDialogAnswer answer = services().dialogs->showFile(request);
        QVERIFY(!answer.accepted);
        QVERIFY(driver.done());
        QCOMPARE(driver.qtBoxes, QStringList());
    }
};

KINETRA_TEST_MAIN(TestFileDialogsWalked)
#include "a11y_filedialogs.moc"
