#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "utils/http_helper.h"
#include "utils/page_reply.h"

namespace zembora {

// The manager's farmer register and the farmers' agro-vet requests. Holds only its HttpHelper. Bodies are
// JSON object text, sent as written. A failure is written to the console ("❌ ManagerFarmerApiService."
// + operation + " error: " + its text form) and rethrown unchanged.
class ManagerFarmerApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit ManagerFarmerApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/staff/manager/farmers?page=<page>&limit=<limit>
    QCoro::Task<PageReply> getFarmers(int page, int limit) const;
    // GET /api/staff/manager/farmers/<id>: the reply's "data" object, empty when "data" is absent or null.
    QCoro::Task<QJsonObject> getFarmerById(qint64 id) const;
    QCoro::Task<void> createFarmer(QByteArray body) const;
    QCoro::Task<void> updateFarmer(qint64 id, QByteArray body) const;
    QCoro::Task<void> deleteFarmer(qint64 id) const;
    // GET /api/staff/manager/farmer-requests?page=<page>&limit=<limit>, read with PageReply::readItems.
    QCoro::Task<PageReply> getFarmerRequests(int page, int limit) const;
    // PUT /api/staff/manager/farmer-requests/<id>/status with {"status"} or, with a price,
    // {"status", "approved_price"} (the price as shortestDecimalText: 150 is "150.0").
    QCoro::Task<void> updateFarmerRequestStatus(qint64 id, QString status, std::optional<double> approvedPrice) const;

    // The body of a status change, members in that order.
    static QByteArray statusBody(const QString &status, std::optional<double> approvedPrice);

private:
    HttpHelper m_http;
};

// The registered service (registered now when none is).
ManagerFarmerApiService registeredFarmerApi();

} // namespace zembora
