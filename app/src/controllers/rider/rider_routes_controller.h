#pragma once

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include "api_service/rider_routes_api_service.h"
#include "models/manager/route_model.h"

namespace zembora {

// The routes assigned to the signed-in rider, ten to a page. Registered lazily; no page looks it up yet.
// Its start loads page 1; a failure shows "Error loading routes" (not for an expired session) and keeps
// what was loaded.
class RiderRoutesController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    static constexpr int kPageSize = 10;

    explicit RiderRoutesController(QObject *parent = nullptr);

    void onStart();

    bool isLoading() const { return m_isLoading; }
    const QList<RouteModel> &routes() const { return m_routes; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int totalItems() const { return m_totalItems; }
    int pageSize() const { return kPageSize; }

    // Loads `currentPage` (page 1 replaces the routes, a later page appends); returns at once while one
    // runs. Completes after any error dialog has been closed.
    QCoro::Task<void> fetchRoutes();

signals:
    void isLoadingChanged();
    void routesChanged();

private:
    void setLoading(bool on);

    RiderRoutesApiService m_api;
    bool m_isLoading = false;
    QList<RouteModel> m_routes;
    int m_currentPage = 1;
    int m_totalPages = 1;
    int m_totalItems = 0;
};

} // namespace zembora
