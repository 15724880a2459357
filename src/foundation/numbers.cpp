#include "numbers.h"

#include <cmath>

std::optional<double> ParseNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
bool IsNumeric(const QString& text) { return ParseNumber(text).has_value(); }
std::optional<qint16> ToInt16(const QString& text)
{
    const auto v = ParseNumber(text);
    if (!v)
        return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return qint16(r);
}
double Val(const QString& text) { return ParseNumber(text).value_or(0); }
