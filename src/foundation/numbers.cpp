#include "numbers.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <cmath>

std::optional<double> ParseNumber(const QString& text)
{
    // A leading blank is not part of a number (the number fields give it a message of its own);
    // trailing blanks are allowed. The locale reads digits, sign, separators and exponent; it also
    // knows "inf" and "nan", which are no numbers here.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool IsNumeric(const QString& text) { return ParseNumber(text).has_value(); }

namespace {

QString plainDigits(double v)
{
    if (v == 0)
        v = 0; // no "-0"
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(v, 'f', QLocale::FloatingPointShortest);
}

// "-", digits, and "." with digits: nothing else.
bool isPlain(const QString& text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

} // namespace

std::optional<QString> PlainNumber(const QString& text)
{
    const auto v = ParseNumber(text);
    if (!v)
        return std::nullopt;
    return plainDigits(*v);
}

QString NumberForField(const QString& plain)
{
    if (!isPlain(plain))
        return plain;
    bool ok = false;
    double v = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(v))
        return plain;
    if (v == 0)
        v = 0;
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString text = locale.toString(v, 'f', QLocale::FloatingPointShortest);
    // A locale that cannot read back its own writing keeps the plain text.
    return ParseNumber(text) == v ? text : plain;
}

bool CanBecomeNumber(const QString& text)
{
    if (text.isEmpty() || IsNumeric(text))
        return false;
    // Up to three more digits complete an exponent, a fraction or a digit group.
    for (const char* digits : {"0", "00", "000"})
        if (IsNumeric(text + QLatin1String(digits)))
            return true;
    return false;
}

// Nearest integer, halves going to the even neighbour, whatever the floating-point rounding mode.
static double roundHalfEven(double v)
{
    const double down = std::floor(v);
    const double diff = v - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::optional<qint16> ToInt16(const QString& text)
{
    const auto v = ParseNumber(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return qint16(r);
}

std::optional<qint32> ToInt32(const QString& text)
{
    const auto v = ParseNumber(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}

namespace {
// The box being left: its text counts as finished.
QPointer<const QLineEdit> g_leaving;
} // namespace

bool IsTypingNumber(const QLineEdit* box)
{
    return box && box->hasFocus() && box != g_leaving;
}

void LeaveNumberBox(QLineEdit* box)
{
    // A box already being left has its answer coming (its message box takes the focus, which
    // comes back here).
    if (!box || box == g_leaving || !CanBecomeNumber(box->text()))
        return;
    const QPointer<const QLineEdit> before = g_leaving;
    g_leaving = box;
    // The box's change handling, as for any change of its text.
    Q_EMIT box->textChanged(box->text());
    g_leaving = before;
}

double Val(const QString& text)
{
    // Blanks, tabs and line ends are passed over anywhere; then an optional sign, digits, a decimal
    // point "." and an exponent, as far as they read. The text is a stored value, so the point does
    // not follow the locale.
    QByteArray number;
    int i = 0;
    const int n = int(text.size());
    auto skip = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    auto digits = [&] {
        int count = 0;
        for (skip(); i < n && text[i] >= u'0' && text[i] <= u'9'; skip()) {
            number += char(text[i].unicode());
            ++i;
            ++count;
        }
        return count;
    };
    skip();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        number += char(text[i++].unicode());
    int mantissa = digits();
    skip();
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0;
    skip();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        const QByteArray keep = number;
        const int at = i;
        number += 'e';
        ++i;
        skip();
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            number += char(text[i++].unicode());
        if (digits() == 0) {
            number = keep;
            i = at;
        }
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(QString::fromLatin1(number), &ok);
    return ok && std::isfinite(v) ? v : 0;
}
