#pragma once

#include <QJsonObject>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora {

// The supplier portal's requests. Each answers the reply's "data" object; every failure (no connection,
// time-out, error status, a reply without a "data" object) reaches the caller unchanged.

class SupplierDashboardApiService {
public:
    explicit SupplierDashboardApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}
    // GET /api/supplier/dashboard with the query as given.
    QCoro::Task<QJsonObject> getDashboard(QueryParams query) const;

private:
    HttpHelper m_http;
};

class SupplierOrdersApiService {
public:
    explicit SupplierOrdersApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}
    // GET /api/supplier/orders?page=&limit=: the page object.
    QCoro::Task<QJsonObject> getOrders(int page, int limit) const;

private:
    HttpHelper m_http;
};

class SupplierInvoicesApiService {
public:
    explicit SupplierInvoicesApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}
    // GET /api/supplier/invoices?page=&limit=: the page object.
    QCoro::Task<QJsonObject> getInvoices(int page, int limit) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
