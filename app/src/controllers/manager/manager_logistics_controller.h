#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include "api_service/manager_logistics_api_service.h"
#include "controllers/paged_list.h"
#include "models/manager/collection_center_model.h"
#include "models/manager/route_model.h"

namespace zembora {

// The routes and collection centres pages and their forms: two independent paged lists (page size 5 at
// first), each with its busy flag. A write reloads its own list from page 1 and completes after that
// reload; a failed write reaches the caller and reloads nothing, except a create that may have reached the
// server (a time-out, a dropped connection, 502/503/504...), which also reloads page 1. Registered lazily;
// its start loads page 1 of both lists.
class ManagerLogisticsController : public QObject {
    Q_OBJECT
public:
    explicit ManagerLogisticsController(QObject *parent = nullptr);

    void onStart();

    // --- Routes ---
    PagedList<RouteModel> *routesList() { return &m_routes; }
    const PagedList<RouteModel> *routesList() const { return &m_routes; }
    QList<RouteModel> routes() const { return m_routes.rows(); }
    bool isLoadingRoutes() const { return m_routes.isLoading(); }
    int routesPage() const { return m_routes.page(); }
    int routesTotalPages() const { return m_routes.totalPages(); }
    int routesTotalItems() const { return m_routes.totalItems(); }
    int routesPageSize() const { return m_routes.pageSize(); }
    QCoro::Task<> fetchRoutes(bool isRefresh) { return m_routes.fetch(isRefresh); }
    QCoro::Task<> fetchRoutesPage(int page) { return m_routes.fetchPage(page); }
    QCoro::Task<> fetchNextRoutesPage() { return m_routes.fetchNextPage(); }
    QCoro::Task<> setRoutesPageSize(int size) { return m_routes.setPageSize(size); }
    // One write per route, and one route create, at a time in the session (WritesInFlight): a second
    // fails at once. The same for the centres.
    QCoro::Task<> createRoute(QByteArray body);
    QCoro::Task<> updateRoute(qint64 id, QByteArray body);
    QCoro::Task<> deleteRoute(qint64 id);
    // Every route (page 1 at a page size of 1000), in reply order; throws on failure.
    QCoro::Task<QList<RouteModel>> fetchAllRoutes();

    // --- Collection centres ---
    PagedList<CollectionCenterModel> *centersList() { return &m_centers; }
    const PagedList<CollectionCenterModel> *centersList() const { return &m_centers; }
    QList<CollectionCenterModel> centers() const { return m_centers.rows(); }
    bool isLoadingCenters() const { return m_centers.isLoading(); }
    int centersPage() const { return m_centers.page(); }
    int centersTotalPages() const { return m_centers.totalPages(); }
    int centersTotalItems() const { return m_centers.totalItems(); }
    int centersPageSize() const { return m_centers.pageSize(); }
    QCoro::Task<> fetchCollectionCenters(bool isRefresh = false) { return m_centers.fetch(isRefresh); }
    QCoro::Task<> fetchCentersPage(int page) { return m_centers.fetchPage(page); }
    QCoro::Task<> fetchNextCentersPage() { return m_centers.fetchNextPage(); }
    QCoro::Task<> setCentersPageSize(int size) { return m_centers.setPageSize(size); }
    QCoro::Task<> createCollectionCenter(QByteArray body);
    QCoro::Task<> updateCollectionCenter(qint64 id, QByteArray body);
    QCoro::Task<> deleteCollectionCenter(qint64 id);

    // The bodies the forms send, keys in this order: {"name", "code"} and {"name", "location", "route_id"};
    // texts trimmed, a blank code or location as null.
    static QByteArray routeBody(const QString &name, const QString &code);
    static QByteArray centerBody(const QString &name, const QString &location, qint64 routeId);

private:
    static ManagerLogisticsApiService registeredApi();

    ManagerLogisticsApiService m_api;
    PagedList<RouteModel> m_routes;
    PagedList<CollectionCenterModel> m_centers;
};

} // namespace zembora
