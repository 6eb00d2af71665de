/*
 * Manages the dairy's employees and lists the roles, working on the server's in-memory employees
 * and routes. Each handler checks only that the bearer claims are non-empty, not which kind of
 * account sent them. A path's ":id" becomes an index through employeeAt. Create and change both
 * run applyBody, which validates the body and copies its fields onto an employee object; the
 * object is stored only when no problem is reported. Deleting an employee also clears that rider
 * from every route that names it.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// Returned by every handler here whose request has empty bearer claims.
Reply unauthorized()
{
    return Reply::error(401, QStringLiteral("Session expired. Please log in again."));
}

// The index of the employee the ":id" of the request names; -1 when none.
qsizetype employeeAt(const DevData &data, const Request &request)
{
    // A ":id" that is not a number leaves ok false and gives -1, so it is answered with the same
    // 404 as an unknown id.
    bool ok = false;
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    return ok ? indexOf(data.employees, id) : -1;
}

Reply notFound()
{
    return Reply::error(404, QStringLiteral("Employee not found"));
}

bool isRider(const QJsonObject &employee)
{
    // Compared without regard to case, so "Rider" and "RIDER" both count.
    return employee.value(QStringLiteral("role_name")).toString().compare(QLatin1String("rider"), Qt::CaseInsensitive) == 0;
}

// A route as a rider's details list it; a route without a status of its own alternates by id.
QJsonObject assignedRoute(const QJsonObject &route)
{
    // id 3 gives "active" and id 4 gives "inactive". A status that is present but not a string,
    // such as null, also takes this fallback.
    const QJsonValue status = route.value(QStringLiteral("status"));
    const qint64 id = route.value(QStringLiteral("id")).toInteger();
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), route.value(QStringLiteral("name"))},
                       {QStringLiteral("code"), route.value(QStringLiteral("code"))},
                       {QStringLiteral("status"), status.isString() ? status
                                                                    : QJsonValue(id % 2 ? QStringLiteral("active")
                                                                                        : QStringLiteral("inactive"))}};
}

// Checks the members a create or change sends and copies them into `employee`; the message of the first
// problem, or "" (with `status` the reply's status).
QString applyBody(const DevData &data, const QJsonObject &body, qint64 selfId, QJsonObject &employee, int &status)
{
    // 422 stays the status for every problem except a duplicate email, which switches it to 409.
    status = 422;
    // Checked in this order, so only the first missing field is named. A value of whitespace alone
    // counts as missing.
    for (const char *key : {"first_name", "last_name", "email"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (!v.isString() || v.toString().trimmed().isEmpty())
            return QStringLiteral("%1 is required").arg(QLatin1String(key));
    }
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    // Only the presence of '@' is checked.
    if (!email.contains(QLatin1Char('@')))
        return QStringLiteral("email is not a valid e-mail address");
    for (const QJsonValue &v : data.employees) {
        const QJsonObject other = v.toObject();
        // Skipping selfId lets a change keep its own email. The trimmed email is compared without
        // regard to case, so "A@x" clashes with a stored "a@x".
        if (other.value(QStringLiteral("id")).toInteger() != selfId
            && other.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0) {
            status = 409;
            return QStringLiteral("Email already exists");
        }
    }
    const QJsonValue phone = body.value(QStringLiteral("phone"));
    // Absent, null or text are accepted. Absent, null or blank text then removes any stored phone.
    if (!phone.isUndefined() && !phone.isNull() && !phone.isString())
        return QStringLiteral("phone must be a text");
    const std::optional<qint64> roleId = integerOf(body.value(QStringLiteral("role_id")));
    if (!roleId)
        return QStringLiteral("role_id is required");
    // role_id must give an integer through integerOf and name a role that data.role finds.
    const QJsonObject role = data.role(*roleId);
    if (role.isEmpty())
        return QStringLiteral("Role not found");

    // Nothing is written into employee until every check has passed, so a rejected body leaves it
    // as it was.
    employee.insert(QStringLiteral("first_name"), body.value(QStringLiteral("first_name")).toString().trimmed());
    employee.insert(QStringLiteral("last_name"), body.value(QStringLiteral("last_name")).toString().trimmed());
    employee.insert(QStringLiteral("email"), email);
    if (phone.isString() && !phone.toString().trimmed().isEmpty())
        employee.insert(QStringLiteral("phone"), phone.toString().trimmed());
    else
        employee.remove(QStringLiteral("phone"));
    employee.insert(QStringLiteral("role_id"), *roleId);
    // role_name is taken from the role record, so the list's role_name filter follows role_id.
    employee.insert(QStringLiteral("role_name"), role.value(QStringLiteral("name")));
    // An empty string signals success.
    return {};
}

} // namespace

// The dairy's employees and the roles: GET .../employees?page=&limit=[&role_name=] (the role name compared
// without regard to case), GET .../employees/:id (a rider's with "assigned_routes"), POST, PUT and DELETE
// .../employees[/:id], and GET /api/global/roles. An initial password is accepted on create and kept
// nowhere; nothing here prints a body.
void installStaffEndpoints(DevServer &server)
{
    DevServer *s = &server;
    const QString base = QStringLiteral("/api/staff/manager/employees");

    server.route(QStringLiteral("GET"), QStringLiteral("/api/global/roles"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), s->data().roles}});
    });

    server.route(QStringLiteral("GET"), base, [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        // Either value failing positiveInteger, or a limit above 1000, gives 400.
        const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
        const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
        if (!page || !limit || *limit > 1000)
            return Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 1000)"));
        // Fully decoded, so "Milk%20Rider" compares as "Milk Rider". An empty value disables the
        // filter.
        const QString roleName = request.query.queryItemValue(QStringLiteral("role_name"), QUrl::FullyDecoded);
        QJsonArray matching;
        for (const QJsonValue &v : s->data().employees)
            if (roleName.isEmpty()
                || v.toObject().value(QStringLiteral("role_name")).toString().compare(roleName, Qt::CaseInsensitive) == 0)
                matching.append(v);
        const qsizetype total = matching.size();
        QJsonArray rows;
        // With page 3 and limit 10, rows start at index 20; a total of 25 gives 5 rows and
        // totalPages (25+9)/10 = 3. A page past the end returns no rows rather than an error, and
        // a total of 0 gives totalPages 0.
        for (qsizetype i = qsizetype(*page - 1) * *limit; i < total && rows.size() < *limit; ++i)
            rows.append(matching[i]);
        return Reply::json(QJsonObject{
            {QStringLiteral("success"), true},
            {QStringLiteral("data"), rows},
            {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("page"), *page},
                                                       {QStringLiteral("limit"), *limit},
                                                       {QStringLiteral("total"), total},
                                                       {QStringLiteral("totalPages"), (total + *limit - 1) / *limit}}}});
    });

    server.route(QStringLiteral("GET"), base + QStringLiteral("/:id"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        const qsizetype index = employeeAt(s->data(), request);
        if (index < 0)
            return notFound();
        // A copy, so adding assigned_routes never changes the stored record.
        QJsonObject employee = s->data().employees[index].toObject();
        const qint64 id = employee.value(QStringLiteral("id")).toInteger();
        if (isRider(employee)) {
            QJsonArray assigned;
            for (const QJsonValue &v : s->data().routes)
                if (integerOf(v.toObject().value(QStringLiteral("assigned_rider_id"))) == id)
                    assigned.append(assignedRoute(v.toObject()));
            employee.insert(QStringLiteral("assigned_routes"), assigned);
        }
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), employee}});
    });

    server.route(QStringLiteral("POST"), base, [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        // Invalid JSON or a top-level array both fail isObject and get 400.
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        const QJsonObject body = doc.object();
        const QJsonValue password = body.value(QStringLiteral("initial_password"));
        // Checked before applyBody, so a body missing both the password and the names reports the
        // password.
        if (!password.isString() || password.toString().isEmpty())
            return Reply::error(422, QStringLiteral("initial_password is required"));
        DevData &data = s->data();
        // The id is taken before validation and passed as selfId. Because no stored employee has
        // it yet, every existing email is compared, and nothing is appended on failure.
        const qint64 id = nextId(data.employees);
        QJsonObject employee{{QStringLiteral("id"), id}};
        int status = 422;
        const QString problem = applyBody(data, body, id, employee, status);
        if (!problem.isEmpty())
            return Reply::error(status, problem);
        // status and created_at are set only on create. applyBody never touches them, so a change
        // keeps them.
        employee.insert(QStringLiteral("status"), QStringLiteral("active"));
        employee.insert(QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        data.employees.append(employee);
        return Reply::json(201, QJsonObject{{QStringLiteral("success"), true},
                                            {QStringLiteral("message"), QStringLiteral("Employee created")},
                                            {QStringLiteral("data"), employee}});
    });

    server.route(QStringLiteral("PUT"), base + QStringLiteral("/:id"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        DevData &data = s->data();
        const qsizetype index = employeeAt(data, request);
        if (index < 0)
            return notFound();
        // The stored id, not the raw path text, is passed as selfId.
        const qint64 id = data.employees[index].toObject().value(QStringLiteral("id")).toInteger();
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        // The key's mere presence is refused, even with a null value.
        if (doc.object().contains(QStringLiteral("initial_password")))
            return Reply::error(422, QStringLiteral("The password cannot be changed here"));
        // Starts from the stored record, so id, status and created_at survive; it is written back
        // only after applyBody succeeds.
        QJsonObject employee = data.employees[index].toObject();
        int status = 422;
        const QString problem = applyBody(data, doc.object(), id, employee, status);
        if (!problem.isEmpty())
            return Reply::error(status, problem);
        data.employees[index] = employee;
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("message"), QStringLiteral("Employee updated")},
                                       {QStringLiteral("data"), employee}});
    });

    server.route(QStringLiteral("DELETE"), base + QStringLiteral("/:id"), [s](Request &request) {
        if (s->bearerClaims(request).isEmpty())
            return unauthorized();
        DevData &data = s->data();
        const qsizetype index = employeeAt(data, request);
        if (index < 0)
            return notFound();
        const qint64 id = data.employees[index].toObject().value(QStringLiteral("id")).toInteger();
        // Removal shifts later indexes; the route loop below matches by id, so it is unaffected.
        data.employees.removeAt(index);
        // Its routes lose their rider.
        for (qsizetype i = 0; i < data.routes.size(); ++i) {
            QJsonObject route = data.routes[i].toObject();
            if (integerOf(route.value(QStringLiteral("assigned_rider_id"))) == id) {
                route.insert(QStringLiteral("assigned_rider_id"), QJsonValue::Null);
                route.insert(QStringLiteral("rider_name"), QJsonValue::Null);
                // Values read from a QJsonArray are copies, so the changed route must be stored
                // back.
                data.routes[i] = route;
            }
        }
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("message"), QStringLiteral("Employee deleted")}});
    });
}

} // namespace devserver
