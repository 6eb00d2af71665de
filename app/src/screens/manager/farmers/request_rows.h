#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zembora::requestrows {

// The cells of one agro-vet request, as both review layouts show them. Nothing reads "null".

// "created_at" as "MMM d, yyyy", never moved into the local zone; "-" when missing or unreadable.
QString dateText(const QJsonObject &request);
// "farmer_first_name" and "farmer_last_name" joined by a blank, each "-" when missing.
QString farmerName(const QJsonObject &request);
// "farmer_number", "-" when missing.
QString farmerNumber(const QJsonObject &request);
// "product_name", "Unknown" when missing.
QString productName(const QJsonObject &request);
// The text form of "quantity", "-" when missing.
QString quantityText(const QJsonObject &request);
// Quantity × unit price ("approved_price" when it holds a value, else "product_unit_price", else 0) in
// exact decimal, rounded half away from zero: "KSh 1,250"; "-" when either does not read as a number.
QString totalText(const QJsonObject &request);
// "status", or "pending" when absent or null.
QString badgeStatus(const QJsonObject &request);
// Whether the request takes a status change: "status" exactly "pending" or "approved".
bool canUpdate(const QJsonObject &request);

// One choice of the status dialog.
struct Choice {
    QString label;
    QString newStatus;
    QString icon;
    QColor color;
};
// The choices for a status, in order: pending gives approve and reject, approved gives issue and cancel.
QList<Choice> choicesFor(const QString &status);

} // namespace zembora::requestrows
