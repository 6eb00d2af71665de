/*
 * Milk price endpoints over data().prices, an array kept newest first where index 0 is the most
 * recently posted price. Every request needs a bearer token. priceRow turns a stored entry into
 * the API shape and takes effective_to from the entry just before it in the array. POST clears
 * is_current on every existing entry and then prepends the new price as the current one, so later
 * reads find it at index 0.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// A stored price (newest first) as the API shows it; it applies until the day before the next one.
QJsonObject priceRow(const QJsonArray &prices, qsizetype index)
{
    // index must lie within prices.
    const QJsonObject p = prices[index].toObject();
    QJsonValue to = QJsonValue::Null;
    // The newest entry has a null effective_to. Any other entry ends the day before the next newer
    // entry's effective_date, going by array position rather than by comparing dates.
    if (index > 0) {
        const QDate next = QDate::fromString(prices[index - 1].toObject().value(QStringLiteral("effective_date")).toString(),
                                             Qt::ISODate);
        if (next.isValid())
            to = next.addDays(-1).toString(Qt::ISODate);
    }
    // active and archived follow the is_current flag, not the dates.
    const bool current = p.value(QStringLiteral("is_current")).toBool();
    return QJsonObject{{QStringLiteral("id"), p.value(QStringLiteral("id"))},
                       {QStringLiteral("price_per_litre"), p.value(QStringLiteral("price"))},
                       {QStringLiteral("effective_from"), p.value(QStringLiteral("effective_date"))},
                       {QStringLiteral("effective_to"), to},
                       {QStringLiteral("status"), current ? QStringLiteral("active") : QStringLiteral("archived")},
                       {QStringLiteral("created_at"), p.value(QStringLiteral("created_at"))}};
}

// Unlike Reply::error, this reply carries both a generic message and the specific detail under
// "error".
Reply validation(const QString &detail)
{
    return Reply::json(422, QJsonObject{{QStringLiteral("success"), false},
                                        {QStringLiteral("message"), QStringLiteral("Validation error")},
                                        {QStringLiteral("error"), detail}});
}

} // namespace

// The milk price per litre: GET .../milk-prices/current, GET .../milk-prices?page=&limit= (newest first) and
// POST .../milk-prices {"price_per_litre", "effective_from"}, which archives the active price.
void installPricingEndpoints(DevServer &server)
{
    const QString base = QStringLiteral("/api/staff/manager/milk-prices");

    // The handlers capture the server by reference, so it must outlive its routes.
    server.route(QStringLiteral("GET"), base + QStringLiteral("/current"), [&server](Request &request) {
        if (server.bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Session expired. Please log in again."));
        const QJsonArray &prices = server.data().prices;
        // The first entry flagged is_current is returned. If no entry is flagged, the reply is a
        // 404.
        for (qsizetype i = 0; i < prices.size(); ++i)
            if (prices[i].toObject().value(QStringLiteral("is_current")).toBool())
                return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), priceRow(prices, i)}});
        return Reply::error(404, QStringLiteral("No active milk price has been set"));
    });

    server.route(QStringLiteral("GET"), base, [&server](Request &request) {
        if (server.bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Session expired. Please log in again."));
        const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
        const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
        if (!page || !limit || *limit > 100)
            return Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 100)"));
        const QJsonArray &prices = server.data().prices;
        const qsizetype total = prices.size();
        QJsonArray rows;
        // Rows start at (page - 1) * limit. For example, page 3 with limit 10 over 25 prices
        // returns entries 20 to 24, and totalPages is (25 + 9) / 10 = 3. A page past the end gives
        // an empty list with status 200.
        for (qsizetype i = qsizetype(*page - 1) * *limit; i < total && rows.size() < *limit; ++i)
            rows.append(priceRow(prices, i));
        const qint64 pages = (total + *limit - 1) / *limit;
        return Reply::json(QJsonObject{
            {QStringLiteral("success"), true},
            {QStringLiteral("data"), rows},
            {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("currentPage"), *page},
                                                       {QStringLiteral("totalPages"), pages},
                                                       {QStringLiteral("totalItems"), total},
                                                       {QStringLiteral("limit"), *limit}}}});
    });

    server.route(QStringLiteral("POST"), base, [&server](Request &request) {
        if (server.bearerClaims(request).isEmpty())
            return Reply::error(401, QStringLiteral("Session expired. Please log in again."));
        const QJsonObject body = request.jsonObject();
        const QJsonValue price = body.value(QStringLiteral("price_per_litre"));
        // A numeric string is rejected, but a price of 0 is accepted.
        if (!price.isDouble() || !std::isfinite(price.toDouble()))
            return validation(QStringLiteral("price_per_litre must be a number"));
        if (price.toDouble() < 0)
            return validation(QStringLiteral("price_per_litre must not be negative"));
        const QDate from = QDate::fromString(body.value(QStringLiteral("effective_from")).toString(), Qt::ISODate);
        if (!from.isValid())
            return validation(QStringLiteral("effective_from must be a date (YYYY-MM-DD)"));

        QJsonArray &prices = server.data().prices;
        // The new id is one above the highest existing id: ids 3 and 7 give 8, and an empty list
        // gives 1.
        qint64 nextId = 1;
        for (qsizetype i = 0; i < prices.size(); ++i) {
            QJsonObject p = prices[i].toObject();
            nextId = std::max(nextId, p.value(QStringLiteral("id")).toInteger() + 1);
            // Every entry flagged current is archived, not just the first one found.
            if (p.value(QStringLiteral("is_current")).toBool()) {
                p.insert(QStringLiteral("is_current"), false);
                prices[i] = p;
            }
        }
        // The new price is prepended whatever its effective_from, so array order follows posting
        // order.
        prices.prepend(QJsonObject{{QStringLiteral("id"), nextId},
                                   {QStringLiteral("price"), price},
                                   {QStringLiteral("effective_date"), from.toString(Qt::ISODate)},
                                   {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                   {QStringLiteral("is_current"), true}});
        // As index 0, the new row has a null effective_to and the status active.
        return Reply::json(201, QJsonObject{{QStringLiteral("success"), true},
                                            {QStringLiteral("message"), QStringLiteral("Milk price updated")},
                                            {QStringLiteral("data"), priceRow(prices, 0)}});
    });
}

} // namespace devserver
