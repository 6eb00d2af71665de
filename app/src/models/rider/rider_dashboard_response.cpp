/*
 * Reads the rider dashboard's "data" object. Missing sections stay empty optionals, so a page can
 * tell absent figures from zero ones. Litres are read leniently, while the counts and the section
 * kinds are checked strictly.
 */
#include "models/rider/rider_dashboard_response.h"

#include "models/json_fields.h"
#include "utils/app_error.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

// A number or numeric text gives its value; anything else, absent included, gives 0.0.
double textFormDecimal(const QJsonObject &json, const char *key)
{
    return doubleFromJson(json.value(QLatin1String(key))).value_or(0.0);
}

// A nested object; none when absent or null.
std::optional<QJsonObject> optionalObject(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    // Only absence or null yields none. Any other value goes on to fields::object, so a non-object
    // still throws.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return fields::object(json, key);
}

} // namespace

RiderDashboardSummary RiderDashboardSummary::fromJson(const QJsonObject &json)
{
    RiderDashboardSummary s;
    s.totalLitresToday = textFormDecimal(json, "total_litres_today");
    // The counts are strict. A non-integer throws, while absent or null gives 0.
    s.farmersVisitedToday = fields::integer(json, "farmers_visited_today").value_or(0);
    s.activeRoutes = fields::integer(json, "active_routes").value_or(0);
    s.totalLitresMonth = textFormDecimal(json, "total_litres_month");
    return s;
}

RiderCollectionsTrend RiderCollectionsTrend::fromJson(const QJsonObject &json)
{
    return {DataPoint::listFromJson(json, "data")};
}

RiderDashboardResponse RiderDashboardResponse::fromJson(const QJsonObject &json)
{
    RiderDashboardResponse r;
    // The summary is set only when present, so r.summary stays empty for a reply without one.
    if (const std::optional<QJsonObject> summary = optionalObject(json, "summary"))
        r.summary = RiderDashboardSummary::fromJson(*summary);
    if (const std::optional<QJsonObject> trend = optionalObject(json, "collectionsTrend"))
        r.collectionsTrend = RiderCollectionsTrend::fromJson(*trend);
    // Unlike the summary's snake_case members, the top-level keys here are camelCase.
    r.recentActivities = RecentActivity::listFromJson(json, "recentActivities");
    return r;
}

} // namespace zembora
