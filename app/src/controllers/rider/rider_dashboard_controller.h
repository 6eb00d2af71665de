#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/rider_dashboard_api_service.h"
#include "controllers/load_failure_state.h"
#include "models/rider/rider_dashboard_response.h"

namespace zembora {

// The rider's dashboard: the last reply read whole, the busy flag and the two periods ("today" for the
// recent collections, "30d" for the trend). One load runs at a time; a period chosen meanwhile is kept,
// and a load whose periods are no longer current drops its reply and loads again, so the busy flag
// clears only after a load with the current periods. A failure shows "Error loading dashboard" (not
// for an expired session), keeps the last reply and puts both periods back to those of the reply shown;
// the failure is kept in a LoadFailureState (lastLoadFailed, loadError: its short text) until a load
// succeeds. Each successful load refreshes the offline lookup cache. Once the failure state says the
// server is back, the dashboard loads again (a start while the server was down catches up); when that
// comes while the failure's dialog is open, the new load takes over from the one waiting for the dialog.
// Registered lazily; dropped with the page.
class RiderDashboardController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString activitiesRange READ activitiesRange NOTIFY activitiesRangeChanged)
    Q_PROPERTY(QString collectionRange READ collectionRange NOTIFY collectionRangeChanged)
    Q_PROPERTY(bool lastLoadFailed READ lastLoadFailed NOTIFY loadErrorChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
public:
    explicit RiderDashboardController(QObject *parent = nullptr);

    // Starts the first load without waiting.
    void onStart();

    bool isLoading() const { return m_isLoading; }
    const std::optional<RiderDashboardResponse> &dashboardData() const { return m_data; }
    std::optional<RiderDashboardSummary> summary() const;
    std::optional<RiderCollectionsTrend> collectionTrend() const;
    QList<RiderRecentActivity> recentActivities() const;
    const QString &activitiesRange() const { return m_activitiesRange; }
    const QString &collectionRange() const { return m_collectionRange; }
    bool lastLoadFailed() const { return m_failure.failed(); }
    // The short text of the last load's failure; empty when it succeeded.
    QString loadError() const { return m_failure.text(); }

    // One load (with reloads while the periods change under it); returns at once while one runs.
    QCoro::Task<void> fetchDashboard();
    // Completes when a load with the current periods has ended (starting one when none runs).
    QCoro::Task<void> refreshDashboard();
    // A different key is stored and loaded.
    void updateActivitiesRange(const QString &key);
    void updateCollectionRange(const QString &key);

signals:
    void isLoadingChanged();
    void dashboardDataChanged();
    void activitiesRangeChanged();
    void collectionRangeChanged();
    void loadSettled();
    // lastLoadFailed or loadError changed.
    void loadErrorChanged();

private:
    void setLoading(bool on);
    // The loads of one fetch, until one with the current periods has ended; stops without settling when a
    // newer fetch takes over (`generation` is no longer the latest).
    QCoro::Task<void> runLoads(quint64 generation);
    void reloadWhenConnected();

    RiderDashboardApiService m_api;
    bool m_isLoading = false;
    std::optional<RiderDashboardResponse> m_data;
    LoadFailureState m_failure;
    QString m_activitiesRange = QStringLiteral("today");
    QString m_collectionRange = QStringLiteral("30d");
    // The periods of the reply shown (of every load so far while none has succeeded).
    QString m_shownActivitiesRange = m_activitiesRange;
    QString m_shownCollectionRange = m_collectionRange;
    quint64 m_generation = 0;        // of the latest fetch
    bool m_showingFailure = false;   // the latest fetch waits for its failure's dialog
};

} // namespace zembora
