/*
 * Exposes the farmer dashboard's last stored reply in parts, along with its three panel periods,
 * and gives DashboardLoad the request (built from the current periods) and the store step. Each
 * update goes through updateRange, which stores and announces the period, reloads, and undoes the
 * change if that load fails.
 */
#include "controllers/farmer/farmer_dashboard_controller.h"

namespace zembora {

std::optional<FarmerDashboardSummary> FarmerDashboardController::summary() const
{
    // Returns a copy of the part, or nothing while no reply has been stored.
    return m_dashboard ? std::optional(m_dashboard->summary) : std::nullopt;
}

std::optional<FarmerCollectionTrend> FarmerDashboardController::collectionTrend() const
{
    return m_dashboard ? std::optional(m_dashboard->collectionTrend) : std::nullopt;
}

std::optional<FarmerFinanceUpdates> FarmerDashboardController::financeUpdates() const
{
    return m_dashboard ? std::optional(m_dashboard->financeUpdates) : std::nullopt;
}

QList<RecentActivity> FarmerDashboardController::recentActivities() const
{
    return m_dashboard ? m_dashboard->recentActivities : QList<RecentActivity>();
}

QueryParams FarmerDashboardController::dashboardQuery() const
{
    // Read when each load starts, so a period changed just before loadDashboard is in that load's
    // query.
    return {{QStringLiteral("collection_range"), m_collectionRange},
            {QStringLiteral("finance_range"), m_financeRange},
            {QStringLiteral("activities_range"), m_activitiesRange}};
}

QCoro::Task<QJsonObject> FarmerDashboardController::requestDashboard()
{
    return m_api.getDashboard(dashboardQuery());
}

void FarmerDashboardController::storeDashboard(const QJsonObject &data)
{
    // If fromJson throws, nothing is assigned and the previous reply stays.
    m_dashboard = FarmerDashboardResponse::fromJson(data);
}

QCoro::Task<> FarmerDashboardController::updateCollectionRange(QString range)
{
    return updateRange<FarmerDashboardController>(m_collectionRange, range, &FarmerDashboardController::collectionRangeChanged);
}

QCoro::Task<> FarmerDashboardController::updateFinanceRange(QString range)
{
    return updateRange<FarmerDashboardController>(m_financeRange, range, &FarmerDashboardController::financeRangeChanged);
}

QCoro::Task<> FarmerDashboardController::updateActivitiesRange(QString range)
{
    return updateRange<FarmerDashboardController>(m_activitiesRange, range, &FarmerDashboardController::activitiesRangeChanged);
}

} // namespace zembora
