/*
 * Converts loosely typed JSON values from dashboard records into integers, reals, clamped counts
 * and display text. A number is first tested as an exact integer through json::strictInteger,
 * which relies on the JSON reader's own integer/real split, and is truncated as a double only
 * otherwise. A text is checked against an anchored pattern before any conversion, so partial
 * parses cannot slip through. heldCountFromJson clamps large values to kClampedWholeLimit instead
 * of rejecting them.
 */
#include "utils/json_readers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/raw_json.h"
#include "utils/compact_number.h"

namespace zembora {

namespace {

// Converts to qint64 only after the range checks, because casting a non-finite or out-of-range
// double is undefined behaviour. For example, 1e19 is refused, while -3.9 gives -3.
std::optional<qint64> truncated(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0)
        return std::nullopt;
    return qint64(t);
}

} // namespace

std::optional<qint64> intFromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        // An integer the reader kept exactly is returned without a trip through double, which
        // would lose digits above 2^53.
        if (const auto i = json::strictInteger(value))
            return i;
        return truncated(value.toDouble());
    }
    if (value.isString()) {
        static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
        const QString text = value.toString().trimmed();
        if (!re.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        // A digit string beyond 64 bits, such as "99999999999999999999", passes the pattern but
        // fails toLongLong and gives none.
        const qint64 v = (text.startsWith(QLatin1Char('+')) ? text.mid(1) : text).toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> doubleFromJson(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        // The pattern admits forms such as "5.", ".5" and "1e3", but not "inf", "nan" or hex.
        // QLocale::c() reads '.' as the decimal point whatever the user's locale is.
        static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        const QString text = value.toString().trimmed();
        if (!re.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double d = QLocale::c().toDouble(text, &ok);
        // "1e400" matches the pattern but does not give a finite value, so it is refused here.
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return d;
    }
    return std::nullopt;
}

std::optional<qint64> heldCountFromJson(const QJsonValue &value)
{
    const auto held = [](double d) {
        // Clamping on the double before truncating keeps the cast to qint64 bounded; for example,
        // 1e30 becomes kClampedWholeLimit.
        return qint64(std::trunc(std::clamp(d, -kClampedWholeLimit, kClampedWholeLimit)));
    };
    if (value.isDouble()) {
        if (const auto i = json::strictInteger(value))
            return std::clamp<qint64>(*i, qint64(-kClampedWholeLimit), qint64(kClampedWholeLimit));
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<qint64>(held(d)) : std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    // Whole numbers only: digits, with a power of ten or not ("42", "1e30"); "42.7" gives none.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+([eE]\\+?[0-9]+)?$"));
    const QString text = value.toString().trimmed();
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Exact digits are tried first, so a count that fits in 64 bits keeps every digit. An exponent
    // form such as "1e30" fails toLongLong and falls through to the double reading.
    const qint64 exact = (text.startsWith(QLatin1Char('+')) ? text.mid(1) : text).toLongLong(&ok);
    if (ok)
        return std::clamp<qint64>(exact, qint64(-kClampedWholeLimit), qint64(kClampedWholeLimit));
    const double d = QLocale::c().toDouble(text, &ok);
    // Past the doubles ("1e400") the text converts to an infinity, held like any other huge count.
    if (!ok && !std::isinf(d))
        return std::nullopt;
    return held(d);
}

namespace json {

std::optional<qint64> strictInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toVariant reports LongLong for numbers the JSON reader stored as integers, so 3 passes and
    // 3.5 does not.
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return std::nullopt;
}

QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (const auto i = strictInteger(value))
            return QString::number(*i);
        // FloatingPointShortest writes the fewest digits that read back to the same double, so 0.1
        // prints as "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Array:
    case QJsonValue::Object:
        // Nested lists and objects go through rawjson::serialize, and its bytes are read back as
        // UTF-8.
        return QString::fromUtf8(rawjson::serialize(value));
    }
    return {};
}

} // namespace json

} // namespace zembora
