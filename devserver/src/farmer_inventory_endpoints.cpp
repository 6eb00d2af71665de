#include "endpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// The farmer record the bearer's account signs in as; none for a missing token or another kind of account.
std::optional<qint64> signedInFarmer(DevServer *s, const Request &request, Reply *refusal)
{
    const QJsonObject claims = s->bearerClaims(request);
    if (claims.isEmpty()) {
        *refusal = Reply::error(401, QStringLiteral("Unauthorized"));
        return std::nullopt;
    }
    const Account *account = s->data().accountById(claims.value(QStringLiteral("sub")).toInteger());
    if (!account || account->userType != QLatin1String("farmer") || account->recordId < 1) {
        *refusal = Reply::error(403, QStringLiteral("Only farmers can use this endpoint"));
        return std::nullopt;
    }
    return account->recordId;
}

// The page and limit of the query; none (with the refusal) when either is not a whole number from 1.
std::optional<std::pair<int, int>> paging(const Request &request, int defaultLimit, Reply *refusal)
{
    const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
    const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), defaultLimit);
    if (!page || !limit || *limit > 1000) {
        *refusal = Reply::error(400, QStringLiteral("page and limit must be whole numbers from 1 (limit at most 1000)"));
        return std::nullopt;
    }
    return std::pair{*page, *limit};
}

Reply ok(int status, const QJsonValue &data, const QString &message = {})
{
    QJsonObject body{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
    if (!message.isEmpty())
        body.insert(QStringLiteral("message"), message);
    return Reply::json(status, body);
}

} // namespace

// The farmer's side of the agro-vet store, for the signed-in farmer account only:
//  - GET /api/farmer/requests?page=&limit= : the farmer's own requests, newest first, in
//    {"data": {"items", "totalItems", "totalPages", "currentPage"}} (rows without their history);
//  - GET /api/farmer/products?page=&limit= : the catalogue, by id, in the same envelope ("id", "name",
//    "category", "unit_of_measure", "selling_price");
//  - POST /api/farmer/requests {"product_id": integer, "quantity": number above 0}: a new "pending" request at
//    the product's selling price, which the manager's request list shows at once;
//  - GET /api/farmer/requests/:id/details : one of the farmer's requests with its "history" (404 for another
//    farmer's).
void installFarmerInventoryEndpoints(DevServer &server)
{
    DevServer *s = &server;
    const QString requests = QStringLiteral("/api/farmer/requests");

    server.route(QStringLiteral("GET"), requests, [s](Request &request) {
        Reply refusal;
        const std::optional<qint64> farmerId = signedInFarmer(s, request, &refusal);
        if (!farmerId)
            return refusal;
        const auto pageAndLimit = paging(request, 10, &refusal);
        if (!pageAndLimit)
            return refusal;
        QJsonArray own;
        for (const QJsonValue &v : s->data().farmerRequests)
            if (v.toObject().value(QStringLiteral("farmer_id")).toInteger() == *farmerId)
                own.append(v);
        return ok(200, requestsPage(own, pageAndLimit->first, pageAndLimit->second));
    });

    server.route(QStringLiteral("GET"), QStringLiteral("/api/farmer/products"), [s](Request &request) {
        Reply refusal;
        if (!signedInFarmer(s, request, &refusal))
            return refusal;
        const auto pageAndLimit = paging(request, 100, &refusal);
        if (!pageAndLimit)
            return refusal;
        // What a farmer may see of a product: no buying price, stock or supplier.
        QJsonArray products;
        for (const InventoryProduct &p : s->data().inventory.products)
            products.append(QJsonObject{{QStringLiteral("id"), p.id},
                                        {QStringLiteral("name"), p.name},
                                        {QStringLiteral("category"), p.category},
                                        {QStringLiteral("unit_of_measure"), p.unit},
                                        {QStringLiteral("selling_price"), centsJson(p.sellingCents)}});
        return ok(200, requestsPage(products, pageAndLimit->first, pageAndLimit->second));
    });

    server.route(QStringLiteral("POST"), requests, [s](Request &request) {
        Reply refusal;
        const std::optional<qint64> farmerId = signedInFarmer(s, request, &refusal);
        if (!farmerId)
            return refusal;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return Reply::error(400, QStringLiteral("The body must be a JSON object"));
        const QJsonObject body = doc.object();
        const std::optional<qint64> productId = integerOf(body.value(QStringLiteral("product_id")));
        if (!productId)
            return Reply::error(422, QStringLiteral("product_id is required"));
        const QJsonValue quantity = body.value(QStringLiteral("quantity"));
        if (!quantity.isDouble() || !std::isfinite(quantity.toDouble()) || quantity.toDouble() <= 0)
            return Reply::error(422, QStringLiteral("quantity must be a number above 0"));
        DevData &data = s->data();
        const InventoryProduct *product = data.inventory.product(*productId);
        if (!product)
            return Reply::error(404, QStringLiteral("Product not found"));
        QJsonObject created = data.addFarmerRequest(*farmerId, product->id, product->name, centsJson(product->sellingCents),
                                                    quantity, QDateTime::currentDateTimeUtc());
        created.remove(QStringLiteral("history"));
        return ok(201, created, QStringLiteral("Request submitted"));
    });

    server.route(QStringLiteral("GET"), requests + QStringLiteral("/:id/details"), [s](Request &request) {
        Reply refusal;
        const std::optional<qint64> farmerId = signedInFarmer(s, request, &refusal);
        if (!farmerId)
            return refusal;
        bool idOk = false;
        const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&idOk);
        const QJsonObject stored = idOk ? s->data().farmerRequest(id) : QJsonObject();
        if (stored.isEmpty() || stored.value(QStringLiteral("farmer_id")).toInteger() != *farmerId)
            return Reply::error(404, QStringLiteral("Request not found"));
        return ok(200, stored);
    });
}

} // namespace devserver
