#pragma once

#include <QByteArray>
#include <QJsonArray>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/page_reply.h"

namespace zembora {

// The farmer's agro-vet products and requests. Holds only its HttpHelper. A failure is written to the
// console ("❌ FarmerInventoryApiService." + operation + " error: " + its text form) and rethrown unchanged.
class FarmerInventoryApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit FarmerInventoryApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/farmer/requests?page=<page>&limit=<pageSize>, read with PageReply::readItems.
    QCoro::Task<PageReply> getMyRequests(int page, int pageSize) const;
    // GET /api/farmer/products?page=1&limit=100, read with PageReply::readItems.
    QCoro::Task<PageReply> getAvailableProducts() const;
    // POST /api/farmer/requests with creationBody; the decoded reply is checked and dropped.
    QCoro::Task<void> createRequest(qint64 productId, double quantity) const;
    // GET /api/farmer/requests/<id>/details: the "history" (of the reply or of its "data" object), empty
    // when absent or null; a history that is not a list of objects fails as an unexpected format.
    QCoro::Task<QJsonArray> getRequestDetails(qint64 requestId) const;

    // {"product_id":7,"quantity":3.0}: both keys in this order, the quantity always with a fraction.
    static QByteArray creationBody(qint64 productId, double quantity);

private:
    HttpHelper m_http;
};

} // namespace zembora
