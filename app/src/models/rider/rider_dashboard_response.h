#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "models/data_point.h"

namespace zembora {

// The rider's dashboard figures ("summary", snake_case keys). Litres are read as text-form decimals
// (a number or a numeric text; anything else gives 0); the counts are strict integers.
struct RiderDashboardSummary {
    double totalLitresToday = 0;
    qint64 farmersVisitedToday = 0;
    qint64 activeRoutes = 0;
    double totalLitresMonth = 0;

    static RiderDashboardSummary fromJson(const QJsonObject &json);
    bool operator==(const RiderDashboardSummary &) const = default;
};

using RiderCollectionsTrendItem = DataPoint;
using RiderRecentActivity = RecentActivity;

struct RiderCollectionsTrend {
    QList<RiderCollectionsTrendItem> data;

    static RiderCollectionsTrend fromJson(const QJsonObject &json);
    bool operator==(const RiderCollectionsTrend &) const = default;
};

// The reply's "data": "summary" and "collectionsTrend" objects (absent or null: none), "recentActivities"
// (absent or null: empty). A value of another JSON type anywhere throws TypeError.
struct RiderDashboardResponse {
    std::optional<RiderDashboardSummary> summary;
    std::optional<RiderCollectionsTrend> collectionsTrend;
    QList<RiderRecentActivity> recentActivities;

    static RiderDashboardResponse fromJson(const QJsonObject &json);
    bool operator==(const RiderDashboardResponse &) const = default;
};

} // namespace zembora
