/*
 * Runs the operations page: the paged list of milk collections, the route, rider, centre and
 * farmer lookups of the collection form, and the recording of a collection. Each load bumps its
 * own generation counter, and only the reply of the latest call is applied. A QPointer guard ends
 * a coroutine whose controller has gone. Page 1 shows the sync service's queued records ahead of
 * the server rows, and a replay notice removes the sent ones before page 1 is reloaded. Recording
 * posts while holding a create claim in WritesInFlight. It falls back to the offline queue when
 * offline, or when shouldQueue says the post may not have arrived.
 */
#include "controllers/manager/manager_operations_controller.h"

#include <QSet>
#include <QtDebug>

#include "controllers/writes_in_flight.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/compact_number.h"
#include "utils/json_readers.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

// The text the error dialog shows for a refused post: the server's message.
QString refusalMessage(std::exception_ptr error)
{
    // The exception is rethrown only to pick a branch by its type; an AppError is matched by the
    // first catch.
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        // A non-blank inner message wins; a blank one falls through to extractErrorMessage.
        const QString inner = e.innerMessage().trimmed();
        if (!inner.isEmpty())
            return inner;
        return ApiResponseHandler::extractErrorMessage(e, ErrorUtils::defaultFallback());
    } catch (const std::exception &e) {
        return ApiResponseHandler::extractErrorMessage(e, ErrorUtils::defaultFallback());
    } catch (...) {
    }
    // Anything that is not a std::exception gets the default fallback text.
    return ErrorUtils::defaultFallback();
}

// Non-object rows are dropped without notice. For example, [{"id":1}, 3, null] gives one object.
QList<QJsonObject> objectsOf(const QJsonArray &rows)
{
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QJsonValue &row : rows)
        if (row.isObject())
            out.append(row.toObject());
    return out;
}

} // namespace

ManagerOperationsController::ManagerOperationsController(QObject *parent) : CollectionFormData(parent)
{
    // A collection posted from a page that has gone shows here once it is booked.
    followWritesOf(this, {writekind::kCollection}, [this] { fetchCollections(true); });
    connect(&m_failure, &LoadFailureState::changed, this, &ManagerOperationsController::loadErrorChanged);
    // A list shown with its failure loads again once the server is back.
    connect(&m_failure, &LoadFailureState::serverBack, this, [this] {
        // The reload runs only when the failure is on screen and no load is running, so a running
        // load is not doubled.
        if (showsFailedState() && !m_isLoading)
            fetchCollections(true);
    });
    m_analyticsFailure.setCatchUpAtStart(true);
    connect(&m_analyticsFailure, &LoadFailureState::changed, this, &ManagerOperationsController::analyticsErrorChanged);
    connect(&m_analyticsFailure, &LoadFailureState::serverBack, this, [this] {
        if (m_analyticsFailure.failed() && !m_isAnalyticsLoading)
            fetchAnalytics();
    });
    // Records the replay has sent stop showing as waiting at once; page 1 then shows them as booked.
    if (SyncService *sync = syncService())
        connect(sync, &SyncService::collectionsSent, this, [this](const QStringList &uuids) {
            // Matching rows are dropped at once, so sent records vanish even if the reload that
            // follows fails.
            const QSet<QString> sent(uuids.cbegin(), uuids.cend());
            QList<QJsonObject> rows = m_collections;
            rows.removeIf([&sent](const QJsonObject &row) { return SyncService::isQueuedRow(row, sent); });
            setCollections(std::move(rows));
            fetchCollections(true);
        });
}

ManagerOperationsController::~ManagerOperationsController() = default;

void ManagerOperationsController::onStart()
{
    // The three loads start without being awaited, and each one reports its own failures.
    fetchCollections();
    fetchLookups();
    fetchAnalytics();
}

void ManagerOperationsController::onClose() {}

SyncService *ManagerOperationsController::syncService()
{
    Registry &registry = Registry::instance();
    // Gives null when no SyncService is registered; every caller handles that case.
    return registry.isRegistered<SyncService>() ? registry.find<SyncService>() : nullptr;
}

// --- Setters (signals on real change only) ---

void ManagerOperationsController::setCollections(QList<QJsonObject> rows)
{
    // Equal rows emit nothing; every setter below keeps the same rule.
    if (rows == m_collections)
        return;
    m_collections = std::move(rows);
    emit collectionsChanged();
}

void ManagerOperationsController::setLoading(bool on)
{
    if (on == m_isLoading)
        return;
    m_isLoading = on;
    emit isLoadingChanged();
}

void ManagerOperationsController::setCurrentPage(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged();
}

void ManagerOperationsController::setTotalPages(int pages)
{
    if (pages == m_totalPages)
        return;
    m_totalPages = pages;
    emit totalPagesChanged();
}

void ManagerOperationsController::setTotalItems(int items)
{
    if (items == m_totalItems)
        return;
    m_totalItems = items;
    emit totalItemsChanged();
}

void ManagerOperationsController::setRiders(QJsonArray items)
{
    if (items == m_riders)
        return;
    m_riders = std::move(items);
    emit ridersChanged();
}

void ManagerOperationsController::setLoadingRiders(bool on)
{
    if (on == m_isLoadingRiders)
        return;
    m_isLoadingRiders = on;
    emit isLoadingRidersChanged();
}

// --- Collection list ---

QCoro::Task<void> ManagerOperationsController::fetchCollections(bool isRefresh, PageMode mode)
{
    // A refresh loads page 1; otherwise the current page is loaded again. For example, with page 3
    // shown, fetchCollections(false) reloads page 3.
    return fetchPage(isRefresh ? 1 : m_currentPage, mode);
}

QCoro::Task<void> ManagerOperationsController::fetchPage(int page, PageMode mode)
{
    const quint64 generation = ++m_collectionsGeneration;
    // This counts overlapping loads, superseded ones included, so the busy flag stays on until the
    // last one ends. For example, with loads A and B running the count is 2; A ending first leaves
    // 1, and the flag stays on.
    ++m_collectionLoadsRunning;
    setLoading(true);
    QPointer<ManagerOperationsController> self(this);
    const ManagerOperationsApiService api = m_api;

    std::exception_ptr failure;
    QJsonObject answer;
    try {
        QCoro::Task<QJsonObject> load = api.getCollections(page);
        answer = co_await std::move(load);
    } catch (...) {
        failure = std::current_exception();
    }
    // The controller is gone, so no member may be touched.
    if (!self)
        co_return;
    --m_collectionLoadsRunning;

    // Only the newest call applies its rows; an older reply has already decremented the count and
    // stops here.
    if (generation == m_collectionsGeneration) {
        if (!failure) {
            try {
                const QJsonValue data = answer.value(QLatin1String("data"));
                // A missing or null "data" counts as an empty list, while any other non-array
                // value is a format error. For example, "data": {} fails.
                if (!data.isUndefined() && !data.isNull() && !data.isArray())
                    throw AppError::general(QStringLiteral("Server returned an unexpected response format."));
                const QList<QJsonObject> rows = objectsOf(data.toArray());
                QList<QJsonObject> shown;
                // Page 1 puts the queued records first, followed by the server rows as they came.
                if (page == 1) {
                    if (SyncService *sync = syncService())
                        shown = sync->queuedCollections();
                    shown += rows;
                } else if (mode == PageMode::Append) {
                    // "Load More" keeps the rows shown and adds only new ones. Rows are compared
                    // by the text of their id, and a row without an id is always added. For
                    // example, shown ids {1,2} and page rows {2,3} add only 3.
                    shown = m_collections;
                    QSet<QString> ids;
                    for (const QJsonObject &row : std::as_const(shown))
                        if (row.contains(QLatin1String("id")))
                            ids.insert(json::valueText(row.value(QLatin1String("id"))));
                    for (const QJsonObject &row : rows)
                        if (!row.contains(QLatin1String("id")) || !ids.contains(json::valueText(row.value(QLatin1String("id")))))
                            shown.append(row);
                } else {
                    shown = rows;
                }
                setCollections(std::move(shown));
                int shownPage = page;
                const QJsonValue pagination = answer.value(QLatin1String("pagination"));
                if (pagination.isObject()) {
                    const QJsonObject p = pagination.toObject();
                    // The server's page replaces the requested one, and missing values default to
                    // page 1, 1 page and 0 items. Without a pagination object, the totals keep
                    // their old values and the requested page is used.
                    shownPage = clampedInt(intFromJson(p.value(QLatin1String("page"))).value_or(1));
                    setTotalPages(clampedInt(intFromJson(p.value(QLatin1String("totalPages"))).value_or(1)));
                    setTotalItems(clampedInt(intFromJson(p.value(QLatin1String("total"))).value_or(0)));
                }
                // m_rowsPage is the page of the rows now shown; a later failure puts the page
                // control back to it.
                m_rowsPage = shownPage;
                setCurrentPage(shownPage);
            } catch (...) {
                // A malformed reply is handled exactly like a failed load.
                failure = std::current_exception();
            }
        }
        // The outcome is recorded with the failure state object on success as well, with a null
        // failure.
        m_failure.record(failure);
        if (failure) {
            // With no internet on page 1, only the queued records are shown, counted as one page.
            // For example, 3 queued records give page 1 of 1 with 3 items. On other pages the rows
            // already shown stay.
            if (SyncService::isNoInternet(failure) && page == 1) {
                // The queued records alone, counted as one page of them.
                SyncService *sync = syncService();
                setCollections(sync ? sync->queuedCollections() : QList<QJsonObject>());
                m_rowsPage = 1;
                setTotalPages(1);
                setTotalItems(int(m_collections.size()));
            }
            // The page is the one of the rows shown (a page chosen or "Load More" asked for stays undone).
            setCurrentPage(m_rowsPage);
            // A lost connection shows no dialog; every other failure shows the error dialog.
            if (!SyncService::isNoInternet(failure)) {
                ErrorUtils::showError(failure, QStringLiteral("Error"));
            }
        }
    }
    // The busy flag drops only when no load of the list is left running.
    if (m_collectionLoadsRunning == 0)
        setLoading(false);
}

// --- Lookups ---

QCoro::Task<void> ManagerOperationsController::fetchLookups()
{
    // Both lists are emptied and marked busy before loading, so the form never shows the lookups
    // of an older call.
    const quint64 generation = ++m_lookupsGeneration;
    setLoadingRoutes(true);
    setLoadingRiders(true);
    setRoutes({});
    setRiders({});
    QPointer<ManagerOperationsController> self(this);
    const ManagerOperationsApiService api = m_api;

    QJsonArray routes;
    QJsonArray riders;
    SyncService *sync = syncService();
    // When online, each lookup that fails falls back to its own cache and the other keeps its
    // server reply. When offline, both come from the cache. Without a sync service, both stay
    // empty.
    if (sync && sync->isOnline()) {
        bool routesFailed = false;
        try {
            QCoro::Task<QJsonArray> load = api.loadAllRoutes();
            routes = co_await std::move(load);
        } catch (...) {
            routesFailed = true;
            qDebug().noquote() << "⚠️ Routes lookup failed; using the cache:" << AppError::textOf(std::current_exception());
        }
        if (!self)
            co_return;
        bool ridersFailed = false;
        try {
            QCoro::Task<QJsonArray> load = api.loadAllRiders();
            riders = co_await std::move(load);
        } catch (...) {
            ridersFailed = true;
            qDebug().noquote() << "⚠️ Riders lookup failed; using the cache:" << AppError::textOf(std::current_exception());
        }
        if (!self)
            co_return;
        // The sync service is looked up again after the awaits instead of reusing the pointer read
        // before them.
        sync = syncService();
        if (routesFailed && sync)
            routes = sync->getCachedRoutes();
        if (ridersFailed && sync)
            riders = sync->getCachedRiders();
    } else if (sync) {
        routes = sync->getCachedRoutes();
        riders = sync->getCachedRiders();
    }
    // A newer call owns the lists and the busy flags now, so this reply is dropped.
    if (generation != m_lookupsGeneration)
        co_return;
    setRoutes(routes);
    setRiders(riders);
    setLoadingRoutes(false);
    setLoadingRiders(false);
}

QCoro::Task<void> ManagerOperationsController::fetchCollectionCenters(QString routeId)
{
    const quint64 generation = ++m_centersGeneration;
    setLoadingCenters(true);
    setCenters({});
    QPointer<ManagerOperationsController> self(this);
    const ManagerOperationsApiService api = m_api;
    // The call takes three things: a server loader, a cache reader for the same route and, going
    // by its message, the log prefix used when the cache replaces a failed load.
    QCoro::Task<QJsonArray> load = lookupOrCache([api, routeId] { return api.loadCollectionCentersByRoute(routeId); },
                                                 [routeId](const SyncService &sync) { return sync.getCachedCenters(routeId); },
                                                 QStringLiteral("⚠️ Centres lookup failed; using the cache: "));
    const QJsonArray centers = co_await std::move(load);
    if (!self || generation != m_centersGeneration)
        co_return; // another route was chosen meanwhile
    setCenters(centers);
    setLoadingCenters(false);
}

QCoro::Task<void> ManagerOperationsController::fetchFarmersByCenter(QString centerId)
{
    const quint64 generation = ++m_farmersGeneration;
    setLoadingFarmers(true);
    setFarmers({});
    QPointer<ManagerOperationsController> self(this);
    const ManagerOperationsApiService api = m_api;
    QCoro::Task<QJsonArray> load = lookupOrCache([api, centerId] { return api.loadFarmersByCenter(centerId); },
                                                 [centerId](const SyncService &sync) { return sync.getCachedFarmers(centerId); },
                                                 QStringLiteral("⚠️ Farmers lookup failed; using the cache: "));
    const QJsonArray farmers = co_await std::move(load);
    if (!self || generation != m_farmersGeneration)
        co_return; // another centre was chosen meanwhile
    setFarmers(farmers);
    setLoadingFarmers(false);
}

// --- Recording ---

QCoro::Task<void> ManagerOperationsController::saveOfflineCollection(OrderedJsonObject collection, quint64 session,
                                                                     std::optional<qint64> recorder)
{
    SyncService *sync = syncService();
    // This throws instead of saving nowhere; saveOfflineOrReport turns the throw into a dialog.
    if (!sync)
        throw AppError::general(QStringLiteral("The offline store is not available."));
    const QString uuid = collection.value(QLatin1String("uuid")).toString();
    QCoro::Task<void> save = sync->saveOfflineCollection(collection, recorder);
    co_await std::move(save);
    // When shownOutcome gives Nothing, the record stays queued but neither a log line nor a dialog
    // follows.
    if (shownOutcome(session, nullptr, QStringLiteral("Collection ") + uuid + QStringLiteral(" saved offline")) == ShownOutcome::Nothing)
        co_return;
    qDebug().noquote() << "📥 Collection" << uuid << "saved offline";
    QCoro::Task<> notice = DialogUtils::showSuccessDialog(MessageText(savedOfflineMessage()),
                                                         TitleText(QStringLiteral("Saved Offline")));
    co_await std::move(notice);
}

QCoro::Task<bool> ManagerOperationsController::saveOfflineOrReport(OrderedJsonObject record, quint64 session, QString errorTitle,
                                                                   std::optional<qint64> recorder)
{
    // The result is true once the record is stored. A failure is shown only when shownOutcome
    // gives Failure, and its dialog is not awaited.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> save = saveOfflineCollection(record, session, recorder);
        co_await std::move(save);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (shownOutcome(session, failure, {}, QStringLiteral("Saving the collection offline failed: ")) == ShownOutcome::Failure)
        DialogUtils::showErrorDialog(MessageText(AppError::textOf(failure)), TitleText(errorTitle));
    co_return false;
}

QCoro::Task<bool> ManagerOperationsController::recordCollection(std::shared_ptr<OrderedJsonObject> collection)
{
    SyncService *sync = syncService();
    // Without a sync service the record takes the offline path, which then fails with the
    // offline-store error.
    const bool online = sync && sync->isOnline();
    // The stamp is written into the caller's object, and the same stamped copy is used both for
    // the post and for any queueing.
    SyncService::stampCollection(*collection);
    const OrderedJsonObject record = *collection;
    QPointer<ManagerOperationsController> self(this);
    // A sign-out meanwhile closes the form; the outcome is then kept but not shown, and the list, which
    // belongs to the session, is not reloaded. A queued record waits for the session of its recorder.
    const quint64 session = DialogUtils::sessionTicket();
    // The recorder and session are taken before anything is sent; saving.lasts() later decides
    // whether the list may still be reloaded.
    const SyncService::SaveSession saving = SyncService::beginSave(sync);
    const std::optional<qint64> recorder = saving.recorder;
    const auto reloadInSession = [self, saving] {
        if (self && saving.lasts())
            self->fetchCollections(true);
    };

    if (!online) {
        QCoro::Task<bool> save = saveOfflineOrReport(record, session, QStringLiteral("Error"), recorder);
        const bool saved = co_await std::move(save);
        if (saved)
            reloadInSession();
        co_return saved;
    }

    // From here on nothing depends on this controller: the record is queued even when the page closed.
    // The post is a create like any other: while it is on the wire no second one starts, whatever form
    // asks, and every control that opens the form waits with it.
    const ManagerOperationsApiService api = m_api;
    std::exception_ptr failure;
    {
        // The claim lives only in this block, so it is released before the success dialog or the
        // offline fallback. Without the braces it would stay held while a dialog is open. Only a
        // successful post calls succeed.
        WritesInFlight::Claim claim(writekind::kCollection, WritesInFlight::kCreate, writekind::kCreate, this);
        if (!claim.isTaken()) {
            // A create already on the wire makes this one fail with the held error, and nothing is
            // queued.
            DialogUtils::showErrorSnackBar(MessageText(WritesInFlight::heldError().message()));
            co_return false;
        }
        try {
            QCoro::Task<QJsonObject> post = api.recordCollection(record);
            co_await std::move(post);
            claim.succeed();
        } catch (...) {
            failure = std::current_exception();
        }
    }

    if (!failure) {
        // The list reloads before the dialog, so it is already refreshing while the dialog is up.
        reloadInSession();
        if (shownOutcome(session, nullptr, QStringLiteral("Milk collection recorded successfully")) == ShownOutcome::Nothing)
            co_return true;
        QCoro::Task<> notice = DialogUtils::showSuccessDialog(MessageText(QStringLiteral("Milk collection recorded successfully")),
                                                             TitleText(QStringLiteral("Success")));
        co_await std::move(notice);
        co_return true;
    }

    // When the post may have reached the server, the record is queued instead of reported as
    // refused.
    if (SyncService::shouldQueue(failure)) {
        qDebug().noquote() << "📥 The post may not have reached the server; queueing" << record.value(QLatin1String("uuid")).toString()
                           << ":" << AppError::textOf(failure);
        QCoro::Task<bool> save = saveOfflineOrReport(record, session, QStringLiteral("Error"), recorder);
        const bool saved = co_await std::move(save);
        if (saved)
            reloadInSession();
        co_return saved;
    }

    // One console line: this one while the session lasts, the after-session one otherwise.
    if (shownOutcome(session, failure, {}, QStringLiteral("The server refused the collection: ")) == ShownOutcome::Failure) {
        qDebug().noquote() << "❌ The server refused the collection:" << AppError::textOf(failure);
        // A refusal is not queued; its dialog is not awaited, and false is returned straight away.
        DialogUtils::showErrorDialog(MessageText(refusalMessage(failure)), TitleText(QStringLiteral("Error")));
    }
    co_return false;
}

} // namespace zembora
