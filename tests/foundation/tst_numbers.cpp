/*
 * Data-driven QTest cases for the locale-aware number helpers. Each *_data slot fills a table, and
 * the slot of the same name without the suffix fetches one row at a time, sets QLocale's default
 * from the row's locale column where there is one, and checks the helper against the expected
 * columns. ParseNumber and IsNumeric are checked to agree on every row. PlainNumber and
 * NumberForField are checked as a round trip. ToInt16 and Val run under the C locale that cleanup
 * restores.
 */
#include "testmain.h"

#include "foundation/numbers.h"

#include <QLocale>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    // QTest calls cleanup after each row of each test function. Resetting the default here keeps a
    // de_DE or ar_EG row from leaking into later rows, or into toInt16 and val, which never set a
    // locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parse_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");

        QTest::newRow("whole") << "C" << "12" << true << 12.0;
        QTest::newRow("negative") << "C" << "-3" << true << -3.0;
        QTest::newRow("plus") << "C" << "+7" << true << 7.0;
        QTest::newRow("decimal") << "C" << "2.5" << true << 2.5;
        QTest::newRow("exponent") << "C" << "1E2" << true << 100.0;
        QTest::newRow("exponent sign") << "C" << "1.5e-3" << true << 0.0015;
        QTest::newRow("grouping") << "C" << "1,234.5" << true << 1234.5;
        // Blanks are accepted only after the number: a trailing run passes, while a leading blank
        // or a blank between digits fails.
        QTest::newRow("trailing blank") << "C" << "12 " << true << 12.0;
        QTest::newRow("trailing blanks") << "C" << "12   " << true << 12.0;
        QTest::newRow("leading blank") << "C" << " 12" << false << 0.0;
        QTest::newRow("blank only") << "C" << " " << false << 0.0;
        QTest::newRow("empty") << "C" << "" << false << 0.0;
        QTest::newRow("letters after") << "C" << "12x" << false << 0.0;
        // The words inf and nan and the 0x prefix are expected to be refused even though the C
        // library's strtod accepts them.
        QTest::newRow("inf") << "C" << "inf" << false << 0.0;
        QTest::newRow("nan") << "C" << "nan" << false << 0.0;
        QTest::newRow("hex") << "C" << "0x10" << false << 0.0;
        // 1e400 is beyond the largest double (about 1.8e308), so it is expected to be no number
        // rather than infinity.
        QTest::newRow("overflow") << "C" << "1e400" << false << 0.0;
        QTest::newRow("lone exponent") << "C" << "1e" << false << 0.0;
        QTest::newRow("two signs") << "C" << "--1" << false << 0.0;
        QTest::newRow("blank inside") << "C" << "1 2" << false << 0.0;
        QTest::newRow("de comma") << "de_DE" << "7,5" << true << 7.5;
        QTest::newRow("de grouping") << "de_DE" << "1.234,5" << true << 1234.5;
        // Under de_DE the point groups thousands, as the row above shows, so it never acts as the
        // decimal mark.
        QTest::newRow("de point is no decimal") << "de_DE" << "7.5" << false << 0.0;
        // Digits of the ar_EG locale are expected to read as 12, so the parse must follow the
        // default locale's digits as well as its marks.
        QTest::newRow("ar digits") << "ar_EG" << QString::fromUtf8("\u0661\u0662") << true << 12.0;
    }
    void parse()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // The helpers take no locale argument, so the row's locale can reach them only through
        // QLocale's default.
        QLocale::setDefault(QLocale(locale));
        const auto v = ParseNumber(text);
        QCOMPARE(v.has_value(), ok);
        QCOMPARE(IsNumeric(text), ok);
        // *v is dereferenced only when a value is expected, since an empty optional holds none.
        if (ok)
            QCOMPARE(*v, value);
    }

    // A number on its way: what typing on can still make a number.
    void canBecomeNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onItsWay");
        QTest::newRow("minus") << "C" << "-" << true;
        QTest::newRow("plus") << "C" << "+" << true;
        QTest::newRow("exponent mark") << "C" << "1E" << true;
        QTest::newRow("exponent sign") << "C" << "1.5e-" << true;
        QTest::newRow("group separator") << "C" << "1," << true;
        // After a group separator, a group of one or two digits may still grow to three. Four
        // digits (next row) can no longer become a number.
        QTest::newRow("group part way") << "C" << "1,00" << true;
        QTest::newRow("group too long") << "C" << "1,0000" << false;
        QTest::newRow("letter") << "C" << "12x" << false;
        QTest::newRow("leading blank") << "C" << " -" << false;
        QTest::newRow("empty") << "C" << "" << false;
        // Text that already parses is expected to give false here, so CanBecomeNumber covers only
        // unfinished input.
        QTest::newRow("a number already") << "C" << "5" << false;
        // 1e309 is past the largest double, and typing more digits only makes the exponent larger,
        // so nothing typed after it can help.
        QTest::newRow("beyond every double") << "C" << "1e309" << false;
        QTest::newRow("de group separator") << "de_DE" << "1." << true;
    }
    void canBecomeNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, onItsWay);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(CanBecomeNumber(text), onItsWay);
    }

    // The plain form written for the applet and the project file, and its way back into a field
    // of the same locale.
    void plainNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");   // empty: no number
        QTest::addColumn<QString>("field");   // NumberForField(plain)
        QTest::newRow("whole") << "C" << "12" << "12" << "12";
        QTest::newRow("grouped") << "C" << "1,000" << "1000" << "1000";
        QTest::newRow("exponent") << "C" << "1E2" << "100" << "100";
        QTest::newRow("big exponent") << "C" << "1e5" << "100000" << "100000";
        QTest::newRow("small") << "C" << "1.5e-3" << "0.0015" << "0.0015";
        QTest::newRow("fraction") << "C" << "2.5" << "2.5" << "2.5";
        QTest::newRow("plus and blank") << "C" << "+7 " << "7" << "7";
        QTest::newRow("negative") << "C" << "-5" << "-5" << "-5";
        // Minus zero is written as 0, so a zero value carries no sign in the plain form.
        QTest::newRow("minus zero") << "C" << "-0" << "0" << "0";
        QTest::newRow("on its way") << "C" << "1," << "" << "";
        QTest::newRow("word") << "C" << "abc" << "" << "";
        // plain always uses a point and no grouping whatever the locale. field restores the
        // locale's decimal mark but never its grouping: de grouped gives 1000, not 1.000.
        QTest::newRow("de decimal") << "de_DE" << "2,5" << "2.5" << "2,5";
        QTest::newRow("de grouped") << "de_DE" << "1.000" << "1000" << "1000";
        QTest::newRow("de both") << "de_DE" << "1.234,5" << "1234.5" << "1234,5";
        // field comes back in the locale's own digits, so the ar_EG text survives the round trip
        // unchanged.
        QTest::newRow("ar digits") << "ar_EG" << QString::fromUtf8("\u0661\u0662") << "12"
                                   << QString::fromUtf8("\u0661\u0662");
    }
    void plainNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, field);
        QLocale::setDefault(QLocale(locale));
        // value_or(QString()) turns "no number" into an empty string so that it can be compared
        // with an empty plain column.
        QCOMPARE(PlainNumber(text).value_or(QString()), plain);
        // For numbers only, plain must map to field, and field must parse back to the same plain.
        // A value written out and then shown in a field then reads back unchanged.
        if (!plain.isEmpty()) {
            QCOMPARE(NumberForField(plain), field);
            QCOMPARE(PlainNumber(field).value_or(QString()), plain);
        }
    }
    // Texts that are no plain number come back as they stand.
    void numberForFieldKeepsOtherTexts()
    {
        // Under German, a point or comma would be taken for a locale mark if NumberForField
        // rewrote these texts. Each one is unfinished, has an exponent or sign, lacks a digit
        // before or after the point, has a blank, overflows or is a word.
        QLocale::setDefault(QLocale(QLocale::German));
        for (const QString& text : {QStringLiteral("1,"), QStringLiteral("1E2"), QStringLiteral("+3"),
                                    QStringLiteral(".5"), QStringLiteral("5."), QStringLiteral(""),
                                    QStringLiteral(" 5"), QStringLiteral("1e400"), QStringLiteral("x")})
            QCOMPARE(NumberForField(text), text);
    }

    void toInt16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "120" << true << 120;
        // Halves round to the nearest even integer: 25.5 gives 26, 24.5 gives 24, and -2.5 gives
        // -2.
        QTest::newRow("half up to even") << "25.5" << true << 26;
        QTest::newRow("half down to even") << "24.5" << true << 24;
        QTest::newRow("negative half") << "-2.5" << true << -2;
        QTest::newRow("above half") << "2.51" << true << 3;
        QTest::newRow("exponent") << "1e2" << true << 100;
        QTest::newRow("top") << "32767" << true << 32767;
        // 32766.5 rounds to the even 32766 and stays in range. 32767.5 would round to 32768, one
        // past the int16 top of 32767, so it is refused.
        QTest::newRow("top half rounds down") << "32766.5" << true << 32766;
        QTest::newRow("past top") << "32767.5" << false << 0;
        QTest::newRow("bottom") << "-32768" << true << -32768;
        // -32768.5 rounds to the even -32768, which is the int16 bottom itself, so it is accepted.
        QTest::newRow("bottom half rounds to even") << "-32768.5" << true << -32768;
        QTest::newRow("past bottom") << "-32769" << false << 0;
        QTest::newRow("far past") << "40000" << false << 0;
        QTest::newRow("word") << "wide" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void toInt16()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const auto v = ToInt16(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(int(*v), value);
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "21" << 21.0;
        // Val reads a leading number and drops the rest. Blanks inside are skipped (" 1 2 3" gives
        // 123), a comma ends the number, and an unfinished exponent is dropped (3e gives 3). Text
        // with no leading number, &H prefix included, gives 0.
        QTest::newRow("leading number") << "21abc" << 21.0;
        QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
        QTest::newRow("decimal") << "-2.5x" << -2.5;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e2z" << 100.0;
        QTest::newRow("unfinished exponent") << "3e" << 3.0;
        QTest::newRow("comma stops") << "1,5" << 1.0;
        QTest::newRow("word") << "ftp" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no hex") << "&H10" << 0.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Val(text), value);
    }
    void valIgnoresLocale()
    {
        // Under German the comma is the decimal mark, yet Val is expected to read the point as
        // one, so 2.5 stays 2.5.
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(Val("2.5"), 2.5);
    }
};

KINETRA_TEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
