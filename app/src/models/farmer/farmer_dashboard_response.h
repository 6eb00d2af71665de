#pragma once

#include <QJsonObject>
#include <QList>

#include "models/data_point.h"
#include "models/manager/dashboard_response.h"

namespace zembora {

// The farmer dashboard's reply. Numbers are read leniently (a number or a numeric text; 0 otherwise);
// texts and nesting strictly (another JSON type throws TypeError and fails the load). Absent or null
// members take their defaults, so an empty object reads as a dashboard of zeros.

struct FarmerDashboardSummary {
    double totalCollectedMonth = 0;  // "total_collected_month", litres
    double expectedPaymentMonth = 0; // "expected_payment_month", shillings
    double totalDeductionsMonth = 0; // "total_deductions_month", shillings

    static FarmerDashboardSummary fromJson(const QJsonObject &json);
    bool operator==(const FarmerDashboardSummary &) const = default;
};

// The trend and the deductions and loans series have the manager dashboard's shape.
using FarmerCollectionTrend = CollectionTrend;
using FarmerFinanceUpdates = FinanceUpdates;

// The "data" object of GET /api/farmer/dashboard.
struct FarmerDashboardResponse {
    FarmerDashboardSummary summary;         // "summary"
    FarmerCollectionTrend collectionTrend;  // "collection_trend"
    FarmerFinanceUpdates financeUpdates;    // "finance_updates"
    QList<RecentActivity> recentActivities; // "recent_activities"

    static FarmerDashboardResponse fromJson(const QJsonObject &json);
    bool operator==(const FarmerDashboardResponse &) const = default;
};

} // namespace zembora
