/*
 * Turns request records and history entries from JSON into the texts and flags that the agrovet
 * request pages show. Each reader tolerates missing or mistyped fields and returns empty text, a
 * fallback or a dash instead of failing. Dates go through zoneFreeDateText and fall back to the
 * raw created_at text.
 */
#include "screens/farmer/agrovet/agrovet_request_values.h"

#include "utils/json_readers.h"
#include "utils/money.h"
#include "utils/zone_free_date.h"

namespace zembora::agrovet {

namespace {

// Only JSON strings count; numbers, null and absent keys all give empty text.
QString textOf(const QJsonObject &record, const char *key)
{
    const QJsonValue v = record.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// If formatting yields nothing, the raw text is returned, which is itself empty when created_at is
// missing.
QString zoneFreeOrSent(const QJsonObject &record, const QString &pattern)
{
    const QString sent = textOf(record, "created_at");
    const QString shown = zoneFreeDateText(sent, pattern);
    return shown.isEmpty() ? sent : shown;
}

} // namespace

bool isApproved(const QString &status)
{
    return status == QLatin1String("approved") || status == QLatin1String("issued");
}

QString statusOf(const QJsonObject &request)
{
    return textOf(request, "status");
}

QString costText(const QJsonObject &request)
{
    const std::optional<double> quantity = doubleFromJson(request.value(QLatin1String("quantity")));
    const QJsonValue priceValue = request.value(QLatin1String("approved_price"));
    // An absent or null price is treated as a price of 0 rather than as missing; a present price
    // that doubleFromJson rejects yields a dash.
    const std::optional<double> price = priceValue.isUndefined() || priceValue.isNull() ? 0.0 : doubleFromJson(priceValue);
    if (!quantity || !price)
        return QStringLiteral("-");
    // An empty result from exactWholeProduct also yields a dash.
    const std::optional<qint64> cost = exactWholeProduct(*quantity, *price);
    return cost ? QStringLiteral("KSh ") + groupedWhole(*cost) : QStringLiteral("-");
}

QString quantityText(const QJsonObject &request)
{
    const QJsonValue v = request.value(QLatin1String("quantity"));
    // Absent and null both give empty text rather than the word null.
    return v.isUndefined() || v.isNull() ? QString() : json::valueText(v);
}

QString productName(const QJsonObject &request, const QString &fallback)
{
    const QJsonValue v = request.value(QLatin1String("product_name"));
    return v.isString() ? v.toString() : fallback;
}

QString dateText(const QJsonObject &record)
{
    return zoneFreeOrSent(record, QStringLiteral("MMM d, yyyy"));
}

QString dateTimeText(const QJsonObject &record)
{
    return zoneFreeOrSent(record, QStringLiteral("MMM d, yyyy - h:mm AP"));
}

QString statusIcon(const QString &status)
{
    // Lower-cases first, unlike isApproved, so "Approved" gets the check icon even though
    // isApproved rejects it.
    const QString s = status.toLower();
    if (s == QLatin1String("pending"))
        return QStringLiteral("hourglass-split");
    if (s == QLatin1String("approved"))
        return QStringLiteral("check-circle");
    if (s == QLatin1String("issued"))
        return QStringLiteral("truck");
    if (s == QLatin1String("rejected") || s == QLatin1String("cancelled"))
        return QStringLiteral("x-circle");
    return QStringLiteral("info-circle");
}

QString staffLine(const QJsonObject &entry)
{
    const QString first = textOf(entry, "staff_first_name");
    // An empty first name hides the whole line even when a last name is present.
    if (first.isEmpty())
        return {};
    const QString last = textOf(entry, "staff_last_name");
    return QStringLiteral("By: ") + first + (last.isEmpty() ? QString() : QLatin1Char(' ') + last);
}

} // namespace zembora::agrovet
