/*
 * Tests RememberedList, a most-recent-first list of strings kept in one settings section under
 * numbered keys made of a stem and an index. Each test starts with no settings file, because init
 * removes it and points G().gSettingsFile at it. The test then seeds the file with raw bytes or
 * with store(), builds a list with hosts() or browsers(), calls load() and then commit() or
 * remove(). It checks entries() in memory and the keys on disk through stored() and padded().
 * commit() reports Saved, NotSaved or Ignored, and remove() only reaches the file at the next
 * commit, which writes the whole list.
 */
#include "testmain.h"
#include "filesizelimit.h"

#include "foundation/globals.h"
#include "foundation/rememberedlist.h"
#include "foundation/settings.h"

#include <QFile>

class TestRememberedList : public QObject {
    Q_OBJECT

    QString m_file;

    // Writes only as many keys as there are values (stem0, stem1, …), so keys past the end keep
    // whatever the file already had.
    void store(const QString& section, const QString& stem, const QStringList& values)
    {
        for (int n = 0; n < values.size(); ++n)
            WriteSetting(section, stem + QString::number(n), values[n]);
    }
    QStringList stored(const QString& section, const QString& stem)
    {
        QStringList values;
        // Reads all MaxEntries keys and gives empty text for missing ones, so a comparison against
        // padded() also proves that keys past the list's length were emptied.
        for (int n = 0; n < RememberedList::MaxEntries; ++n)
            values << ReadSetting(section, stem + QString::number(n));
        return values;
    }
    static QStringList padded(QStringList values)
    {
        // Pads with empty strings up to MaxEntries, which is what stored() reads back after a
        // commit that clears the unused keys.
        while (values.size() < RememberedList::MaxEntries)
            values << QString();
        return values;
    }
    // The two lists differ in case rule and in the last flag; emptyText shows the browser list
    // saving an empty text that the host list ignores.
    static RememberedList hosts() { return RememberedList(Ini::HostCombo, Ini::ComboStem, Qt::CaseInsensitive, false); }
    static RememberedList browsers() { return RememberedList(Ini::BrowserList, Ini::BrowserStem, Qt::CaseSensitive, true); }

private slots:
    void init()
    {
        // Starting each test with the file removed lets tests check that nothing was created, and
        // keeps seeded keys from leaking between rows.
        resetFoundationGlobals();
        m_file = testHome() + "/kinetra.ini";
        QFile::remove(m_file);
        G().gSettingsFile = m_file;
    }

    void loadSkipsEmptyAndMissingKeys()
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // COMBO1 is empty, COMBO2 is missing and COMBO10 lies past the last index below
        // MaxEntries, so load keeps only a.example, c.example and j.example, in key order.
        f.write("[HOSTCOMBO]\r\nCOMBO0=a.example\r\nCOMBO1=\r\nCOMBO3=c.example\r\nCOMBO9=j.example\r\nCOMBO10=no\r\n"
                "[URLCOMBO]\r\nCOMBO2=http://u\r\n");
        f.close();
        RememberedList list = hosts();
        list.load();
        QCOMPARE(list.entries(), (QStringList{"a.example", "c.example", "j.example"}));
        // The same stem in the URLCOMBO section forms a separate list, and HOSTCOMBO's keys do not
        // show up in it.
        RememberedList urls(Ini::UrlCombo, Ini::ComboStem, Qt::CaseInsensitive, false);
        urls.load();
        QCOMPARE(urls.entries(), QStringList{"http://u"});
    }

    void commit_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("new text goes on top") << false << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
        // A text equal to an entry when case is ignored moves that entry to the top, and the entry
        // keeps its stored spelling, not the typed one.
        QTest::newRow("equal entry moves up with its stored case")
            << false << QStringList{"a", "Host.Example", "b"} << "host.example" << QStringList{"Host.Example", "a", "b"};
        // "x" and "X" both equal the text; the later one, "X" at index 2, is moved up and the
        // earlier "x" stays as an entry of its own.
        QTest::newRow("the last equal entry counts")
            << false << QStringList{"x", "a", "X"} << "x" << QStringList{"X", "x", "a"};
        QTest::newRow("top entry again") << false << QStringList{"a", "b"} << "A" << QStringList{"a", "b"};
        // Adding "new" to ten entries would make eleven, so the last one, "9", is dropped.
        QTest::newRow("full list loses its tenth")
            << false << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"} << "new"
            << QStringList{"new", "0", "1", "2", "3", "4", "5", "6", "7", "8"};
        // A matching entry is moved rather than added, so the count stays at ten and nothing is
        // dropped.
        QTest::newRow("full list, equal entry: nothing lost")
            << false << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"} << "9"
            << QStringList{"9", "0", "1", "2", "3", "4", "5", "6", "7", "8"};
        // The browser list compares exactly, so a text that differs only in case counts as a new
        // entry.
        QTest::newRow("exact compare: other case is new")
            << true << QStringList{"/usr/bin/Firefox"} << "/usr/bin/firefox"
            << QStringList{"/usr/bin/firefox", "/usr/bin/Firefox"};
        QTest::newRow("exact compare: equal moves")
            << true << QStringList{"/a", "/b"} << "/b" << QStringList{"/b", "/a"};
    }
    void commit()
    {
        QFETCH(bool, exact);
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        const QString stem = exact ? Ini::BrowserStem : Ini::ComboStem;
        const QString section = exact ? Ini::BrowserList : Ini::HostCombo;
        // Memory, the keys on disk and a fresh list loaded from the file must all agree after the
        // commit.
        store(section, stem, before);
        RememberedList list = exact ? browsers() : hosts();
        list.load();
        // Every row expects Saved, including "top entry again", where the order does not change.
        QVERIFY(list.commit(text) == RememberedList::Commit::Saved);
        QCOMPARE(list.entries(), after);
        QCOMPARE(stored(section, stem), padded(after));
        RememberedList again = exact ? browsers() : hosts();
        again.load();
        QCOMPARE(again.entries(), after);
    }

    void movedEntryDoesNotComeBack()
    {
        // Keys past the list's length are emptied, so a hand-made gap does not bring an old entry back.
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // COMBO1 is missing, so load gives a, b. Committing b writes b, a to COMBO0 and COMBO1,
        // and COMBO2 must be emptied, or the next load would give b, a, b.
        f.write("[HOSTCOMBO]\r\nCOMBO0=a\r\nCOMBO2=b\r\n");
        f.close();
        RememberedList list = hosts();
        list.load();
        QVERIFY(list.commit("b") == RememberedList::Commit::Saved);
        QCOMPARE(list.entries(), (QStringList{"b", "a"}));
        list.load();
        QCOMPARE(list.entries(), (QStringList{"b", "a"}));
        QCOMPARE(ReadSetting(Ini::HostCombo, "COMBO2"), QString());
    }

    void removeReachesTheFileAtTheNextCommit()
    {
        store(Ini::HostCombo, Ini::ComboStem, {"a", "b", "c"});
        RememberedList list = hosts();
        list.load();
        // Drops "b" at index 1; the following out-of-range indices must not change the list.
        list.remove(1);
        list.remove(7);  // out of range: nothing
        list.remove(-1); // out of range: nothing
        QCOMPARE(list.entries(), (QStringList{"a", "c"}));
        // remove changed only memory, so the file still holds a, b, c.
        QCOMPARE(stored(Ini::HostCombo, Ini::ComboStem), padded({"a", "b", "c"}));
        // The commit writes the whole in-memory list, c then a, so "b" leaves the file here.
        QVERIFY(list.commit("c") == RememberedList::Commit::Saved);
        QCOMPARE(stored(Ini::HostCombo, Ini::ComboStem), padded({"c", "a"}));
        list.load();
        QCOMPARE(list.entries(), (QStringList{"c", "a"}));
    }

    void emptyText()
    {
        RememberedList list = hosts();
        list.load();
        // On the host list an empty text is Ignored: the list stays empty and no settings file is
        // created.
        QVERIFY(list.commit(QString()) == RememberedList::Commit::Ignored);
        QVERIFY(list.entries().isEmpty());
        QVERIFY(!QFile::exists(m_file)); // nothing written

        store(Ini::BrowserList, Ini::BrowserStem, {"/usr/bin/firefox"});
        RememberedList b = browsers();
        b.load();
        // On the browser list an empty text is Saved as an empty entry on top, stored as an empty
        // BROWSER0.
        QVERIFY(b.commit(QString()) == RememberedList::Commit::Saved);
        QCOMPARE(b.entries(), (QStringList{"", "/usr/bin/firefox"}));
        QCOMPARE(ReadSetting(Ini::BrowserList, "BROWSER0"), QString());
        QCOMPARE(ReadSetting(Ini::BrowserList, "BROWSER1"), QString("/usr/bin/firefox"));
        // The empty entry is skipped at the next load.
        b.load();
        QCOMPARE(b.entries(), QStringList{"/usr/bin/firefox"});
    }

    // A file that cannot be written keeps its old list; the entries stay for the session, a load
    // does not drop them, and the next write that succeeds stores them all.
    void failedWriteKeepsEntriesInMemory()
    {
        store(Ini::HostCombo, Ini::ComboStem, {"a"});
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        RememberedList list = hosts();
        list.load();
        {
            // While cap exists, both commits are expected to fail as NotSaved, yet each text still
            // goes on top of the list in memory.
            const FileSizeLimit cap{8};
            QVERIFY(list.commit("b") == RememberedList::Commit::NotSaved);
            QVERIFY(list.commit("c") == RememberedList::Commit::NotSaved);
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The failed commits left the file's bytes exactly as they were.
        QCOMPARE(f.readAll(), old);
        f.close();
        // This load keeps c, b, a instead of going back to the file's lone "a".
        list.load();
        QCOMPARE(list.entries(), (QStringList{"c", "b", "a"}));
        // The first commit that succeeds writes every entry held in memory, including the two that
        // were never saved.
        QVERIFY(list.commit("d") == RememberedList::Commit::Saved);
        QCOMPARE(stored(Ini::HostCombo, Ini::ComboStem), padded({"d", "c", "b", "a"}));
    }

    void keysAreWrittenUnderTheirSection()
    {
        RememberedList list = hosts();
        // A commit without a prior load, onto no file, creates the section and writes every key
        // from COMBO0 to COMBO9, with empty ones included, using CRLF line ends.
        QVERIFY(list.commit("ftp.example") == RememberedList::Commit::Saved);
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("[HOSTCOMBO]\r\nCOMBO0=ftp.example\r\nCOMBO1=\r\n"));
        QVERIFY(bytes.endsWith("COMBO9=\r\n"));
    }
};

KINETRA_TEST_MAIN(TestRememberedList)
#include "tst_rememberedlist.moc"
