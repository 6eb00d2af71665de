#include "utils/compact_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zembora {

QString compactNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    struct Unit {
        double size;
        const char *suffix;
    };
    static constexpr std::array<Unit, 4> units{{{1.0, ""}, {1e3, "K"}, {1e6, "M"}, {1e9, "B"}}};

    const double magnitude = std::fabs(value);
    std::size_t u = 0;
    while (u + 1 < units.size() && magnitude >= units[u + 1].size)
        ++u;
    // Tenths of the unit below ten of it, whole units from ten up; a result that reaches 1000 of the unit
    // moves on to the next unit and is rounded again there.
    double shown = 0;
    for (;;) {
        const double scaled = magnitude / units[u].size;
        shown = scaled < 10 ? std::round(scaled * 10.0) / 10.0 : std::round(scaled);
        if (shown < 1000 || u + 1 == units.size())
            break;
        ++u;
    }
    if (shown == 0)
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const auto oneDecimal = [](double v) {
        QString digits = v < 10 ? QString::number(v, 'f', 1) : QString::number(v, 'f', 0);
        if (digits.endsWith(QLatin1String(".0")))
            digits.chop(2);
        return digits;
    };
    if (shown < 1e6)
        return sign + oneDecimal(shown) + QLatin1String(units[u].suffix);
    // A million billions and more: a tenth-rounded mantissa and its power of ten.
    int exponent = int(std::floor(std::log10(magnitude)));
    double mantissa = std::round(magnitude / std::pow(10.0, exponent) * 10.0) / 10.0;
    if (mantissa >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    return sign + oneDecimal(mantissa) + QLatin1Char('e') + QString::number(exponent);
}

qint64 roundClamped(double value)
{
    if (!std::isfinite(value))
        return 0;
    return qint64(std::round(std::clamp(value, -kClampedWholeLimit, kClampedWholeLimit)));
}

int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString groupedNumber(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -(value + 1) + 1ULL : quint64(value));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace zembora
