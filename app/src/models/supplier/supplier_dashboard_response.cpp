/*
 * Reads the supplier dashboard's "data" object. Counts pass through the capped lenient reader and
 * the monthly value through the decimal one; the summary object and the lists are read strictly.
 */
#include "models/supplier/supplier_dashboard_response.h"

#include "models/json_fields.h"
#include "utils/json_readers.h"

namespace zembora {

SupplierDashboardSummary SupplierDashboardSummary::fromJson(const QJsonObject &json)
{
    // Each count is read leniently, and a value that does not read gives 0.
    auto figure = [&json](const char *key) { return heldCountFromJson(json.value(QLatin1String(key))).value_or(0); };
    SupplierDashboardSummary s;
    s.totalOrdersMonth = figure("total_orders_month");
    // The order value is money, so it is read as a decimal and not as a capped count.
    s.totalValueMonth = doubleFromJson(json.value(QLatin1String("total_value_month"))).value_or(0.0);
    s.pendingOrders = figure("pending_orders");
    s.totalProducts = figure("total_products");
    return s;
}

SupplierDashboardResponse SupplierDashboardResponse::fromJson(const QJsonObject &json)
{
    SupplierDashboardResponse r;
    r.summary = SupplierDashboardSummary::fromJson(fields::object(json, "summary"));
    // "trend" is a bare list of points placed directly in "data". It is not an object with its own
    // "data".
    r.trend.points = SupplierDataPoint::listFromJson(json, "trend");
    r.recentActivities = SupplierRecentActivity::listFromJson(json, "recentActivities");
    return r;
}

} // namespace zembora
