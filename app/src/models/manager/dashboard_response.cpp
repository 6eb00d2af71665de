/*
 * Turns the manager dashboard's "data" object into its records. The response takes each nested
 * object or list through the strict fields helpers and hands it to the matching record's fromJson.
 * Figures go through the three lenient readers below, which turn an unreadable value into zero
 * instead of failing the load.
 */
#include "models/manager/dashboard_response.h"

#include "models/json_fields.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

// intFromJson gives none for a value it cannot read, and none becomes 0.
qint64 integerOrZero(const QJsonObject &json, const char *key)
{
    return intFromJson(json.value(QLatin1String(key))).value_or(0);
}

// A count beyond what the figures hold shows held at the limit, not as 0.
qint64 countOrZero(const QJsonObject &json, const char *key)
{
    return heldCountFromJson(json.value(QLatin1String(key))).value_or(0);
}

// Litres and money go through the same lenient path; a value that does not read gives 0.0.
double decimalOrZero(const QJsonObject &json, const char *key)
{
    return doubleFromJson(json.value(QLatin1String(key))).value_or(0.0);
}

} // namespace

DashboardSummary DashboardSummary::fromJson(const QJsonObject &json)
{
    DashboardSummary s;
    // Both counts use the capped reader; the two monthly totals are decimals.
    s.totalFarmers = countOrZero(json, "total_farmers");
    s.totalCollectedMonth = decimalOrZero(json, "total_collected_month");
    s.totalDeductionsMonth = decimalOrZero(json, "total_deductions_month");
    s.totalStaff = countOrZero(json, "total_staff");
    return s;
}

CollectionTrend CollectionTrend::fromJson(const QJsonObject &json)
{
    // Any element of "data" that is not an object fails the whole dashboard.
    return {DataPoint::listFromJson(json, "data")};
}

FinanceUpdates FinanceUpdates::fromJson(const QJsonObject &json)
{
    // Each series is read on its own, so one may be empty while the other is not.
    return {DataPoint::listFromJson(json, "deductions"), DataPoint::listFromJson(json, "loans")};
}

TopFarmer TopFarmer::fromJson(const QJsonObject &json)
{
    TopFarmer f;
    // Unlike the model classes, a top farmer's id is read leniently, so an unreadable id gives 0
    // rather than a throw.
    f.id = integerOrZero(json, "id");
    f.firstName = fields::text(json, "first_name").value_or(QString());
    f.lastName = fields::text(json, "last_name").value_or(QString());
    f.farmerNumber = fields::text(json, "farmer_number").value_or(QString());
    f.totalLitres = decimalOrZero(json, "total_litres");
    return f;
}

DashboardResponse DashboardResponse::fromJson(const QJsonObject &json)
{
    DashboardResponse r;
    // Each nested member is read with fields::object before its record parses it. Per the header,
    // an absent or null member takes its defaults, so every figure then stays 0.
    r.summary = DashboardSummary::fromJson(fields::object(json, "summary"));
    r.collectionTrend = CollectionTrend::fromJson(fields::object(json, "collection_trend"));
    r.financeUpdates = FinanceUpdates::fromJson(fields::object(json, "finance_updates"));
    // Each element of "top_farmers" must be an object; the list keeps the server's order.
    for (const QJsonObject &item : fields::objectList(json, "top_farmers"))
        r.topFarmers.append(TopFarmer::fromJson(item));
    r.recentActivities = RecentActivity::listFromJson(json, "recent_activities");
    return r;
}

} // namespace zembora
