#include "controllers/supplier/supplier_dashboard_controller.h"


namespace zembora {

SupplierDashboardController::SupplierDashboardController(QObject *parent) : DashboardLoads(parent) {}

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
    return {{QStringLiteral("range"), m_ordersRange}, {QStringLiteral("activitiesRange"), m_activitiesRange}};
}

QCoro::Task<> SupplierDashboardController::loadDashboard()
{
    return runLoad(m_api.getDashboard(dashboardQuery()),
                   [this](const QJsonObject &data) {
                       m_dashboard = SupplierDashboardResponse::fromJson(data);
                       emit dashboardChanged();
                   },
                   loadFailedMessage());
}

QCoro::Task<> SupplierDashboardController::updateOrdersRange(QString range)
{
    return changeRange(m_ordersRange, range, [this](const QString &r) { emit ordersRangeChanged(r); });
}

QCoro::Task<> SupplierDashboardController::updateActivitiesRange(QString range)
{
    return changeRange(m_activitiesRange, range, [this](const QString &r) { emit activitiesRangeChanged(r); });
}

} // namespace zembora
