#include "testmain.h"
#include "filesizelimit.h"

#include "foundation/filewrite.h"

#include <QDir>
#include <QFile>

class TestFileWrite : public QObject {
    Q_OBJECT

    static QByteArray bytesOf(const QString& fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void writesAndReplaces()
    {
        const QString path = testHome() + "/whole.txt";
        QVERIFY(WriteFileWhole(path, "first"));
        QVERIFY(WriteFileWhole(path, "second, longer"));
        QCOMPARE(bytesOf(path), QByteArray("second, longer"));
        QVERIFY(WriteFileWhole(path, QByteArray()));
        QCOMPARE(bytesOf(path), QByteArray());
    }

    // A write that really fails part-way (the file-size limit) leaves the old file as it was,
    // whether the failure comes on the first block or after some blocks went out.
    void failedWriteKeepsOldFile_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");
        QTest::newRow("nothing fits") << 0 << 100;
        QTest::newRow("part fits") << 2048 << 4972;
        QTest::newRow("large") << 65536 << (1 << 20);
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(int, limit);
        QFETCH(int, size);
        const QString path = testHome() + "/kept.txt";
        const QByteArray old("the old contents");
        QVERIFY(WriteFileWhole(path, old));
        QString error;
        {
            const FileSizeLimit cap {rlim_t(limit)};
            QVERIFY(!WriteFileWhole(path, QByteArray(size, 'x'), &error));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(path), old);
        // No temporary file is left behind.
        QCOMPARE(QDir(testHome()).entryList({"kept.txt*"}, QDir::Files | QDir::Hidden).size(), 1);
    }

    void refusesWhatIsNotARegularFile()
    {
        const QString folder = testHome() + "/afolder";
        QVERIFY(QDir().mkpath(folder));
        QString error;
        QVERIFY(!WriteFileWhole(folder, "x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!WriteFileWhole(testHome() + "/no/such/folder/f.txt", "x", &error));
    }
};

KINETRA_TEST_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
