/*
 * Serves the manager's route and collection-centre registers on the development server by editing
 * JSON arrays in the server's sample data in place. installRegister wires list, create, change and
 * delete handlers for one register. Each handler first refuses requests without bearer claims,
 * then parses the object body, and leaves checking and filling the record to the register's read
 * function, which either returns a refusal or completes the record. Lists are cut into pages by
 * pageOf, and replies that are not refusals are built by done or pageOf.
 */
#include "endpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// A text member that may be absent or null; nothing when it is another type.
std::optional<QJsonValue> optionalText(const QJsonObject &body, const char *key)
{
    // Absent and explicit null both count as no value and come back as JSON null; only a
    // non-string yields nothing, so the caller can answer 422.
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return QJsonValue(QJsonValue::Null);
    if (!v.isString())
        return std::nullopt;
    // Stored text is trimmed, and whitespace-only text is stored as null.
    const QString text = v.toString().trimmed();
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The object body of a write, or the reply that refuses it.
std::optional<QJsonObject> objectBody(const Request &request, Reply &refusal)
{
    // Malformed JSON, an array and a scalar all fail this test and get the same 400 reply.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject()) {
        refusal = Reply::error(400, QStringLiteral("The body must be a JSON object"));
        return std::nullopt;
    }
    return doc.object();
}

// {"success": true, "data": [...], "pagination": {"page", "totalPages", "total", "limit"}}; page and limit
// from 1, the limit at most 1000.
Reply pageOf(const QJsonArray &items, const Request &request)
{
    // When either value is unreadable, or the limit is over 1000, the reply is 400 rather than a
    // page.
    const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
    const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
    if (!page || !limit || *limit > 1000)
        return Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 1000)"));
    const qsizetype total = items.size();
    QJsonArray rows;
    // The start offset (page-1)*limit is computed in qsizetype so large pages cannot overflow int:
    // page 3 with limit 10 starts at item 20. A page past the end gives an empty data array with
    // status 200.
    for (qsizetype i = qsizetype(*page - 1) * *limit; i < total && rows.size() < *limit; ++i)
        rows.append(items[i]);
    // Ceiling division with a floor of 1: 25 items at limit 10 give 3 pages, and an empty list
    // still reports 1.
    const qint64 pages = std::max<qint64>(1, (total + *limit - 1) / *limit);
    return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("data"), rows},
                                   {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("page"), *page},
                                                                              {QStringLiteral("totalPages"), pages},
                                                                              {QStringLiteral("total"), total},
                                                                              {QStringLiteral("limit"), *limit}}}});
}

// With data left at its undefined default, the reply carries only success and message, as the
// delete handler does.
Reply done(int status, const QString &message, const QJsonValue &data = QJsonValue())
{
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
    if (!data.isUndefined())
        answer.insert(QStringLiteral("data"), data);
    return Reply::json(status, answer);
}

// Checks a route body and fills `route` with its name and code; the refusal when it is not acceptable.
std::optional<Reply> readRoute(const DevData &data, const QJsonObject &body, qint64 id, QJsonObject &route)
{
    // The name must be a string that is not blank; it is stored trimmed.
    const QJsonValue name = body.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return Reply::error(422, QStringLiteral("Route name is required"));
    const std::optional<QJsonValue> code = optionalText(body, "code");
    if (!code)
        return Reply::error(422, QStringLiteral("Route code must be text"));
    // Uniqueness is checked only for a given code, so any number of routes may have a null code.
    if (code->isString()) {
        for (const QJsonValue &v : data.routes) {
            const QJsonObject other = v.toObject();
            // Codes are compared without regard to case and the route with the same id is skipped,
            // so a PUT may keep its own code. POST passes 0 as the id.
            if (other.value(QStringLiteral("id")).toInteger() != id
                && other.value(QStringLiteral("code")).toString().compare(code->toString(), Qt::CaseInsensitive) == 0)
                return Reply::error(409, QStringLiteral("Route code %1 is already in use").arg(code->toString()));
        }
    }
    // Nothing is written until every check has passed.
    route.insert(QStringLiteral("name"), name.toString().trimmed());
    route.insert(QStringLiteral("code"), *code);
    return std::nullopt;
}

// Checks a centre body and fills `center` with its name, location and route; the refusal otherwise.
std::optional<Reply> readCenter(const DevData &data, const QJsonObject &body, QJsonObject &center)
{
    const QJsonValue name = body.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return Reply::error(422, QStringLiteral("Center name is required"));
    const std::optional<QJsonValue> location = optionalText(body, "location");
    if (!location)
        return Reply::error(422, QStringLiteral("Location must be text"));
    // A missing, non-integer or unknown route_id all give the same 422, since the lookup then
    // yields an empty object.
    const std::optional<qint64> routeId = integerOf(body.value(QStringLiteral("route_id")));
    const QJsonObject route = routeId ? data.route(*routeId) : QJsonObject();
    if (route.isEmpty())
        return Reply::error(422, QStringLiteral("Route not found"));
    center.insert(QStringLiteral("name"), name.toString().trimmed());
    center.insert(QStringLiteral("location"), *location);
    center.insert(QStringLiteral("route_id"), *routeId);
    // The route name is copied when the centre is written; the routes register's afterChange keeps
    // it current afterwards.
    center.insert(QStringLiteral("route_name"), route.value(QStringLiteral("name")));
    return std::nullopt;
}

// One register: list, create, change and delete over `list` of the sample data. `read` checks a body and
// fills the record (the refusal when it is not acceptable); `afterChange` follows a change; `inUse` gives
// the refusal of a delete, if any.
struct Register {
    QString path;
    // A pointer to a member picks which array of DevData the handlers edit, so the same code
    // serves routes and centres.
    QJsonArray DevData::*list;
    // The id is the record's own on PUT and 0 on POST.
    std::function<std::optional<Reply>(const DevData &, const QJsonObject &, qint64 id, QJsonObject &)> read;
    // May be empty, as it is for centres; the PUT handler checks it before calling.
    std::function<void(DevData &, const QJsonObject &)> afterChange;
    // Called on every DELETE, so each register must supply one.
    std::function<std::optional<Reply>(const DevData &, qint64 id)> inUse;
    QString noun; // "Route", "Collection center"
};

// Each handler captures its own copy of reg and a pointer to the server, and reaches the data
// through s->data() on every request.
void installRegister(DevServer &server, Register reg)
{
    DevServer *s = &server;
    const auto refuseUnsigned = [s](const Request &request) -> std::optional<Reply> {
        // The 401 comes before any other check, including the 404 for an unknown id.
        if (s->bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Unauthorized"));
        return std::nullopt;
    };
    server.route(QStringLiteral("GET"), reg.path, [s, reg, refuseUnsigned](Request &request) {
        if (std::optional<Reply> refused = refuseUnsigned(request))
            return *refused;
        return pageOf(s->data().*reg.list, request);
    });
    server.route(QStringLiteral("POST"), reg.path, [s, reg, refuseUnsigned](Request &request) {
        if (std::optional<Reply> refused = refuseUnsigned(request))
            return *refused;
        // Returned only after objectBody has replaced it with its own 400 reply.
        Reply refusal = Reply::error(400, QString());
        const std::optional<QJsonObject> body = objectBody(request, refusal);
        if (!body)
            return refusal;
        DevData &data = s->data();
        // The id is taken from nextId before validation, and the record starts with it; when read
        // refuses, nothing is appended.
        QJsonObject record{{QStringLiteral("id"), nextId(data.*reg.list)}};
        if (std::optional<Reply> refused = reg.read(data, *body, 0, record))
            return *refused;
        (data.*reg.list).append(record);
        return done(201, reg.noun + QStringLiteral(" created"), record);
    });
    server.route(QStringLiteral("PUT"), reg.path + QStringLiteral("/:id"), [s, reg, refuseUnsigned](Request &request) {
        if (std::optional<Reply> refused = refuseUnsigned(request))
            return *refused;
        DevData &data = s->data();
        // A non-numeric :id converts to 0.
        const qint64 id = request.params.value(QStringLiteral("id")).toLongLong();
        const qsizetype at = indexOf(data.*reg.list, id);
        // An unknown id gets 404 before the body is parsed, even if the body is malformed.
        if (at < 0)
            return Reply::error(404, reg.noun + QStringLiteral(" not found"));
        Reply refusal = Reply::error(400, QString());
        const std::optional<QJsonObject> body = objectBody(request, refusal);
        if (!body)
            return refusal;
        // Starting from the stored copy keeps the id and any fields read does not set.
        QJsonObject record = (data.*reg.list)[at].toObject();
        if (std::optional<Reply> refused = reg.read(data, *body, id, record))
            return *refused;
        (data.*reg.list)[at] = record;
        // Runs only after the update is stored; POST never calls it.
        if (reg.afterChange)
            reg.afterChange(data, record);
        return done(200, reg.noun + QStringLiteral(" updated"), record);
    });
    server.route(QStringLiteral("DELETE"), reg.path + QStringLiteral("/:id"), [s, reg, refuseUnsigned](Request &request) {
        if (std::optional<Reply> refused = refuseUnsigned(request))
            return *refused;
        DevData &data = s->data();
        const qint64 id = request.params.value(QStringLiteral("id")).toLongLong();
        const qsizetype at = indexOf(data.*reg.list, id);
        if (at < 0)
            return Reply::error(404, reg.noun + QStringLiteral(" not found"));
        // Checked after the existence check, so an unknown id is 404 and a referenced one is 409.
        if (std::optional<Reply> refused = reg.inUse(data, id))
            return *refused;
        (data.*reg.list).removeAt(at);
        return done(200, reg.noun + QStringLiteral(" deleted"));
    });
}

// A refusal when any record of `items` has `key` equal to `id`.
std::optional<Reply> refuseWhenUsed(const QJsonArray &items, const char *key, qint64 id, const QString &message)
{
    // A record without the key reads as 0, so it matches only id 0.
    for (const QJsonValue &v : items)
        if (v.toObject().value(QLatin1String(key)).toInteger() == id)
            return Reply::error(409, message);
    return std::nullopt;
}

} // namespace

// The manager's routes and collection centres: list (?page=&limit=), create, change (":id") and delete
// (":id"), over the same sample lists the collection lookups read. Renaming a route renames its centres'
// "route_name".
void installLogisticsEndpoints(DevServer &server)
{
    installRegister(server, {QStringLiteral("/api/staff/manager/routes"), &DevData::routes, readRoute,
                             [](DevData &data, const QJsonObject &route) {
                                 for (qsizetype i = 0; i < data.centers.size(); ++i) {
                                     QJsonObject center = data.centers[i].toObject();
                                     // toObject gives a copy, so the changed centre must be
                                     // written back into the array for the rename to persist.
                                     if (center.value(QStringLiteral("route_id")) == route.value(QStringLiteral("id"))) {
                                         center.insert(QStringLiteral("route_name"), route.value(QStringLiteral("name")));
                                         data.centers[i] = center;
                                     }
                                 }
                             },
                             [](const DevData &data, qint64 id) {
                                 return refuseWhenUsed(data.centers, "route_id", id,
                                                       QStringLiteral("Route still has collection centers"));
                             },
                             QStringLiteral("Route")});
    // The wrapper drops the id, because centres have no uniqueness check; afterChange is empty
    // since no other record copies a centre's fields.
    installRegister(server, {QStringLiteral("/api/staff/manager/collection-centers"), &DevData::centers,
                             [](const DevData &data, const QJsonObject &body, qint64, QJsonObject &center) {
                                 return readCenter(data, body, center);
                             },
                             {},
                             [](const DevData &data, qint64 id) {
                                 // A centre cannot be deleted while any farmer's
                                 // collection_center_id names it.
                                 return refuseWhenUsed(data.farmers, "collection_center_id", id,
                                                       QStringLiteral("Collection center still has farmers"));
                             },
                             QStringLiteral("Collection center")});
}

} // namespace devserver
