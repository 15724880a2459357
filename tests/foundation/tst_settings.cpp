/*
 * Tests the INI settings code: ReadSetting, WriteSetting and WriteSettings on the file named by
 * G().gSettingsFile, the IsYes and tool-tip switches, and password scrambling through
 * ScrambleText, PasswordKey and EncDecPassword. Each test starts with the file and any same-named
 * empty folder removed. It compares exact bytes, so line ends, comments, spacing and order outside
 * the edited line must survive. Some tests install statWithTestTimes through
 * SetSettingsFileStatus, so every file's modification and change times come from s_times; cleanup
 * passes nullptr after each test. Failing writes are made with FileSizeLimit, and the error boxes
 * are observed through installScriptedServices.
 */
#include "testmain.h"

#include "foundation/globals.h"
#include "foundation/settings.h"

#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

// A file system whose clock the test decides: every file has these times, whatever the disk says.
struct FileTimes {
    // Nanoseconds since the epoch; the test sets these and the fake stat reports them.
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
};
// Shared by statWithTestTimes and the tests, which may change it between two calls, as
// rewriteWithTheOldModificationTime does.
static FileTimes s_times;

static timespec toTimespec(qint64 ns)
{
    // Splits nanoseconds into whole seconds and the remainder; for example, 1500000000 gives {1,
    // 500000000}.
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

static int statWithTestTimes(const char* path, struct stat* info)
{
    // The real stat still supplies the size, the file type and the result; only the two times are
    // replaced.
    const int result = ::stat(path, info);
    info->st_mtim = toTimespec(s_times.modifiedNs);
    info->st_ctim = toTimespec(s_times.changedNs);
    return result;
}

static qint64 nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    // Computed in 64 bits, since seconds times 10^9 does not fit in 32.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class TestSettings : public QObject {
    Q_OBJECT

    QString m_file;

    static QByteArray bytesOf(const QString& fileName)
    {
        QFile f(fileName);
        // "<missing>" lets a comparison tell a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void setBytes(const QByteArray& bytes)
    {
        QFile f(m_file);
        // Truncate makes shorter content replace the old file completely.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The scrambled form of a password: its scrambled character codes joined by ",".
    static QString storedForm(const QString& password)
    {
        // Each scrambled character becomes its decimal code, in the comma-joined form that
        // EncDecPassword decodes with "DEC".
        QStringList codes;
        for (QChar c : ScrambleText(password))
            codes << QString::number(c.unicode());
        return codes.join(',');
    }

private slots:
    // Unset so that PasswordKey starts from the default key in every test.
    void initTestCase() { qunsetenv(kPasswordKeyVariable); }

    void init()
    {
        resetFoundationGlobals();
        m_file = testHome() + "/kinetra.ini";
        QFile::remove(m_file);
        // rmdir removes a folder left by the folder row of settingsFileThatIsNotAFile, which
        // QFile::remove would not delete.
        QDir().rmdir(m_file);
        G().gSettingsFile = m_file;
    }
    void cleanup() { SetSettingsFileStatus(nullptr); }

    // Every file last changed at `ns`, its times set by the test from here on.
    static void useTestTimes(qint64 ns)
    {
        // The modification and change times start out equal.
        s_times = {ns, ns};
        SetSettingsFileStatus(statWithTestTimes);
    }

    void writeCreatesFileSectionAndKey()
    {
        // The first write creates the file, the section and the key, with CRLF line ends.
        WriteSetting(Ini::General, Ini::ToolTips, "Yes");
        QCOMPARE(bytesOf(m_file), QByteArray("[General]\r\nToolTips=Yes\r\n"));
        WriteSetting(Ini::FileLocations, Ini::DefaultDirectory, "/home/u/pics");
        // A new key in an existing section goes after that section's last entry, before the next
        // section.
        WriteSetting(Ini::General, Ini::ChooseBrowser, "No");
        QCOMPARE(bytesOf(m_file), QByteArray("[General]\r\nToolTips=Yes\r\nChoose Browser Before Preview=No\r\n"
                                             "[File Locations]\r\nDefault Directory=/home/u/pics\r\n"));
        // Section and key are matched without regard to case.
        QCOMPARE(ReadSetting("general", "choose browser before preview"), QString("No"));
        QCOMPARE(ReadSetting(Ini::FileLocations, Ini::DefaultDirectory), QString("/home/u/pics"));
    }

    void writeEdits_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // The key matches despite surrounding blanks and a different case. Text up to the '='
        // stays, the new value follows it directly and the trailing blanks go. The LF-only lines,
        // the blank line and the same key under [Editing] stay byte for byte.
        QTest::newRow("replace in place, other lines byte for byte")
            << QByteArray("; my settings\r\n[General]\r\n  ToolTips = No  \r\nOther=1\n\n[Editing]\r\nToolTips=x\r\n")
            << "GENERAL" << "tooltips" << "Yes"
            << QByteArray("; my settings\r\n[General]\r\n  ToolTips =Yes\r\nOther=1\n\n[Editing]\r\nToolTips=x\r\n");
        QTest::newRow("replace keeps an LF line end")
            << QByteArray("[A]\nk=old\nz=2\n") << "A" << "K" << "new" << QByteArray("[A]\nk=new\nz=2\n");
        // z lands after x=1 and before the blank line, so the blank line keeps separating [A] from
        // [B].
        QTest::newRow("new key goes after the section's last entry")
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << "a" << "z" << "3"
            << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
        QTest::newRow("new key in an empty section")
            << QByteArray("[A]\r\n[B]\r\n") << "A" << "k" << "v" << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
        // The last line gets a CRLF first, so the new section header starts on a line of its own.
        QTest::newRow("new section after a last line without line end")
            << QByteArray("[A]\nx=1") << "B" << "k" << "v" << QByteArray("[A]\nx=1\r\n[B]\r\nk=v\r\n");
        QTest::newRow("new key after a last line without line end")
            << QByteArray("[A]\nx=1") << "A" << "k" << "v" << QByteArray("[A]\nx=1\r\nk=v\r\n");
        QTest::newRow("empty value keeps the key")
            << QByteArray("[URLCOMBO]\r\nCOMBO3=http://a\r\n") << "URLCOMBO" << "COMBO3" << ""
            << QByteArray("[URLCOMBO]\r\nCOMBO3=\r\n");
        QTest::newRow("empty value for a new key")
            << QByteArray() << "URLCOMBO" << "COMBO4" << "" << QByteArray("[URLCOMBO]\r\nCOMBO4=\r\n");
        // Removing CR and LF turns "a\r\n[B]\nb" into "a[B]b", so a value cannot start a new line
        // or section.
        QTest::newRow("CR and LF are stripped from a value")
            << QByteArray("[A]\r\nk=1\r\nj=2\r\n") << "A" << "k" << "a\r\n[B]\nb"
            << QByteArray("[A]\r\nk=a[B]b\r\nj=2\r\n");
        // Only the first [A] is edited; the second keeps k=2.
        QTest::newRow("a section named twice: the first counts")
            << QByteArray("[A]\r\nk=1\r\n[A]\r\nk=2\r\n") << "A" << "k" << "3" << QByteArray("[A]\r\nk=3\r\n[A]\r\nk=2\r\n");
        QTest::newRow("a key in another section is not this one")
            << QByteArray("[B]\r\nk=1\r\n") << "A" << "k" << "2" << QByteArray("[B]\r\nk=1\r\n[A]\r\nk=2\r\n");
        // The ";k=1" comment line is not taken for the key ";k", so a new line is added after it.
        QTest::newRow("a comment is not a key")
            << QByteArray("[A]\r\n;k=1\r\n") << "A" << ";k" << "2" << QByteArray("[A]\r\n;k=1\r\n;k=2\r\n");
        QTest::newRow("UTF-8 value")
            << QByteArray() << "A" << "k" << QString::fromUtf8("/home/jürgen") << QByteArray("[A]\r\nk=/home/j\xc3\xbcrgen\r\n");
        // A key holding '=' or a section holding a line break is refused, and the file is left
        // unchanged.
        QTest::newRow("key with = is refused") << QByteArray("[A]\r\n") << "A" << "a=b" << "v" << QByteArray("[A]\r\n");
        QTest::newRow("section with a line break is refused")
            << QByteArray("[A]\r\n") << "A\n[B" << "k" << "v" << QByteArray("[A]\r\n");
    }
    void writeEdits()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // An empty "before" means no file, so the write must create one.
        if (!before.isEmpty())
            setBytes(before);
        WriteSetting(section, key, value);
        QCOMPARE(bytesOf(m_file), after);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // One file covers the read rows: padded and tabbed names, empty and quoted values, a line
        // without '=', and a section name with inner blanks.
        const QByteArray f = "[General]\r\n"
                             "ToolTips=Yes\r\n"
                             "  Disable DDE  =   yes \t\r\n"
                             "Empty=\r\n"
                             "Quoted=\"  a b  \"\r\n"
                             "Single='x'\r\n"
                             "Half=\"x\r\n"
                             "Twice=\"\"x\"\"\r\n"
                             "Mixed=\"x'\r\n"
                             "Equals=a=b\r\n"
                             "NoEquals\r\n"
                             "[ File Locations ]\r\n"
                             "Default Browser=/usr/bin/firefox\r\n";
        QTest::newRow("exact") << f << "General" << "ToolTips" << "Yes";
        QTest::newRow("without regard to case") << f << "GENERAL" << "tooltips" << "Yes";
        // Blanks around the key and blanks and a tab around the value are trimmed.
        QTest::newRow("blanks and tabs trimmed") << f << "General" << "Disable DDE" << "yes";
        QTest::newRow("empty value") << f << "General" << "Empty" << "";
        QTest::newRow("missing key") << f << "General" << "Nothing" << "";
        QTest::newRow("missing section") << f << "Web Server" << "ToolTips" << "";
        QTest::newRow("line without =") << f << "General" << "NoEquals" << "";
        // A single matching pair of quotes around the value is stripped and the blanks inside are
        // kept; a lone quote, a second pair or mismatched quotes stay as they are.
        QTest::newRow("quotes stripped, inner blanks kept") << f << "General" << "Quoted" << "  a b  ";
        QTest::newRow("single quotes") << f << "General" << "Single" << "x";
        QTest::newRow("one quote stays") << f << "General" << "Half" << "\"x";
        QTest::newRow("only one pair stripped") << f << "General" << "Twice" << "\"x\"";
        QTest::newRow("unlike quotes stay") << f << "General" << "Mixed" << "\"x'";
        QTest::newRow("value holds =") << f << "General" << "Equals" << "a=b";
        // The blanks just inside the brackets are trimmed, and the blank within the name is kept.
        QTest::newRow("section name with blanks") << f << "file locations" << "default browser" << "/usr/bin/firefox";
        QTest::newRow("key of another section") << f << "File Locations" << "ToolTips" << "";
        QTest::newRow("LF-only file") << QByteArray("[A]\nx=1\ny=2\n") << "A" << "y" << "2";
        // Line ends of CR alone, LF alone or none at the end are all accepted.
        QTest::newRow("CR-only file") << QByteArray("[A]\rx=1\ry=2\r") << "A" << "y" << "2";
        QTest::newRow("last line without line end") << QByteArray("[A]\r\ny=2") << "A" << "y" << "2";
        // A UTF-8 byte-order mark before the first section is skipped.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[A]\r\ny=2\r\n") << "A" << "y" << "2";
        // Both for a repeated section and for a repeated key (in any case), the first one counts.
        QTest::newRow("first section named twice counts")
            << QByteArray("[A]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n") << "A" << "k" << "1";
        QTest::newRow("first key named twice counts") << QByteArray("[A]\r\nk=1\r\nK=2\r\n") << "A" << "k" << "1";
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        setBytes(file);
        QCOMPARE(ReadSetting(section, key), expected);
    }

    void longValueReadsWhole()
    {
        // A value of over 300 characters must be read back whole.
        const QString value = QString("/long/path/") + QString(300, 'x') + ".gif";
        WriteSetting(Ini::FileLocations, Ini::DefaultBrowser, value);
        QCOMPARE(ReadSetting(Ini::FileLocations, Ini::DefaultBrowser), value);
    }

    void readsTheFileNamedAtEachCall()
    {
        // Each call reads the file again, so an edit made outside is seen at the next read.
        QCOMPARE(ReadSetting("A", "k"), QString()); // no file yet
        WriteSetting("A", "k", "first");
        QCOMPARE(ReadSetting("A", "k"), QString("first"));
        setBytes("[A]\r\nk=changed outside\r\n");
        QCOMPARE(ReadSetting("A", "k"), QString("changed outside"));

        const QString other = testHome() + "/other.ini";
        QFile::remove(other);
        // Changing gSettingsFile sends the following reads and writes to the new file and leaves
        // the old one alone.
        G().gSettingsFile = other;
        QCOMPARE(ReadSetting("A", "k"), QString());
        WriteSetting("A", "k", "second");
        QCOMPARE(bytesOf(other), QByteArray("[A]\r\nk=second\r\n"));
        QCOMPARE(bytesOf(m_file), QByteArray("[A]\r\nk=changed outside\r\n"));
        QFile::remove(other);
    }

    // Several keys in one write: each in place or after the section's last entry, in order; a key
    // given twice keeps its last value.
    void writeSeveral_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("keyValues");
        QTest::addColumn<QByteArray>("after");
        // X=4 matches x without regard to case, so the last value given, 4, lands on the existing
        // x line, which keeps its spelling.
        QTest::newRow("in place and new, a key twice")
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nx=9\r\n") << "A" << QStringList{"x=2", "y=3", "X=4"}
            << QByteArray("[A]\r\nx=4\r\ny=3\r\n\r\n[B]\r\nx=9\r\n");
        // The replaced last line gains a CRLF so that y=3 can follow it.
        QTest::newRow("last line replaced, then one after it")
            << QByteArray("[A]\nx=1") << "a" << QStringList{"x=2", "y=3"} << QByteArray("[A]\nx=2\r\ny=3\r\n");
        // k given twice keeps the place of its first mention with the last value, 3; the empty j
        // is still written.
        QTest::newRow("new section")
            << QByteArray("[A]\r\nx=1\r\n") << "S" << QStringList{"k=1", "j=", "K=3"}
            << QByteArray("[A]\r\nx=1\r\n[S]\r\nk=3\r\nj=\r\n");
        // COMBO1 is replaced in place after the comment. The new COMBO0 lands after "; end" and
        // before the blank line.
        QTest::newRow("replaced after a comment, new after the last entry")
            << QByteArray("[H]\r\n;c\r\nCOMBO1=b\r\n; end\r\n\r\n") << "H" << QStringList{"COMBO0=a", "COMBO1=c"}
            << QByteArray("[H]\r\n;c\r\nCOMBO1=c\r\n; end\r\nCOMBO0=a\r\n\r\n");
        // WriteSettings still returns true, and the LF bytes stay unchanged.
        QTest::newRow("nothing changes: the file is not written")
            << QByteArray("[A]\nx=1\n") << "A" << QStringList{"x=1"} << QByteArray("[A]\nx=1\n");
    }
    void writeSeveral()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QStringList, keyValues);
        QFETCH(QByteArray, after);
        setBytes(before);
        QList<std::pair<QString, QString>> entries;
        for (const QString& kv : keyValues)
            entries.append({kv.section('=', 0, 0), kv.section('=', 1)});
        QVERIFY(WriteSettings(section, entries));
        QCOMPARE(bytesOf(m_file), after);
        // The last pair is read back as a check that the written file parses.
        QCOMPARE(ReadSetting(section, entries.last().first), entries.last().second);
    }

    // The file changed by another program between two calls, within the same tick of the file
    // system's clock and at the same size: its times do not move (here they stay ahead of the
    // checks, as within one tick). Reads see the change, and a write keeps it.
    void outsideChangeAtTheSameSizeAndTime_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void outsideChangeAtTheSameSizeAndTime()
    {
        QFETCH(bool, write);
        // Times an hour ahead of now that never move, so the stamp alone cannot reveal the outside
        // change.
        useTestTimes(nowNs() + qint64(3600) * 1000000000);
        QVERIFY(WriteSetting("A", "k", "one"));
        QCOMPARE(ReadSetting("A", "k"), QString("one"));
        // "k=two" has the same length as "k=one", so the file stays at 12 bytes with the same stat
        // times and only the content differs.
        setBytes("[A]\r\nk=two\r\n");
        if (write) {
            QVERIFY(WriteSetting("A", "j", "three"));
            // The write builds on the file's current content, k=two, not on a remembered k=one.
            QCOMPARE(bytesOf(m_file), QByteArray("[A]\r\nk=two\r\nj=three\r\n"));
        }
        QCOMPARE(ReadSetting("A", "k"), QString("two"));
        QFile::remove(m_file);
        // Once the file is removed, the read gives empty text rather than an earlier value.
        QCOMPARE(ReadSetting("A", "k"), QString());
    }

    // A file last changed long ago is rewritten in place at the same size, and its modification
    // time put back (cp -p, rsync -t, touch -r): only its change time moves, and that is enough.
    void rewriteWithTheOldModificationTime()
    {
        // Ten seconds in the past, so the stamp counts as settled and decides whether the file is
        // read again.
        useTestTimes(nowNs() - qint64(10) * 1000000000);
        QVERIFY(WriteSetting("A", "k", "one"));
        QCOMPARE(ReadSetting("A", "k"), QString("one"));
        setBytes("[A]\r\nk=two\r\n");
        // Only the change time moves, by 1 ms, while size and modification time stay; the read
        // must still see "two".
        s_times.changedNs += 1000000;
        QCOMPARE(ReadSetting("A", "k"), QString("two"));
    }

    // A write that fails leaves the file as it was, and the program reads what the file holds. The
    // file was last changed long ago, so its stamp alone decides whether it is read again.
    void failedWriteKeepsTheOldValues()
    {
        // Reset so that this test does not depend on what an earlier test left in the flag.
        G().gSettingsWriteFailShown = false;
        useTestTimes(nowNs() - qint64(10) * 1000000000);
        QVERIFY(WriteSetting("A", "k", "old"));
        QCOMPARE(ReadSetting("A", "k"), QString("old"));
        {
            const FileSizeLimit cap{8};
            // With the cap in place both writes fail, and reads still give the old k and no j.
            QVERIFY(!WriteSetting("A", "k", "new value"));
            QVERIFY(!WriteSetting("A", "j", "another"));
            QCOMPARE(ReadSetting("A", "k"), QString("old"));
            QCOMPARE(ReadSetting("A", "j"), QString());
        }
        QCOMPARE(bytesOf(m_file), QByteArray("[A]\r\nk=old\r\n"));
        // Once the cap is gone, the next write builds on the untouched old file.
        QVERIFY(WriteSetting("B", "x", "1"));
        QCOMPARE(bytesOf(m_file), QByteArray("[A]\r\nk=old\r\n[B]\r\nx=1\r\n"));
    }

    // A settings file that is not a regular file, or larger than the program reads, is not read:
    // reads give the empty text at once and the error box says once what is wrong. Writes leave
    // it alone, and the box for them comes once as well.
    void settingsFileThatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << "it is not a regular file";
        QTest::newRow("link to /dev/zero") << "zero" << "it is not a regular file";
        QTest::newRow("folder") << "folder" << "it is not a regular file";
        QTest::newRow("larger than 64 MB") << "large" << "it is larger than 64 MB";
    }
    void settingsFileThatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray path = QFile::encodeName(m_file);
        if (kind == "fifo") {
            // A FIFO, a link to /dev/zero and a folder all take the settings file's name and are
            // none of them a regular file.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", m_file));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(m_file));
        } else {
            // One byte past the limit; the file is sparse, so it costs no disk.
            setBytes("[A]\r\nk=v\r\n");
            // Grown to 67108865 bytes, one past 64 MiB (64 << 20 = 67108864).
            QVERIFY(QFile::resize(m_file, (qint64(64) << 20) + 1));
        }
        const Scripted s = installScriptedServices();
        const auto& messages = s.messages->calls;
        QCOMPARE(ReadSetting("A", "k"), QString());
        QCOMPARE(ReadSetting("A", "j"), QString());
        // Two reads raise only one box, and both give empty text.
        QCOMPARE(messages.size(), qsizetype(1));
        QCOMPARE(messages[0].text, QStringLiteral("The settings could not be read from %1: %2").arg(m_file, reason));
        QVERIFY(!WriteSetting("A", "k", "new"));
        QVERIFY(!WriteSetting("A", "j", "new"));
        // Two failed writes add only one more box.
        QCOMPARE(messages.size(), qsizetype(2));
        QCOMPARE(messages[1].text, QStringLiteral("The settings could not be saved to %1: %2").arg(m_file, reason));
        // Nothing was replaced: the link stays a link, the folder stays an empty folder and the
        // large file keeps its size.
        QCOMPARE(QFileInfo(m_file).isSymLink(), kind == "zero");
        QCOMPARE(QFileInfo(m_file).isFile(), kind == "large");
        QCOMPARE(QFileInfo(m_file).isDir(), kind == "folder");
        if (kind == "folder")
            QVERIFY(QDir(m_file).isEmpty());
        if (kind == "large")
            QCOMPARE(QFileInfo(m_file).size(), (qint64(64) << 20) + 1);
        QDir().rmdir(m_file);
        QFile::remove(m_file);
    }

    // Remembered lists grow: a settings file of megabytes is read whole, to its last line, and
    // written back with every line kept.
    void largeFileIsReadWhole()
    {
        QByteArray bytes("[General]\r\nINI_GEN_TUTORIAL=Yes\r\n");
        // Adds [URLCOMBO] sections of ten keys each until the content reaches 5 MiB, then appends
        // one last section so that the final line is checked.
        for (int n = 0; bytes.size() < 5 * (1 << 20); ++n) {
            bytes += "[URLCOMBO]\r\n";
            for (int k = 0; k < 10; ++k)
                bytes += QStringLiteral("COMBO%1=http://www.example.com/pages/%2/%1.html\r\n").arg(k).arg(n).toUtf8();
        }
        bytes += "[File Locations]\r\nDefault Directory=/home/u/pictures\r\n";
        setBytes(bytes);
        const Scripted s = installScriptedServices();
        QCOMPARE(ReadSetting(Ini::General, Ini::Tutorial), QString("Yes"));
        QCOMPARE(ReadSetting(Ini::FileLocations, Ini::DefaultDirectory), QString("/home/u/pictures"));
        QVERIFY(WriteSetting(Ini::General, Ini::ToolTips, "No"));
        // No error box: the large file was neither refused nor failed.
        QVERIFY(s.messages->calls.isEmpty());
        // The expected file has the new ToolTips line after the section's only entry and every
        // other byte the same.
        bytes.replace("INI_GEN_TUTORIAL=Yes\r\n", "INI_GEN_TUTORIAL=Yes\r\nToolTips=No\r\n");
        QCOMPARE(bytesOf(m_file), bytes);
    }

    // A settings file written in the Windows code page reads with its accents; writing another
    // key leaves its lines as they were.
    void windowsCodePageFile()
    {
        // The lone byte 0xE9 before CR is not valid UTF-8; the read must still give é.
        const QByteArray old("[File Locations]\r\nDefault Directory=/home/caf\xE9\r\n");
        setBytes(old);
        QCOMPARE(ReadSetting(Ini::FileLocations, Ini::DefaultDirectory), QStringLiteral("/home/caf\u00e9"));
        QVERIFY(WriteSetting(Ini::General, Ini::ToolTips, QStringLiteral("No")));
        // The old lines are kept byte for byte, not rewritten in another encoding.
        QVERIFY(bytesOf(m_file).startsWith(old));
        QCOMPARE(ReadSetting(Ini::FileLocations, Ini::DefaultDirectory), QStringLiteral("/home/caf\u00e9"));
    }

    void unusableFileGivesEmptyAndDropsWrites()
    {
        // With no file name, the write is dropped and the read gives empty text.
        G().gSettingsFile = QString();
        WriteSetting("A", "k", "v");
        QCOMPARE(ReadSetting("A", "k"), QString());
        // With a folder that does not exist, the write fails without creating the folder or the
        // file.
        G().gSettingsFile = testHome() + "/no-such-folder/kinetra.ini";
        WriteSetting("A", "k", "v");
        QCOMPARE(ReadSetting("A", "k"), QString());
        QVERIFY(!QFile::exists(G().gSettingsFile));
    }

    void isYes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("yes");
        // Only "yes", in any case, counts as yes; "y", "true" and "1" do not.
        QTest::newRow("small") << "yes" << true;
        QTest::newRow("capital first") << "Yes" << true;
        QTest::newRow("capitals") << "YES" << true;
        QTest::newRow("lone y") << "y" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("digit 1") << "1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isYes()
    {
        QFETCH(QString, value);
        QFETCH(bool, yes);
        QCOMPARE(IsYes(value), yes);
        // The same through the file: the switch read from the settings.
        WriteSetting(Ini::General, Ini::DisableDde, value);
        QCOMPARE(IsYes(ReadSetting(Ini::General, Ini::DisableDde)), yes);
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("chooseBrowser");
        QTest::addColumn<bool>("on");
        // "No" in any case turns tool tips off, an empty value follows chooseBrowser, and any
        // other text turns them on.
        QTest::newRow("Yes") << "Yes" << false << true;
        QTest::newRow("No") << "No" << true << false;
        QTest::newRow("no in capitals") << "NO" << true << false;
        QTest::newRow("any other text") << "False" << false << true;
        QTest::newRow("empty follows choose browser, on") << "" << true << true;
        QTest::newRow("empty follows choose browser, off") << "" << false << false;
    }
    void toolTips()
    {
        QFETCH(QString, value);
        QFETCH(bool, chooseBrowser);
        QFETCH(bool, on);
        QCOMPARE(IsToolTipsOn(value, chooseBrowser), on);
    }

    void scrambleIsItsOwnInverse()
    {
        // Longer than the 19-character key, so the key wraps around, and it includes the Latin-1
        // character ä.
        const QString text = QString::fromLatin1("p\xe4ss word with more than nineteen characters");
        const QString scrambled = ScrambleText(text);
        // Scrambling keeps the length, changes the text, and scrambling twice gives the text back.
        QCOMPARE(scrambled.size(), text.size());
        QVERIFY(scrambled != text);
        QCOMPARE(ScrambleText(scrambled), text);
        const QString key = PasswordKey();
        QCOMPARE(key.size(), qsizetype(19));
        // Every scrambled code stays within 0..255.
        for (QChar c : scrambled)
            QVERIFY(c.unicode() <= 255);
        // The 20th character uses the key's first character again.
        QCOMPARE(scrambled[19].unicode(), ushort(text[19].unicode() ^ key[0].unicode()));
        // Index 0 and index 19 both use key[0], since the key repeats every 19 characters.
        QCOMPARE(scrambled[0].unicode(), ushort(text[0].unicode() ^ key[0].unicode()));
    }

    void passwordKeyFromEnvironment()
    {
        // With the variable unset, the key is the default constant of 19 characters.
        QCOMPARE(PasswordKey(), QString(kDefaultPasswordKey));
        QCOMPARE(qstrlen(kDefaultPasswordKey), uint(19));
        // Computed under the default key before the variable changes it.
        const QString stored = storedForm("secret");

        qputenv(kPasswordKeyVariable, "abcdefghijklmnopqrs");
        QCOMPARE(PasswordKey(), QString("abcdefghijklmnopqrs"));
        // 'a' scrambled with a key whose first character is 'a' gives code 0.
        QCOMPARE(ScrambleText("a"), QString(QChar(0)));
        // The form stored under the old key no longer decodes; a form scrambled under the new key
        // does.
        QVERIFY(EncDecPassword(stored, "DEC") != QString("secret"));
        QCOMPARE(EncDecPassword(storedForm("secret"), "DEC"), QString("secret"));

        // "too short" has nine characters, so the default key is used instead.
        qputenv(kPasswordKeyVariable, "too short");
        QCOMPARE(PasswordKey(), QString(kDefaultPasswordKey));
        qunsetenv(kPasswordKeyVariable);
        // Back on the default key, the form stored earlier decodes again.
        QCOMPARE(EncDecPassword(stored, "DEC"), QString("secret"));
    }

    void decode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        const QString key = QString::fromLatin1(kDefaultPasswordKey);
        const QString secret = storedForm("secret");
        // The stored number for character c at 1-based position: the key character at position - 1
        // combined with c by XOR.
        auto code = [&](int position, char c) { return QString::number(key[position - 1].unicode() ^ uchar(c)); };

        // In these rows a text without a comma is returned unchanged, whether it is a word, one
        // number or empty.
        QTest::newRow("plain password") << "plain" << "DEC" << "plain";
        QTest::newRow("one number stays its digits") << code(1, 'x') << "DEC" << code(1, 'x');
        QTest::newRow("empty") << "" << "DEC" << "";
        QTest::newRow("scrambled") << secret << "DEC" << "secret";
        QTest::newRow("mode in small letters") << secret << "dec" << "secret";
        // A mode other than DEC, in any case, returns the input unchanged.
        QTest::newRow("other mode gives it back") << secret << "ENC" << secret;
        // "secret" fills positions 1 to 6, and the empty field after the final comma is code 0 at
        // position 7, which decodes to key[6].
        QTest::newRow("final comma adds code 0")
            << secret + "," << "DEC" << QString("secret") + key[6];
        // The empty middle field is 0 at position 2, which decodes to key[1].
        QTest::newRow("two commas in a row add code 0")
            << code(1, 'a') + ",," + code(3, 'c') << "DEC" << QString("a") + key[1] + "c";
        // 300 and -1 fall outside 0..255 and add nothing. They also take no key position, since
        // the second field still decodes with key[0].
        QTest::newRow("out of range adds nothing")
            << "300," + code(1, 'a') + ",-1" << "DEC" << "a";
        // "x" counts as 0 at position 1, giving key[0]; the second field decodes to 'b'.
        QTest::newRow("not a number counts as 0") << "x," + code(2, 'b') << "DEC" << QString(key[0]) + "b";
        // 64.5 rounds to 64 and 65.5 to 66, so the result equals scrambling codes 64 and 66.
        QTest::newRow("halves go to the even neighbour")
            << "64.5,65.5" << "DEC" << ScrambleText(QString(QChar(64)) + QChar(66));
        // 64.4 rounds to 64 and 64.6 to 65.
        QTest::newRow("fractions round to the nearest")
            << "64.4,64.6" << "DEC" << ScrambleText(QString(QChar(64)) + QChar(65));
        // "," is two empty fields, each 0, which decode to key[0] and key[1].
        QTest::newRow("comma alone") << "," << "DEC" << QString(key.left(2));
    }
    void decode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QCOMPARE(EncDecPassword(stored, mode), expected);
    }
};

KINETRA_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
