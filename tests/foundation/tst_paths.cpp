#include "testmain.h"

#include "foundation/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Fixture folder:  pics/a.gif  pics/b.gif  pics/.hidden.gif  pics/sub.gif/ (a folder)
//                  site/Index.htm  site/b.htm  site/c.html  site/My Pic.GIF  site/x,y.gif  site/.h.htm
class TestPaths : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString T; // the fixture's root, without a final "/"

    void touch(const QString& relative)
    {
        QFile f(T + QLatin1Char('/') + relative);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        T = QDir::cleanPath(m_dir.path());
        QDir root(T);
        QVERIFY(root.mkpath("pics/sub.gif"));
        QVERIFY(root.mkpath("site"));
        for (const char* name : {"pics/a.gif", "pics/b.gif", "pics/.hidden.gif", "site/Index.htm", "site/b.htm",
                                 "site/c.html", "site/My Pic.GIF", "site/x,y.gif", "site/.h.htm"})
            touch(name);
    }

    void joinPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/pics" << "a.gif" << "/pics/a.gif";
        QTest::newRow("folder ends in slash") << "/pics/" << "a.gif" << "/pics/a.gif";
        QTest::newRow("name starts with slash") << "/pics" << "/a.gif" << "/pics/a.gif";
        QTest::newRow("both slashes") << "/pics/" << "/a.gif" << "/pics/a.gif";
        QTest::newRow("empty folder") << "" << "a.gif" << "a.gif";
        QTest::newRow("empty name") << "/pics" << "" << "/pics/";
        QTest::newRow("empty name, folder with slash") << "/pics/" << "" << "/pics/";
        QTest::newRow("only one slash is dropped") << "/pics/" << "//a.gif" << "/pics//a.gif";
    }
    void joinPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(JoinPath(folder, name), expected);
    }

    void getDirectory_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // "@" stands for the fixture's root.
        QTest::newRow("file") << "@/pics/a.gif" << "@/pics";
        QTest::newRow("existing folder") << "@/pics" << "@/pics";
        QTest::newRow("existing folder with slash") << "@/pics/" << "@/pics";
        QTest::newRow("folder named like a file") << "@/pics/sub.gif" << "@/pics/sub.gif";
        QTest::newRow("pattern that matches") << "@/pics/*.gif" << "@/pics";
        QTest::newRow("pattern that matches nothing") << "@/pics/*.bmp" << "@/pics";
        QTest::newRow("missing file") << "@/pics/none.gif" << "@/pics";
        QTest::newRow("missing folder with slash") << "@/new/sub/" << "@/new";
        QTest::newRow("file in the root") << "/no-such-file.gif" << "/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("missing folder in the root with slash") << "/no-such-folder/" << "/";
        QTest::newRow("bare name") << "a.gif" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("relative") << "images/a.gif" << "images";
    }
    void getDirectory()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        path.replace("@", T);
        expected.replace("@", T);
        QCOMPARE(GetDirectory(path), expected);
    }

    void getFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full path") << "/pics/a.gif" << "a.gif";
        QTest::newRow("bare name") << "a.gif" << "a.gif";
        QTest::newRow("final slash keeps the last folder") << "/pics/" << "pics/";
        QTest::newRow("relative with final slash") << "pics/" << "pics/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("empty") << "" << "";
    }
    void getFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(GetFileName(path), expected);
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stripped");
        QTest::addColumn<QString>("extension");
        QTest::newRow("two dots") << "a.b.gif" << "a.b" << "gif";
        QTest::newRow("final dot") << "a." << "a" << "";
        QTest::newRow("no dot") << "abc" << "abc" << "";
        QTest::newRow("case kept") << "/pics/A.GIF" << "/pics/A" << "GIF";
        QTest::newRow("dotted folder") << "/home/first.last/a.gif" << "/home/first.last/a" << "gif";
        QTest::newRow("dotted folder, no extension") << "/home/first.last/readme" << "/home/first.last/readme" << "";
        QTest::newRow("dotted folder with slash") << "/my.site/" << "/my.site/" << "";
    }
    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, stripped);
        QFETCH(QString, extension);
        QCOMPARE(StripExtension(name), stripped);
        QCOMPARE(GetExtension(name), extension);
    }

    void existence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("path");
        QTest::newRow("file") << "@/pics/a.gif" << true << true;
        QTest::newRow("folder") << "@/pics" << false << true;
        QTest::newRow("folder with slash") << "@/pics/" << false << true;
        QTest::newRow("file with slash") << "@/pics/a.gif/" << false << false;
        QTest::newRow("pattern that matches") << "@/pics/?.gif" << false << true;
        QTest::newRow("pattern in other case") << "@/site/*.gif" << false << true;
        QTest::newRow("pattern that matches nothing") << "@/pics/*.bmp" << false << false;
        QTest::newRow("pattern that matches only a hidden file") << "@/pics/.*" << false << true;
        QTest::newRow("hidden files are not found by a plain pattern") << "@/pics/*hidden*" << false << false;
        QTest::newRow("missing") << "@/pics/none.gif" << false << false;
        QTest::newRow("missing folder") << "@/none/a.gif" << false << false;
        QTest::newRow("file named in other case") << "@/pics/A.gif" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void existence()
    {
        QFETCH(QString, name);
        QFETCH(bool, file);
        QFETCH(bool, path);
        name.replace("@", T);
        QCOMPARE(FileExists(name), file);
        QCOMPARE(PathExists(name), path);
    }

    // Inside a folder is below it step by step: a sibling whose name only starts like the folder's
    // is outside.
    void isWithinFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("within");
        QTest::newRow("a file in the folder") << "/home/u/proj/x.gif" << "/home/u/proj" << true;
        QTest::newRow("deeper down") << "/home/u/proj/a/b/x.gif" << "/home/u/proj" << true;
        QTest::newRow("the folder itself") << "/home/u/proj" << "/home/u/proj" << true;
        QTest::newRow("folder written with a final slash") << "/home/u/proj/x.gif" << "/home/u/proj/" << true;
        QTest::newRow("the folder itself, written with a final slash") << "/home/u/proj" << "/home/u/proj/" << true;
        QTest::newRow("a sibling whose name starts alike") << "/home/u/proj2/x.gif" << "/home/u/proj" << false;
        QTest::newRow("the sibling itself") << "/home/u/proj2" << "/home/u/proj" << false;
        QTest::newRow("a sibling, folder with a final slash") << "/home/u/proj2/x.gif" << "/home/u/proj/" << false;
        QTest::newRow("a file beside the folder") << "/home/u/proj.gif" << "/home/u/proj" << false;
        QTest::newRow("the folder above") << "/home/u" << "/home/u/proj" << false;
        QTest::newRow("another case") << "/home/u/Proj/x.gif" << "/home/u/proj" << false;
        QTest::newRow("anything is within the root") << "/home/u/x.gif" << "/" << true;
        QTest::newRow("no folder") << "/home/u/x.gif" << "" << false;
    }
    void isWithinFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, within);
        QCOMPARE(IsWithinFolder(path, folder), within);
    }

    void convertFileUrlToPath_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("file reference") << "file:///home/a.gif" << "/home/a.gif" << "file:///home/a.gif";
        QTest::newRow("quoted") << "\"file:///home/a.gif\"" << "/home/a.gif" << "file:///home/a.gif";
        QTest::newRow("only a leading quote") << "\"file:///home/a.gif" << "/home/a.gif" << "file:///home/a.gif";
        QTest::newRow("not a file reference") << "images/a.gif" << "images/a.gif" << "images/a.gif";
        QTest::newRow("not a reference, quoted: comes back as passed")
            << "\"images/a.gif\"" << "\"images/a.gif\"" << "images/a.gif";
    }
    void convertFileUrlToPath()
    {
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        QFETCH(QString, afterwards);
        QCOMPARE(ConvertFileUrlToPath(reference), expected);
        QCOMPARE(reference, afterwards);
    }

    void resolveRelativePath_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("afterwards");
        const QString page = "/site/index.htm";
        QTest::newRow("below") << page << "images/a.gif" << "/site/images/a.gif" << "images/a.gif";
        QTest::newRow("one up") << page << "../pics/a.gif" << "/pics/a.gif" << "../pics/a.gif";
        QTest::newRow("beside") << page << "a.gif" << "/site/a.gif" << "a.gif";
        QTest::newRow("quoted") << page << "\"images/a.gif\"" << "/site/images/a.gif" << "images/a.gif";
        QTest::newRow("absolute stays") << page << "/other/a.gif" << "/other/a.gif" << "/other/a.gif";
        QTest::newRow("up from the root stays at the root") << "/index.htm" << "../a.gif" << "/a.gif" << "../a.gif";
        QTest::newRow("two up") << "/a/b/index.htm" << "../../x/a.gif" << "/x/a.gif" << "../../x/a.gif";
    }
    void resolveRelativePath()
    {
        QFETCH(QString, page);
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        QFETCH(QString, afterwards);
        QCOMPARE(ResolveRelativePath(page, reference), expected);
        QCOMPARE(reference, afterwards);
    }

    void listMatchingFiles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("htm, not html, no hidden")
            << "@/site/*.htm" << "Index.htm,b.htm" << QStringList{"Index.htm", "b.htm"};
        QTest::newRow("names as on disk; a comma stays in its name")
            << "@/site/*.gif" << "My Pic.GIF,x,y.gif" << QStringList{"My Pic.GIF", "x,y.gif"};
        QTest::newRow("short extension keeps every match")
            << "@/site/*.h*" << "Index.htm,b.htm,c.html" << QStringList{"Index.htm", "b.htm", "c.html"};
        QTest::newRow("pattern extension of 4 keeps only names with 4")
            << "@/site/*.htm*" << "c.html" << QStringList{"c.html"};
        QTest::newRow("folders are not listed") << "@/pics/*.gif" << "a.gif,b.gif" << QStringList{"a.gif", "b.gif"};
        QTest::newRow("cut at a NUL") << QString("@/site/b.htm") + QChar(0) + "junk" << "b.htm" << QStringList{"b.htm"};
        QTest::newRow("nothing matches: list untouched") << "@/site/*.bmp" << "" << QStringList{"keep"};
        QTest::newRow("missing folder") << "@/none/*.gif" << "" << QStringList{"keep"};
    }
    void listMatchingFiles()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QFETCH(QStringList, list);
        pattern.replace("@", T);
        QStringList got{"keep"};
        QCOMPARE(ListMatchingFiles(pattern, got), expected);
        QCOMPARE(got, list);
        QVERIFY(!pattern.contains(QChar(0)));
    }

    void stripColonSuffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("port") << "host:21" << "host";
        QTest::newRow("port after a blank") << "host: 21" << "host";
        QTest::newRow("not a number") << "host:ftp" << "host:ftp";
        QTest::newRow("zero") << "host:0" << "host:0";
        QTest::newRow("no colon") << "host" << "host";
        QTest::newRow("local path keeps its colon") << "/pics/a:1.gif" << "/pics/a:1.gif";
    }
    void stripColonSuffix()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StripColonSuffix(text), expected);
    }
};

KINETRA_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
