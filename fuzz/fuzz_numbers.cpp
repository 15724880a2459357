// The number parser: a text that reads as a number gives a finite value that reads back from its
// own shortest form; IsNumeric and ToInt16 agree with it; Val never fails.
#include "fuzzsupport.h"
#include "foundation/numbers.h"

#include <QLocale>
#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<double> number = ParseNumber(text);
    FUZZ_CHECK(IsNumeric(text) == number.has_value());
    (void)Val(text);
    const std::optional<qint16> small = ToInt16(text);
    if (!number) {
        FUZZ_CHECK(!small);
        return 0;
    }
    FUZZ_CHECK(std::isfinite(*number));
    // No leading blank, no "inf", "nan" or hex is a number.
    FUZZ_CHECK(!text.startsWith(QLatin1Char(' ')));
    FUZZ_CHECK(!text.contains(QLatin1String("inf"), Qt::CaseInsensitive));
    FUZZ_CHECK(!text.contains(QLatin1String("nan"), Qt::CaseInsensitive));
    FUZZ_CHECK(!text.contains(QLatin1String("0x"), Qt::CaseInsensitive));
    const std::optional<double> back = ParseNumber(QString::number(*number, 'g', 17));
    FUZZ_CHECK(back && *back == *number);
    // The 16-bit conversion: halves to even, nothing out of range.
    const double rounded = std::nearbyint(*number);
    const bool inRange = rounded >= -32768.0 && rounded <= 32767.0;
    FUZZ_CHECK(small.has_value() == inRange);
    if (small)
        FUZZ_CHECK(double(*small) == rounded);
    return 0;
}
