/*
 * Sends the manager's agro-vet store calls. Lists go through apicalls::getPage with page paths of
 * inventoryPageSize rows, and writes go through apicalls::write. Two local coroutines cover the
 * single-record reads and the body-less fulfil post. Every operation passes this service's name
 * and its own operation name, so a failure is logged under them and rethrown.
 */
#include "api_service/manager_inventory_api_service.h"

#include "api_service/api_calls.h"
#include "utils/api_response_handler.h"

namespace zembora {

namespace {

// kBase must stay defined first. The paths below are built from it during this file's dynamic
// initialization, which runs in order of definition.
const QString kBase = QStringLiteral("/api/staff/manager");
const QString kProducts = kBase + QStringLiteral("/products");
const QString kSuppliers = kBase + QStringLiteral("/suppliers");
const QString kOrders = kBase + QStringLiteral("/purchase-orders");
const QString kTransactions = kBase + QStringLiteral("/inventory-transactions");
const QString kInvoices = kBase + QStringLiteral("/invoices");

const char *const kService = "ManagerInventoryApiService";
using apicalls::Write;

// The limit is always inventoryPageSize: pagePath(kProducts, 2) gives
// "/api/staff/manager/products?page=2&limit=5".
QString pagePath(const QString &path, int page)
{
    return path + QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=")
           + QString::number(inventoryPageSize);
}

// itemPath(kOrders, 12) gives "/api/staff/manager/purchase-orders/12".
QString itemPath(const QString &path, qint64 id)
{
    return path + QLatin1Char('/') + QString::number(id);
}

// HttpHelper and the path are taken by value, so they live in the coroutine frame. operation
// points at a string literal passed by each caller.
QCoro::Task<QJsonObject> getData(HttpHelper http, QString path, const char *operation)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(path);
        const HttpResponse response = co_await std::move(request);
        const QJsonValue data = ApiResponseHandler::handleApiResponse(response).value(QStringLiteral("data"));
        // A missing, null or non-object "data" gives an empty object rather than a failure. Only
        // failures from the request or the response handler reach the catch.
        co_return data.isObject() ? data.toObject() : QJsonObject();
    } catch (...) {
        failure = std::current_exception();
    }
    apicalls::logAndRethrow(kService, operation, failure);
}

QCoro::Task<void> postWithoutBody(HttpHelper http, QString path, const char *operation)
{
    std::exception_ptr failure;
    try {
        // http.post is called with the path alone, so no body is sent. The handler checks the
        // decoded reply, which is then dropped.
        QCoro::Task<HttpResponse> request = http.post(path);
        const HttpResponse response = co_await std::move(request);
        ApiResponseHandler::handleApiResponse(response);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    apicalls::logAndRethrow(kService, operation, failure);
}

} // namespace

QCoro::Task<PageReply> ManagerInventoryApiService::getProducts(int page) const
{
    // The five lists pass no reader to getPage.
    return apicalls::getPage(m_http, pagePath(kProducts, page), kService, "getProducts");
}

QCoro::Task<PageReply> ManagerInventoryApiService::getSuppliers(int page) const
{
    return apicalls::getPage(m_http, pagePath(kSuppliers, page), kService, "getSuppliers");
}

QCoro::Task<PageReply> ManagerInventoryApiService::getPurchaseOrders(int page) const
{
    return apicalls::getPage(m_http, pagePath(kOrders, page), kService, "getPurchaseOrders");
}

QCoro::Task<PageReply> ManagerInventoryApiService::getInventoryTransactions(int page) const
{
    return apicalls::getPage(m_http, pagePath(kTransactions, page), kService, "getInventoryTransactions");
}

QCoro::Task<PageReply> ManagerInventoryApiService::getInvoices(int page) const
{
    return apicalls::getPage(m_http, pagePath(kInvoices, page), kService, "getInvoices");
}

QCoro::Task<QJsonObject> ManagerInventoryApiService::getProductById(qint64 id) const
{
    return getData(m_http, itemPath(kProducts, id), "getProductById");
}

QCoro::Task<QJsonObject> ManagerInventoryApiService::getSupplierById(qint64 id) const
{
    return getData(m_http, itemPath(kSuppliers, id), "getSupplierById");
}

QCoro::Task<void> ManagerInventoryApiService::createProduct(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kProducts, std::move(body), kService, "createProduct");
}

QCoro::Task<void> ManagerInventoryApiService::updateProduct(qint64 id, QByteArray body) const
{
    return apicalls::write(m_http, Write::Put, itemPath(kProducts, id), std::move(body), kService, "updateProduct");
}

QCoro::Task<void> ManagerInventoryApiService::deleteProduct(qint64 id) const
{
    // Deletes pass an empty body.
    return apicalls::write(m_http, Write::Delete, itemPath(kProducts, id), {}, kService, "deleteProduct");
}

QCoro::Task<void> ManagerInventoryApiService::createSupplier(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kSuppliers, std::move(body), kService, "createSupplier");
}

QCoro::Task<void> ManagerInventoryApiService::updateSupplier(qint64 id, QByteArray body) const
{
    return apicalls::write(m_http, Write::Put, itemPath(kSuppliers, id), std::move(body), kService, "updateSupplier");
}

QCoro::Task<void> ManagerInventoryApiService::deleteSupplier(qint64 id) const
{
    return apicalls::write(m_http, Write::Delete, itemPath(kSuppliers, id), {}, kService, "deleteSupplier");
}

QCoro::Task<void> ManagerInventoryApiService::createPurchaseOrder(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kOrders, std::move(body), kService, "createPurchaseOrder");
}

QCoro::Task<void> ManagerInventoryApiService::fulfillPurchaseOrder(qint64 id) const
{
    // Order 12 is fulfilled at "/api/staff/manager/purchase-orders/12/fulfill".
    return postWithoutBody(m_http, itemPath(kOrders, id) + QStringLiteral("/fulfill"), "fulfillPurchaseOrder");
}

} // namespace zembora
