/*
 * Serves the manager's farmer register over DevServer routes, reading and changing the farmers
 * array held in DevData. Every route requires a bearer token that bearerClaims accepts; its claims
 * are not otherwise read. Create and change both validate through applyBody on a copy, so a
 * rejected body leaves the stored farmer untouched, and new ids come from nextId. The detail route
 * adds the route's rider, the centre's location and a twelve-month litres history computed from
 * the stored collections.
 */
#include "endpoints.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// The shared 401 reply for a token that is missing, wrongly signed or expired.
Reply unauthorized()
{
    return Reply::error(401, QStringLiteral("Unauthorized"));
}

// The index of the farmer the ":id" of the request names; -1 when none.
qsizetype farmerAt(const DevData &data, const Request &request)
{
    // A non-numeric ":id" fails toLongLong and is treated like an unknown id, giving 404.
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    return ok ? indexOf(data.farmers, id) : -1;
}

// A text member that may be absent or null (stored trimmed, a blank one as null); false for another type.
bool readOptionalText(const QJsonObject &body, const char *key, QJsonObject &farmer)
{
    // Absent and null both store an explicit null, so the key is present after any successful
    // call; a number or an object fails the whole body.
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        farmer.insert(QLatin1String(key), QJsonValue::Null);
        return true;
    }
    if (!v.isString())
        return false;
    const QString text = v.toString().trimmed();
    farmer.insert(QLatin1String(key), text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text));
    return true;
}

// The next free "FRM-nnnn".
QString nextFarmerNumber(const QJsonArray &farmers)
{
    // Only numbers with the "FRM-" prefix count, and a suffix that is not a number reads as 0 and
    // changes nothing. Example: FRM-0007 and FRM-0012 give 13, written FRM-0013; the width 4 is a
    // minimum, so numbers past 9999 simply grow.
    int next = 1;
    for (const QJsonValue &v : farmers) {
        const QString number = v.toObject().value(QStringLiteral("farmer_number")).toString();
        if (number.startsWith(QLatin1String("FRM-")))
            next = std::max(next, number.mid(4).toInt() + 1);
    }
    return QStringLiteral("FRM-%1").arg(next, 4, 10, QLatin1Char('0'));
}

// Checks a create or change body and copies it into `farmer`; the message of the first problem, or ""
// (with `status` the reply's status).
QString applyBody(const DevData &data, const QJsonObject &body, qint64 selfId, QJsonObject &farmer, int &status)
{
    // 422 is the default for every problem; only a duplicate farmer number switches it to 409.
    status = 422;
    for (const char *key : {"first_name", "last_name"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (!v.isString() || v.toString().trimmed().isEmpty())
            return QStringLiteral("%1 is required").arg(QLatin1String(key));
    }
    const QJsonValue middle = body.value(QStringLiteral("middle_name"));
    if (!middle.isUndefined() && !middle.isNull() && !middle.isString())
        return QStringLiteral("middle_name must be text");
    const QJsonValue number = body.value(QStringLiteral("farmer_number"));
    if (!number.isUndefined() && !number.isNull() && !number.isString())
        return QStringLiteral("farmer_number must be text");
    // All writes go to this copy, which replaces `farmer` only after every check has passed.
    QJsonObject copy = farmer;
    if (!readOptionalText(body, "national_id", copy) || !readOptionalText(body, "phone", copy))
        return QStringLiteral("national_id and phone must be text");
    // Both ids must be JSON numbers without a fraction; a numeric string such as "3" is rejected.
    const std::optional<qint64> routeId = integerOf(body.value(QStringLiteral("route_id")));
    const std::optional<qint64> centerId = integerOf(body.value(QStringLiteral("collection_center_id")));
    if (!routeId || !centerId)
        return QStringLiteral("route_id and collection_center_id are required");
    const QJsonObject route = data.route(*routeId);
    if (route.isEmpty())
        return QStringLiteral("Route not found");
    const QJsonObject center = data.center(*centerId);
    // An unknown centre is refused, and so is one whose route_id differs from the chosen route.
    if (center.isEmpty() || center.value(QStringLiteral("route_id")).toInteger() != *routeId)
        return QStringLiteral("The collection center is not on the chosen route");

    const QString given = number.toString().trimmed();
    // selfId excludes the record being changed, so a PUT may resend its own number; on create it
    // is the new id, which no stored farmer has yet.
    if (!given.isEmpty())
        for (const QJsonValue &v : data.farmers)
            if (v.toObject().value(QStringLiteral("id")).toInteger() != selfId
                && v.toObject().value(QStringLiteral("farmer_number")).toString() == given) {
                status = 409;
                return QStringLiteral("Farmer number already exists");
            }
    // A blank or absent number is replaced by the next free one, on a change as well as on create.
    copy.insert(QStringLiteral("farmer_number"), given.isEmpty() ? nextFarmerNumber(data.farmers) : given);
    copy.insert(QStringLiteral("first_name"), body.value(QStringLiteral("first_name")).toString().trimmed());
    copy.insert(QStringLiteral("middle_name"), middle.isString() ? QJsonValue(middle.toString().trimmed())
                                                                 : QJsonValue(QJsonValue::Null));
    copy.insert(QStringLiteral("last_name"), body.value(QStringLiteral("last_name")).toString().trimmed());
    copy.insert(QStringLiteral("route_id"), *routeId);
    copy.insert(QStringLiteral("route_name"), route.value(QStringLiteral("name")));
    copy.insert(QStringLiteral("collection_center_id"), *centerId);
    copy.insert(QStringLiteral("collection_center_name"), center.value(QStringLiteral("name")));
    farmer = copy;
    return {};
}

// The farmer's stored collections of the past twelve months, by month, oldest first:
// [{"month": "yyyy-MM", "total_litres"}], months without a collection at 0.
QJsonArray collectionsHistory(const DevData &data, qint64 farmerId)
{
    const QDate today = QDate::currentDate();
    // The window starts on the first day of the month eleven months back, so it holds twelve
    // months including the current one.
    const QDate first(today.addMonths(-11).year(), today.addMonths(-11).month(), 1);
    // Keys are "yyyy-MM" text, and QMap's ordering of them is also chronological.
    QMap<QString, double> litres;
    for (QDate m = first; m <= today; m = m.addMonths(1))
        litres.insert(m.toString(QStringLiteral("yyyy-MM")), 0.0);
    for (const QJsonValue &v : data.collections) {
        const QJsonObject c = v.toObject();
        if (c.value(QStringLiteral("farmer_id")).toInteger() != farmerId)
            continue;
        // Only the first ten characters are parsed, so a full timestamp works; an invalid date, or
        // one outside the window, is skipped.
        const QDate day = QDate::fromString(c.value(QStringLiteral("collection_date")).toString().left(10), Qt::ISODate);
        const QString month = day.toString(QStringLiteral("yyyy-MM"));
        if (day.isValid() && litres.contains(month))
            litres[month] += c.value(QStringLiteral("litres")).toDouble();
    }
    QJsonArray out;
    for (auto it = litres.cbegin(); it != litres.cend(); ++it)
        out.append(QJsonObject{{QStringLiteral("month"), it.key()},
                               {QStringLiteral("total_litres"), std::round(it.value() * 10.0) / 10.0}});
    return out;
}

} // namespace

// The manager's farmer register: GET .../farmers?page=&limit= (newest first; {"data": [...], "pagination"}),
// GET .../farmers/:id (with "created_at", "assigned_rider_name", "location" and "collections_history"),
// POST, PUT and DELETE .../farmers[/:id]. The names and the route and centre are required and the centre
// must lie on the route (422); a blank "farmer_number" becomes the next "FRM-nnnn".
void installFarmerEndpoints(DevServer &server)
{
    DevServer *s = &server;
    const QString base = QStringLiteral("/api/staff/manager/farmers");

    server.route(QStringLiteral("GET"), base, [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        // Absent page and limit fall back to 1 and 10; zero, negatives, non-numbers or a limit
        // over 1000 give 400.
        const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
        const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
        if (!page || !limit || *limit > 1000)
            return Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 1000)"));
        const QJsonArray &farmers = s->data().farmers;
        const qsizetype total = farmers.size();
        QJsonArray rows;
        // Newest first: the highest ids lead.
        for (qsizetype i = total - 1 - qsizetype(*page - 1) * *limit; i >= 0 && rows.size() < *limit; --i)
            rows.append(farmers[i]);
        return Reply::json(QJsonObject{
            {QStringLiteral("success"), true},
            {QStringLiteral("data"), rows},
            {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("page"), *page},
                                                       {QStringLiteral("limit"), *limit},
                                                       {QStringLiteral("total"), total},
                                                       {QStringLiteral("totalPages"),
                                                        std::max<qint64>(1, (total + *limit - 1) / *limit)}}}});
    });

    server.route(QStringLiteral("GET"), base + QStringLiteral("/:id"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        const DevData &data = s->data();
        const qsizetype index = farmerAt(data, request);
        if (index < 0)
            return Reply::error(404, QStringLiteral("Farmer not found"));
        QJsonObject farmer = data.farmers[index].toObject();
        const qint64 id = farmer.value(QStringLiteral("id")).toInteger();
        const QJsonObject route = data.route(farmer.value(QStringLiteral("route_id")).toInteger());
        const QJsonValue rider = route.value(QStringLiteral("rider_name"));
        // An unknown route, or one without a text rider_name, gives null.
        farmer.insert(QStringLiteral("assigned_rider_name"), rider.isString() ? rider : QJsonValue(QJsonValue::Null));
        // QJsonObject removes a key when given an undefined value, so "location" is absent when
        // the centre or its location is missing.
        farmer.insert(QStringLiteral("location"),
                      data.center(farmer.value(QStringLiteral("collection_center_id")).toInteger()).value(QStringLiteral("location")));
        // Records that never had a creation time still report the key, as null.
        if (!farmer.contains(QStringLiteral("created_at")))
            farmer.insert(QStringLiteral("created_at"), QJsonValue::Null);
        farmer.insert(QStringLiteral("collections_history"), collectionsHistory(data, id));
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), farmer}});
    });

    server.route(QStringLiteral("POST"), base, [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        DevData &data = s->data();
        // Chosen before validation so applyBody can skip this id in its duplicate-number check;
        // nothing is stored if validation fails.
        const qint64 id = nextId(data.farmers);
        QJsonObject farmer{{QStringLiteral("id"), id}};
        int status = 422;
        const QString problem = applyBody(data, doc.object(), id, farmer, status);
        if (!problem.isEmpty())
            return Reply::error(status, problem);
        // Set only on create. A PUT starts from the stored record, so status, created_at and id
        // survive a change.
        farmer.insert(QStringLiteral("status"), QStringLiteral("active"));
        farmer.insert(QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        data.farmers.append(farmer);
        return Reply::json(201, QJsonObject{{QStringLiteral("success"), true},
                                            {QStringLiteral("message"), QStringLiteral("Farmer created")},
                                            {QStringLiteral("data"), farmer}});
    });

    server.route(QStringLiteral("PUT"), base + QStringLiteral("/:id"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        DevData &data = s->data();
        const qsizetype index = farmerAt(data, request);
        if (index < 0)
            return Reply::error(404, QStringLiteral("Farmer not found"));
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        QJsonObject farmer = data.farmers[index].toObject();
        int status = 422;
        const QString problem = applyBody(data, doc.object(), farmer.value(QStringLiteral("id")).toInteger(), farmer, status);
        if (!problem.isEmpty())
            return Reply::error(status, problem);
        data.farmers[index] = farmer;
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("message"), QStringLiteral("Farmer updated")},
                                       {QStringLiteral("data"), farmer}});
    });

    server.route(QStringLiteral("DELETE"), base + QStringLiteral("/:id"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        DevData &data = s->data();
        const qsizetype index = farmerAt(data, request);
        if (index < 0)
            return Reply::error(404, QStringLiteral("Farmer not found"));
        // Only the farmer row goes; stored collections that name its id are left as they are.
        data.farmers.removeAt(index);
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("message"), QStringLiteral("Farmer deleted")}});
    });
}

} // namespace devserver
