#include "utils/money.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include "utils/validators.h"

namespace zembora {

namespace {

// A finite decimal as digits × 10^-scale, from its shortest text ("61.5" gives 615 and 1).
struct ScaledDecimal {
    __int128 digits = 0;
    int scale = 0;
};

std::optional<ScaledDecimal> scaled(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const QString text = shortestDecimalText(value);
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? text : text.left(e);
    int exponent = e < 0 ? 0 : text.mid(e + 1).toInt();
    ScaledDecimal d;
    bool negative = false;
    bool afterPoint = false;
    for (const QChar c : mantissa) {
        if (c == QLatin1Char('-')) {
            negative = true;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c.isDigit()) {
            if (d.digits > (__int128(1) << 100))
                return std::nullopt;
            d.digits = d.digits * 10 + c.digitValue();
            if (afterPoint)
                ++d.scale;
        }
    }
    d.scale -= exponent;
    // Positive powers move into the digits so the scale never goes below zero.
    for (; d.scale < 0; ++d.scale) {
        if (d.digits > (__int128(1) << 100))
            return std::nullopt;
        d.digits *= 10;
    }
    if (negative)
        d.digits = -d.digits;
    return d;
}

} // namespace

std::optional<qint64> roundToWhole(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value); // half away from zero
    if (rounded < -9.2e18 || rounded > 9.2e18)
        return std::nullopt;
    return qint64(rounded);
}

QString groupedWhole(qint64 value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

QString formatKsh(double amount)
{
    return QStringLiteral("KSh ") + groupedWhole(roundToWhole(amount).value_or(0));
}

std::optional<qint64> exactWholeProduct(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    if (a == 0 || b == 0)
        return qint64(0);
    const auto x = scaled(a);
    const auto y = scaled(b);
    if (!x || !y)
        return std::nullopt;
    // Each factor holds at most 17 significant digits (plus zeros moved in from an exponent); the
    // product is bounded before it is taken.
    const __int128 ax = x->digits < 0 ? -x->digits : x->digits;
    const __int128 ay = y->digits < 0 ? -y->digits : y->digits;
    if (ax > (__int128(1) << 125) / ay)
        return std::nullopt;
    __int128 product = x->digits * y->digits;
    int scale = x->scale + y->scale;
    const bool negative = product < 0;
    if (negative)
        product = -product;
    // Drop the fractional digits, rounding half away from zero at the last one.
    if (scale > 38)
        return qint64(0);
    __int128 divisor = 1;
    for (int i = 0; i < scale; ++i)
        divisor *= 10;
    __int128 whole = product / divisor;
    if ((product % divisor) * 2 >= divisor && scale > 0)
        ++whole;
    if (whole > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return negative ? -qint64(whole) : qint64(whole);
}

std::optional<qint64> exactCents(double value)
{
    const auto d = scaled(value);
    if (!d || d->scale > 2)
        return std::nullopt;
    __int128 cents = d->digits;
    for (int i = d->scale; i < 2; ++i)
        cents *= 10;
    if (cents > std::numeric_limits<qint64>::max() || cents < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(cents);
}

} // namespace zembora
