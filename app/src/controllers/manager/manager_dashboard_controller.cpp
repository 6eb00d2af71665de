/*
 * Supplies DashboardLoad's hooks for the manager dashboard. requestDashboard sends the four
 * ranges, storeDashboard replaces the parsed record, and afterStore starts the offline cache
 * refresh. The three range setters go through DashboardLoad's updateRange. The top-farmers range
 * has no setter and stays "month". The accessors give parts of the last stored record, or empty
 * values when none has been stored.
 */
#include "controllers/manager/manager_dashboard_controller.h"

#include "platform/registry.h"
#include "services/sync_service.h"

namespace zembora {

ManagerDashboardController::ManagerDashboardController(QObject *parent) : DashboardLoad(parent) {}

void ManagerDashboardController::onStart()
{
    loadDashboard();
}

std::optional<DashboardSummary> ManagerDashboardController::summary() const
{
    // Returns a copy of the part taken from the stored record, or nullopt before the first
    // successful load.
    return m_dashboard ? std::optional(m_dashboard->summary) : std::nullopt;
}

std::optional<CollectionTrend> ManagerDashboardController::collectionTrend() const
{
    return m_dashboard ? std::optional(m_dashboard->collectionTrend) : std::nullopt;
}

std::optional<FinanceUpdates> ManagerDashboardController::financeUpdates() const
{
    return m_dashboard ? std::optional(m_dashboard->financeUpdates) : std::nullopt;
}

QList<TopFarmer> ManagerDashboardController::topFarmers() const
{
    return m_dashboard ? m_dashboard->topFarmers : QList<TopFarmer>();
}

QList<RecentActivity> ManagerDashboardController::recentActivities() const
{
    return m_dashboard ? m_dashboard->recentActivities : QList<RecentActivity>();
}

QueryParams ManagerDashboardController::dashboardQuery() const
{
    return {{QStringLiteral("collection_range"), m_collectionRange},
            {QStringLiteral("finance_range"), m_financeRange},
            {QStringLiteral("top_farmers_range"), m_topFarmersRange},
            {QStringLiteral("activities_range"), m_activitiesRange}};
}

QCoro::Task<QJsonObject> ManagerDashboardController::requestDashboard()
{
    return m_api.getDashboard(dashboardQuery());
}

void ManagerDashboardController::storeDashboard(const QJsonObject &data)
{
    // Each successful load replaces the whole record, not single panels.
    m_dashboard = DashboardResponse::fromJson(data);
}

void ManagerDashboardController::afterStore()
{
    // The offline lookup cache follows every successful load; started, not awaited (it never fails). The
    // answer itself shows the backend reachable, also before the first connectivity report has come.
    Registry &registry = Registry::instance();
    // Only a SyncService that is already registered is used. Without one, nothing happens.
    if (registry.isRegistered<SyncService>())
        registry.find<SyncService>()->cacheLookupsAfterAnswer();
}

QCoro::Task<> ManagerDashboardController::updateCollectionRange(QString range)
{
    // Each setter passes its own field and notify signal to DashboardLoad's shared updateRange.
    return updateRange<ManagerDashboardController>(m_collectionRange, range, &ManagerDashboardController::collectionRangeChanged);
}

QCoro::Task<> ManagerDashboardController::updateFinanceRange(QString range)
{
    return updateRange<ManagerDashboardController>(m_financeRange, range, &ManagerDashboardController::financeRangeChanged);
}

QCoro::Task<> ManagerDashboardController::updateActivitiesRange(QString range)
{
    return updateRange<ManagerDashboardController>(m_activitiesRange, range, &ManagerDashboardController::activitiesRangeChanged);
}

} // namespace zembora
