#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "models/data_point.h"

namespace zembora {

// The records of the manager dashboard's reply. Strict about kinds: a text member of another type, a
// nested object that is not an object, a list that is not a list or an element that is not an object
// throws TypeError, so a malformed reply fails the whole load. Numbers are read leniently (a number or a
// numeric text; 0 when neither). Absent or null members take their defaults.

struct DashboardSummary {
    qint64 totalFarmers = 0;         // "total_farmers"
    double totalCollectedMonth = 0;  // "total_collected_month", litres
    double totalDeductionsMonth = 0; // "total_deductions_month", money
    qint64 totalStaff = 0;           // "total_staff"

    static DashboardSummary fromJson(const QJsonObject &json);
    bool operator==(const DashboardSummary &) const = default;
};

struct CollectionTrend {
    QList<DataPoint> data; // "data"

    static CollectionTrend fromJson(const QJsonObject &json);
    bool operator==(const CollectionTrend &) const = default;
};

// Two series that need not have the same length and are not aligned by label.
struct FinanceUpdates {
    QList<DataPoint> deductions; // "deductions"
    QList<DataPoint> loans;      // "loans"

    static FinanceUpdates fromJson(const QJsonObject &json);
    bool operator==(const FinanceUpdates &) const = default;
};

struct TopFarmer {
    qint64 id = 0;         // "id"
    QString firstName;     // "first_name"
    QString lastName;      // "last_name"
    QString farmerNumber;  // "farmer_number"
    double totalLitres = 0; // "total_litres"

    static TopFarmer fromJson(const QJsonObject &json);
    bool operator==(const TopFarmer &) const = default;
};

// The "data" object of GET /api/staff/manager/dashboard.
struct DashboardResponse {
    DashboardSummary summary;               // "summary"
    CollectionTrend collectionTrend;        // "collection_trend"
    FinanceUpdates financeUpdates;          // "finance_updates"
    QList<TopFarmer> topFarmers;            // "top_farmers"
    QList<RecentActivity> recentActivities; // "recent_activities"

    static DashboardResponse fromJson(const QJsonObject &json);
    bool operator==(const DashboardResponse &) const = default;
};

} // namespace zembora
