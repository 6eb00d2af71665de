#include "api_service/manager_logistics_api_service.h"

#include <QtDebug>

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

const QString kRoutes = QStringLiteral("/api/staff/manager/routes");
const QString kCenters = QStringLiteral("/api/staff/manager/collection-centers");

QString pagePath(const QString &path, int limit, int page)
{
    return path + QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=") + QString::number(limit);
}

QString itemPath(const QString &path, qint64 id)
{
    return path + QLatin1Char('/') + QString::number(id);
}

[[noreturn]] void logAndRethrow(const char *operation, std::exception_ptr error)
{
    qDebug().noquote() << QStringLiteral("❌ ManagerLogisticsApiService.") + QLatin1String(operation)
                              + QStringLiteral(" error: ") + AppError::textOf(error);
    std::rethrow_exception(error);
}

enum class Write { Post, Put, Delete };

QCoro::Task<PageReply> getPage(HttpHelper http, QString path, const char *operation)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(path);
        const HttpResponse response = co_await std::move(request);
        co_return PageReply::read(ApiResponseHandler::handleApiResponse(response));
    } catch (...) {
        failure = std::current_exception();
    }
    logAndRethrow(operation, failure);
}

QCoro::Task<void> write(HttpHelper http, Write kind, QString path, QByteArray body, const char *operation)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = kind == Write::Post  ? http.postJsonText(path, std::move(body))
                                            : kind == Write::Put ? http.putJsonText(path, std::move(body))
                                                                 : http.deleteRequest(path);
        const HttpResponse response = co_await std::move(request);
        ApiResponseHandler::handleApiResponse(response);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logAndRethrow(operation, failure);
}

} // namespace

QCoro::Task<PageReply> ManagerLogisticsApiService::getRoutes(int limit, int page) const
{
    return getPage(m_http, pagePath(kRoutes, limit, page), "getRoutes");
}

QCoro::Task<PageReply> ManagerLogisticsApiService::getCollectionCenters(int limit, int page) const
{
    return getPage(m_http, pagePath(kCenters, limit, page), "getCollectionCenters");
}

QCoro::Task<void> ManagerLogisticsApiService::createRoute(QByteArray body) const
{
    return write(m_http, Write::Post, kRoutes, std::move(body), "createRoute");
}

QCoro::Task<void> ManagerLogisticsApiService::updateRoute(qint64 id, QByteArray body) const
{
    return write(m_http, Write::Put, itemPath(kRoutes, id), std::move(body), "updateRoute");
}

QCoro::Task<void> ManagerLogisticsApiService::deleteRoute(qint64 id) const
{
    return write(m_http, Write::Delete, itemPath(kRoutes, id), {}, "deleteRoute");
}

QCoro::Task<void> ManagerLogisticsApiService::createCollectionCenter(QByteArray body) const
{
    return write(m_http, Write::Post, kCenters, std::move(body), "createCollectionCenter");
}

QCoro::Task<void> ManagerLogisticsApiService::updateCollectionCenter(qint64 id, QByteArray body) const
{
    return write(m_http, Write::Put, itemPath(kCenters, id), std::move(body), "updateCollectionCenter");
}

QCoro::Task<void> ManagerLogisticsApiService::deleteCollectionCenter(qint64 id) const
{
    return write(m_http, Write::Delete, itemPath(kCenters, id), {}, "deleteCollectionCenter");
}

} // namespace zembora
