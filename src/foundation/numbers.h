#pragma once
// The one number parser of the program's number fields, and the conversions built on it.
#include <QString>
#include <optional>

class QLineEdit;

// A text "reads as a number": optional sign, digits with the locale's decimal and grouping
// separators, an optional exponent, trailing blanks allowed; no "inf", "nan" or hex.
std::optional<double> ParseNumber(const QString& text);
bool IsNumeric(const QString& text);
// A text that is no number yet but becomes one as typing goes on: a sign alone, or a number that
// ends in its exponent mark, the exponent's sign, a separator or part of a digit group ("-", "1E",
// "1,", "1,0", "1.5e-").
bool CanBecomeNumber(const QString& text);
// A number as the applet and the project file take it: the value that the text reads as, in plain
// digits with a leading "-" when negative and "." before a fraction, whatever the locale ("1,000"
// gives "1000", German "2,5" gives "2.5", "1E2" gives "100"); nothing for a text that is no number.
std::optional<QString> PlainNumber(const QString& text);
// The other way: a plain number (as PlainNumber writes it) in the locale's own digits and decimal
// separator, without grouping, for a number field; any other text is returned as it stands.
QString NumberForField(const QString& plain);
// Conversion to a 16-bit integer: halves round to even; out of range or not a number gives nothing.
std::optional<qint16> ToInt16(const QString& text);
// The same for a 32-bit integer.
std::optional<qint32> ToInt32(const QString& text);

// A number box takes a number on its way (CanBecomeNumber) only while the user is typing into it:
// the box has the focus and is not being left.
bool IsTypingNumber(const QLineEdit* box);
// The user leaves a number box (the focus goes elsewhere, or a command or an arrow uses the
// values): a text still on its way is checked once more as a finished text, so the box's change
// handling gives the field's message. Nothing happens for any other text.
void LeaveNumberBox(QLineEdit* box);
// The leading number of a text as far as it reads (blanks inside ignored), 0 when it does not begin
// with one. Meant for stored values: the decimal point is "." whatever the locale.
double Val(const QString& text);
