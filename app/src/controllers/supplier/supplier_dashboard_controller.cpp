/*
 * Supplies the supplier dashboard's parts to DashboardLoad: the query built from the two periods,
 * the request through the supplier API, and the parsing of a reply into the stored response. The
 * accessors hand out pieces of that response.
 */
#include "controllers/supplier/supplier_dashboard_controller.h"

namespace zembora {

SupplierDashboardController::SupplierDashboardController(QObject *parent) : DashboardLoad(parent) {}

void SupplierDashboardController::onStart()
{
    loadDashboard();
}

std::optional<SupplierDashboardSummary> SupplierDashboardController::summary() const
{
    return m_dashboard ? std::optional(m_dashboard->summary) : std::nullopt;
}

std::optional<SupplierOrdersTrend> SupplierDashboardController::trend() const
{
    return m_dashboard ? std::optional(m_dashboard->trend) : std::nullopt;
}

QList<SupplierRecentActivity> SupplierDashboardController::recentActivities() const
{
    return m_dashboard ? m_dashboard->recentActivities : QList<SupplierRecentActivity>();
}

QueryParams SupplierDashboardController::dashboardQuery() const
{
    // The orders period goes as "range" and the activities period as "activitiesRange", which is
    // range=this_year and activitiesRange=today at first.
    return {{QStringLiteral("range"), m_ordersRange}, {QStringLiteral("activitiesRange"), m_activitiesRange}};
}

QCoro::Task<QJsonObject> SupplierDashboardController::requestDashboard()
{
    return m_api.getDashboard(dashboardQuery());
}

void SupplierDashboardController::storeDashboard(const QJsonObject &data)
{
    // If fromJson throws, the assignment never happens and the previous response stays.
    m_dashboard = SupplierDashboardResponse::fromJson(data);
}

QCoro::Task<> SupplierDashboardController::updateOrdersRange(QString range)
{
    // Passes the field, the new value and its change signal to DashboardLoad's updateRange.
    return updateRange<SupplierDashboardController>(m_ordersRange, range, &SupplierDashboardController::ordersRangeChanged);
}

QCoro::Task<> SupplierDashboardController::updateActivitiesRange(QString range)
{
    return updateRange<SupplierDashboardController>(m_activitiesRange, range,
                                                  &SupplierDashboardController::activitiesRangeChanged);
}

} // namespace zembora
