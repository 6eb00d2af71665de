#pragma once

#include <QJsonObject>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora {

// The manager dashboard's one request.
class ManagerDashboardApiService {
public:
    explicit ManagerDashboardApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/staff/manager/dashboard with the query as given; the reply's "data" object. Every failure
    // (no connection, time-out, error status, a reply without a "data" object) reaches the caller
    // unchanged.
    QCoro::Task<QJsonObject> getDashboard(QueryParams query) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
