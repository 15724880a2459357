/*
 * Tests the text helpers: replacing text in place or as a returned copy, splitting, finding the
 * last match, dropping trailing characters, case checks, picking the smaller or larger number, the
 * error box, selecting all text in edit widgets and centering a window. Before each slot, init
 * installs scripted services whose cursor and message calls are recorded rather than shown. Each
 * data-driven slot pairs a _data table with a slot that fetches one row and compares one call's
 * result. The pointer tests check that the work switches the pointer and then puts back whatever
 * state it had before.
 */
#include "testmain.h"

#include "foundation/textutil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

namespace {
// Records the pointer's state at the moment the box shows.
class PointerWatchingMessages : public MessageService {
public:
    // One entry per show call: whether the pointer was busy at that moment, read through
    // services() so it reflects whatever cursor service is installed.
    QList<bool> busyDuringBox;
    QList<MessageCall> calls;
    // Nothing is shown and Mb::Ok is returned, so the caller carries on as if OK had been pressed.
    int show(const QString& text, int style, const QString& title) override
    {
        busyDuringBox.append(services().cursor->isBusy());
        calls.append({text, style, title});
        return Mb::Ok;
    }
};
} // namespace

class TestText : public QObject {
    Q_OBJECT
private slots:
    // The returned handle is dropped here; slots that must inspect the fakes call
    // installScriptedServices again to get their own.
    void init() { installScriptedServices(); }

    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslashes") << "a\\b\\c" << "\\" << "/" << 1 << "a/b/c";
        // Scanning resumes after each inserted text, so the "ab" inside "xaby" is not replaced
        // again and the loop ends with "xabyxaby".
        QTest::newRow("inserted text is not searched again") << "abab" << "ab" << "xaby" << 1 << "xabyxaby";
        // The text holds three backslashes and the find text two: the first two become one and the
        // third is left, giving two.
        QTest::newRow("one pass: three become two") << "a\\\\\\b" << "\\\\" << "\\" << 0 << "a\\\\b";
        QTest::newRow("without regard to case") << "ABab" << "ab" << "x" << 1 << "xx";
        // Only mode 0 compares exactly; -1 ignores case just as 1 does.
        QTest::newRow("any mode but 0 ignores case") << "ABab" << "ab" << "x" << -1 << "xx";
        QTest::newRow("exact") << "ABab" << "ab" << "x" << 0 << "ABx";
        // Terminates even though each replacement contains the find text: each "a" becomes "aa"
        // once, so "aa" becomes "aaaa".
        QTest::newRow("replacement holds the find text") << "aa" << "a" << "aa" << 0 << "aaaa";
        QTest::newRow("removal") << "a--b--" << "--" << "" << 0 << "ab";
        // An empty find text returns the text unchanged instead of matching at every position.
        QTest::newRow("empty find changes nothing") << "abc" << "" << "x" << 0 << "abc";
    }
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QString inPlace = text;
        ReplaceInPlace(inPlace, find, replacement, mode);
        QCOMPARE(inPlace, expected);
        // ReplaceText takes no mode, so its result is only checked against the case-insensitive
        // rows.
        if (mode != 0)
            QCOMPARE(ReplaceText(text, find, replacement), expected);
    }

    void replaceShowsHourglassAndPutsPointerBack_data()
    {
        QTest::addColumn<bool>("busyBefore");
        QTest::newRow("normal before") << false;
        QTest::newRow("busy before") << true;
    }
    void replaceShowsHourglassAndPutsPointerBack()
    {
        QFETCH(bool, busyBefore);
        Scripted s = installScriptedServices();
        if (busyBefore)
            SetBusyCursor();
        // Clearing drops the entry SetBusyCursor made, so the contains check below proves that
        // ReplaceInPlace itself made the pointer busy.
        s.cursor->history.clear();
        QString text = "abc";
        ReplaceInPlace(text, "b", "x", 0);
        QVERIFY(s.cursor->history.contains(true));
        // The pointer ends as it started in both rows: it stays busy if it was busy and returns to
        // normal if it was normal.
        QCOMPARE(s.cursor->busy, busyBefore);
        QCOMPARE(ReplaceText("abc", "B", "y"), QString("ayc"));
        QCOMPARE(s.cursor->busy, busyBefore);
    }

    void splitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // A trailing delimiter yields a trailing empty piece, and the returned count always equals
        // the list's new size.
        QTest::newRow("final delimiter") << "a,b," << QStringList{"a", "b", ""};
        QTest::newRow("empty text") << "" << QStringList{""};
        QTest::newRow("two in a row") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("leading delimiter") << ",a" << QStringList{"", "a"};
        QTest::newRow("no delimiter") << "abc" << QStringList{"abc"};
        QTest::newRow("delimiter alone") << "," << QStringList{"", ""};
    }
    void splitText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        // The list is filled first to show that SplitText replaces old entries rather than
        // appending to them.
        QStringList list{"old", "entries", "gone"};
        QCOMPARE(SplitText(text, QLatin1Char(','), list), int(pieces.size()));
        QCOMPARE(list, pieces);
    }

    void findLast_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("expected");
        // Positions are 1-based with 0 for no match, and a match that ends on the text's last
        // character is never returned: in "/pics/" only the first slash, at 1, is found.
        QTest::newRow("final slash is never found") << 0 << "/pics/" << "/" << 1;
        QTest::newRow("match at the very end is not found") << 0 << "abc" << "c" << 0;
        QTest::newRow("inner slash") << 0 << "a/b" << "/" << 2;
        QTest::newRow("last of several") << 0 << "/a/b/c.gif" << "/" << 5;
        QTest::newRow("without regard to case") << 0 << "aXbx" << "x" << 2;
        QTest::newRow("longer find") << 0 << "abXYcdXYe" << "xy" << 7;
        // A nonzero start caps the search: in "a/b/c", start 3 gives the slash at 2 and start 4
        // the one at 4, while 99 behaves like the whole text.
        QTest::newRow("from a start position") << 3 << "a/b/c" << "/" << 2;
        QTest::newRow("start at the match") << 4 << "a/b/c" << "/" << 4;
        QTest::newRow("not there") << 0 << "abc" << "/" << 0;
        QTest::newRow("empty text") << 0 << "" << "/" << 0;
        QTest::newRow("find longer than text") << 0 << "ab" << "abc" << 0;
        QTest::newRow("start past the end") << 99 << "a/b" << "/" << 2;
    }
    void findLast()
    {
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, expected);
        QCOMPARE(FindLast(start, text, find), expected);
    }

    void dropLastChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "abc" << 1 << "ab";
        QTest::newRow("all") << "abc" << 3 << "";
        // Asking for more characters than the text has gives an empty string rather than failing.
        QTest::newRow("more than all") << "abc" << 5 << "";
        QTest::newRow("none") << "abc" << 0 << "abc";
    }
    void dropLastChars()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(DropLastChars(text, n), expected);
    }

    void caseRoutines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allUpper");
        QTest::addColumn<QString>("lowered");
        QTest::newRow("capitals with blanks") << "  PIC.GIF " << true << "pic.gif";
        QTest::newRow("mixed") << "Pic.GIF" << false << "Pic.GIF";
        // Text with no lowercase letters counts as all upper, so digits and the empty string
        // qualify.
        QTest::newRow("no letters") << "123" << true << "123";
        QTest::newRow("empty") << "" << true << "";
        // Only spaces are trimmed before lowering: the leading tab stays, so "\tPIC " becomes
        // "\tpic".
        QTest::newRow("only blanks are trimmed") << "\tPIC " << true << "\tpic";
    }
    void caseRoutines()
    {
        QFETCH(QString, text);
        QFETCH(bool, allUpper);
        QFETCH(QString, lowered);
        QCOMPARE(IsAllUpperCase(text), allUpper);
        QCOMPARE(LowerIfAllCaps(text), lowered);
    }

    void pick()
    {
        // The results are doubles, and a negative argument is compared like any other number.
        QCOMPARE(PickSmaller(3, 2), 2.0);
        QCOMPARE(PickSmaller(-1, 2), -1.0);
        QCOMPARE(PickLarger(3, 2), 3.0);
        QCOMPARE(PickLarger(-1, 2), 2.0);
    }

    void showErrorShowsArrowDuringBoxAndPutsPointerBack_data()
    {
        QTest::addColumn<bool>("busyBefore");
        QTest::newRow("hourglass before") << true;
        QTest::newRow("arrow before") << false;
    }
    void showErrorShowsArrowDuringBoxAndPutsPointerBack()
    {
        QFETCH(bool, busyBefore);
        // It is handed to services().messages through reset and is not deleted here; the raw
        // pointer is kept only for reading the record.
        auto* watcher = new PointerWatchingMessages;
        services().messages.reset(watcher);
        if (busyBefore)
            SetBusyCursor();
        ShowError("Something failed");
        QCOMPARE(watcher->calls.size(), 1);
        QCOMPARE(watcher->calls[0].text, QString("Something failed"));
        QCOMPARE(watcher->calls[0].style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(watcher->calls[0].title, QString("Kinetra - Error"));
        // The box is shown with the arrow even when the hourglass was on before, and the next
        // check shows the earlier pointer is put back.
        QCOMPARE(watcher->busyDuringBox, QList<bool>{false});
        QCOMPARE(services().cursor->isBusy(), busyBefore);
    }

    void selectAll()
    {
        QLineEdit line("hello");
        line.setCursorPosition(2);
        SelectAllText(&line);
        QCOMPARE(line.selectedText(), QString("hello"));

        QPlainTextEdit plain("two\nlines");
        SelectAllText(&plain);
        // Nine characters: "two", one paragraph separator that QTextCursor puts in place of the
        // line break, and "lines".
        QCOMPARE(plain.textCursor().selectedText().size(), qsizetype(9));

        QComboBox editable;
        editable.setEditable(true);
        editable.setEditText("host");
        editable.lineEdit()->deselect();
        // SelectAllText handles line edits and plain text edits only; SelectAllOnFocus does reach
        // an editable combo's line edit but leaves multi-line boxes alone.
        SelectAllText(&editable); // not a text box: left alone
        QVERIFY(!editable.lineEdit()->hasSelectedText());
        SelectAllOnFocus(&editable);
        QCOMPARE(editable.lineEdit()->selectedText(), QString("host"));

        QLineEdit single("name.gif");
        SelectAllOnFocus(&single);
        QCOMPARE(single.selectedText(), QString("name.gif"));

        QPlainTextEdit multi("text");
        SelectAllOnFocus(&multi); // not a single-line box: left alone
        QVERIFY(!multi.textCursor().hasSelection());
    }

    void centerForm()
    {
        QWidget window;
        window.resize(201, 101);
        CenterForm(&window);
        const QRect screen = window.screen()->geometry();
        // Integer division drops the odd pixel: on a 1920-pixel-wide screen x becomes screen.x() +
        // (1920 - 201) / 2 = screen.x() + 859.
        QCOMPARE(window.pos(), QPoint(screen.x() + (screen.width() - 201) / 2, screen.y() + (screen.height() - 101) / 2));
    }
};

KINETRA_TEST_MAIN(TestText)
#include "tst_text.moc"
