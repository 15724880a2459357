/*
 * Qt tests for the path helpers, run partly against a small fixture tree that initTestCase builds
 * once in a temporary folder. Rows that touch the disk write "@" for the fixture root, and the
 * test slot replaces it with T before calling. Rows for pure string helpers use made-up absolute
 * paths that need not exist. The fixture holds hidden dot files, a folder whose name ends in .gif,
 * mixed-case names, a name with a blank and one with a comma, so the existence, directory and
 * listing rows can cover each of these cases.
 */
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
        // Each fixture file gets one byte. f closes when it goes out of scope, and that flushes
        // the write.
        QFile f(T + QLatin1Char('/') + relative);
        // QVERIFY in a helper only returns from touch, so a failed open is recorded as a failure
        // of initTestCase.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

private slots:
    void initTestCase()
    {
        // Every later step writes under m_dir, so a temporary folder that could not be made stops
        // the setup here.
        QVERIFY(m_dir.isValid());
        // cleanPath turns separators into "/" and removes any final slash, so T + "/" + relative
        // never doubles the slash.
        T = QDir::cleanPath(m_dir.path());
        QDir root(T);
        // mkpath also creates pics, and gives the fixture a folder named like a file, which the
        // directory, existence and listing rows rely on.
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
        // An empty folder gives the name alone, and an empty name keeps one final slash. Only one
        // slash is removed where the parts meet, so "/pics/" with "//a.gif" still keeps a double
        // slash.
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
        // An existing folder is its own directory, even with a final slash or a name like a
        // file's. A missing path or a wildcard pattern gives the part before the last slash.
        QTest::newRow("existing folder") << "@/pics" << "@/pics";
        QTest::newRow("existing folder with slash") << "@/pics/" << "@/pics";
        QTest::newRow("folder named like a file") << "@/pics/sub.gif" << "@/pics/sub.gif";
        QTest::newRow("pattern that matches") << "@/pics/*.gif" << "@/pics";
        QTest::newRow("pattern that matches nothing") << "@/pics/*.bmp" << "@/pics";
        QTest::newRow("missing file") << "@/pics/none.gif" << "@/pics";
        // For a missing path that ends in a slash, the slash and then the last step are dropped,
        // so "@/new/sub/" gives "@/new", not "@/new/sub".
        QTest::newRow("missing folder with slash") << "@/new/sub/" << "@/new";
        // A path whose last slash is the root's gives "/", while a bare name or an empty path has
        // no folder part and gives an empty string.
        QTest::newRow("file in the root") << "/no-such-file.gif" << "/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("missing folder in the root with slash") << "/no-such-folder/" << "/";
        QTest::newRow("bare name") << "a.gif" << "";
        QTest::newRow("empty") << "" << "";
        // A relative path is not resolved against any current folder; only its own folder part
        // comes back.
        QTest::newRow("relative") << "images/a.gif" << "images";
    }
    void getDirectory()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Both columns get the real root, so the rows compare full paths inside the fixture.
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
        // A final slash does not give an empty name: the last folder comes back with its slash,
        // and the root stays "/".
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
        // A final dot is stripped, yet the extension is empty.
        QTest::newRow("final dot") << "a." << "a" << "";
        QTest::newRow("no dot") << "abc" << "abc" << "";
        QTest::newRow("case kept") << "/pics/A.GIF" << "/pics/A" << "GIF";
        // Only a dot in the last step counts, so a dotted folder gives no extension and is never
        // cut. A name ending in a slash is left whole.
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
        // file expects a plain existing file only. path also accepts a folder, or a wildcard
        // pattern with at least one match.
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("path");
        QTest::newRow("file") << "@/pics/a.gif" << true << true;
        QTest::newRow("folder") << "@/pics" << false << true;
        QTest::newRow("folder with slash") << "@/pics/" << false << true;
        // A final slash after a file's name makes both checks false.
        QTest::newRow("file with slash") << "@/pics/a.gif/" << false << false;
        QTest::newRow("pattern that matches") << "@/pics/?.gif" << false << true;
        QTest::newRow("pattern in other case") << "@/site/*.gif" << false << true;
        QTest::newRow("pattern that matches nothing") << "@/pics/*.bmp" << false << false;
        // A pattern that starts with a dot reaches hidden files, while "*hidden*" does not match
        // ".hidden.gif", so a leading "*" passes over dot files.
        QTest::newRow("pattern that matches only a hidden file") << "@/pics/.*" << false << true;
        QTest::newRow("hidden files are not found by a plain pattern") << "@/pics/*hidden*" << false << false;
        QTest::newRow("missing") << "@/pics/none.gif" << false << false;
        QTest::newRow("missing folder") << "@/none/a.gif" << false << false;
        // Names are matched in their own case, so A.gif does not find a.gif.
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
        // The folder itself counts as within, with or without a final slash on the folder.
        QTest::newRow("the folder itself") << "/home/u/proj" << "/home/u/proj" << true;
        QTest::newRow("folder written with a final slash") << "/home/u/proj/x.gif" << "/home/u/proj/" << true;
        QTest::newRow("the folder itself, written with a final slash") << "/home/u/proj" << "/home/u/proj/" << true;
        // Comparing by string prefix alone would put proj2 inside proj. The rows expect a match
        // only where a path step ends.
        QTest::newRow("a sibling whose name starts alike") << "/home/u/proj2/x.gif" << "/home/u/proj" << false;
        QTest::newRow("the sibling itself") << "/home/u/proj2" << "/home/u/proj" << false;
        QTest::newRow("a sibling, folder with a final slash") << "/home/u/proj2/x.gif" << "/home/u/proj/" << false;
        QTest::newRow("a file beside the folder") << "/home/u/proj.gif" << "/home/u/proj" << false;
        QTest::newRow("the folder above") << "/home/u" << "/home/u/proj" << false;
        // Folder names compare in their own case.
        QTest::newRow("another case") << "/home/u/Proj/x.gif" << "/home/u/proj" << false;
        // The root contains every absolute path, while an empty folder contains nothing.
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

    // The local file an address of a page leads to, as a browser resolves it against the page's
    // own address; empty for an address that names no file on this machine.
    void addressToPath_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        const QString site = QStringLiteral("/site/index.htm");
        // A file URL gives its path. An empty or "localhost" host is dropped, and any other host
        // means no local file (see below).
        QTest::newRow("file url keeps the root") << site << "file:///home/u/a.gif" << "" << "/home/u/a.gif";
        QTest::newRow("quoted file url") << site << "\"file:///home/u/a.gif\"" << "" << "/home/u/a.gif";
        // A "|" after a drive letter is kept as it stands.
        QTest::newRow("bar kept") << site << "file:///C|/Web/a.gif" << "" << "/C|/Web/a.gif";
        QTest::newRow("relative") << site << "pics/a.gif" << "" << "/site/pics/a.gif";
        // Escapes in the reference decode as UTF-8 (%C3%A9 gives é, %20 a blank), and %25 gives a
        // literal %.
        QTest::newRow("escapes in a file url") << site << "file:///u/%C3%A9t%C3%A9/a%20b%25.gif" << "" << "/u/été/a b%.gif";
        QTest::newRow("localhost") << site << "file://localhost/u/a.gif" << "" << "/u/a.gif";
        QTest::newRow("file without slashes") << site << "file:a.gif" << "" << "/site/a.gif";
        QTest::newRow("escapes in a relative reference") << site << "my%20pic%2C1.gif" << "" << "/site/my pic,1.gif";
        // A % not followed by two hex digits stays a literal %.
        QTest::newRow("percent that is no escape") << site << "50%off/100%.gif" << "" << "/site/50%off/100%.gif";
        QTest::newRow("query and fragment end the path") << site << "a.gif?v=1#x" << "" << "/site/a.gif";
        // A reference that is only a query resolves to the page itself.
        QTest::newRow("only a query: the page") << site << "?v=1" << "" << site;
        // Backslashes act as slashes and .%2E counts as "..". From /site, pics then .. gives
        // /site, and .%2E gives /, so the result is /b.gif.
        QTest::newRow("backslash and dot steps") << site << "pics\\..\\.%2E/b.gif" << "" << "/b.gif";
        // Leading and trailing blanks are trimmed, and tabs and line breaks anywhere are removed.
        QTest::newRow("blanks and line breaks") << site << " \tpi\ncs/a.gif \r\n" << "" << "/site/pics/a.gif";
        // The page's own path is no address: its "%" stays a "%", only the reference's escapes count.
        QTest::newRow("%20 in the page's folder") << "/u/my%20site/index.htm" << "pics/a.gif" << "" << "/u/my%20site/pics/a.gif";
        QTest::newRow("%41 in the page's folder") << "/u/site%41/index.htm" << "a.gif" << "" << "/u/site%41/a.gif";
        // "#" and "?" in the page's folder are part of the path, not a fragment or query, so
        // ../c.gif goes up from a?b to "/u/Web #2".
        QTest::newRow("# and ? in the page's folder") << "/u/Web #2/a?b/index.htm" << "../c.gif" << "" << "/u/Web #2/c.gif";
        QTest::newRow("escape in both") << "/u/my%20site/index.htm" << "my%20pic.gif" << "" << "/u/my%20site/my pic.gif";
        // An escaped dot pair in the page's own folder is a folder name, not a step up.
        QTest::newRow("folder named like a dot step") << "/u/%2e%2e/index.htm" << "a.gif" << "" << "/u/%2e%2e/a.gif";
        QTest::newRow("up from a %-folder") << "/u/a%20b/c/index.htm" << "../d.gif" << "" << "/u/a%20b/d.gif";
        QTest::newRow("? and # in the page's folder") << "/u/what?#/index.htm" << "a.gif" << "" << "/u/what?#/a.gif";
        // Web addresses and files on other machines are no local files.
        QTest::newRow("http") << site << "http://example.com/classes/zel.class" << "" << "";
        // The scheme is matched in any case.
        QTest::newRow("https in capitals") << site << "HTTPS://example.com/a.gif" << "" << "";
        QTest::newRow("ftp") << site << "ftp://example.com/a.gif" << "" << "";
        // "//host" takes the page's file scheme, and it is local only for localhost, as the row
        // after it shows.
        QTest::newRow("scheme-relative") << site << "//example.com/a.gif" << "" << "";
        QTest::newRow("file on another host") << site << "file://example.com/u/a.gif" << "" << "";
        QTest::newRow("scheme-relative localhost") << site << "//localhost/u/a.gif" << "" << "/u/a.gif";
        // A colon is read as a scheme only before any slash.
        QTest::newRow("colon after a slash is no scheme") << site << "pics/a:b.gif" << "" << "/site/pics/a:b.gif";
        // A <base> element's address, itself read against the page's.
        QTest::newRow("base folder") << site << "a.gif" << "other/" << "/site/other/a.gif";
        // A base that names a page contributes its folder, /abs/, not the page itself.
        QTest::newRow("base page") << site << "a.gif" << "/abs/x.htm" << "/abs/a.gif";
        // The base is resolved against the page first: ../up/ from /site/index.htm gives /up/, and
        // then pics/a.gif under it gives /up/pics/a.gif.
        QTest::newRow("base one up") << site << "pics/a.gif" << "../up/" << "/up/pics/a.gif";
        // The base's escape is decoded while the page's %20 stays as written.
        QTest::newRow("base with an escape") << "/u/my%20site/index.htm" << "a.gif" << "b%20c/" << "/u/my%20site/b c/a.gif";
        QTest::newRow("absolute path under a base") << site << "/x/a.gif" << "other/" << "/x/a.gif";
        // A web base makes relative and absolute-path references non-local, but a full file URL
        // does not depend on the base.
        QTest::newRow("base on the web") << site << "a.gif" << "http://example.com/" << "";
        QTest::newRow("absolute path under a web base") << site << "/x/a.gif" << "http://example.com/" << "";
        QTest::newRow("file url under a web base") << site << "file:///u/a.gif" << "http://example.com/" << "/u/a.gif";
    }
    void addressToPath()
    {
        QFETCH(QString, page);
        QFETCH(QString, reference);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(AddressToPath(page, reference, base), expected);
    }

    void listMatchingFiles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("list");
        // QCOMPARE on lists also checks order. Each expected list is in code-unit order, capitals
        // before small letters, and holds bare names as on disk.
        QTest::newRow("htm, not html, no hidden")
            << "@/site/*.htm" << QStringList{"Index.htm", "b.htm"};
        QTest::newRow("names as on disk; a comma stays in its name")
            << "@/site/*.gif" << QStringList{"My Pic.GIF", "x,y.gif"};
        // "*.h*" keeps every match. "*.htm*", with a four-letter pattern extension, keeps only
        // names whose extension has four letters, so Index.htm and b.htm drop out.
        QTest::newRow("short extension keeps every match")
            << "@/site/*.h*" << QStringList{"Index.htm", "b.htm", "c.html"};
        QTest::newRow("pattern extension of 4 keeps only names with 4")
            << "@/site/*.htm*" << QStringList{"c.html"};
        QTest::newRow("folders are not listed") << "@/pics/*.gif" << QStringList{"a.gif", "b.gif"};
        // Text after a NUL is ignored, so the pattern is only the b.htm name.
        QTest::newRow("cut at a NUL") << QString("@/site/b.htm") + QChar(0) + "junk" << QStringList{"b.htm"};
        QTest::newRow("nothing matches") << "@/site/*.bmp" << QStringList{};
        QTest::newRow("missing folder") << "@/none/*.gif" << QStringList{};
    }
    void listMatchingFiles()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, list);
        pattern.replace("@", T);
        QCOMPARE(ListMatchingFiles(pattern), list);
        QVERIFY(!pattern.contains(QChar(0)));
    }

    void stripColonSuffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A positive number after the colon is removed, even after a blank. Zero or a word keeps
        // the text whole.
        QTest::newRow("port") << "host:21" << "host";
        QTest::newRow("port after a blank") << "host: 21" << "host";
        QTest::newRow("not a number") << "host:ftp" << "host:ftp";
        QTest::newRow("zero") << "host:0" << "host:0";
        QTest::newRow("no colon") << "host" << "host";
        // What follows this colon is 1.gif, not a whole number, so the local path stays as
        // written.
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
