/*
 * Pages the farmer request store for the manager and moves a request through its statuses.
 * requestsPage, which the farmer's own request and product lists also use, slices any array into
 * the items/totalItems/totalPages/currentPage envelope and strips each row's history through
 * listRow. The status route checks the change with allowedChange and validates an approval price.
 * For an approval it writes that price into the stored record, then appends a history entry
 * through DevData::addRequestHistory, and it answers with the record as stored after that call.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// A request as the lists show it: the record without its history.
QJsonObject listRow(QJsonObject request)
{
    // The request is taken by value, so removing the history leaves the stored record untouched; a
    // row without history, such as a product, passes through unchanged.
    request.remove(QStringLiteral("history"));
    return request;
}

// Whether a request in `from` may move to `to`: pending to approved or rejected, approved to issued or
// cancelled.
bool allowedChange(const QString &from, const QString &to)
{
    if (from == QLatin1String("pending"))
        return to == QLatin1String("approved") || to == QLatin1String("rejected");
    if (from == QLatin1String("approved"))
        return to == QLatin1String("issued") || to == QLatin1String("cancelled");
    // Issued, rejected, cancelled and any unknown status are final, and a move to the same status
    // is refused.
    return false;
}

} // namespace

QJsonObject requestsPage(const QJsonArray &requests, int page, int limit)
{
    const qsizetype total = requests.size();
    QJsonArray items;
    // The start index, (page − 1) × limit, is computed in qsizetype, so a large page number cannot
    // overflow int. A page past the end yields no items but still reports that page number.
    // Example: with 25 requests and limit 10, totalPages is 3 and page 3 holds indices 20 to 24.
    for (qsizetype i = qsizetype(page - 1) * limit; i < total && items.size() < limit; ++i)
        items.append(listRow(requests[i].toObject()));
    // totalPages rounds up and is at least 1, so an empty store reports one page.
    return QJsonObject{{QStringLiteral("items"), items},
                       {QStringLiteral("totalItems"), total},
                       {QStringLiteral("totalPages"), std::max<qint64>(1, (total + limit - 1) / limit)},
                       {QStringLiteral("currentPage"), page}};
}

// The manager's side of the agro-vet request store: GET /api/staff/manager/farmer-requests?page=&limit=
// (newest first; {"data": {"items", "totalItems", "totalPages", "currentPage"}}) and
// PUT /api/staff/manager/farmer-requests/:id/status with {"status"[, "approved_price"]}. A status moves from
// pending to approved or rejected, or from approved to issued or cancelled (409 otherwise); an approval
// needs "approved_price", a text that reads as a number of 0 or more. Each change joins the request's
// history under the signed-in account's name.
void installFarmerRequestEndpoints(DevServer &server)
{
    DevServer *s = &server;
    const QString base = QStringLiteral("/api/staff/manager/farmer-requests");

    server.route(QStringLiteral("GET"), base, [s](Request &request) {
        // Only a token with claims is required here; the account's type is not checked.
        if (s->bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Unauthorized"));
        const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
        const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
        // Both page and limit must be whole numbers from 1 and limit is at most 1000; they default
        // to 1 and 10.
        if (!page || !limit || *limit > 1000)
            return Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 1000)"));
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("data"), requestsPage(s->data().farmerRequests, *page, *limit)}});
    });

    server.route(QStringLiteral("PUT"), base + QStringLiteral("/:id/status"), [s](Request &request) {
        const QJsonObject claims = s->bearerClaims(request);
        if (claims.isEmpty())
            return Reply::error(401, QStringLiteral("Unauthorized"));
        DevData &data = s->data();
        bool idOk = false;
        const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&idOk);
        // A non-numeric id and an unknown id both answer 404, before the body is read.
        const QJsonObject stored = idOk ? data.farmerRequest(id) : QJsonObject();
        if (stored.isEmpty())
            return Reply::error(404, QStringLiteral("Request not found"));
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        const QJsonObject body = doc.object();
        const QJsonValue status = body.value(QStringLiteral("status"));
        if (!status.isString() || status.toString().isEmpty())
            return Reply::error(422, QStringLiteral("status is required"));
        const QString from = stored.value(QStringLiteral("status")).toString();
        const QString to = status.toString();
        if (!allowedChange(from, to))
            return Reply::error(409, QStringLiteral("Cannot change a request from %1 to %2").arg(from, to));

        QJsonObject changed = stored;
        if (to == QLatin1String("approved")) {
            // Accepts digits with an optional fractional part, after trimming: "12.50" and " 7 "
            // pass, while "12.", "-1", "1e3" and a JSON number fail.
            static const QRegularExpression amount(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
            const QJsonValue price = body.value(QStringLiteral("approved_price"));
            if (!price.isString() || !amount.match(price.toString().trimmed()).hasMatch())
                return Reply::error(422, QStringLiteral("approved_price must be a number of 0 or more"));
            changed.insert(QStringLiteral("approved_price"), price.toString().trimmed().toDouble());
            // Only an approval rewrites the stored record here; the lookup above returned a
            // record, so indexOfRequest is given an id that exists.
            data.farmerRequests[data.indexOfRequest(id)] = changed;
        }
        QString first;
        QString last;
        if (const Account *account = data.accountById(claims.value(QStringLiteral("sub")).toInteger())) {
            // The first word becomes the first name and the rest the last: a name "A B C" gives
            // "A" and "B C". A one-word name leaves the last name empty, and an unknown account
            // leaves both empty.
            first = account->name.section(QLatin1Char(' '), 0, 0);
            last = account->name.section(QLatin1Char(' '), 1);
        }
        // The reply re-reads the record after this call, so it shows whatever addRequestHistory
        // stored.
        data.addRequestHistory(id, to, QDateTime::currentDateTimeUtc(), first, last);
        return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                       {QStringLiteral("message"), QStringLiteral("Request status updated")},
                                       {QStringLiteral("data"), listRow(data.farmerRequest(id))}});
    });
}

} // namespace devserver
