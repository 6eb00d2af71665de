#pragma once

#include <QJsonObject>
#include <QList>

#include "models/data_point.h"

namespace zembora {

// The records of the supplier dashboard's reply. The figures are read leniently (a number or a numeric
// text; 0 when neither); everything else strictly: a "summary" that is not an object, a "trend" that is not
// a list, a list element that is not an object or a text member of another type throws TypeError, so a
// malformed reply fails the whole load.

using SupplierDataPoint = DataPoint;
using SupplierRecentActivity = RecentActivity;

struct SupplierDashboardSummary {
    qint64 totalOrdersMonth = 0; // "total_orders_month"
    double totalValueMonth = 0;  // "total_value_month", shillings
    qint64 pendingOrders = 0;    // "pending_orders"
    qint64 totalProducts = 0;    // "total_products"

    static SupplierDashboardSummary fromJson(const QJsonObject &json);
    bool operator==(const SupplierDashboardSummary &) const = default;
};

struct SupplierOrdersTrend {
    QList<SupplierDataPoint> points;

    bool operator==(const SupplierOrdersTrend &) const = default;
};

// The "data" object of GET /api/supplier/dashboard.
struct SupplierDashboardResponse {
    SupplierDashboardSummary summary;                 // "summary"
    SupplierOrdersTrend trend;                        // "trend", a bare list of points
    QList<SupplierRecentActivity> recentActivities;   // "recentActivities"

    static SupplierDashboardResponse fromJson(const QJsonObject &json);
    bool operator==(const SupplierDashboardResponse &) const = default;
};

} // namespace zembora
