/*
 * Reads the farmer dashboard reply and hands the trend and finance parts to the manager
 * dashboard's readers. Amounts go through decimalOrZero. Nested members go through fields::object,
 * so an absent or null part is read from an empty object and keeps its defaults.
 */
#include "models/farmer/farmer_dashboard_response.h"

#include "models/json_fields.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

double decimalOrZero(const QJsonObject &json, const char *key)
{
    // When doubleFromJson yields nothing, the figure is 0, so one unreadable amount does not fail
    // the dashboard.
    return doubleFromJson(json.value(QLatin1String(key))).value_or(0.0);
}

} // namespace

FarmerDashboardSummary FarmerDashboardSummary::fromJson(const QJsonObject &json)
{
    FarmerDashboardSummary s;
    s.totalCollectedMonth = decimalOrZero(json, "total_collected_month");
    s.expectedPaymentMonth = decimalOrZero(json, "expected_payment_month");
    s.totalDeductionsMonth = decimalOrZero(json, "total_deductions_month");
    return s;
}

FarmerDashboardResponse FarmerDashboardResponse::fromJson(const QJsonObject &json)
{
    FarmerDashboardResponse r;
    r.summary = FarmerDashboardSummary::fromJson(fields::object(json, "summary"));
    r.collectionTrend = FarmerCollectionTrend::fromJson(fields::object(json, "collection_trend"));
    r.financeUpdates = FarmerFinanceUpdates::fromJson(fields::object(json, "finance_updates"));
    // A "recent_activities" member that is not a list, or that holds a non-object, throws
    // TypeError and fails the whole reply.
    r.recentActivities = RecentActivity::listFromJson(json, "recent_activities");
    return r;
}

} // namespace zembora
