#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include <optional>

#include "utils/http_helper.h"

namespace zembora {

// The milk price requests. Each failure is wrapped behind its fixed prefix ("Failed to fetch current
// price: " and the caught error's text form), keeping the inner error's kind, cause and status.
class ManagerPricingApiService {
public:
    explicit ManagerPricingApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/staff/manager/milk-prices/current: the reply's "data" object, nothing when "data" is absent
    // or null.
    QCoro::Task<std::optional<QJsonObject>> getCurrentPrice() const;
    // GET /api/staff/manager/milk-prices?page=<page>&limit=<limit>: the reply, or its "data" member when
    // that is an object (the rows and "pagination" one level deeper).
    QCoro::Task<QJsonObject> getPriceHistory(int limit, int page) const;
    // POST /api/staff/manager/milk-prices with the JSON object text given.
    QCoro::Task<void> setNewPrice(QByteArray body) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
