#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include "api_service/manager_operations_api_service.h"
#include "controllers/collection_form_data.h"
#include "controllers/load_failure_state.h"
#include "utils/ordered_json.h"

namespace zembora {

class SyncService;

// The data of the manager's operations section: the paged collection list (the queued offline records
// first on page 1), the lookup lists of the record-collection dialog, and recording one collection, sent
// at once when online and queued offline when it may not have reached the server. Registered lazily; one
// instance serves the operations page and its dialog and is dropped with the page.
class ManagerOperationsController : public CollectionFormData {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY totalPagesChanged)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY totalItemsChanged)
    Q_PROPERTY(bool lastLoadFailed READ lastLoadFailed NOTIFY loadErrorChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(bool isLoadingRoutes READ isLoadingRoutes NOTIFY isLoadingRoutesChanged)
    Q_PROPERTY(bool isLoadingCenters READ isLoadingCenters NOTIFY isLoadingCentersChanged)
    Q_PROPERTY(bool isLoadingFarmers READ isLoadingFarmers NOTIFY isLoadingFarmersChanged)
    Q_PROPERTY(bool isLoadingRiders READ isLoadingRiders NOTIFY isLoadingRidersChanged)
    Q_PROPERTY(bool isAnalyticsLoading READ isAnalyticsLoading NOTIFY isAnalyticsLoadingChanged)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriod NOTIFY selectedPeriodChanged)
    Q_PROPERTY(bool analyticsFailed READ analyticsFailed NOTIFY analyticsErrorChanged)
    Q_PROPERTY(QString analyticsError READ analyticsError NOTIFY analyticsErrorChanged)
public:
    // How a load of a page other than 1 treats the rows shown: the table's pager replaces them, the card
    // list's "Load More" appends (rows already shown are not added twice).
    enum class PageMode { Replace, Append };

    // Whenever a replay pass has sent records, their waiting rows go and page 1 reloads.
    explicit ManagerOperationsController(QObject *parent = nullptr);
    ~ManagerOperationsController() override;

    // Starts the load of page 1 and of the route and rider lookups, without waiting.
    void onStart();
    void onClose();

    // --- Observable state ---
    const QList<QJsonObject> &collections() const { return m_collections; }
    bool isLoading() const { return m_isLoading; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int totalPages() const { return m_totalPages; }
    int totalItems() const { return m_totalItems; }
    // Whether the latest collection load that finished failed (also for want of a network); cleared by the
    // next successful load.
    bool lastLoadFailed() const { return m_failure.failed(); }
    // The short text of that failure (failureShortText); empty when the last load succeeded.
    const QString &loadError() const { return m_failure.text(); }
    // The last load failed and no row is shown (not even a queued one): the views show the failure and
    // "Retry" instead of the empty state. Page 1 loads again once the server is back.
    bool showsFailedState() const { return m_failure.failed() && m_collections.isEmpty(); }
    const QJsonArray &riders() const { return m_riders; }
    bool isLoadingRiders() const { return m_isLoadingRiders; }

    // --- Operations ---
    // Loads `currentPage` (page 1 when `isRefresh`): fetchPage.
    QCoro::Task<void> fetchCollections(bool isRefresh = false, PageMode mode = PageMode::Replace);
    // Loads `page`; its rows and page number show once it has arrived. Page 1 shows the queued records
    // first (descending key order), then the server's rows. Without a network, page 1 shows the queued
    // records alone, counted as one page of them, and no dialog is shown; another failure shows the error
    // dialog "Error" and keeps the rows and the totals. After any failure `currentPage` is the page of the
    // rows shown (also when a caller had moved it to the page asked for). Either failure is kept
    // (lastLoadFailed, loadError) until a load succeeds.
    // A load overtaken by a newer one is dropped. Completes when the load has ended; never fails.
    QCoro::Task<void> fetchPage(int page, PageMode mode = PageMode::Replace);
    // Routes and riders: from the server while online (the cache when a request fails), else the cache.
    QCoro::Task<void> fetchLookups();
    // The centres of a route / the farmers of a centre, likewise. An answer that arrives after another
    // route or centre was asked for is dropped. `farmers` is not touched by the centre load.
    QCoro::Task<void> fetchCollectionCenters(QString routeId) override;
    QCoro::Task<void> fetchFarmersByCenter(QString centerId) override;
    QCoro::Task<void> reloadRoutes() override { return fetchLookups(); }

    // Records a collection: adds "uuid" and "recorded_at" to the shared map when it has none (so a
    // resubmission keeps them), posts it while online, and queues it when offline or when the post may not
    // have reached the server (SyncService::shouldQueue). Shows "Success" or "Saved Offline" and completes
    // once that notice is closed, with true; the list then reloads page 1. A refusal by the server shows its
    // message in the error dialog "Error" (not awaited) and gives false, as does a failed offline save.
    // The record is never lost because the controller goes away meanwhile; after a sign-out it completes
    // without showing anything.
    QCoro::Task<bool> recordCollection(std::shared_ptr<OrderedJsonObject> collection) override;

    // The shared offline save of both collection forms: the record is on disk before "Saved Offline"
    // ("Collection saved locally. It will sync automatically when network returns.") is shown; completes
    // when that notice is closed. Throws AppError when the record could not be saved (nothing is stored).
    // `session` is the signed-in session the save began in (DialogUtils::sessionTicket); once it has ended
    // the record is saved without the notice. `recorder`: the user signed in when the save began, the only
    // one whose session sends the record.
    static QCoro::Task<void> saveOfflineCollection(OrderedJsonObject collection, quint64 session,
                                                   std::optional<qint64> recorder);
    // The shared offline save; when it fails, shows the error dialog `errorTitle` with the error's text
    // form (not awaited) and gives false.
    static QCoro::Task<bool> saveOfflineOrReport(OrderedJsonObject record, quint64 session, QString errorTitle,
                                                 std::optional<qint64> recorder);
    static QString savedOfflineMessage()
    {
        return QStringLiteral("Collection saved locally. It will sync automatically when network returns.");
    }

    ManagerOperationsApiService &api() { return m_api; }

    // --- Reports ---
    // The thirteen period labels in the selector's order; the label is the stored value.
    static QStringList periods();
    // "startDate"/"endDate" ("yyyy-MM-dd") of `period` at local time `now`, on calendar days; empty for
    // "All Time" and any unknown text. "Past N Years" starts on this month and day N years back, a
    // 29 February that year lacks carrying to 1 March.
    static QMap<QString, QString> periodFilters(const QString &period, const QDateTime &now);
    QMap<QString, QString> getPeriodFilters() const { return periodFilters(m_selectedPeriod, m_clock()); }
    // The clock the filters read; the local time unless a test sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const QJsonObject &analyticsData() const { return m_analyticsData; }
    // Whether a load has succeeded: analyticsData is an answer, of loadedPeriod.
    bool hasAnalytics() const { return m_hasAnalytics; }
    const QString &loadedPeriod() const { return m_loadedPeriod; }
    bool isAnalyticsLoading() const { return m_isAnalyticsLoading; }
    const QString &selectedPeriod() const { return m_selectedPeriod; }
    // Whether the latest analytics load that finished failed, and its short text; kept until a load succeeds.
    bool analyticsFailed() const { return m_analyticsFailure.failed(); }
    const QString &analyticsError() const { return m_analyticsFailure.text(); }
    // No answer to show: the reports show the failed state ("Retry") in place of their figures.
    bool showsAnalyticsFailedState() const { return analyticsFailed() && !m_hasAnalytics; }
    // Whether the reports page is the page shown; only then does a failed load open its dialog (the
    // failed state waits for the user otherwise).
    void setReportsShown(bool shown) { m_reportsShown = shown; }
    // Selects `period` and starts its load without waiting.
    void updateAnalyticsPeriod(const QString &period);
    // Loads the selected period into analyticsData. Only the latest load counts: an overtaken reply is
    // dropped silently, and only the latest load clears isAnalyticsLoading. A failure is kept (analyticsFailed,
    // analyticsError), keeps the data, sets the selector back to the period that data belongs to and, while
    // the reports are shown, opens "Error Loading Analytics". A failed load runs again once the server is back.
    QCoro::Task<void> fetchAnalytics();

signals:
    void collectionsChanged();
    void isLoadingChanged();
    void currentPageChanged();
    void totalPagesChanged();
    void totalItemsChanged();
    // lastLoadFailed or loadError changed.
    void loadErrorChanged();
    void ridersChanged();
    void isLoadingRidersChanged();
    void analyticsDataChanged();
    void isAnalyticsLoadingChanged();
    void selectedPeriodChanged();
    // analyticsFailed or analyticsError changed.
    void analyticsErrorChanged();

private:
    static SyncService *syncService();
    void setCollections(QList<QJsonObject> rows);
    void setLoading(bool on);
    void setTotalPages(int pages);
    void setTotalItems(int items);
    void setRiders(QJsonArray items);
    void setLoadingRiders(bool on);

    ManagerOperationsApiService m_api;
    QList<QJsonObject> m_collections;
    bool m_isLoading = false;
    int m_currentPage = 1;
    int m_rowsPage = 1; // the page of the rows shown (the last of them after "Load More")
    int m_totalPages = 1;
    int m_totalItems = 0;
    QJsonArray m_riders;
    bool m_isLoadingRiders = false;

    void setSelectedPeriod(const QString &period);
    void setAnalyticsLoading(bool on);

    QJsonObject m_analyticsData;
    bool m_isAnalyticsLoading = false;
    QString m_selectedPeriod = QStringLiteral("This Month");
    QString m_loadedPeriod = QStringLiteral("This Month");
    bool m_hasAnalytics = false;
    bool m_reportsShown = false;
    LoadFailureState m_analyticsFailure{QStringLiteral("The reports could not be loaded.")};
    quint64 m_analyticsGeneration = 0;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };

    quint64 m_collectionsGeneration = 0;
    int m_collectionLoadsRunning = 0;
    LoadFailureState m_failure;
    quint64 m_lookupsGeneration = 0;
    quint64 m_centersGeneration = 0;
    quint64 m_farmersGeneration = 0;
};

} // namespace zembora
