#include "controllers/manager/manager_dashboard_controller.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "platform/done_task.h"
#include "platform/latch.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/error_utils.h"

namespace zembora {

ManagerDashboardController::ManagerDashboardController(QObject *parent) : QObject(parent) {}

void ManagerDashboardController::onStart()
{
    loadDashboard();
}

std::optional<DashboardSummary> ManagerDashboardController::summary() const
{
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

void ManagerDashboardController::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void ManagerDashboardController::refreshLookupCache()
{
    // The offline lookup cache follows every successful load; started, not awaited (it does nothing while
    // offline and never fails).
    Registry &registry = Registry::instance();
    if (registry.isRegistered<SyncService>())
        registry.find<SyncService>()->cacheAllLookups();
}

QCoro::Task<> ManagerDashboardController::loadDashboard()
{
    QPointer<ManagerDashboardController> self(this);
    const quint64 generation = ++m_generation;
    setIsLoading(true);
    const QueryParams query = dashboardQuery();

    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> request = m_api.getDashboard(query);
        const QJsonObject data = co_await std::move(request);
        if (!self || generation != self->m_generation)
            co_return; // superseded: a newer load owns the record and the flag
        DashboardResponse record = DashboardResponse::fromJson(data);
        self->m_dashboard = std::move(record);
        emit self->dashboardChanged();
        try {
            self->refreshLookupCache();
        } catch (...) {
            // The cache refresh reports its own failures; they never reach the dashboard.
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_generation)
        co_return;

    if (failure) {
        try {
            QCoro::Task<void> shown = ErrorUtils::showError(failure, QStringLiteral("Error"), loadFailedMessage());
            co_await std::move(shown);
        } catch (const std::exception &e) {
            qDebug().noquote() << "❌ Could not report the dashboard failure:" << e.what();
        } catch (...) {
        }
        if (!self || generation != self->m_generation)
            co_return;
    }
    self->setIsLoading(false);
    emit self->loadSettled();
}

QCoro::Task<> ManagerDashboardController::refreshDashboard()
{
    QPointer<ManagerDashboardController> self(this);
    QCoro::Task<> load = loadDashboard();
    co_await std::move(load);
    // A newer load started meanwhile (a range change): the refresh ends with that one.
    while (self && self->m_isLoading) {
        Latch settled;
        connect(self.data(), &ManagerDashboardController::loadSettled, &settled, &Latch::open);
        connect(self.data(), &QObject::destroyed, &settled, &Latch::open);
        QCoro::Task<void> wait = settled.wait();
        co_await std::move(wait);
    }
}

QCoro::Task<> ManagerDashboardController::updateRange(QString &stored, QString range, RangeSignal changed)
{
    if (range == stored)
        return doneTask();
    stored = range;
    emit (this->*changed)(range);
    return loadDashboard();
}

QCoro::Task<> ManagerDashboardController::updateCollectionRange(QString range)
{
    return updateRange(m_collectionRange, range, &ManagerDashboardController::collectionRangeChanged);
}

QCoro::Task<> ManagerDashboardController::updateFinanceRange(QString range)
{
    return updateRange(m_financeRange, range, &ManagerDashboardController::financeRangeChanged);
}

QCoro::Task<> ManagerDashboardController::updateActivitiesRange(QString range)
{
    return updateRange(m_activitiesRange, range, &ManagerDashboardController::activitiesRangeChanged);
}

} // namespace zembora
