#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

namespace zembora::purchasing {

// How the stock, purchase-order and invoice pages show a record's values.

// Colours of the wide layouts' pills.
inline const QColor kGreen{0x4C, 0xAF, 0x50};
inline const QColor kOrange{0xFF, 0x98, 0x00};
inline const QColor kPurple{0x9C, 0x27, 0xB0};
inline const QColor kBlue{0x21, 0x96, 0xF3};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};

// "transaction_type", "unknown" when absent or null.
QString stockType(const QJsonObject &transaction);
// The table's type colour: "receipt" green, "issue" orange, "adjustment" purple, anything else blue
// (compared as written).
QColor stockTypeWideColor(const QString &type);
// The card's type colour: #10B981, #F59E0B, #8B5CF6, #3B82F6, anything else grey (compared as written).
QColor stockTypeNarrowColor(const QString &type);
// The card's type icon; any other type has the empty list's icon.
QString stockTypeIcon(const QString &type);

// The date-time of `key` in `pattern` (English month names, never moved into the local time zone), or
// "N/A" when absent, not a text or unreadable.
QString dateOr(const QJsonObject &record, const char *key, const QString &pattern);
// "KES " + the value of `key` as received, or "KES 0.00" when absent.
QString kesAsReceived(const QJsonObject &record, const char *key);
// "KSh 1,250": the value of `key` read as a decimal and rounded to whole shillings; 0 when absent or not
// a number.
QString kshWhole(const QJsonObject &record, const char *key);
// "KES 12,500.00": the value of `key` read as a decimal with two decimals; 0 when absent or not a number.
QString kesTwoDecimals(const QJsonObject &record, const char *key);

// "status" as a text, "pending" when absent or null.
QString statusOf(const QJsonObject &record);
// Whether a purchase order's "status" is exactly "fulfilled".
bool isFulfilled(const QJsonObject &order);
// A purchase order's status colour: green for exactly "fulfilled", orange otherwise.
QColor orderStatusColor(const QString &status);
// An invoice's status colour in the table: green for exactly "paid", orange otherwise.
QColor invoiceWideColor(const QString &status);
// An invoice's status colour on a card, in lower case: "paid" green, "pending" orange, anything else grey.
QColor invoiceNarrowColor(const QString &status);
// An invoice's "purchase_order_id": "#17" / "#N/A" in the table, "17" / "N/A" on a card.
QString invoiceOrderWide(const QJsonObject &invoice);
QString invoiceOrderNarrow(const QJsonObject &invoice);

} // namespace zembora::purchasing
