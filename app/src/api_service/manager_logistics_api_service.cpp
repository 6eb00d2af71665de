/*
 * Builds the request paths for the manager's route and collection-centre endpoints and hands each
 * call to the shared apicalls helpers, which send the request and report failures. The list calls
 * go through apicalls::getPage with a page query appended to the base path. Create posts to the
 * base path, while update and delete target the item path that ends in the numeric id. Every call
 * passes kService and its own operation name, which the helper uses to label the console line it
 * writes on failure.
 */
#include "api_service/manager_logistics_api_service.h"

#include "api_service/api_calls.h"

namespace zembora {

namespace {

const QString kRoutes = QStringLiteral("/api/staff/manager/routes");
const QString kCenters = QStringLiteral("/api/staff/manager/collection-centers");

// The page comes first in the string even though limit is the first parameter: pagePath(kRoutes,
// 20, 3) gives "/api/staff/manager/routes?page=3&limit=20".
QString pagePath(const QString &path, int limit, int page)
{
    return path + QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=") + QString::number(limit);
}

// The id is printed in decimal after a slash: itemPath(kCenters, 42) gives
// "/api/staff/manager/collection-centers/42".
QString itemPath(const QString &path, qint64 id)
{
    return path + QLatin1Char('/') + QString::number(id);
}

const char *const kService = "ManagerLogisticsApiService";
using apicalls::Write;

} // namespace

QCoro::Task<PageReply> ManagerLogisticsApiService::getRoutes(int limit, int page) const
{
    return apicalls::getPage(m_http, pagePath(kRoutes, limit, page), kService, "getRoutes");
}

QCoro::Task<PageReply> ManagerLogisticsApiService::getCollectionCenters(int limit, int page) const
{
    return apicalls::getPage(m_http, pagePath(kCenters, limit, page), kService, "getCollectionCenters");
}

QCoro::Task<void> ManagerLogisticsApiService::createRoute(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kRoutes, std::move(body), kService, "createRoute");
}

QCoro::Task<void> ManagerLogisticsApiService::updateRoute(qint64 id, QByteArray body) const
{
    return apicalls::write(m_http, Write::Put, itemPath(kRoutes, id), std::move(body), kService, "updateRoute");
}

QCoro::Task<void> ManagerLogisticsApiService::deleteRoute(qint64 id) const
{
    // A delete sends an empty body; only the id in the path selects the row.
    return apicalls::write(m_http, Write::Delete, itemPath(kRoutes, id), {}, kService, "deleteRoute");
}

QCoro::Task<void> ManagerLogisticsApiService::createCollectionCenter(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kCenters, std::move(body), kService, "createCollectionCenter");
}

QCoro::Task<void> ManagerLogisticsApiService::updateCollectionCenter(qint64 id, QByteArray body) const
{
    return apicalls::write(m_http, Write::Put, itemPath(kCenters, id), std::move(body), kService, "updateCollectionCenter");
}

QCoro::Task<void> ManagerLogisticsApiService::deleteCollectionCenter(qint64 id) const
{
    return apicalls::write(m_http, Write::Delete, itemPath(kCenters, id), {}, kService, "deleteCollectionCenter");
}

} // namespace zembora
