/*
 * Loads the rider dashboard with one request per pass, using the two chosen periods, and keeps the
 * last good reply together with the periods it was loaded for. Only one pass runs at a time,
 * guarded by m_isLoading. A period picked during a pass makes that pass loop and load again. A
 * generation counter lets a newer pass, started when the server comes back while a failure dialog
 * is open, make the older pass exit untouched. Failures go into a LoadFailureState, which feeds
 * loadError and triggers reloadWhenConnected. refreshDashboard lets a caller wait for the running
 * pass to end.
 */
#include "controllers/rider/rider_dashboard_controller.h"

#include <QPointer>
#include <QtDebug>

#include "controllers/dashboard_load.h"
#include "platform/done_task.h"
#include "platform/latch.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/error_utils.h"

namespace zembora {

RiderDashboardController::RiderDashboardController(QObject *parent)
    : QObject(parent), m_failure(DashboardLoad::failedShortText())
{
    m_failure.setCatchUpAtStart(true);
    connect(&m_failure, &LoadFailureState::changed, this, &RiderDashboardController::loadErrorChanged);
    connect(&m_failure, &LoadFailureState::serverBack, this, &RiderDashboardController::reloadWhenConnected);
}

void RiderDashboardController::onStart()
{
    fetchDashboard();
}

std::optional<RiderDashboardSummary> RiderDashboardController::summary() const
{
    return m_data ? m_data->summary : std::nullopt;
}

std::optional<RiderCollectionsTrend> RiderDashboardController::collectionTrend() const
{
    return m_data ? m_data->collectionsTrend : std::nullopt;
}

QList<RiderRecentActivity> RiderDashboardController::recentActivities() const
{
    return m_data ? m_data->recentActivities : QList<RiderRecentActivity>();
}

void RiderDashboardController::setLoading(bool on)
{
    if (on == m_isLoading)
        return;
    m_isLoading = on;
    emit isLoadingChanged();
}

QCoro::Task<void> RiderDashboardController::fetchDashboard()
{
    // While busy, the returned task is already done. The running loop compares the periods after
    // its reply and loads again if they changed.
    if (m_isLoading)
        return doneTask(); // the running load picks up a period chosen meanwhile
    setLoading(true);
    return runLoads(++m_generation);
}

void RiderDashboardController::reloadWhenConnected()
{
    // When the server comes back, an idle controller starts a pass. A pass sitting in its failure
    // dialog is replaced by a new generation, and the old one exits after the dialog. A pass still
    // waiting on its request is left alone.
    if (!m_isLoading) {
        fetchDashboard();
    } else if (m_showingFailure) {
        // The fetch under way only waits for its dialog: a new one loads meanwhile and owns the busy flag.
        m_showingFailure = false;
        runLoads(++m_generation);
    }
}

QCoro::Task<void> RiderDashboardController::runLoads(quint64 generation)
{
    QPointer<RiderDashboardController> self(this);
    const RiderDashboardApiService api = m_api;
    for (;;) {
        // The periods are copied before the request so the reply can be checked against changes
        // made during the await.
        const QString collectionRange = m_collectionRange;
        const QString activitiesRange = m_activitiesRange;
        std::exception_ptr failure;
        std::optional<RiderDashboardResponse> record;
        try {
            QCoro::Task<QJsonObject> request = api.getDashboard(collectionRange, activitiesRange);
            const QJsonObject data = co_await std::move(request);
            record = RiderDashboardResponse::fromJson(data);
        } catch (...) {
            failure = std::current_exception();
        }
        // A newer generation, or a destroyed controller, drops this reply; the newer pass owns the
        // busy flag.
        if (!self || generation != m_generation)
            co_return;
        if (collectionRange != m_collectionRange || activitiesRange != m_activitiesRange)
            continue; // a period changed meanwhile: this reply is dropped and the current one loaded
        if (record) {
            m_data = std::move(record);
            m_shownCollectionRange = collectionRange;
            m_shownActivitiesRange = activitiesRange;
            // Recording a null failure clears lastLoadFailed and loadError.
            m_failure.record(nullptr);
            emit dashboardDataChanged();
            // Started, not awaited; it never fails. The answer itself shows the backend reachable, also
            // before the first connectivity report has come.
            Registry &registry = Registry::instance();
            if (registry.isRegistered<SyncService>())
                registry.find<SyncService>()->cacheLookupsAfterAnswer();
            break;
        }
        // The pills name the periods of the reply shown, not those that failed.
        if (m_collectionRange != m_shownCollectionRange) {
            m_collectionRange = m_shownCollectionRange;
            emit collectionRangeChanged();
        }
        if (m_activitiesRange != m_shownActivitiesRange) {
            m_activitiesRange = m_shownActivitiesRange;
            emit activitiesRangeChanged();
        }
        // These are the periods after the reset above. If the user picks one while the dialog is
        // open, the comparison after the dialog sees it and the loop loads that period.
        const QString keptCollectionRange = m_collectionRange;
        const QString keptActivitiesRange = m_activitiesRange;
        m_failure.record(failure);
        m_showingFailure = true;
        try {
            QCoro::Task<void> shown = ErrorUtils::showError(failure, QStringLiteral("Error loading dashboard"));
            co_await std::move(shown);
        } catch (...) {
            // A dialog that throws is logged and treated as closed, so the pass still ends.
            qDebug().noquote() << "❌ Could not report the dashboard failure";
        }
        if (!self || generation != m_generation)
            co_return;
        m_showingFailure = false;
        if (keptCollectionRange == m_collectionRange && keptActivitiesRange == m_activitiesRange)
            break; // no period chosen while the dialog was open
    }
    // Only the pass of the current generation gets here. It clears the busy flag and wakes the
    // callers waiting in refreshDashboard.
    setLoading(false);
    emit loadSettled();
}

QCoro::Task<void> RiderDashboardController::refreshDashboard()
{
    QPointer<RiderDashboardController> self(this);
    if (!m_isLoading) {
        QCoro::Task<void> load = fetchDashboard();
        co_await std::move(load);
        co_return;
    }
    // The latch opens on loadSettled, or when the controller is destroyed.
    Latch settled;
    connect(this, &RiderDashboardController::loadSettled, &settled, &Latch::open);
    connect(this, &QObject::destroyed, &settled, &Latch::open);
    QCoro::Task<void> wait = settled.wait();
    co_await std::move(wait);
}

void RiderDashboardController::updateActivitiesRange(const QString &key)
{
    if (key == m_activitiesRange)
        return;
    // The pill changes at once. If a pass is already running, it picks this period up after its
    // reply.
    m_activitiesRange = key;
    emit activitiesRangeChanged();
    fetchDashboard();
}

void RiderDashboardController::updateCollectionRange(const QString &key)
{
    if (key == m_collectionRange)
        return;
    m_collectionRange = key;
    emit collectionRangeChanged();
    fetchDashboard();
}

} // namespace zembora
