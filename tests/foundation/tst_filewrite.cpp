#include "testmain.h"
#include "filesizelimit.h"

#include "foundation/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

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
    // A copy is whole or absent: a write failure leaves no part of it, and only regular files are read.
    void copyIsWholeOrAbsent()
    {
        const QString source = testHome() + "/source.class";
        const QString target = testHome() + "/copied.class";
        QVERIFY(WriteFileWhole(source, QByteArray(5000, 'c')));
        QString error;
        {
            const FileSizeLimit cap {2048};
            QVERIFY(!CopyFileWhole(source, target, &error));
        }
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(target));
        QVERIFY(CopyFileWhole(source, target));
        QCOMPARE(bytesOf(target), QByteArray(5000, 'c'));

        const QString fifo = testHome() + "/pipe.class";
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!CopyFileWhole(fifo, target, &error));   // returns at once instead of blocking
        QCOMPARE(bytesOf(target), QByteArray(5000, 'c'));
    }

    // The limit is the test's, not its output's: with the output going to a file already past the
    // limit, what the test prints meanwhile (its FAIL line) is in the file, in order.
    void limitLeavesTheTestsOutputAlone_data()
    {
        QTest::addColumn<int>("stream");
        QTest::newRow("standard output") << STDOUT_FILENO;
        QTest::newRow("standard error") << STDERR_FILENO;
    }
    void limitLeavesTheTestsOutputAlone()
    {
        QFETCH(int, stream);
        FILE* const out = stream == STDOUT_FILENO ? stdout : stderr;
        const QString log = testHome() + "/output.txt";
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(QByteArray(100, '-') + '\n') == 101 && file.flush());
        std::fflush(out);
        const int real = dup(stream);
        QVERIFY(real >= 0);
        QVERIFY(dup2(file.handle(), stream) == stream);
        {
            const FileSizeLimit cap{8};
            std::fprintf(out, "FAIL!  : printed under the limit\n");
            std::fflush(out);
            // Other files keep the limit.
            QFile other(testHome() + "/other.txt");
            if (other.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                other.write(QByteArray(100, 'x'));
                other.close();
            }
        }
        std::fprintf(out, "after the limit\n");
        std::fflush(out);
        dup2(real, stream);
        close(real);
        QCOMPARE(bytesOf(log), QByteArray(100, '-') + "\nFAIL!  : printed under the limit\nafter the limit\n");
        QCOMPARE(QFileInfo(testHome() + "/other.txt").size(), 8);
    }
};

KINETRA_TEST_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
