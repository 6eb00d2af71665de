#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include "inventory_store.h"

namespace devserver {

struct Account {
    qint64 id;
    QString name;
    QString email;
    QString password;
    QString userType; // "manager", "staff", "rider", "farmer", "supplier", "platform_admin"
    QString role;
    bool needsCode = false; // asks for the e-mailed six-digit code
    QString idNumber;       // national ID, for the forgotten-password check
    // The record this account signs in as: the rider's employee id, the farmer's farmer id, the supplier's
    // supplier id (0 for the other types).
    qint64 recordId = 0;
};

// A six-digit code that was "e-mailed" (printed on the backend's console).
struct PendingCode {
    qint64 accountId = 0;
    QString code;
    QDateTime expiresAt;
};

// The development backend's in-memory sample data of one dairy. Deterministic: the same on every start.
struct DevData {
    explicit DevData(QDate today = QDate::currentDate());

    QList<Account> accounts;
    QJsonArray routes;      // {"id", "name", "code"}
    QJsonArray centers;     // {"id", "name", "route_id", "route_name", "location"}
    QJsonArray farmers;     // {"id", "first_name", "last_name", "farmer_number", "phone", "collection_center_id", ...}
    // The dairy's employees, riders and office staff alike: {"id", "first_name", "last_name", "email",
    // "phone" (absent for some), "role_id", "role_name", "status", "created_at"}. Never holds a password.
    QJsonArray employees;
    QJsonArray roles;       // {"id", "name"}
    QJsonArray collections; // newest first; the manager list's row layout
    QJsonArray prices;      // price per litre history, newest first: {"id", "price", "effective_date", "created_at", "is_current"}
    QSet<QString> receivedUuids; // collection "uuid"s already booked (idempotency)
    // The farmers' finance, newest first (finance_data.cpp). Every row names its farmer with "farmer_id",
    // "farmer_name" and "farmer_number", and carries "created_at".
    // payments: one per farmer and month, from the collections and prices less that month's deductions:
    //   "month_year" ("yyyy-MM", absent on one row), "total_litres", "gross_amount", "total_deductions",
    //   "net_payment", "payment_status" ("paid", "processed" or "pending").
    // deductions: "deduction_type" ("input", "ai_service", "vet", "transport", "loan", "other"), "amount",
    //   "balance", "recovery_period" (absent on some), "status" ("active", "recovered", "cancelled").
    // loans: "principal_amount", "interest_rate" (absent on some), "total_amount", "outstanding_balance",
    //   "installments", "status" ("active", "cleared", "defaulted").
    // Some amounts are numeric texts ("1500.00"), as a backend may send them.
    QJsonArray payments;
    QJsonArray deductions;
    QJsonArray loans;
    // The farmers' agro-vet requests, newest first: {"id", "farmer_id", "farmer_first_name", "farmer_last_name",
    // "farmer_number", "product_id", "product_name", "product_unit_price" (absent for some), "quantity" (a number
    // or numeric text), "approved_price" (null until approved), "status", "created_at", "updated_at",
    // "history"}. The history lists the status changes oldest first: {"new_status", "created_at",
    // "staff_first_name", "staff_last_name"}, the names null when nobody is named (the farmer's own request).
    QJsonArray farmerRequests;
    InventoryStore inventory;    // the agro-vet store: products, suppliers, orders, stock ledger, invoices

    // Sign-in.
    QHash<QString, PendingCode> pendingSignIns; // by temporary token: the sign-ins waiting for their code
    QHash<QString, qint64> refreshTokens;       // refresh token to account id
    QHash<qint64, PendingCode> resetCodes;      // by account id
    qint64 accessTokenSeconds = 3600;           // lifetime of the access tokens handed out
    int codeSeconds = 120;                      // lifetime of an e-mailed code

    // The version policy answered to every client: "ok", "update_available", "warning", "blocked" or
    // "expired".
    QString versionStatus = QStringLiteral("ok");
    QString latestVersion = QStringLiteral("1.1.0");
    QString downloadUrl = QStringLiteral("https://downloads.zembora.example/windows/latest");

    const Account *accountByEmail(const QString &email) const;
    const Account *accountById(qint64 id) const;
    Account *accountById(qint64 id);
    // The code the account's latest sign-in is waiting for (empty when none).
    QString pendingCodeFor(const QString &email) const;
    // The account's pending password-reset code (empty when none).
    QString resetCodeFor(const QString &email) const;
    QJsonObject route(qint64 id) const;
    QJsonObject center(qint64 id) const;
    QJsonObject farmer(qint64 id) const;
    // The employees whose role is the rider role, as the riders lookup shows them: {"id", "first_name",
    // "last_name", "email", "phone"}.
    QJsonArray riders() const;
    QJsonObject rider(qint64 id) const;
    QJsonObject role(qint64 id) const;

    // The agro-vet request with this id, its "history" included (empty when none).
    QJsonObject farmerRequest(qint64 id) const;
    // A new pending request of the farmer for the product, at the top of the store, with its first history
    // entry; `unitPrice` undefined leaves "product_unit_price" out. Returns the stored record (empty when the
    // farmer is unknown).
    QJsonObject addFarmerRequest(qint64 farmerId, qint64 productId, const QString &productName,
                                 const QJsonValue &unitPrice, const QJsonValue &quantity, const QDateTime &at);
    // Sets the request's "status" and "updated_at" and appends the change to its history; empty staff names
    // are stored as null. False for an unknown id.
    bool addRequestHistory(qint64 id, const QString &newStatus, const QDateTime &at, const QString &staffFirstName = {},
                           const QString &staffLastName = {});
    // The index of the request with this id in `farmerRequests`; -1 when none.
    qsizetype indexOfRequest(qint64 id) const;

    // Books a collection once per "uuid"; false when the uuid was booked before.
    bool bookCollection(QJsonObject collection);
    // Records a deduction or a loan on top of its list, status "active", with its balance; the values are
    // stored as given (the endpoints check them). An empty object when the farmer is unknown.
    QJsonObject addDeduction(qint64 farmerId, const QString &type, const QJsonValue &amount,
                             const QJsonValue &recoveryPeriod);
    QJsonObject addLoan(qint64 farmerId, const QJsonValue &principal, const QJsonValue &interestRate,
                        const QJsonValue &total, qint64 installments);
    // The rows of `records` (payments, deductions or loans) that belong to one farmer, in their order.
    static QJsonArray ofFarmer(const QJsonArray &records, qint64 farmerId);

    // Called with each collection as booked (the program keeps a journal of them).
    std::function<void(const QJsonObject &)> onBooked;

    qint64 nextCollectionId = 1;

private:
    void seedFinance(QDate today);
};

} // namespace devserver
