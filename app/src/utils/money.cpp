/*
 * Formats and computes shilling amounts with exact decimal arithmetic. scaledText turns a text
 * into a ScaledDecimal, an integer of digits plus a count of decimal places. A double first passes
 * through shortestDecimalText, so its shortest printed form is what gets scaled. roundScaled then
 * brings either kind to a fixed number of places, rounding half away from zero. Intermediate
 * values use __int128, with bounds checked before each multiplication.
 */
#include "utils/money.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include "utils/compact_number.h"
#include "utils/validators.h"

namespace zembora {

namespace {

// A finite decimal as digits × 10^-scale, from its shortest text ("61.5" gives 615 and 1).
struct ScaledDecimal {
    __int128 digits = 0;
    int scale = 0;
};

// A decimal text of readDecimal's grammar as digits × 10^-scale.
std::optional<ScaledDecimal> scaledText(const QString &input)
{
    // readDecimal validates the grammar first, so the loop below meets only a sign, digits and one
    // point, and any 'e' starts the exponent.
    if (!readDecimal(input))
        return std::nullopt;
    const QString text = input.trimmed();
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? text : text.left(e);
    // For example, "1.25e3" gives mantissa "1.25" and exponent 3. That yields digits 125 at scale
    // 2, then scale -1, which the loop below turns into digits 1250 at scale 0.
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
            // Stopping above 2^100 keeps digits * 10 far inside the __int128 range.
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

std::optional<ScaledDecimal> scaled(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return scaledText(shortestDecimalText(value));
}

// digits × 10^-scale rounded half away from zero to `places` decimals (a count of 10^-places); none
// beyond the 64-bit range.
std::optional<qint64> roundScaled(ScaledDecimal d, int places)
{
    const bool negative = d.digits < 0;
    __int128 magnitude = negative ? -d.digits : d.digits;
    for (; d.scale < places; ++d.scale) {
        if (magnitude > (__int128(1) << 100))
            return std::nullopt;
        magnitude *= 10;
    }
    // With more than 38 surplus places the divisor would not fit in __int128. The bounded
    // magnitude is then far below half of it, so the rounded result is zero.
    if (d.scale - places > 38)
        return qint64(0);
    __int128 divisor = 1;
    for (int i = places; i < d.scale; ++i)
        divisor *= 10;
    __int128 rounded = magnitude / divisor;
    // Rounding works on the magnitude and reapplies the sign. For example, digits 1250405 at scale
    // 3 and places 2 give divisor 10, quotient 125040 and remainder 5, so the result is 125041.
    if (divisor > 1 && (magnitude % divisor) * 2 >= divisor)
        ++rounded;
    if (rounded > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return negative ? -qint64(rounded) : qint64(rounded);
}

} // namespace

QString groupedWhole(qint64 value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

QString formatKsh(double amount)
{
    return QStringLiteral("KSh ") + groupedWhole(roundClamped(amount));
}

std::optional<qint64> roundDecimalText(const QString &text, int places)
{
    const auto d = scaledText(text);
    if (!d)
        return std::nullopt;
    return roundScaled(*d, places);
}

QString formatKshText(const QString &decimalText)
{
    return QStringLiteral("KSh ") + groupedWhole(roundDecimalText(decimalText, 0).value_or(0));
}

QString formatKes(const QString &decimalText)
{
    const qint64 cents = roundDecimalText(decimalText, 2).value_or(0);
    const qint64 whole = cents / 100;
    const qint64 part = cents % 100;
    // The sign comes from cents, not from whole, so -0.5 keeps its minus although whole is 0.
    // Truncating division makes whole and part share the sign, so -1234.5 gives -1234 and -50 and
    // shows as "KES -1,234.50".
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    return QStringLiteral("KES ") + sign + groupedWhole(whole < 0 ? -whole : whole) + QLatin1Char('.')
           + QStringLiteral("%1").arg(part < 0 ? -part : part, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> exactWholeProduct(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    // Returning early on zero also keeps ay nonzero for the division below.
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
    // The bound is checked by division, so the test itself cannot overflow. For example, 4.1 × 15
    // is 41 at scale 1 times 15 at scale 0, which gives 615 at scale 1 and rounds to 62.
    if (ax > (__int128(1) << 125) / ay)
        return std::nullopt;
    return roundScaled({x->digits * y->digits, x->scale + y->scale}, 0);
}

std::optional<qint64> exactCents(double value)
{
    const auto d = scaled(value);
    // More than two decimals, as in 0.125 (scale 3), gives none instead of rounding.
    if (!d || d->scale > 2)
        return std::nullopt;
    __int128 cents = d->digits;
    // For example, 1234.5 is digits 12345 at scale 1, and one multiplication gives 123450.
    for (int i = d->scale; i < 2; ++i)
        cents *= 10;
    if (cents > std::numeric_limits<qint64>::max() || cents < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(cents);
}

} // namespace zembora
