/*
 * Implements the rider's collections list and the controller behind its page and form. The list's
 * fetch puts the sync service's queued records in front of page 1 and keeps every row as the JSON
 * object it arrived as. When page 1 fails for lack of network, the list shows the queued records
 * alone and no dialog. The controller re-emits the list's signals and reloads page 1 when a
 * collection write elsewhere finishes or when the replay reports sent records. It also runs the
 * route, centre and farmer lookups, each guarded by its own generation counter. Recording a
 * collection posts it under a create claim while online, queues it when offline or when the
 * failure may have reached the server, and reports refusals.
 */
#include "controllers/rider/rider_collections_controller.h"

#include <QPointer>
#include <QSet>
#include <QtDebug>

#include <functional>

#include "controllers/manager/manager_operations_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/json_readers.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

const QString kRecordFailedTitle = QStringLiteral("Failed to record collection");

// Gives null when no SyncService is registered. Callers then add no queued rows, get no replay
// signal, and recordCollection counts itself offline.
SyncService *findSync()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<SyncService>() ? registry.find<SyncService>() : nullptr;
}

QList<QJsonObject> queuedRecords()
{
    SyncService *sync = findSync();
    return sync ? sync->queuedCollections() : QList<QJsonObject>();
}

// One page; page 1 carries the queued records in front of the server's rows.
QCoro::Task<PageReply> loadRiderPage(RiderCollectionsApiService api, int page)
{
    // The queue is read only after the reply has arrived, so page 1 shows the queue as it stands
    // then. A failed request throws out of this co_await before anything is prepended;
    // reportLoadFailure handles that case.
    QCoro::Task<PageReply> request = api.getCollections(page);
    PageReply reply = co_await std::move(request);
    // Only the items change: the reply's page and totals stay the server's. For example, 2 queued
    // records and a server page of 10 rows give page 1 twelve items, while later pages carry only
    // the server's rows.
    if (page == 1) {
        QJsonArray rows;
        for (const QJsonObject &queued : queuedRecords())
            rows.append(queued);
        for (const QJsonValue &row : std::as_const(reply.items))
            rows.append(row);
        reply.items = rows;
    }
    co_return reply;
}

// The refusal of a posted collection: the server's message, or a fixed text.
QString refusalText(const QJsonObject &answer)
{
    // A missing or non-string "message" reads as empty, and trimming turns a whitespace-only one
    // into empty too; both cases fall back to the fixed text.
    const QString message = answer.value(QLatin1String("message")).toString().trimmed();
    return message.isEmpty() ? QStringLiteral("The server did not accept the collection.") : message;
}

} // namespace

// --- The list ---

RiderCollectionList::RiderCollectionList(RiderCollectionsApiService api, QObject *parent)
    : PagedListBase(
          QString(), [api](int, int page) { return loadRiderPage(api, page); }, parent, RiderCollectionsApiService::kPageSize)
{
}

// Copies each row out of its shared pointer and leaves the list's own pointers alone, so the row
// identities the views rely on do not change.
QList<QJsonObject> RiderCollectionList::rows() const
{
    QList<QJsonObject> out;
    out.reserve(m_rows.size());
    for (const auto &row : m_rows)
        out.append(*row);
    return out;
}

// Every item is parsed before the action is built. A non-object throws here, so a bad reply leaves
// the rows untouched.
std::function<bool()> RiderCollectionList::prepareRows(const QJsonArray &items, Mode mode)
{
    QList<std::shared_ptr<const QJsonObject>> parsed;
    parsed.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            throw TypeError("A row of the page is not an object");
        parsed.append(std::make_shared<const QJsonObject>(item.toObject()));
    }
    return [this, parsed = std::move(parsed), mode] {
        // Ids are compared by their text form, so numeric and string ids match alike. A row
        // without an "id" key is always appended. A duplicate inside the same reply is also
        // skipped, because held grows as rows are added. For example, with held "7" and "8", a
        // reply of "8", "9" and an id-less row appends "9" and the id-less row.
        if (mode == Mode::Append) {
            QSet<QString> held;
            for (const auto &row : std::as_const(m_rows))
                if (row->contains(QLatin1String("id")))
                    held.insert(json::valueText(row->value(QLatin1String("id"))));
            bool added = false;
            for (const auto &row : parsed) {
                const bool hasId = row->contains(QLatin1String("id"));
                const QString id = hasId ? json::valueText(row->value(QLatin1String("id"))) : QString();
                if (hasId && held.contains(id))
                    continue;
                held.insert(id);
                m_rows.append(row);
                added = true;
            }
            return added;
        }
        // When sizes and every row match in order, the old pointers stay, and so do rowIdentity
        // and the views' widgets. Any single difference swaps in the whole new list.
        bool same = parsed.size() == m_rows.size();
        for (qsizetype i = 0; same && i < parsed.size(); ++i)
            same = *parsed[i] == *m_rows[i];
        if (same)
            return false; // the rows shown (and their widgets) stay
        m_rows = parsed;
        return true;
    };
}

// Matching against the sent uuids is left to SyncService::isQueuedRow. rowsChanged is emitted here
// because this runs outside a load. Paging totals are not adjusted; the reload the controller
// starts right after brings them up to date.
bool RiderCollectionList::dropQueued(const QStringList &uuids)
{
    const QSet<QString> sent(uuids.cbegin(), uuids.cend());
    const qsizetype removed = m_rows.removeIf([&sent](const std::shared_ptr<const QJsonObject> &row) {
        return SyncService::isQueuedRow(*row, sent);
    });
    if (removed == 0)
        return false;
    emit rowsChanged();
    return true;
}

// Reports whether anything was removed, so a caller can tell whether the rows changed.
bool RiderCollectionList::clearRows()
{
    if (m_rows.isEmpty())
        return false;
    m_rows.clear();
    return true;
}

QCoro::Task<> RiderCollectionList::reportLoadFailure(std::exception_ptr error, int page)
{
    // A no-internet failure is silent. A later page changes nothing; page 1 swaps in the queued
    // records. Any other failure starts the error dialog without waiting for it. The returned task
    // is already done, so the list is not kept busy while the dialog is open.
    if (SyncService::isNoInternet(error)) {
        if (page != 1)
            return doneTask();
        QList<std::shared_ptr<const QJsonObject>> queued;
        for (const QJsonObject &record : queuedRecords())
            queued.append(std::make_shared<const QJsonObject>(record));
        // Replaces all rows shown, server rows from an earlier load included. With nothing queued,
        // the list becomes empty.
        m_rows = queued;
        emit rowsChanged();
        // The count and the pager describe these rows, not the last totals of the server.
        setPaging(1, 1, int(queued.size()), pageSize());
        return doneTask();
    }
    ErrorUtils::showError(error, QStringLiteral("Error loading collections"));
    return doneTask();
}

// --- The controller ---

RiderCollectionsController::RiderCollectionsController(QObject *parent)
    : CollectionFormData(parent), m_list(m_api)
{
    // The page binds to the controller, so the list's signals are passed on under the controller's
    // names.
    connect(&m_list, &PagedListBase::rowsChanged, this, &RiderCollectionsController::collectionsChanged);
    connect(&m_list, &PagedListBase::isLoadingChanged, this, &RiderCollectionsController::isLoadingChanged);
    connect(&m_list, &PagedListBase::pagingChanged, this, &RiderCollectionsController::pagingChanged);
    // A collection posted from a page that has gone shows here once it is booked.
    followWritesOf(this, {writekind::kCollection}, [this] { fetchCollections(true); });
    // Records the replay has sent stop showing as waiting at once; page 1 then shows them as booked.
    if (SyncService *sync = syncService())
        connect(sync, &SyncService::collectionsSent, this, [this](const QStringList &uuids) {
            // Dropping first removes the waiting rows at once. reload then supersedes any running
            // load, and page 1 brings the sent records back as the server now has them.
            m_list.dropQueued(uuids);
            m_list.reload();
        });
}

RiderCollectionsController::~RiderCollectionsController() = default;

// Neither task is awaited; the list load and the routes lookup run side by side.
void RiderCollectionsController::onStart()
{
    m_list.reload();
    fetchRoutes();
}

SyncService *RiderCollectionsController::syncService()
{
    return findSync();
}

QCoro::Task<void> RiderCollectionsController::fetchCollections(bool isRefresh)
{
    // A refresh goes through reload: it runs even while busy and keeps the rows until page 1
    // arrives. Otherwise fetch(false) merges the current page and does nothing while busy.
    return isRefresh ? m_list.reload() : m_list.fetch(false);
}

// --- Lookups ---

QCoro::Task<void> RiderCollectionsController::fetchRoutes()
{
    // The old routes are cleared before the request. A reply that arrives after a newer call, or
    // after the controller is gone, is dropped; the loading flag is left for the newer call to
    // clear.
    const quint64 generation = ++m_routesGeneration;
    setLoadingRoutes(true);
    setRoutes({});
    // The QPointer notices destruction during the await. The API is copied so that the lookup
    // lambda does not capture this.
    QPointer<RiderCollectionsController> self(this);
    const RiderCollectionsApiService api = m_api;
    QCoro::Task<QJsonArray> load = lookupOrCache([api] { return api.getRoutes(); },
                                          [](const SyncService &sync) { return sync.getCachedRoutes(); },
                                          QStringLiteral("Failed to load initial routes lookup data: "));
    const QJsonArray items = co_await std::move(load);
    if (!self || generation != m_routesGeneration)
        co_return;
    setRoutes(items);
    setLoadingRoutes(false);
}

QCoro::Task<void> RiderCollectionsController::fetchCollectionCenters(QString routeId)
{
    // Same pattern as the routes: picking route B while route A's centres load drops A's reply.
    const quint64 generation = ++m_centersGeneration;
    setLoadingCenters(true);
    setCenters({});
    QPointer<RiderCollectionsController> self(this);
    const RiderCollectionsApiService api = m_api;
    QCoro::Task<QJsonArray> load = lookupOrCache([api, routeId] { return api.getCollectionCenters(routeId); },
                                          [routeId](const SyncService &sync) { return sync.getCachedCenters(routeId); },
                                          QStringLiteral("Failed to load collection centers: "));
    const QJsonArray items = co_await std::move(load);
    if (!self || generation != m_centersGeneration)
        co_return; // another route was chosen meanwhile
    setCenters(items);
    setLoadingCenters(false);
}

QCoro::Task<void> RiderCollectionsController::fetchFarmersByCenter(QString centerId)
{
    // Same pattern, keyed on the chosen centre.
    const quint64 generation = ++m_farmersGeneration;
    setLoadingFarmers(true);
    setFarmers({});
    QPointer<RiderCollectionsController> self(this);
    const RiderCollectionsApiService api = m_api;
    QCoro::Task<QJsonArray> load = lookupOrCache([api, centerId] { return api.getFarmersByCenter(centerId); },
                                          [centerId](const SyncService &sync) { return sync.getCachedFarmers(centerId); },
                                          QStringLiteral("Failed to load farmers: "));
    const QJsonArray items = co_await std::move(load);
    if (!self || generation != m_farmersGeneration)
        co_return; // another centre was chosen meanwhile
    setFarmers(items);
    setLoadingFarmers(false);
}

// --- Recording ---

QCoro::Task<bool> RiderCollectionsController::recordCollection(std::shared_ptr<OrderedJsonObject> collection)
{
    // Online is decided once, before anything is sent. Without a sync service the record goes
    // straight to saveOfflineOrReport.
    SyncService *sync = syncService();
    const bool online = sync && sync->isOnline();
    // Stamping the shared object lets the caller's form keep the uuid and time for a resubmission.
    // record is a copy taken after stamping.
    SyncService::stampCollection(*collection);
    const OrderedJsonObject record = *collection;
    QPointer<RiderCollectionsController> self(this);
    // A sign-out meanwhile closes the form; the outcome is then kept but not shown, and the list, which
    // belongs to the session, is not reloaded. A queued record waits for the session of its recorder.
    const quint64 session = DialogUtils::sessionTicket();
    const SyncService::SaveSession saving = SyncService::beginSave(sync);
    const std::optional<qint64> recorder = saving.recorder;
    // Reloads page 1 only while the controller exists and the save session lasts.
    const auto reloadInSession = [self, saving] {
        if (self && saving.lasts())
            self->fetchCollections(true);
    };

    // From here on nothing depends on this controller: the record is sent or queued even when the page
    // closed.
    std::exception_ptr failure;
    QJsonObject answer;
    if (online) {
        // The post is a create like any other: while it is on the wire no second one starts, whatever form
        // asks, and every control that opens the form waits with it.
        WritesInFlight::Claim claim(writekind::kCollection, WritesInFlight::kCreate, writekind::kCreate, this);
        // When another collection create holds the claim, the held error shows and false is
        // returned; nothing is queued.
        if (!claim.isTaken()) {
            DialogUtils::showErrorSnackBar(MessageText(WritesInFlight::heldError().message()));
            co_return false;
        }
        try {
            const RiderCollectionsApiService api = m_api;
            QCoro::Task<QJsonObject> post = api.recordCollection(record);
            answer = co_await std::move(post);
            // Only an answer whose "success" is exactly true calls succeed on the claim.
            if (answer.value(QLatin1String("success")) == QJsonValue(true))
                claim.succeed();
        } catch (...) {
            // The exception is kept, not rethrown, so the queueing choice below can look at it.
            failure = std::current_exception();
        }
    }

    // A reply without a true "success" but with no exception is not queued; only offline cases and
    // failures that shouldQueue accepts come here.
    if (!online || (failure && SyncService::shouldQueue(failure))) {
        if (failure)
            qDebug().noquote() << "📥 The post may not have reached the server; queueing"
                               << record.value(QLatin1String("uuid")).toString() << ":" << AppError::textOf(failure);
        // The list reloads only when the offline save succeeded.
        QCoro::Task<bool> save = ManagerOperationsController::saveOfflineOrReport(record, session, kRecordFailedTitle, recorder);
        const bool saved = co_await std::move(save);
        if (saved)
            reloadInSession();
        co_return saved;
    }

    if (failure || answer.value(QLatin1String("success")) != QJsonValue(true)) {
        const QString message = failure ? ErrorUtils::getErrorMessage(failure) : refusalText(answer);
        // A refusal without an exception is wrapped in AppError::general, so shownOutcome always
        // gets an exception to classify.
        const std::exception_ptr refusal = failure ? failure : std::make_exception_ptr(AppError::general(message));
        // One console line: this one while the session lasts, the after-session one otherwise.
        if (shownOutcome(session, refusal, {}, QStringLiteral("The server refused the collection: ")) == ShownOutcome::Failure) {
            qDebug().noquote() << "❌ The server refused the collection:" << message;
            DialogUtils::showErrorDialog(MessageText(message), TitleText(kRecordFailedTitle));
        }
        co_return false;
    }

    // The reload starts without waiting. When shownOutcome says nothing should be shown, true is
    // returned at once; otherwise true comes once the notice has closed.
    reloadInSession();
    if (shownOutcome(session, nullptr, QStringLiteral("Milk collection recorded successfully")) == ShownOutcome::Nothing)
        co_return true;
    QCoro::Task<> notice = DialogUtils::showSuccessDialog(MessageText(QStringLiteral("Milk collection recorded successfully")),
                                                         TitleText(QStringLiteral("Success")));
    co_await std::move(notice);
    co_return true;
}

} // namespace zembora
