#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/page_reply.h"

namespace zembora {

// The routes and collection centres of the manager: lists, create, change, delete. Holds only its
// HttpHelper. Bodies are JSON object text, sent as written. A failure is written to the console
// ("❌ ManagerLogisticsApiService.<operation> error: " and its text form) and rethrown unchanged.
class ManagerLogisticsApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit ManagerLogisticsApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/staff/manager/routes?page=<page>&limit=<limit>
    QCoro::Task<PageReply> getRoutes(int limit, int page = 1) const;
    // GET /api/staff/manager/collection-centers?page=<page>&limit=<limit>
    QCoro::Task<PageReply> getCollectionCenters(int limit, int page = 1) const;
    QCoro::Task<void> createRoute(QByteArray body) const;
    QCoro::Task<void> updateRoute(qint64 id, QByteArray body) const;
    QCoro::Task<void> deleteRoute(qint64 id) const;
    QCoro::Task<void> createCollectionCenter(QByteArray body) const;
    QCoro::Task<void> updateCollectionCenter(qint64 id, QByteArray body) const;
    QCoro::Task<void> deleteCollectionCenter(qint64 id) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
