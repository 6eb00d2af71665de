#pragma once

#include <QJsonObject>
#include <QString>

namespace zembora::agrovet {

// The values the farmer's request pages derive from a request record or a history entry.

// The status is exactly "approved" or exactly "issued" (case-sensitive): the cost is shown only then.
bool isApproved(const QString &status);
// "status" as text (empty when it is none).
QString statusOf(const QJsonObject &request);
// "KSh " and whole shillings of "quantity" × "approved_price", computed exactly from their decimal texts
// (an absent or null price counts as 0); "-" when either is no number.
QString costText(const QJsonObject &request);
// "quantity" as sent (a number in its shortest form, a text unchanged).
QString quantityText(const QJsonObject &request);
// "product_name", or `fallback` when absent or not a text.
QString productName(const QJsonObject &request, const QString &fallback);
// "created_at" as "MMM d, yyyy", never moved into the local time zone; the text as sent when unreadable.
QString dateText(const QJsonObject &record);
// "created_at" as "MMM d, yyyy - h:mm AP", never moved into the local time zone; the text as sent when
// unreadable.
QString dateTimeText(const QJsonObject &record);
// The icon of a status (lower-cased): an hourglass for "pending", a check mark for "approved", a truck for
// "issued", a cross for "rejected" and "cancelled", an information sign for anything else.
QString statusIcon(const QString &status);
// "By: " + "staff_first_name" + " " + "staff_last_name" (the last name left out when absent); empty
// without a first name.
QString staffLine(const QJsonObject &entry);

} // namespace zembora::agrovet
