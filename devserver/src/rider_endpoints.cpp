/*
 * Serves the rider's own endpoints under /api/staff/rider from the server's in-memory data. Every
 * handler first calls riderOf, which gives either the caller's rider id or a refusal reply that
 * the handler returns unchanged. Collections and assigned routes are filtered by that id and
 * handed to page. The form lookups filter routes' centers and centers' farmers by the path's id.
 * The dashboard handler turns two period keys into start dates with periodStart, then dashboard
 * folds the rider's collections into totals, a per-day trend and activity rows in a single pass.
 */
#include "endpoints.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_common.h"

namespace devserver {

namespace {

// The rider (employee id) a request's account signs in as; a 401 or 403 reply instead when the request
// has no valid token or comes from another kind of account.
struct RiderCaller {
    qint64 riderId = 0;
    std::optional<Reply> refusal;
};

// A missing caller gives 401 through unauthorized. Otherwise the account must have user_type
// "rider" and a record_id that data().rider finds non-empty; failing either gives 403. A refusal
// always carries riderId 0.
RiderCaller riderOf(DevServer &server, const Request &request)
{
    const std::optional<QJsonObject> who = caller(server, request);
    if (!who)
        return {0, unauthorized()};
    const qint64 riderId = who->value(QStringLiteral("record_id")).toInteger();
    if (who->value(QStringLiteral("user_type")).toString() != QLatin1String("rider") || server.data().rider(riderId).isEmpty())
        return {0, Reply::error(403, QStringLiteral("Only riders may use this endpoint"))};
    return {riderId, std::nullopt};
}

// Keeps the order of data.collections. A row without rider_id reads as 0 and can match only a
// riderId of 0.
QJsonArray collectionsOf(const DevData &data, qint64 riderId)
{
    QJsonArray out;
    for (const QJsonValue &v : data.collections)
        if (v.toObject().value(QStringLiteral("rider_id")).toInteger() == riderId)
            out.append(v);
    return out;
}

// The dashboard counts these routes and /my-routes pages them.
QJsonArray assignedRoutes(const DevData &data, qint64 riderId)
{
    return withKey(data.routes, QStringLiteral("assigned_rider_id"), riderId);
}

// The first day of a period key ending today: "today", "7d", "30d" or "90d".
std::optional<QDate> periodStart(const QString &key, QDate today)
{
    if (key == QLatin1String("today"))
        return today;
    static const QMap<QString, int> days{{QStringLiteral("7d"), 7}, {QStringLiteral("30d"), 30}, {QStringLiteral("90d"), 90}};
    const auto it = days.constFind(key);
    if (it == days.constEnd())
        return std::nullopt;
    // "7d" gives today.addDays(-6), so the span today-6 through today holds seven days inclusive.
    // "today" is handled before the map because it has no day count.
    return today.addDays(1 - *it);
}

QDate dayOf(const QJsonObject &row)
{
    // Only the first ten characters (yyyy-MM-dd) are parsed, so a value with a time part still
    // yields its day. An unparsable value gives an invalid QDate.
    return QDate::fromString(row.value(QStringLiteral("collection_date")).toString().left(10), Qt::ISODate);
}

// Decimals as the backend's database sends them: text with two places.
QString decimalText(double value)
{
    // Rounds to cents before formatting: 12.345 becomes 1234.5, rounds to 1235, and prints
    // "12.35". A value of 3 prints "3.00".
    return QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
}

// When a collection was made: its "recorded_at", else its day at the session's usual hour.
QString timestampOf(const QJsonObject &row)
{
    const QString recorded = row.value(QStringLiteral("recorded_at")).toString();
    if (!recorded.isEmpty())
        return recorded;
    // The session is compared without regard to case. Any other value, including a missing one,
    // takes the 17:45 time; a morning row of day D gives D at 07:30:00 in ISO form.
    const bool morning = row.value(QStringLiteral("session")).toString().compare(QLatin1String("morning"), Qt::CaseInsensitive) == 0;
    return QDateTime(dayOf(row), morning ? QTime(7, 30) : QTime(17, 45)).toString(Qt::ISODate);
}

// Each collection is tested separately against the day, the month-to-date, the trend and the
// activities windows, so one row may count in all four.
QJsonObject dashboard(const DevData &data, qint64 riderId, QDate today, QDate activitiesFrom, QDate trendFrom)
{
    const QJsonArray own = collectionsOf(data, riderId);
    double litresToday = 0;
    double litresMonth = 0;
    // A set, so a farmer visited twice today counts once.
    QSet<qint64> farmersToday;
    QMap<QDate, double> byDay;
    QJsonArray recent;
    for (const QJsonValue &v : own) {
        const QJsonObject row = v.toObject();
        const QDate day = dayOf(row);
        const double litres = row.value(QStringLiteral("litres")).toDouble();
        if (day == today) {
            litresToday += litres;
            farmersToday.insert(row.value(QStringLiteral("farmer_id")).toInteger());
        }
        // The month means today's calendar month. The day <= today test leaves out rows dated
        // later in the same month.
        if (day.year() == today.year() && day.month() == today.month() && day <= today)
            litresMonth += litres;
        if (day >= trendFrom && day <= today)
            byDay[day] += litres;
        // The cap of ten applies while scanning, so the rows are the first in-range ones in
        // collections order.
        if (day >= activitiesFrom && day <= today && recent.size() < 10)
            recent.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("collection")},
                {QStringLiteral("description"), QStringLiteral("Collected %1 L from %2")
                                                    .arg(row.value(QStringLiteral("litres")).toDouble())
                                                    .arg(row.value(QStringLiteral("farmer_name")).toString())},
                {QStringLiteral("timestamp"), timestampOf(row)}});
    }
    QJsonArray trend;
    // One entry per day from trendFrom through today, including days without collections. For
    // those, byDay.value gives 0, printed as "0.00". "30d" yields thirty entries.
    for (QDate d = trendFrom; d <= today; d = d.addDays(1))
        trend.append(QJsonObject{{QStringLiteral("label"), d.toString(Qt::ISODate)},
                                 {QStringLiteral("amount"), decimalText(byDay.value(d))}});
    return QJsonObject{
        {QStringLiteral("summary"), QJsonObject{{QStringLiteral("total_litres_today"), decimalText(litresToday)},
                                                {QStringLiteral("farmers_visited_today"), int(farmersToday.size())},
                                                {QStringLiteral("active_routes"), int(assignedRoutes(data, riderId).size())},
                                                {QStringLiteral("total_litres_month"), decimalText(litresMonth)}}},
        {QStringLiteral("collectionsTrend"), QJsonObject{{QStringLiteral("data"), trend}}},
        {QStringLiteral("recentActivities"), recent}};
}

} // namespace

// The rider's own endpoints: the collections booked to the rider (nested pages, newest first), the
// lookups of the collection form, the dashboard and the routes assigned to the rider. Recording is in
// the operations endpoints.
void installRiderEndpoints(DevServer &server)
{
    // The handlers capture this pointer, so the server must outlive its routes.
    DevServer *s = &server;
    const QString base = QStringLiteral("/api/staff/rider");

    server.route(QStringLiteral("GET"), base + QStringLiteral("/collections"), [s](Request &request) {
        const RiderCaller rider = riderOf(*s, request);
        if (rider.refusal)
            return *rider.refusal;
        return Reply::json(ok(page(collectionsOf(s->data(), rider.riderId), request, 10)));
    });

    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/routes"), [s](Request &request) {
        const RiderCaller rider = riderOf(*s, request);
        // This lookup is not filtered by the caller; any rider receives every route.
        return rider.refusal ? *rider.refusal : Reply::json(ok(s->data().routes));
    });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/routes/:id/centers"), [s](Request &request) {
        const RiderCaller rider = riderOf(*s, request);
        if (rider.refusal)
            return *rider.refusal;
        // A non-numeric ":id" converts to 0, and that 0 is used as the key.
        return Reply::json(ok(withKey(s->data().centers, QStringLiteral("route_id"),
                                      request.params.value(QStringLiteral("id")).toLongLong())));
    });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/centers/:id/farmers"), [s](Request &request) {
        const RiderCaller rider = riderOf(*s, request);
        if (rider.refusal)
            return *rider.refusal;
        return Reply::json(ok(withKey(s->data().farmers, QStringLiteral("collection_center_id"),
                                      request.params.value(QStringLiteral("id")).toLongLong())));
    });

    // ?range= (recent collections: today, 7d, 30d) & collectionRange= (trend: 7d, 30d, 90d).
    server.route(QStringLiteral("GET"), base + QStringLiteral("/dashboard"), [s](Request &request) {
        const RiderCaller rider = riderOf(*s, request);
        if (rider.refusal)
            return *rider.refusal;
        // The server's local date, so day matching follows local time.
        const QDate today = QDate::currentDate();
        const QString range = request.query.queryItemValue(QStringLiteral("range"));
        const QString collectionRange = request.query.queryItemValue(QStringLiteral("collectionRange"));
        // An empty range means "today" and an empty collectionRange means "30d".
        const std::optional<QDate> activitiesFrom = periodStart(range.isEmpty() ? QStringLiteral("today") : range, today);
        const std::optional<QDate> trendFrom =
            periodStart(collectionRange.isEmpty() ? QStringLiteral("30d") : collectionRange, today);
        // periodStart accepts "90d" for range too. "today" is refused only for the trend; for
        // example, collectionRange=90d gives trendFrom today-89 and a 90-entry trend.
        if (!activitiesFrom || !trendFrom || collectionRange == QLatin1String("today"))
            return Reply::error(400, QStringLiteral("Unknown range"));
        return Reply::json(ok(dashboard(s->data(), rider.riderId, today, *activitiesFrom, *trendFrom)));
    });

    server.route(QStringLiteral("GET"), base + QStringLiteral("/my-routes"), [s](Request &request) {
        const RiderCaller rider = riderOf(*s, request);
        if (rider.refusal)
            return *rider.refusal;
        return Reply::json(ok(page(assignedRoutes(s->data(), rider.riderId), request, 10)));
    });
}

} // namespace devserver
