/*
 * Turns the fields of one request JSON object into the texts both request layouts and the status
 * dialogs show, and lists the status changes a request offers. Missing and null keys fall back to
 * fixed placeholders, and numbers are read from JSON numbers or decimal strings alike. The total
 * is worked out as an exact whole product of quantity and price.
 */
#include "screens/manager/farmers/request_rows.h"

#include <cmath>
#include <optional>

#include "utils/json_readers.h"
#include "utils/money.h"
#include "utils/validators.h"
#include "utils/zone_free_date.h"

namespace zembora::requestrows {

namespace {

const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kRed(0xE5, 0x39, 0x35);

// Absent and null both count as missing; any other value, numbers and booleans included, goes
// through json::valueText.
std::optional<QString> textOf(const QJsonObject &request, const char *key)
{
    const QJsonValue v = request.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return json::valueText(v);
}

std::optional<double> numberOf(const QJsonValue &v)
{
    // Infinite or NaN doubles give no number.
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    // A string is read by readDecimal, so "5" and 5 give the same total; booleans, arrays and
    // objects give none.
    if (v.isString())
        return readDecimal(v.toString());
    return std::nullopt;
}

bool holds(const QJsonObject &request, const char *key)
{
    const QJsonValue v = request.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

} // namespace

QString dateText(const QJsonObject &request)
{
    const QJsonValue v = request.value(QLatin1String("created_at"));
    // Only a string "created_at" is read; a number, or a string that zoneFreeDateText returns
    // empty for, shows "-".
    const QString text = v.isString() ? zoneFreeDateText(v.toString()) : QString();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString farmerName(const QJsonObject &request)
{
    return textOf(request, "farmer_first_name").value_or(QStringLiteral("-")) + QLatin1Char(' ')
           + textOf(request, "farmer_last_name").value_or(QStringLiteral("-"));
}

QString farmerNumber(const QJsonObject &request)
{
    return textOf(request, "farmer_number").value_or(QStringLiteral("-"));
}

QString productName(const QJsonObject &request)
{
    return textOf(request, "product_name").value_or(QStringLiteral("Unknown"));
}

QString quantityText(const QJsonObject &request)
{
    return textOf(request, "quantity").value_or(QStringLiteral("-"));
}

QString totalText(const QJsonObject &request)
{
    const std::optional<double> quantity = numberOf(request.value(QLatin1String("quantity")));
    // The price is chosen by whether the key holds a value, not whether it reads: an
    // "approved_price" of "abc" gives "-" even beside a valid unit price. With neither key the
    // price is 0, so quantity 5 shows "KSh 0".
    const std::optional<double> price = holds(request, "approved_price")       ? numberOf(request.value(QLatin1String("approved_price")))
                                        : holds(request, "product_unit_price") ? numberOf(request.value(QLatin1String("product_unit_price")))
                                                                                : std::optional<double>(0.0);
    if (!quantity || !price)
        return QStringLiteral("-");
    // Quantity "5" with "product_unit_price" 250 gives 1250 and "KSh 1,250"; when
    // exactWholeProduct gives no value the cell shows "-".
    const std::optional<qint64> total = exactWholeProduct(*quantity, *price);
    return total ? QStringLiteral("KSh ") + groupedWhole(*total) : QStringLiteral("-");
}

QString badgeStatus(const QJsonObject &request)
{
    // Any non-null status text is shown; canUpdate, in contrast, takes only the exact strings.
    return textOf(request, "status").value_or(QStringLiteral("pending"));
}

bool canUpdate(const QJsonObject &request)
{
    const QJsonValue v = request.value(QLatin1String("status"));
    return v.isString() && (v.toString() == QLatin1String("pending") || v.toString() == QLatin1String("approved"));
}

QList<Choice> choicesFor(const QString &status)
{
    if (status == QLatin1String("pending"))
        return {{QStringLiteral("Approve Request"), QStringLiteral("approved"), QStringLiteral("check-circle"), kGreen},
                {QStringLiteral("Reject Request"), QStringLiteral("rejected"), QStringLiteral("x-circle"), kRed}};
    if (status == QLatin1String("approved"))
        return {{QStringLiteral("Issue to Farmer"), QStringLiteral("issued"), QStringLiteral("truck"), kGreen},
                {QStringLiteral("Cancel Request"), QStringLiteral("cancelled"), QStringLiteral("slash-circle"), kRed}};
    // Any other status, including "issued", "rejected" or an empty string, has no choices, so the
    // status dialog then shows none.
    return {};
}

} // namespace zembora::requestrows
