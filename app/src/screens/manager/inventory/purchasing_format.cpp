/*
 * Turns purchasing JSON records into display text, colours and icons for the stock, purchase-order
 * and invoice pages. Each function only reads its arguments. Most values come through
 * inventory::valueOr with a fallback chosen per function; dates go through zoneFreeDateText and
 * money through the money helpers. The type and status helpers compare texts exactly, except
 * invoiceNarrowColor, which lowercases first.
 */
#include "screens/manager/inventory/purchasing_format.h"

#include "screens/manager/inventory/inventory_page.h"
#include "utils/json_readers.h"
#include "utils/money.h"
#include "utils/zone_free_date.h"

namespace zembora::purchasing {

QString stockType(const QJsonObject &transaction)
{
    return inventory::valueOr(transaction, "transaction_type", QStringLiteral("unknown"));
}

QColor stockTypeWideColor(const QString &type)
{
    // The comparison is exact, so "Receipt" falls through to blue.
    if (type == QLatin1String("receipt"))
        return kGreen;
    if (type == QLatin1String("issue"))
        return kOrange;
    if (type == QLatin1String("adjustment"))
        return kPurple;
    return kBlue;
}

QColor stockTypeNarrowColor(const QString &type)
{
    if (type == QLatin1String("receipt"))
        return QColor(0x10, 0xB9, 0x81);
    if (type == QLatin1String("issue"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (type == QLatin1String("adjustment"))
        return QColor(0x8B, 0x5C, 0xF6);
    // Unlike the wide colour, "transfer" has its own colour here, and the fallback is grey.
    if (type == QLatin1String("transfer"))
        return QColor(0x3B, 0x82, 0xF6);
    return kGrey;
}

QString stockTypeIcon(const QString &type)
{
    if (type == QLatin1String("receipt"))
        return QStringLiteral("box-arrow-in-down");
    if (type == QLatin1String("issue"))
        return QStringLiteral("box-arrow-up");
    if (type == QLatin1String("adjustment"))
        return QStringLiteral("sliders");
    if (type == QLatin1String("transfer"))
        return QStringLiteral("arrow-left-right");
    return QStringLiteral("clock-history");
}

QString dateOr(const QJsonObject &record, const char *key, const QString &pattern)
{
    const QJsonValue v = record.value(QLatin1String(key));
    // Only a JSON string is parsed. A number or null gives "N/A", just like a missing key or an
    // unreadable date.
    const QString text = v.isString() ? zoneFreeDateText(v.toString(), pattern) : QString();
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QString kesAsReceived(const QJsonObject &record, const char *key)
{
    // No parsing or formatting: "1500" shows as "KES 1500".
    return QStringLiteral("KES ") + inventory::valueOr(record, key, QStringLiteral("0.00"));
}

QString kshWhole(const QJsonObject &record, const char *key)
{
    // An absent key passes an empty text to the formatter, which is documented to show 0.
    return formatKshText(inventory::valueOr(record, key, QString()));
}

QString kesTwoDecimals(const QJsonObject &record, const char *key)
{
    return formatKes(inventory::valueOr(record, key, QString()));
}

QString statusOf(const QJsonObject &record)
{
    return inventory::valueOr(record, "status", QStringLiteral("pending"));
}

bool isFulfilled(const QJsonObject &order)
{
    // Reads the raw field rather than statusOf, so neither an absent status nor "Fulfilled" counts
    // as fulfilled.
    return order.value(QStringLiteral("status")).toString() == QLatin1String("fulfilled");
}

QColor orderStatusColor(const QString &status)
{
    return status == QLatin1String("fulfilled") ? kGreen : kOrange;
}

QColor invoiceWideColor(const QString &status)
{
    return status == QLatin1String("paid") ? kGreen : kOrange;
}

QColor invoiceNarrowColor(const QString &status)
{
    // Lowercased first, so "PAID" is green here while invoiceWideColor shows it orange.
    const QString lower = status.toLower();
    if (lower == QLatin1String("paid"))
        return kGreen;
    if (lower == QLatin1String("pending"))
        return kOrange;
    return kGrey;
}

QString invoiceOrderWide(const QJsonObject &invoice)
{
    // Built on the narrow form, so a missing order id reads "#N/A".
    return QLatin1Char('#') + invoiceOrderNarrow(invoice);
}

QString invoiceOrderNarrow(const QJsonObject &invoice)
{
    return inventory::valueOr(invoice, "purchase_order_id", QStringLiteral("N/A"));
}

} // namespace zembora::purchasing
