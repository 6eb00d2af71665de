#pragma once

#include <QJsonObject>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora {

// The farmer dashboard's one request.
class FarmerDashboardApiService {
public:
    explicit FarmerDashboardApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/farmer/dashboard with the query as given; the reply's "data" object. Every failure reaches
    // the caller unchanged.
    QCoro::Task<QJsonObject> getDashboard(QueryParams query) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
