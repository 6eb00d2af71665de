#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora {

// The query of a page: "page", "limit" = "10", then "startDate" and "endDate" when not empty.
QueryParams farmerPageQuery(int page, const QString &startDate, const QString &endDate);

// One page of a farmer's list: GET path with "page", "limit" = "10" and, when given, "startDate" and
// "endDate" ("yyyy-MM-dd"); the decoded reply. Failures reach the caller unchanged.
QCoro::Task<QJsonObject> getFarmerPage(HttpHelper http, QString path, int page, QString startDate, QString endDate);

// The farmer's deliveries.
class FarmerDeliveriesApiService {
public:
    explicit FarmerDeliveriesApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}
    // GET /api/farmer/deliveries.
    QCoro::Task<QJsonObject> getDeliveries(int page, QString startDate, QString endDate) const
    {
        return getFarmerPage(m_http, QStringLiteral("/api/farmer/deliveries"), page, std::move(startDate), std::move(endDate));
    }

private:
    HttpHelper m_http;
};

// The farmer's payments, loans and deductions.
class FarmerFinanceApiService {
public:
    explicit FarmerFinanceApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}
    // GET /api/farmer/finance/payments.
    QCoro::Task<QJsonObject> getPayments(int page, QString startDate, QString endDate) const
    {
        return getFarmerPage(m_http, QStringLiteral("/api/farmer/finance/payments"), page, std::move(startDate),
                             std::move(endDate));
    }
    // GET /api/farmer/finance/loans.
    QCoro::Task<QJsonObject> getLoans(int page, QString startDate, QString endDate) const
    {
        return getFarmerPage(m_http, QStringLiteral("/api/farmer/finance/loans"), page, std::move(startDate), std::move(endDate));
    }
    // GET /api/farmer/finance/deductions.
    QCoro::Task<QJsonObject> getDeductions(int page, QString startDate, QString endDate) const
    {
        return getFarmerPage(m_http, QStringLiteral("/api/farmer/finance/deductions"), page, std::move(startDate),
                             std::move(endDate));
    }

private:
    HttpHelper m_http;
};

} // namespace zembora
