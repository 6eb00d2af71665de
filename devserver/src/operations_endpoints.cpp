/*
 * HTTP handlers for milk collections, the manager's lookups and collection analytics, plus small
 * helpers that other endpoint files can share. Each handler first checks the bearer token, either
 * through caller, which adds the matching account's fields to the claims, or directly through
 * bearerClaims. Both recording endpoints pass the body through checkCommon, which validates it and
 * builds the stored row. They then add the rider fields and hand the row to book, which stores it
 * through DevData::bookCollection and answers with the stored row. Analytics recomputes its totals
 * from data().collections on every request.
 */
#include "endpoints.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"
#include "endpoint_common.h"

namespace devserver {

// This is the success envelope that most handlers here wrap their payload in.
QJsonObject ok(const QJsonValue &data)
{
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Returns nothing when the token has no claims. Otherwise it tries "sub", "user_id" and "id" in
// that order and enriches the claims from the first key that names a known account. If no key
// matches an account, the claims come back unchanged, without account_id or record_id.
std::optional<QJsonObject> caller(DevServer &server, const Request &request)
{
    const QJsonObject claims = server.bearerClaims(request);
    if (claims.isEmpty())
        return std::nullopt;
    QJsonObject who = claims;
    for (const char *key : {"sub", "user_id", "id"}) {
        const QJsonValue v = claims.value(QLatin1String(key));
        // Ids may arrive as strings or numbers. A non-numeric string becomes 0.
        const qint64 id = v.isString() ? v.toString().toLongLong() : v.toInteger();
        if (const Account *account = server.data().accountById(id)) {
            // A user_type already present in the token takes precedence over the account's own.
            if (!who.contains(QStringLiteral("user_type")))
                who.insert(QStringLiteral("user_type"), account->userType);
            who.insert(QStringLiteral("name"), account->name);
            who.insert(QStringLiteral("account_id"), account->id);
            who.insert(QStringLiteral("record_id"), account->recordId);
            break;
        }
    }
    return who;
}

Reply unauthorized()
{
    return Reply::error(401, QStringLiteral("Unauthorized"));
}

namespace {

// 401 without a valid token, 403 for a rider; nothing for anyone else.
std::optional<Reply> refuseRider(DevServer &server, const Request &request)
{
    const std::optional<QJsonObject> who = caller(server, request);
    if (!who)
        return unauthorized();
    if (who->value(QStringLiteral("user_type")).toString() == QLatin1String("rider"))
        return Reply::error(403, QStringLiteral("Riders use their own lookups"));
    return std::nullopt;
}

} // namespace

namespace {

// Only JSON numbers pass this check. A numeric string such as "12" is rejected, as is a non-finite
// double.
std::optional<double> numberOf(const QJsonValue &v)
{
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    return std::nullopt;
}

// Missing parts become empty strings, so a person with only a first_name of "Ann" is joined as
// "Ann ".
QString joinName(const QJsonObject &person)
{
    return person.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ') +
           person.value(QStringLiteral("last_name")).toString();
}

// Checks the fields both recording endpoints share; an empty text when they are fine.
QString checkCommon(const DevData &data, const QJsonObject &body, QJsonObject &row)
{
    const auto farmerId = integerOf(body.value(QStringLiteral("farmer_id")));
    const auto routeId = integerOf(body.value(QStringLiteral("route_id")));
    if (!farmerId || !routeId)
        return QStringLiteral("farmer_id and route_id must be integers");
    // The checks run in a fixed order, and only the first failing one is reported. A lookup that
    // returns an empty object means the id is unknown.
    const QJsonObject farmer = data.farmer(*farmerId);
    if (farmer.isEmpty())
        return QStringLiteral("Farmer not found");
    const QJsonObject route = data.route(*routeId);
    if (route.isEmpty())
        return QStringLiteral("Route not found");
    const QDate date = QDate::fromString(body.value(QStringLiteral("collection_date")).toString(), Qt::ISODate);
    if (!date.isValid())
        return QStringLiteral("collection_date must be a date (yyyy-MM-dd)");
    if (body.value(QStringLiteral("session")).toString().trimmed().isEmpty())
        return QStringLiteral("session is required");
    const auto litres = numberOf(body.value(QStringLiteral("litres")));
    // Zero is rejected along with negatives and non-numbers.
    if (!litres || *litres <= 0)
        return QStringLiteral("litres must be a number greater than 0");
    for (const char *key : {"temperature", "density"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        // Temperature and density may be absent or null, but any other non-number is rejected,
        // including a numeric string.
        if (!v.isUndefined() && !v.isNull() && !numberOf(v))
            return QStringLiteral("%1 must be a number").arg(QLatin1String(key));
    }
    // The center is taken from the farmer's record, not from the body.
    const QJsonObject center = data.center(farmer.value(QStringLiteral("collection_center_id")).toInteger());
    // row is only written once every check has passed. The date is written back in normalised ISO
    // form.
    row = QJsonObject{
        {QStringLiteral("farmer_id"), *farmerId},
        {QStringLiteral("farmer_name"), joinName(farmer)},
        {QStringLiteral("farmer_number"), farmer.value(QStringLiteral("farmer_number"))},
        {QStringLiteral("route_id"), *routeId},
        {QStringLiteral("route_name"), route.value(QStringLiteral("name"))},
        {QStringLiteral("collection_center_id"), center.value(QStringLiteral("id"))},
        {QStringLiteral("collection_center_name"), center.value(QStringLiteral("name"))},
        {QStringLiteral("collection_date"), date.toString(Qt::ISODate)},
        {QStringLiteral("session"), body.value(QStringLiteral("session"))},
        {QStringLiteral("litres"), *litres},
        {QStringLiteral("temperature"), body.value(QStringLiteral("temperature")).isUndefined()
                                            ? QJsonValue(QJsonValue::Null) : body.value(QStringLiteral("temperature"))},
        {QStringLiteral("density"), body.value(QStringLiteral("density")).isUndefined()
                                        ? QJsonValue(QJsonValue::Null) : body.value(QStringLiteral("density"))},
        {QStringLiteral("uuid"), body.value(QStringLiteral("uuid"))},
        {QStringLiteral("recorded_at"), body.value(QStringLiteral("recorded_at"))},
    };
    return {};
}

// Books the row unless its "uuid" was booked before; either way the answer is a success.
Reply book(DevData &data, const QJsonObject &row)
{
    // bookCollection returns false when the uuid was booked before. In that case the reply is a
    // 200 instead of a 201.
    const bool booked = data.bookCollection(row);
    const QString uuid = row.value(QStringLiteral("uuid")).toString();
    QJsonObject stored;
    // Searching by uuid makes a repeated request return the row that was first stored, not the
    // body just resent.
    for (const QJsonValue &v : std::as_const(data.collections)) {
        if (!uuid.isEmpty() && v.toObject().value(QStringLiteral("uuid")).toString() == uuid) {
            stored = v.toObject();
            break;
        }
    }
    // Without a uuid, or when none matches, the reply falls back to the first entry of
    // collections.
    if (stored.isEmpty() && !data.collections.isEmpty())
        stored = data.collections.first().toObject();
    return Reply::json(booked ? 201 : 200,
                       QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("message"), booked ? QStringLiteral("Collection recorded successfully")
                                                                      : QStringLiteral("Collection already recorded")},
                                   {QStringLiteral("data"), stored}});
}

} // namespace

// Matching compares the key as an integer. A row without the key counts as 0, so an id of 0 also
// matches those rows.
QJsonArray withKey(const QJsonArray &items, const QString &key, qint64 id)
{
    QJsonArray out;
    for (const QJsonValue &v : items)
        if (v.toObject().value(key).toInteger() == id)
            out.append(v);
    return out;
}

QJsonObject page(const QJsonArray &items, const Request &request, int defaultLimit)
{
    return pageOf(items, request.query, defaultLimit);
}

// The manager's collections and lookups, the list of all farmers and the rider's recording endpoint.
// Both recording endpoints treat "uuid" as an idempotency key: a repeated one is answered with success
// and booked once.
void installOperationsEndpoints(DevServer &server)
{
    // The handlers keep this raw pointer, so the server must outlive its routes.
    DevServer *s = &server;
    const QString base = QStringLiteral("/api/staff/manager");

    // Any valid token may list collections, whatever its user_type.
    server.route(QStringLiteral("GET"), base + QStringLiteral("/collections"), [s](Request &request) {
        if (!caller(*s, request))
            return unauthorized();
        // Nested: {"success", "data": {"data": [...], "pagination": {...}}}.
        return Reply::json(ok(page(s->data().collections, request, 10)));
    });

    // Any caller with a valid token may record here, and the rider comes from the body's rider_id.
    server.route(QStringLiteral("POST"), base + QStringLiteral("/collections"), [s](Request &request) {
        if (!caller(*s, request))
            return unauthorized();
        // A body that is not a JSON object, including invalid JSON or an array, gets a 400 before
        // any field is checked.
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        const QJsonObject body = doc.object();
        QJsonObject row;
        const QString problem = checkCommon(s->data(), body, row);
        if (!problem.isEmpty())
            return Reply::error(422, problem);
        const auto riderId = integerOf(body.value(QStringLiteral("rider_id")));
        // A missing or non-integer rider_id gives the same "Rider not found" as an unknown one.
        const QJsonObject rider = riderId ? s->data().rider(*riderId) : QJsonObject();
        if (rider.isEmpty())
            return Reply::error(422, QStringLiteral("Rider not found"));
        row.insert(QStringLiteral("rider_id"), *riderId);
        row.insert(QStringLiteral("rider_name"), joinName(rider));
        return book(s->data(), row);
    });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/staff/rider/collections"), [s](Request &request) {
        const std::optional<QJsonObject> who = caller(*s, request);
        if (!who)
            return unauthorized();
        // user_type comes from the token, or else from the account that caller matched.
        if (who->value(QStringLiteral("user_type")).toString() != QLatin1String("rider"))
            return Reply::error(403, QStringLiteral("Only riders record collections here"));
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        const QJsonObject body = doc.object();
        QJsonObject row;
        const QString problem = checkCommon(s->data(), body, row);
        if (!problem.isEmpty())
            return Reply::error(422, problem);
        // The body's center id must name an existing center, but the row's center fields still
        // come from the farmer in checkCommon.
        const auto centerId = integerOf(body.value(QStringLiteral("collection_center_id")));
        if (!centerId || s->data().center(*centerId).isEmpty())
            return Reply::error(422, QStringLiteral("Collection center not found"));
        // Booked to the rider (employee) the sending account signs in as.
        const qint64 riderId = who->value(QStringLiteral("record_id")).toInteger();
        // record_id exists only when caller matched an account. Without it, toInteger gives 0.
        const QJsonObject rider = s->data().rider(riderId);
        if (rider.isEmpty())
            return Reply::error(403, QStringLiteral("This account is not a rider"));
        row.insert(QStringLiteral("rider_id"), riderId);
        row.insert(QStringLiteral("rider_name"), joinName(rider));
        return book(s->data(), row);
    });

    // The manager's lookups refuse riders, who have lookups of their own.
    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/routes"), [s](Request &request) {
        if (const std::optional<Reply> refusal = refuseRider(*s, request))
            return *refusal;
        return Reply::json(ok(s->data().routes));
    });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/riders"), [s](Request &request) {
        if (const std::optional<Reply> refusal = refuseRider(*s, request))
            return *refusal;
        return Reply::json(ok(s->data().riders()));
    });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/routes/:id/centers"), [s](Request &request) {
        if (const std::optional<Reply> refusal = refuseRider(*s, request))
            return *refusal;
        // A non-numeric :id becomes 0 and so matches only rows whose route_id is 0 or missing.
        return Reply::json(ok(withKey(s->data().centers, QStringLiteral("route_id"),
                                      request.params.value(QStringLiteral("id")).toLongLong())));
    });
    server.route(QStringLiteral("GET"), base + QStringLiteral("/lookups/centers/:id/farmers"), [s](Request &request) {
        if (const std::optional<Reply> refusal = refuseRider(*s, request))
            return *refusal;
        return Reply::json(ok(withKey(s->data().farmers, QStringLiteral("collection_center_id"),
                                      request.params.value(QStringLiteral("id")).toLongLong())));
    });
}

} // namespace devserver

namespace devserver {

// Totals of the stored collections between the optional "startDate" and "endDate" (inclusive, yyyy-MM-dd):
// the volume, one trend point per day that has collections (oldest first), and the split by route and by
// session.
void installAnalyticsEndpoint(DevServer &server)
{
    DevServer *s = &server;
    // This checks bearerClaims directly rather than calling caller, so riders are accepted as
    // well.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/staff/manager/collections/analytics"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Unauthorized"));
        const QString startText = request.query.queryItemValue(QStringLiteral("startDate"));
        const QString endText = request.query.queryItemValue(QStringLiteral("endDate"));
        const QDate start = QDate::fromString(startText, Qt::ISODate);
        const QDate end = QDate::fromString(endText, Qt::ISODate);
        // An empty or absent date leaves that end of the range open. A date that is present but
        // cannot be parsed gets a 400.
        if ((!startText.isEmpty() && !start.isValid()) || (!endText.isEmpty() && !end.isValid()))
            return Reply::error(400, QStringLiteral("Invalid date"));
        double total = 0;
        QMap<QDate, double> byDay;
        QMap<QString, double> byRoute;
        QMap<QString, double> bySession;
        for (const QJsonValue &v : std::as_const(s->data().collections)) {
            const QJsonObject row = v.toObject();
            // Taking the first 10 characters lets a timestamp count under its date. Rows whose
            // date still cannot be parsed are skipped.
            const QDate day = QDate::fromString(row.value(QStringLiteral("collection_date")).toString().left(10), Qt::ISODate);
            if (!day.isValid() || (start.isValid() && day < start) || (end.isValid() && day > end))
                continue;
            // A litres value that is not a number adds 0.
            const double litres = row.value(QStringLiteral("litres")).toDouble();
            total += litres;
            // QMap keeps its keys sorted, so the trend runs oldest first and the route and session
            // breakdowns come out alphabetically.
            byDay[day] += litres;
            byRoute[row.value(QStringLiteral("route_name")).toString()] += litres;
            bySession[row.value(QStringLiteral("session")).toString()] += litres;
        }
        // Rounds to one decimal: 7.26 becomes 72.6, which rounds to 73, giving 7.3. Each figure is
        // rounded after summing, so the parts may not add up exactly to totalLitres.
        auto rounded = [](double x) { return std::round(x * 10.0) / 10.0; };
        QJsonArray trend;
        for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
            trend.append(QJsonObject{{QStringLiteral("date"), it.key().toString(Qt::ISODate)},
                                     {QStringLiteral("total"), rounded(it.value())}});
        QJsonArray routes;
        for (auto it = byRoute.cbegin(); it != byRoute.cend(); ++it)
            routes.append(QJsonObject{{QStringLiteral("route_name"), it.key()}, {QStringLiteral("total"), rounded(it.value())}});
        QJsonArray sessions;
        for (auto it = bySession.cbegin(); it != bySession.cend(); ++it)
            sessions.append(QJsonObject{{QStringLiteral("session"), it.key()}, {QStringLiteral("total"), rounded(it.value())}});
        const QJsonObject data{{QStringLiteral("totalLitres"), rounded(total)},
                               {QStringLiteral("trend"), trend},
                               {QStringLiteral("routeBreakdown"), routes},
                               {QStringLiteral("sessionBreakdown"), sessions}};
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}});
    });
}

} // namespace devserver
