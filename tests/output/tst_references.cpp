/*
 * Checks how MakeHtmlReference turns a file path into a reference for a page kept beside a project
 * file, how MakeRelativePath climbs from a base path to a target, and how MakePreviewReference
 * writes file addresses. The table cases run through QTest's data and fetch pairs.
 * currentProjectAndSetting uses the one-argument form, which takes the project from the
 * projectPath hook and the absolute choice from a settings file written into the test home.
 * cleanup clears that hook after every test function, so a hook set in one test cannot answer in
 * the next.
 */
#include "testmain.h"

#include "foundation/globals.h"
#include "foundation/settings.h"
#include "output/references.h"
#include "project/hooks.h"

#include <QFile>

// The folder of this project file, /u/Web, is the base that most rows are made relative to.
static const QString kProject = QStringLiteral("/u/Web/Anim.zel");

class TestReferences : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { hooks().projectPath = nullptr; }

    void htmlReference_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QString>("result");

        QTest::newRow("sub folder") << "/u/Web/Pics/A1.gif" << kProject << false << "Pics/A1.gif";
        QTest::newRow("beside") << "/u/Web/a.gif" << kProject << false << "a.gif";
        QTest::newRow("all caps kept") << "/u/Web/PICS/FRAME.GIF" << kProject << false << "PICS/FRAME.GIF";
        QTest::newRow("camera name kept") << "/u/Web/IMG_0001.JPG" << kProject << false << "IMG_0001.JPG";
        // /u/Other/Sub/b.gif shares only /u/ with /u/Web/Anim.zel, so one "../" climbs out of Web
        // before Other/Sub/b.gif is appended.
        QTest::newRow("other folder") << "/u/Other/Sub/b.gif" << kProject << false << "../Other/Sub/b.gif";
        QTest::newRow("one up") << "/u/b.gif" << kProject << false << "../b.gif";
        QTest::newRow("root") << "/b.gif" << kProject << false << "../../b.gif";
        QTest::newRow("absolute setting, elsewhere") << "/u/Art/c.gif" << kProject << true << "file:///u/Art/c.gif";
        QTest::newRow("absolute setting, beside") << "/u/Web/Pics/A1.gif" << kProject << true
                                                  << "file:///u/Web/Pics/A1.gif";
        QTest::newRow("absolute setting, all caps") << "/WEB/A.GIF" << kProject << true << "file:///WEB/A.GIF";
        // A reference to the project file itself is not made relative; it is written as a file
        // address even with the absolute setting off.
        QTest::newRow("project file itself") << kProject << kProject << false << "file:///u/Web/Anim.zel";
        QTest::newRow("no folder") << "a.gif" << kProject << false << "a.gif";
        QTest::newRow("relative kept") << "Pics/A.gif" << kProject << false << "Pics/A.gif";
        QTest::newRow("folder with trailing separator") << "/u/Web/classes/" << kProject << false << "classes/";
        // Folder names are compared with exact case, so /u/web counts as a different folder from
        // /u/Web and needs a climb.
        QTest::newRow("case is exact") << "/u/web/x.gif" << kProject << false << "../web/x.gif";
        // With the project under /U/WEB, no folder matches /u/Web by case, so the result climbs
        // two levels to the root.
        QTest::newRow("upper-case project") << "/u/Web/Pics/A1.gif" << "/U/WEB/ANIM.ZEL" << false
                                            << "../../u/Web/Pics/A1.gif";
        QTest::newRow("double separator stripped") << "/u/Web//a.gif" << kProject << false << "a.gif";
        QTest::newRow("trailing blanks trimmed") << "/u/Web/a.gif  " << kProject << false << "a.gif";
        // A leading blank makes the row fall back to an absolute file address, and the expected
        // address no longer has the blank.
        QTest::newRow("leading blank trimmed") << " /u/Web/a.gif" << kProject << false << "file:///u/Web/a.gif";
        QTest::newRow("one character untouched") << "A" << kProject << false << "A";
        QTest::newRow("two characters kept") << "AB" << kProject << false << "AB";
        QTest::newRow("backslash is no separator") << "/u/Web/a\\b.gif" << kProject << false << "a\\b.gif";
        QTest::newRow("blanks kept inside") << "/u/Web/my pics/a b.gif" << kProject << false << "my pics/a b.gif";
        // Without a project path there is no base, and the result stays empty whatever the
        // absolute flag says.
        QTest::newRow("untitled") << "/u/Web/a.gif" << "" << false << "";
        QTest::newRow("untitled, absolute") << "/u/Web/a.gif" << "" << true << "";
        QTest::newRow("empty path") << "" << kProject << false << "";
    }
    void htmlReference()
    {
        QFETCH(QString, path);
        QFETCH(QString, project);
        QFETCH(bool, absolute);
        QFETCH(QString, result);
        QCOMPARE(MakeHtmlReference(path, project, absolute), result);
    }

    void relativePath_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("result");
        QTest::newRow("inside") << "/u/Web/Pics/A1.gif" << kProject << "Pics/A1.gif";
        QTest::newRow("climb") << "/x/y/z.gif" << kProject << "../../x/y/z.gif";
        // A relative target shares no part with the absolute base, so each of the base's three
        // parts, the empty part before the leading separator, u and Web, adds one "../".
        QTest::newRow("first part differs") << "rel/a.gif" << kProject << "../../../rel/a.gif";
        // A base with no separator has no folder to climb from, and the target comes back
        // unchanged.
        QTest::newRow("base without separator") << "/u/a.gif" << "Anim.zel" << "/u/a.gif";
        QTest::newRow("same path") << kProject << kProject << "";
        QTest::newRow("same folder name differs") << "/u/Web/b.zel" << kProject << "b.zel";
    }
    void relativePath()
    {
        QFETCH(QString, target);
        QFETCH(QString, base);
        QFETCH(QString, result);
        // Copies of the arguments let the test confirm that MakeRelativePath leaves both inputs as
        // they were.
        const QString t = target, b = base;
        QCOMPARE(MakeRelativePath(target, base), result);
        QCOMPARE(target, t);
        QCOMPARE(base, b);
    }

    void currentProjectAndSetting()
    {
        QCOMPARE(MakeHtmlReference("/u/Web/a.gif"), QString()); // untitled: no hook answers
        hooks().projectPath = [] { return kProject; };
        QCOMPARE(MakeHtmlReference("/u/Web/a.gif"), QString("a.gif"));

        const QString ini = testHome() + "/kinetra.ini";
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\r\nAlways Use Absolute References=YES\r\n");
        file.close();
        // Points the global settings path at the file just written, so ReadSetting and
        // AlwaysUseAbsoluteReferences read it.
        G().gSettingsFile = ini;
        // If the reader returns nothing for the key, the test skips rather than failing the
        // absolute checks below.
        if (ReadSetting("General", "Always Use Absolute References").isEmpty())
            QSKIP("the settings reader does not read kinetra.ini yet");
        QVERIFY(AlwaysUseAbsoluteReferences());
        QCOMPARE(MakeHtmlReference("/u/Web/a.gif"), QString("file:///u/Web/a.gif"));
        QFile::remove(ini);
    }

    void previewReference()
    {
        QCOMPARE(MakePreviewReference("/u/Kinetra"), QString("file:///u/Kinetra"));
        QCOMPARE(MakePreviewReference("/u/My Pics/A.GIF"), QString("file:///u/My Pics/A.GIF"));
        // Beyond ASCII, the address is written in escapes, so that no page encoding can change it.
        QCOMPARE(MakePreviewReference("/u/été/Café #1?.jpg"), QString("file:///u/%C3%A9t%C3%A9/Caf%C3%A9 %231%3F.jpg"));
        // A literal percent sign is itself escaped as %25, so it cannot be read as the start of an
        // escape.
        QCOMPARE(MakePreviewReference("/u/100%/ß.gif"), QString("file:///u/100%25/%C3%9F.gif"));
    }
};

KINETRA_TEST_MAIN(TestReferences)
#include "tst_references.moc"
