/*
 * Implements the supplier's dashboard, orders and invoices GETs. Each passes its path and query to
 * apicalls::getDataObject. The dashboard takes the caller's query as given, while orders and
 * invoices build theirs with pageQuery.
 */
#include "api_service/supplier_api_service.h"

#include "api_service/api_calls.h"

namespace zembora {

namespace {

// Page first, then limit, both as decimal text: pageQuery(1, 25) gives page=1 and limit=25.
QueryParams pageQuery(int page, int limit)
{
    return {{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("limit"), QString::number(limit)}};
}

} // namespace

QCoro::Task<QJsonObject> SupplierDashboardApiService::getDashboard(QueryParams query) const
{
    return apicalls::getDataObject(m_http, QStringLiteral("/api/supplier/dashboard"), std::move(query));
}

QCoro::Task<QJsonObject> SupplierOrdersApiService::getOrders(int page, int limit) const
{
    return apicalls::getDataObject(m_http, QStringLiteral("/api/supplier/orders"), pageQuery(page, limit));
}

QCoro::Task<QJsonObject> SupplierInvoicesApiService::getInvoices(int page, int limit) const
{
    return apicalls::getDataObject(m_http, QStringLiteral("/api/supplier/invoices"), pageQuery(page, limit));
}

} // namespace zembora
