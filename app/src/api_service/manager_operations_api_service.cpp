/*
 * Implements the manager's operations calls in layers. loadList does one GET and extracts the
 * "data" list. loadLookup adds the rule that every row has a usable id. listOrEmpty turns any
 * failure of a load task into a logged empty list. The load* methods let failures reach the
 * caller, while the get* methods run the same loads inside listOrEmpty. The collections and record
 * calls wrap every failure behind kConnectPrefix.
 */
#include "api_service/manager_operations_api_service.h"

#include <QtDebug>

#include "api_config.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

// Applied to every failure caught by getCollections and recordCollection, decode and format errors
// included, not only to network failures.
const QString kConnectPrefix = QStringLiteral("Failed to connect to the server: ");

} // namespace

ManagerOperationsApiService::ManagerOperationsApiService(HttpHelper http) : m_http(std::move(http)) {}

QCoro::Task<QJsonObject> ManagerOperationsApiService::getCollections(int page) const
{
    // A local copy taken before suspending, so the request keeps working if the service is
    // destroyed while it waits.
    const HttpHelper http = m_http;
    try {
        // The limit is always kCollectionsPageSize (5); the page is sent as given, with no range
        // check.
        QueryParams query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), kCollectionsPageSize}};
        QCoro::Task<HttpResponse> request = http.get(collectionsPath(), query);
        const HttpResponse response = co_await std::move(request);
        const QJsonObject answer = ApiResponseHandler::handleApiResponse(response);
        const QJsonValue data = answer.value(QLatin1String("data"));
        // The result is either the inner object or the whole reply: with "data" holding a list,
        // the caller gets the top-level object instead.
        co_return data.isObject() ? data.toObject() : answer;
    } catch (...) {
        // The wrapped error is logged and thrown, so the console line matches the error the caller
        // sees.
        const AppError error = AppError::wrap(kConnectPrefix, std::current_exception());
        qDebug().noquote() << "❌ Error fetching collections:" << error.text();
        throw error;
    }
}

QCoro::Task<QJsonObject> ManagerOperationsApiService::recordCollection(OrderedJsonObject collection) const
{
    const HttpHelper http = m_http;
    try {
        // The body is built from the ordered object, so keys go out in insertion order rather than
        // QJsonObject's sorted order.
        QCoro::Task<HttpResponse> request = http.postJsonText(collectionsPath(), collection.toJsonText());
        const HttpResponse response = co_await std::move(request);
        co_return ApiResponseHandler::handleApiResponse(response);
    } catch (...) {
        throw AppError::wrap(kConnectPrefix, std::current_exception());
    }
}

// Static and taking the helper by value, so its frame owns everything it uses and no service
// instance has to stay alive.
QCoro::Task<QJsonArray> ManagerOperationsApiService::loadList(HttpHelper http, QString path, QueryParams query)
{
    QCoro::Task<HttpResponse> request = http.get(path, query);
    const HttpResponse response = co_await std::move(request);
    const QJsonObject answer = ApiResponseHandler::handleApiResponse(response);
    const QJsonValue data = answer.value(QLatin1String("data"));
    // An absent or null "data" counts as an empty list, while a wrong type fails with the reply's
    // status code.
    if (data.isUndefined() || data.isNull())
        co_return QJsonArray();
    if (!data.isArray())
        throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                       response.statusCode, AppError::Cause::UnexpectedFormat);
    co_return data.toArray();
}

// Any exception from the awaited load task, an id check failure included, surfaces at this
// co_await and is caught below.
QCoro::Task<QJsonArray> ManagerOperationsApiService::listOrEmpty(QCoro::Task<QJsonArray> load, QString what)
{
    try {
        co_return co_await std::move(load);
    } catch (...) {
        // The wrap uses an empty prefix only to get the error's text form for the log line.
        qDebug().noquote() << "❌ Error fetching" << what << "- using an empty list:"
                           << AppError::wrap(QString(), std::current_exception()).text();
    }
    // Reached only after the catch, since the try block returns on success.
    co_return QJsonArray();
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::loadLookup(HttpHelper http, QString path)
{
    QCoro::Task<QJsonArray> load = loadList(std::move(http), path, {});
    QJsonArray items = co_await std::move(load);
    for (const QJsonValue &item : std::as_const(items)) {
        // One row that is not an object, or has no id ApiConfig::pathIdOf accepts, fails the whole
        // list; the status is 0 because the reply is not at hand here.
        if (!item.isObject() || !ApiConfig::pathIdOf(item.toObject().value(QLatin1String("id"))))
            throw AppError(AppError::Kind::General, QStringLiteral("The server sent a lookup list with rows that have no valid id."),
                           0, AppError::Cause::UnexpectedFormat);
    }
    co_return items;
}

void ManagerOperationsApiService::requirePathId(const QString &id, const QString &what)
{
    // The message quotes at most the first 40 characters of the rejected id.
    if (!ApiConfig::isPathId(id))
        throw AppError::general(QStringLiteral("Not a valid %1 id: ").arg(what) + id.left(40));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::loadAllRoutes() const
{
    return loadLookup(m_http, QStringLiteral("/api/staff/manager/lookups/routes"));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::loadAllRiders() const
{
    return loadLookup(m_http, QStringLiteral("/api/staff/manager/lookups/riders"));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::loadCollectionCentersByRoute(QString routeId) const
{
    // The id is checked after the copy but before any request is built, so a bad id sends nothing.
    const HttpHelper http = m_http;
    requirePathId(routeId, QStringLiteral("route"));
    QCoro::Task<QJsonArray> load = loadLookup(http, ApiConfig::managerLookupCenters(routeId));
    co_return co_await std::move(load);
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::loadFarmersByCenter(QString centerId) const
{
    const HttpHelper http = m_http;
    requirePathId(centerId, QStringLiteral("collection center"));
    QCoro::Task<QJsonArray> load = loadLookup(http, ApiConfig::managerLookupFarmers(centerId));
    co_return co_await std::move(load);
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::loadAllFarmers() const
{
    // One request with limit 1000; it goes through loadList, not loadLookup, so rows are not
    // checked for ids.
    return loadList(m_http, QStringLiteral("/api/staff/manager/farmers"), {{QStringLiteral("limit"), kAllFarmersLimit}});
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::getAllRoutes() const
{
    // The get* wrappers differ from the load* methods only by listOrEmpty: every failure becomes
    // an empty list plus a log line naming the list.
    return listOrEmpty(loadAllRoutes(), QStringLiteral("routes"));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::getAllRiders() const
{
    return listOrEmpty(loadAllRiders(), QStringLiteral("riders"));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::getCollectionCentersByRoute(QString routeId) const
{
    return listOrEmpty(loadCollectionCentersByRoute(routeId), QStringLiteral("collection centers"));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::getFarmersByCenter(QString centerId) const
{
    return listOrEmpty(loadFarmersByCenter(centerId), QStringLiteral("farmers"));
}

QCoro::Task<QJsonArray> ManagerOperationsApiService::getAllFarmers() const
{
    return listOrEmpty(loadAllFarmers(), QStringLiteral("all farmers"));
}

} // namespace zembora
