/*
 * Sends the rider's collection requests. Page loading and posting are free coroutines that take
 * the helper by value, so a call outlives its service. getPage always fixes the limit and then
 * clears the current page. The three lookups reuse ManagerOperationsApiService::loadLookup with
 * the rider paths and the same id checks. Nothing is caught here.
 */
#include "api_service/rider_collections_api_service.h"

#include "api_config.h"
#include "api_service/manager_operations_api_service.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

// The limit is always kPageSize (10); page 3 sends "page=3&limit=10".
QCoro::Task<PageReply> getPage(HttpHelper http, int page)
{
    const QueryParams query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), RiderCollectionsApiService::kPageSize}};
    QCoro::Task<HttpResponse> request = http.get(RiderCollectionsApiService::collectionsPath(), query);
    const HttpResponse response = co_await std::move(request);
    const QJsonObject answer = ApiResponseHandler::handleApiResponse(response);
    const QJsonValue data = answer.value(QLatin1String("data"));
    PageReply reply;
    // No data means an empty result that still counts as one page: 0 items, 1 page.
    if (data.isUndefined() || data.isNull()) {
        reply.totalItems = 0;
        reply.totalPages = 1;
    } else if (data.isObject()) {
        // The whole answer is passed to PageReply::read, not just the "data" object.
        reply = PageReply::read(answer);
    } else {
        throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                       response.statusCode, AppError::Cause::UnexpectedFormat);
    }
    // Overwritten in every case, so the page reported never comes from the reply.
    reply.currentPage = QJsonValue(QJsonValue::Null);
    co_return reply;
}

QCoro::Task<QJsonObject> post(HttpHelper http, OrderedJsonObject record)
{
    QCoro::Task<HttpResponse> request = http.postJsonText(RiderCollectionsApiService::collectionsPath(), record.toJsonText());
    const HttpResponse response = co_await std::move(request);
    co_return ApiResponseHandler::handleApiResponse(response);
}

} // namespace

RiderCollectionsApiService::RiderCollectionsApiService(HttpHelper http) : m_http(std::move(http)) {}

QCoro::Task<PageReply> RiderCollectionsApiService::getCollections(int page) const
{
    return getPage(m_http, page);
}

QCoro::Task<QJsonObject> RiderCollectionsApiService::recordCollection(OrderedJsonObject record) const
{
    return post(m_http, std::move(record));
}

QCoro::Task<QJsonArray> RiderCollectionsApiService::getRoutes() const
{
    // No id is needed here, so there is no check; the row id rule of loadLookup still applies.
    return ManagerOperationsApiService::loadLookup(m_http, routesPath());
}

QCoro::Task<QJsonArray> RiderCollectionsApiService::getCollectionCenters(QString routeId) const
{
    const HttpHelper http = m_http;
    // Runs after the copy, before the request is built, so a bad route id sends nothing.
    ManagerOperationsApiService::requirePathId(routeId, QStringLiteral("route"));
    QCoro::Task<QJsonArray> load = ManagerOperationsApiService::loadLookup(http, ApiConfig::riderLookupCenters(routeId));
    co_return co_await std::move(load);
}

QCoro::Task<QJsonArray> RiderCollectionsApiService::getFarmersByCenter(QString centerId) const
{
    const HttpHelper http = m_http;
    ManagerOperationsApiService::requirePathId(centerId, QStringLiteral("collection center"));
    QCoro::Task<QJsonArray> load = ManagerOperationsApiService::loadLookup(http, ApiConfig::riderLookupFarmers(centerId));
    co_return co_await std::move(load);
}

} // namespace zembora
