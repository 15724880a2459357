#pragma once
// The one number parser of the program's number fields, and the conversions built on it.
#include <QString>
#include <optional>

// A text "reads as a number": optional sign, digits with the locale's decimal and grouping
// separators, an optional exponent, trailing blanks allowed; no "inf", "nan" or hex.
std::optional<double> ParseNumber(const QString& text);
bool IsNumeric(const QString& text);
// A text that is no number yet but becomes one as typing goes on: a sign alone, or a number that
// ends in its exponent mark, the exponent's sign, a separator or part of a digit group ("-", "1E",
// "1,", "1,0", "1.5e-").
bool CanBecomeNumber(const QString& text);
// Conversion to a 16-bit integer: halves round to even; out of range or not a number gives nothing.
std::optional<qint16> ToInt16(const QString& text);
// The leading number of a text as far as it reads (blanks inside ignored), 0 when it does not begin
// with one. Meant for stored values: the decimal point is "." whatever the locale.
double Val(const QString& text);
