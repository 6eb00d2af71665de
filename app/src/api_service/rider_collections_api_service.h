#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/ordered_json.h"
#include "utils/page_reply.h"

namespace zembora {

// The rider's collection calls: the own collections page by page, recording one, and the three lookups of
// the collection form. Catches nothing: every failure reaches the caller as it came. A call keeps its own
// copy of the HttpHelper, so it may outlive the service.
class RiderCollectionsApiService {
public:
    static constexpr int kPageSize = 10;
    static QString collectionsPath() { return QStringLiteral("/api/staff/rider/collections"); }
    static QString routesPath() { return QStringLiteral("/api/staff/rider/lookups/routes"); }

    explicit RiderCollectionsApiService(HttpHelper http = HttpHelper());

    // GET collections?page=&limit=10. Reads only the nested form: "data" → "data" (the rows) and "data" →
    // "pagination" ("totalPages", "total"); the page is never taken from the reply. A "data" that is
    // neither an object nor absent fails.
    QCoro::Task<PageReply> getCollections(int page) const;
    // POST collections with the record as body, keys in order: the decoded answer.
    QCoro::Task<QJsonObject> recordCollection(OrderedJsonObject record) const;
    // The lookups' "data" lists, as ManagerOperationsApiService::loadLookup reads them; an id that is not
    // ApiConfig::isPathId fails before anything is sent.
    QCoro::Task<QJsonArray> getRoutes() const;
    QCoro::Task<QJsonArray> getCollectionCenters(QString routeId) const;
    QCoro::Task<QJsonArray> getFarmersByCenter(QString centerId) const;

    const HttpHelper &http() const { return m_http; }

private:
    HttpHelper m_http;
};

} // namespace zembora
