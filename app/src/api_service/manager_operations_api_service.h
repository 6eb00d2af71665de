#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/ordered_json.h"

namespace zembora {

// The HTTP calls of the manager's operations section: the collection list, recording a collection, the
// four lookups and the list of all farmers. Holds only its HttpHelper; a call keeps its own copy of it, so
// it may outlive the service that started it.
class ManagerOperationsApiService {
public:
    static constexpr bool kRegistryService = true;
    static constexpr int kCollectionsPageSize = 5;
    static constexpr int kAllFarmersLimit = 1000;

    static QString collectionsPath() { return QStringLiteral("/api/staff/manager/collections"); }

    explicit ManagerOperationsApiService(HttpHelper http = HttpHelper());

    // GET collections?page=&limit=5: the decoded answer, or its "data" member when that is an object.
    // Fails with "Failed to connect to the server: " and the error's text form (kind, cause and status
    // of the underlying error kept).
    QCoro::Task<QJsonObject> getCollections(int page) const;
    // POST collections with the record as body, keys in order: the decoded answer. Fails as getCollections.
    QCoro::Task<QJsonObject> recordCollection(OrderedJsonObject collection) const;

    // The lookups' "data" lists (no "data": an empty list). They fail on any failure, a "data" that is not
    // a list or a row without a usable id (loadLookup) included, so a caller can tell a failure from an
    // empty answer. An id argument that is not ApiConfig::isPathId fails before anything is sent.
    QCoro::Task<QJsonArray> loadAllRoutes() const;
    QCoro::Task<QJsonArray> loadAllRiders() const;
    QCoro::Task<QJsonArray> loadCollectionCentersByRoute(QString routeId) const;
    QCoro::Task<QJsonArray> loadFarmersByCenter(QString centerId) const;
    QCoro::Task<QJsonArray> loadAllFarmers() const;

    // The same lists, empty on any failure; they never fail.
    QCoro::Task<QJsonArray> getAllRoutes() const;
    QCoro::Task<QJsonArray> getAllRiders() const;
    QCoro::Task<QJsonArray> getCollectionCentersByRoute(QString routeId) const;
    QCoro::Task<QJsonArray> getFarmersByCenter(QString centerId) const;
    QCoro::Task<QJsonArray> getAllFarmers() const;

    // GET collections/analytics with "startDate" and "endDate" from `filters` (when present, in that order;
    // none: the bare path). The reply's "data" object (none: an empty object); a "data" that is not an
    // object fails. Fails with "Failed to fetch analytics: " and the error's text form.
    QCoro::Task<QJsonObject> getCollectionsAnalytics(QMap<QString, QString> filters) const;

    const HttpHelper &http() const { return m_http; }

    // GET of a lookup: the reply's "data" list (absent or null: empty); a "data" of another type fails.
    static QCoro::Task<QJsonArray> loadList(HttpHelper http, QString path, QueryParams query);
    // loadList of a lookup, whose rows must each be a map with an id that can stand in a path
    // (ApiConfig::pathIdOf): one row without fails the whole list.
    static QCoro::Task<QJsonArray> loadLookup(HttpHelper http, QString path);
    // Fails (nothing sent) when `id` cannot stand in a path; `what` names it in the message.
    static void requirePathId(const QString &id, const QString &what);

private:
    static QCoro::Task<QJsonArray> listOrEmpty(QCoro::Task<QJsonArray> load, QString what);

    HttpHelper m_http;
};

} // namespace zembora
