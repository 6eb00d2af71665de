#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace zembora {

// One point of a dashboard trend, the same in every role's dashboard: "label" (a date "yyyy-MM-dd" as
// the server sends it) and "amount".
struct DataPoint {
    QString label;
    double amount = 0;

    // "label": a text (absent or null: empty; another type throws TypeError); "amount" read leniently
    // (a number or a numeric text; else 0).
    static DataPoint fromJson(const QJsonObject &json);
    static QList<DataPoint> listFromJson(const QJsonObject &json, const char *key);

    bool operator==(const DataPoint &) const = default;
};

// One entry of a dashboard's recent activities, the same in every role's dashboard. All texts; the
// timestamp is ISO-8601 as the server sends it.
struct RecentActivity {
    QString type; // "farmer_added" is the one type the screens tell apart
    QString description;
    QString timestamp;

    static RecentActivity fromJson(const QJsonObject &json);
    static QList<RecentActivity> listFromJson(const QJsonObject &json, const char *key);

    bool operator==(const RecentActivity &) const = default;
};

} // namespace zembora
