#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace devserver {

struct Account {
    qint64 id;
    QString name;
    QString email;
    QString password;
    QString userType; // "manager", "staff", "rider", "farmer", "supplier", "admin"
    QString role;
    bool needsCode = false; // asks for the e-mailed six-digit code
};

// The development backend's in-memory sample data of one dairy. Deterministic: the same on every start.
struct DevData {
    explicit DevData(QDate today = QDate::currentDate());

    QList<Account> accounts;
    QJsonArray routes;      // {"id", "name", "code"}
    QJsonArray centers;     // {"id", "name", "route_id", "route_name", "location"}
    QJsonArray farmers;     // {"id", "first_name", "last_name", "farmer_number", "phone", "collection_center_id", ...}
    QJsonArray riders;      // {"id", "first_name", "last_name", "email", "phone"}
    QJsonArray collections; // newest first; the manager list's row layout
    QJsonArray prices;      // price per litre history, newest first: {"id", "price", "effective_date", "created_at", "is_current"}
    QSet<QString> receivedUuids; // collection "uuid"s already booked (idempotency)

    const Account *accountByEmail(const QString &email) const;
    const Account *accountById(qint64 id) const;
    QJsonObject route(qint64 id) const;
    QJsonObject center(qint64 id) const;
    QJsonObject farmer(qint64 id) const;
    QJsonObject rider(qint64 id) const;

    // Books a collection once per "uuid"; false when the uuid was booked before.
    bool bookCollection(QJsonObject collection);
    // Called with each collection as booked (the program keeps a journal of them).
    std::function<void(const QJsonObject &)> onBooked;

    qint64 nextCollectionId = 1;
};

} // namespace devserver
