/*
 * Keeps collections recorded offline in a queue box keyed by their uuid, with a second box mapping
 * each uuid to the id of the user who recorded it. It replays them to the backend when
 * connectivity comes back, on a retry timer, and when a new session begins. Replays run as passes
 * that never overlap: each pass posts a record to the rider or manager endpoint, checks the answer
 * and removes the record. m_heldAsSent remembers records that were accepted but not removed, so
 * they are not posted again. m_sessionEpoch changes with every sign-in, sign-out or user switch
 * and stops a running pass or lookup pass. The same service fills and reads the lookup cache of
 * routes, riders, centres and farmers.
 */
#include "services/sync_service.h"

#include <QDateTime>
#include <QUuid>
#include <QtDebug>

#include "api_config.h"
#include "api_service/rider_collections_api_service.h"
#include "controllers/auth_controller.h"
#include "platform/box_store.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "services/local_storage_service.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/auth_session.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

// Throws when a 2xx answer to a replayed post refuses the record: "success" false, or, from the rider's
// endpoint, anything but "success" true (the manager's endpoint may leave "success" out).
void checkAccepted(const QJsonObject &answer, bool successRequired)
{
    const QJsonValue success = answer.value(QLatin1String("success"));
    // Only the JSON boolean true passes, or an absent key when success is not required; a string
    // "true" or a false fails. Example: {"success": false, "message": "Duplicate"} throws with ":
    // Duplicate" appended.
    if (success == QJsonValue(true) || (!successRequired && success.isUndefined()))
        return;
    const QString message = answer.value(QLatin1String("message")).toString();
    throw AppError::general(message.isEmpty() ? QStringLiteral("The server did not accept the collection.")
                                              : QStringLiteral("The server did not accept the collection: ") + message);
}

// The roles whose form writes the manager's layout of a record (the collections page of both).
bool writesManagerLayout(const std::optional<QString> &userType)
{
    // A missing user type compares unequal to both values and so gives false.
    return userType == QStringLiteral("manager") || userType == QStringLiteral("staff");
}

// The console line of a record the pass could not send or remove.
void warnSyncFailed(const QString &name, std::exception_ptr error)
{
    qWarning().noquote() << QStringLiteral("Failed to sync offline item ") + name + QStringLiteral(": ") + AppError::textOf(error);
}

QJsonArray boxList(Box *box, const QString &key)
{
    // A missing box, a missing key, or a stored value that is not a list all give an empty array.
    if (!box)
        return {};
    const std::optional<BoxValue> stored = box->get(BoxKey(key));
    if (!stored || stored->kind() != BoxValue::Kind::List)
        return {};
    return stored->toJson().toArray();
}

// The rows of a list kept from an earlier cache that have a usable id (an older cache may hold others).
QJsonArray withPathIds(const QJsonArray &items)
{
    QJsonArray out;
    for (const QJsonValue &item : items)
        if (item.isObject() && ApiConfig::pathIdOf(item.toObject().value(QLatin1String("id"))))
            out.append(item);
    return out;
}

QJsonArray matching(const QJsonArray &items, QLatin1String idKey, const QString &id)
{
    QJsonArray out;
    for (const QJsonValue &item : items) {
        const QJsonValue value = item.toObject().value(idKey);
        // Rows without the key, or with it null, never match; the other rows match when
        // json::valueText of the value equals the id.
        if (value.isUndefined() || value.isNull())
            continue;
        if (json::valueText(value) == id)
            out.append(item);
    }
    return out;
}

} // namespace

// Null boxes are allowed: each accessor falls back to the matching LocalStorageService box.
SyncService::SyncService(Box *offlineCollections, Box *lookups, QObject *parent, Box *recorders)
    : QObject(parent), m_queue(offlineCollections), m_lookups(lookups), m_recorders(recorders)
{
    m_retryTimer.setInterval(kDefaultRetryInterval);
    connect(&m_retryTimer, &QTimer::timeout, this, &SyncService::onRetryTick);
}

SyncService::~SyncService() = default;

void SyncService::onStart()
{
    ConnectivityChecker &checker = ConnectivityChecker::instance();
    connect(&checker, &ConnectivityChecker::statusChanged, this, &SyncService::onConnectivity);
    Registry &registry = Registry::instance();
    if (registry.isRegistered<AuthController>()) {
        m_auth = registry.find<AuthController>();
        // Both signals feed onSessionChanged, because isSignedIn turns false as soon as a sign-out
        // starts.
        connect(m_auth, &AuthController::sessionChanged, this, &SyncService::onSessionChanged);
        connect(m_auth, &AuthController::isLoggingOutChanged, this, &SyncService::onSessionChanged);
        m_wasSignedIn = m_auth->isLoggedIn();
        if (m_auth->user())
            m_signedInUser = m_auth->user()->id;
    }
    // The retry timer runs for the life of the service; onRetryTick decides at each tick whether a
    // pass is worth starting.
    m_retryTimer.start();
    // A checker that has reported already (it reports changes only) counts as the first report.
    if (const std::optional<bool> last = checker.lastStatus())
        onConnectivity(*last);
}

void SyncService::setRetryInterval(std::chrono::milliseconds interval)
{
    m_retryTimer.setInterval(interval);
}

Box *SyncService::queueBox() const
{
    // m_queue is a QPointer, so an injected box that was destroyed falls back to the global one,
    // which is null before LocalStorageService::init.
    return m_queue ? m_queue.data() : LocalStorageService::offlineCollectionsBox();
}

Box *SyncService::lookupsBox() const
{
    return m_lookups ? m_lookups.data() : LocalStorageService::lookupsBox();
}

Box *SyncService::recordersBox() const
{
    return m_recorders ? m_recorders.data() : LocalStorageService::offlineRecordersBox();
}

std::optional<qint64> SyncService::signedInUser() const
{
    if (m_auth && m_auth->isLoggedIn() && m_auth->user())
        return m_auth->user()->id;
    return std::nullopt;
}

std::optional<qint64> SyncService::recorderOf(const QString &uuid) const
{
    Box *box = recordersBox();
    const std::optional<BoxValue> stored = box ? box->get(BoxKey(uuid)) : std::nullopt;
    if (!stored)
        return std::nullopt;
    // No box or no entry gives nothing; otherwise the id is whatever json::strictInteger makes of
    // the stored value.
    return json::strictInteger(stored->toJson());
}

QCoro::Task<void> SyncService::forgetRecorder(QString uuid)
{
    QPointer<Box> box = recordersBox();
    // A record without a recorder entry needs no removal.
    if (!box || !box->containsKey(BoxKey(uuid)))
        co_return;
    try {
        QCoro::Task<void> removal = box->remove(BoxKey(uuid));
        co_await std::move(removal);
    } catch (...) {
        // The failure is only logged; a leftover entry does not undo the removal of the sent
        // record.
        qWarning().noquote() << "❌ Could not forget the recorder of" << uuid << ":" << AppError::textOf(std::current_exception());
    }
}

bool SyncService::isSignedIn() const
{
    // A session whose sign-out has begun is over: its token is still held until the sign-out completes.
    if (m_auth)
        return m_auth->isLoggedIn() && !m_auth->isLoggingOut();
    // Without a registered AuthController, the current AuthSession decides, if there is one.
    const AuthSession *session = AuthSession::current();
    return session && session->isLoggedIn();
}

bool SyncService::isRiderSignedIn() const
{
    return m_auth && m_auth->isLoggedIn() && m_auth->user() && m_auth->user()->userType == QStringLiteral("rider");
}

bool SyncService::maySend(const QString &uuid, bool riderRecord) const
{
    // A record with a recorded uuid may be sent only by the session of that same user. Recorder 12
    // with user 15 signed in, or with nobody signed in, waits.
    if (const std::optional<qint64> recorder = recorderOf(uuid))
        return recorder == signedInUser();
    // Records saved without a recorder fall back to their layout: the rider layout needs a rider,
    // and the manager layout needs a manager or staff user.
    if (riderRecord)
        return isRiderSignedIn();
    return m_auth && m_auth->isLoggedIn() && m_auth->user() && writesManagerLayout(m_auth->user()->userType);
}

void SyncService::onConnectivity(bool online)
{
    // isOnlineChanged fires only on a change, but every online report asks for a sync, repeats
    // included.
    if (m_isOnline != online) {
        m_isOnline = online;
        emit isOnlineChanged(online);
    }
    if (online)
        requestSync();
}

void SyncService::onSessionChanged()
{
    const bool signedIn = isSignedIn();
    std::optional<qint64> user;
    if (m_auth && m_auth->user())
        user = m_auth->user()->id;
    // A new session is a sign-in, or a switch to another user while signed in. Example: user 3
    // signs out (signedIn false, epoch +1, no sync), then user 4 signs in (new session, epoch +1,
    // sync if online).
    const bool newSession = signedIn && (!m_wasSignedIn || user != m_signedInUser);
    if (signedIn != m_wasSignedIn || newSession)
        ++m_sessionEpoch; // a running pass stops before its next request
    m_wasSignedIn = signedIn;
    m_signedInUser = user;
    if (newSession && m_isOnline)
        requestSync();
}

void SyncService::onRetryTick()
{
    Box *box = queueBox();
    // While a pass runs, a tick is skipped rather than queueing another pass; an empty queue or no
    // sign-in also skips it.
    if (m_isOnline && !m_passRunning && box && !box->isEmpty() && isSignedIn())
        requestSync();
}

void SyncService::requestSync()
{
    syncOfflineCollections();
}

// --- Offline queue ---

QCoro::Task<void> SyncService::saveOfflineCollection(OrderedJsonObject collection)
{
    // Tags the record with the signed-in user. With nobody signed in, no recorder entry is
    // written, and maySend falls back to the record's layout.
    return saveOfflineCollection(std::move(collection), signedInUser());
}

QCoro::Task<void> SyncService::saveOfflineCollection(OrderedJsonObject collection, std::optional<qint64> recorder)
{
    Box *box = queueBox();
    // These checks fail the task before anything is written.
    if (!box)
        throw AppError::general(QStringLiteral("The offline store is not available."));
    const QJsonValue uuid = collection.value(QLatin1String("uuid"));
    if (!uuid.isString() || uuid.toString().isEmpty())
        throw AppError::general(QStringLiteral("The collection has no uuid."));
    QPointer<SyncService> self(this);
    QPointer<Box> recorders = recordersBox();
    std::exception_ptr failure;
    try {
        // The recorder entry is written before the record, so a queued record saved with a
        // recorder never lacks the entry its sender check relies on.
        if (recorder) {
            if (!recorders)
                throw AppError::general(QStringLiteral("The offline store is not available."));
            QCoro::Task<void> note = recorders->put(BoxKey(uuid.toString()), BoxValue::fromJson(QJsonValue(*recorder)));
            co_await std::move(note);
        }
        QCoro::Task<void> put = box->put(BoxKey(uuid.toString()), collection.toBoxValue());
        co_await std::move(put);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed save removes the recorder entry again, and the caller receives a general error
        // carrying the reason.
        if (recorder && self) {
            QCoro::Task<void> forget = forgetRecorder(uuid.toString());
            co_await std::move(forget);
        }
        const QString reason = AppError::textOf(failure);
        qWarning().noquote() << "❌ Could not save the collection offline:" << reason;
        throw AppError::general(QStringLiteral("The collection could not be saved on this computer: ") + reason);
    }
    if (!self)
        co_return;
    // Saved again under the same key: new content to send (the backend books a "uuid" once).
    m_heldAsSent.remove(uuid.toString());
    emit queueChanged();
}

QList<QJsonObject> SyncService::queuedCollections() const
{
    QList<QJsonObject> out;
    Box *box = queueBox();
    if (!box)
        return out;
    const QList<BoxKey> keys = box->keys();
    // Walks the keys from last to first, leaving out records held as sent and values that are not
    // maps.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        if (m_heldAsSent.contains(it->toString()))
            continue;
        const std::optional<BoxValue> value = box->get(*it);
        if (value && value->kind() == BoxValue::Kind::Map)
            out.append(value->toJson().toObject());
    }
    return out;
}

int SyncService::queuedCount() const
{
    Box *box = queueBox();
    if (!box)
        return 0;
    int held = 0;
    // Only held uuids still in the box are subtracted: a length of 5 with {a, b} held and b
    // already gone gives 5 - 1 = 4.
    for (const QString &uuid : m_heldAsSent)
        held += box->containsKey(BoxKey(uuid)) ? 1 : 0;
    return box->length() - held;
}

int SyncService::queuedForOthersCount() const
{
    Box *box = queueBox();
    // Counts the records the current session may not send; when signed out, it reports zero.
    if (!box || !isSignedIn())
        return 0;
    int waiting = 0;
    for (const BoxKey &key : box->keys()) {
        const QString uuid = key.toString();
        if (m_heldAsSent.contains(uuid))
            continue;
        const std::optional<BoxValue> value = box->get(key);
        const std::optional<OrderedJsonObject> record = value ? OrderedJsonObject::fromBoxValue(*value) : std::nullopt;
        if (record && !maySend(uuid, isRiderRecord(*record)))
            ++waiting;
    }
    return waiting;
}

void SyncService::stampCollection(OrderedJsonObject &collection)
{
    // Only missing fields are filled, so stamping a record twice keeps its uuid and time. The time
    // is local and carries no zone offset.
    if (!collection.contains(QLatin1String("uuid")))
        collection.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!collection.contains(QLatin1String("recorded_at")))
        collection.insert(QStringLiteral("recorded_at"),
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
}

bool SyncService::shouldQueue(const AppError &error)
{
    // True means the failure is worth keeping the record for a later retry: no connection, an HTML
    // answer, transport and format errors, unreadable 2xx answers, and the statuses listed below.
    if (error.cause() == AppError::Cause::NoInternet || error.cause() == AppError::Cause::HtmlAnswer)
        return true;
    switch (error.kind()) {
    case AppError::Kind::Timeout:
    case AppError::Kind::Socket:
    case AppError::Kind::Handshake:
    case AppError::Kind::Format:
        return true;
    case AppError::Kind::General:
    case AppError::Kind::Http:
        break;
    }
    const int status = error.httpStatus();
    if (status >= 200 && status <= 299)
        return true; // an answer of success that could not be read
    // Example: a General or Http error with status 503 gives true; with 500 or 422 it gives false.
    switch (status) {
    case 401:
    case 408:
    case 429:
    case 502:
    case 503:
    case 504:
        return true;
    default:
        return false;
    }
}

bool SyncService::shouldQueue(std::exception_ptr error)
{
    try {
        // Any exception that is not an AppError gives false.
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return shouldQueue(e);
    } catch (...) {
    }
    return false;
}

bool SyncService::isNoInternet(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.cause() == AppError::Cause::NoInternet;
    } catch (...) {
    }
    return false;
}

bool SyncService::isRiderRecord(const OrderedJsonObject &collection)
{
    // Example: a record with "collection_center_id" and no "rider_id" is the rider's; a record
    // holding both is the manager's.
    return collection.contains(QLatin1String("collection_center_id")) && !collection.contains(QLatin1String("rider_id"));
}

bool SyncService::isQueuedRow(const QJsonObject &row, const QSet<QString> &uuids)
{
    // A row with a server "id" is never a queued one, even when its uuid is queued.
    return !row.contains(QLatin1String("id")) && uuids.contains(row.value(QLatin1String("uuid")).toString());
}

// --- Replay ---

QCoro::Task<void> SyncService::syncOfflineCollections()
{
    // A request during a pass only marks that another pass is wanted. The running loop starts that
    // pass, and stops repeating once offline.
    if (m_passRunning) {
        m_passAgain = true;
        co_return;
    }
    QPointer<SyncService> self(this);
    m_passRunning = true;
    do {
        m_passAgain = false;
        QCoro::Task<void> pass = runPass();
        co_await std::move(pass);
        if (!self)
            co_return;
    } while (m_passAgain && m_isOnline);
    // syncFinished fires once per run of the loop, after the last pass.
    m_passRunning = false;
    emit syncFinished();
}

QCoro::Task<void> SyncService::runPass()
{
    QPointer<Box> box = queueBox();
    if (!box || box->isEmpty())
        co_return;
    QPointer<SyncService> self(this);
    // Shared with every removal task, each of which appends the names it reports, so the list is
    // complete only after all of them finish.
    const auto sent = std::make_shared<QStringList>();
    // Records the backend has accepted already: only their deletes are tried again, whoever is signed in.
    if (!m_heldAsSent.isEmpty()) {
        const QSet<QString> held = m_heldAsSent;
        for (const QString &uuid : held) {
            // Each held removal is awaited before the next; a removal that fails again stays held
            // without a new warning.
            QCoro::Task<void> removal = removeSent(box, BoxKey(uuid), sent);
            co_await std::move(removal);
            if (!self || !box)
                co_return;
        }
        if (box->isEmpty())
            co_return;
    }
    // Held removals run without a sign-in, but posting needs one.
    if (!isSignedIn()) {
        qDebug().noquote() << "⏸️ Offline queue:" << box->length() << "collection(s) wait for a sign-in";
        co_return;
    }
    const ManagerOperationsApiService api = m_api;
    // The keys are a snapshot: records saved during the pass wait for a later pass, and records
    // removed meanwhile are skipped below.
    const QList<BoxKey> keys = box->keys();
    // Passed to sessionLasts before each post.
    const quint64 epoch = m_sessionEpoch;
    qDebug().noquote() << "🔄 Syncing" << keys.size() << "offline collection(s)";
    // A sent record leaves the box while the next one is posted: removals that wait together share one
    // flush. The pass ends only after every removal it started.
    std::vector<QCoro::Task<void>> removals;
    for (const BoxKey &key : keys) {
        if (!self || !box || !m_isOnline)
            break;
        // The session ended during the pass (a 401 answer, here or on any other request, begins a sign-out):
        // nothing more is posted with its token.
        if (!sessionLasts(epoch)) {
            qDebug().noquote() << "⏸️ Offline queue: the session ended;" << box->length()
                               << "collection(s) wait for the next sign-in";
            break;
        }
        const QString name = key.toString();
        const std::optional<BoxValue> stored = box->get(key);
        if (!stored || m_heldAsSent.contains(name))
            continue; // removed meanwhile, or accepted already
        try {
            const std::optional<OrderedJsonObject> record = OrderedJsonObject::fromBoxValue(*stored);
            if (!record)
                throw AppError::format(QStringLiteral("The stored collection is not a map"));
            const bool riderRecord = isRiderRecord(*record);
            // A record that another account recorded is skipped and stays queued for that
            // account's session.
            if (!maySend(name, riderRecord)) {
                qDebug().noquote() << "⏸️ Offline item" << name << "waits for the session of the account that recorded it";
                continue;
            }
            // The rider's endpoint is built on the same HTTP client as the manager's service.
            QCoro::Task<QJsonObject> post = riderRecord ? RiderCollectionsApiService(api.http()).recordCollection(*record)
                                                        : api.recordCollection(*record);
            const QJsonObject answer = co_await std::move(post);
            // A 2xx answer that refuses the record throws here, and the record stays queued.
            checkAccepted(answer, riderRecord);
            if (!self || !box)
                break; // sent but not removed: the next run sends it again and the backend books it once
            removals.push_back(removeSent(box, key, sent));
        } catch (...) {
            // Any other failure leaves the record in the box, and the pass moves on to the next
            // key.
            const std::exception_ptr error = std::current_exception();
            warnSyncFailed(name, error);
            if (isNoInternet(error))
                break; // nothing can be sent now; the next report of connected starts a new pass
        }
        // Settled removals go as the pass goes on; a long pass holds only those still on their way.
        std::erase_if(removals, [](const QCoro::Task<void> &removal) { return removal.isReady(); });
    }
    // Awaiting the remaining removals makes collectionsSent list every record this pass reported.
    for (QCoro::Task<void> &removal : removals)
        co_await std::move(removal);
    if (self && !sent->isEmpty())
        emit collectionsSent(*sent);
}

// Removes one accepted record and reports it in sent at most once. Trace: the first removal fails,
// so the record is held and reported; a later pass removes it, so it is unheld and its recorder
// forgotten, but it is not reported again. A removal that fails while already held reports
// nothing.
QCoro::Task<void> SyncService::removeSent(QPointer<Box> box, BoxKey key, std::shared_ptr<QStringList> sent)
{
    QPointer<SyncService> self(this);
    const QString name = key.toString();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> removal = box->remove(key);
        co_await std::move(removal);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const bool heldBefore = m_heldAsSent.contains(name);
    if (failure) {
        if (heldBefore)
            co_return; // said once already; the next pass tries again
        // The backend has the record: it is not posted again in this run, only its delete is tried again.
        m_heldAsSent.insert(name);
        qWarning().noquote() << QStringLiteral("Failed to sync offline item ") + name + QStringLiteral(": ")
                                    + AppError::textOf(failure)
                                    + QStringLiteral(" (the server has it: held as sent, its removal is tried again)");
        sent->append(name);
        emit queueChanged();
        co_return;
    }
    m_heldAsSent.remove(name);
    // The recorder entry goes only after the record itself has left the queue.
    QCoro::Task<void> forgetting = forgetRecorder(name);
    co_await std::move(forgetting);
    if (!self || heldBefore)
        co_return; // reported when it was held
    sent->append(name);
    emit queueChanged();
    qDebug().noquote() << "✅ Synced offline collection" << name;
}

// --- Lookup cache ---

QCoro::Task<bool> SyncService::storeLookup(QString key, QJsonArray items)
{
    QPointer<Box> box = lookupsBox();
    // Returns false without a box or when the write fails; the box then keeps the previous list
    // under that key.
    if (!box)
        co_return false;
    try {
        QCoro::Task<void> put = box->put(BoxKey(key), BoxValue::fromJson(items));
        co_await std::move(put);
        co_return true;
    } catch (...) {
        qWarning().noquote() << "❌ Could not store the cached" << key << ":" << AppError::textOf(std::current_exception());
    }
    co_return false;
}

QCoro::Task<void> SyncService::cacheAllLookups()
{
    return runLookupPass(false);
}

QCoro::Task<void> SyncService::cacheLookupsAfterAnswer()
{
    return runLookupPass(true);
}

QCoro::Task<void> SyncService::runLookupPass(bool serverAnswered)
{
    // With serverAnswered, the offline mark is ignored; a pass that is already caching makes this
    // call do nothing.
    if ((!m_isOnline && !serverAnswered) || m_cachingLookups)
        co_return;
    m_cachingLookups = true;
    QPointer<SyncService> self(this);
    const ManagerOperationsApiService api = m_api;
    // Another session's lookups are not this session's: once it has ended nothing more is asked or stored.
    const quint64 epoch = m_sessionEpoch;
    // The throw lands in the outer catch: the pass logs, stops, and still clears m_cachingLookups
    // and emits lookupsCached.
    const auto stopIfEnded = [this, epoch] {
        if (epoch != m_sessionEpoch)
            throw AppError::general(QStringLiteral("The session ended; the cache keeps what it holds."));
    };
    // A rider may not read the manager's lookups: the rider's own give the routes, centres and farmers.
    const bool rider = isRiderSignedIn();
    const RiderCollectionsApiService riderApi(api.http());
    try {
        std::optional<QJsonArray> routes;
        std::optional<QJsonArray> riders;
        try {
            QCoro::Task<QJsonArray> load = rider ? riderApi.getRoutes() : api.loadAllRoutes();
            routes = co_await std::move(load);
        } catch (...) {
            // A failed routes read leaves routes unset, which skips every later step that depends
            // on them.
            qDebug().noquote() << "⚠️ Routes lookup failed; the cached routes, centres and farmers stay:"
                               << AppError::textOf(std::current_exception());
        }
        if (!self)
            co_return;
        stopIfEnded();
        // Riders are loaded only for a non-rider session; a rider's cache keeps its earlier riders
        // list.
        if (!rider) {
            try {
                QCoro::Task<QJsonArray> load = api.loadAllRiders();
                riders = co_await std::move(load);
            } catch (...) {
                qDebug().noquote() << "⚠️ Riders lookup failed; the cached riders stay:" << AppError::textOf(std::current_exception());
            }
        }
        if (!self)
            co_return;
        stopIfEnded();
        QStringList unwritten; // keys whose write failed: the box keeps their previous lists
        if (routes) {
            QCoro::Task<bool> store = storeLookup(QStringLiteral("routes"), *routes);
            if (!co_await std::move(store))
                unwritten.append(QStringLiteral("routes"));
        }
        if (!self)
            co_return;
        stopIfEnded();
        if (riders) {
            QCoro::Task<bool> store = storeLookup(QStringLiteral("riders"), *riders);
            if (!co_await std::move(store))
                unwritten.append(QStringLiteral("riders"));
        }
        if (!self)
            co_return;

        // Centres and farmers are rebuilt only from a fresh routes list, with one request per
        // route and one per centre, then each list is stored in one write.
        if (routes) {
            QJsonArray centers;
            QJsonArray farmers;
            for (const QJsonValue &routeValue : *routes) {
                // A row that is not an object aborts the rest of the pass: routes and riders are
                // already stored, and centres and farmers keep their old lists.
                if (!routeValue.isObject())
                    throw AppError::format(QStringLiteral("A route of the lookup is not a map"));
                const QJsonValue routeIdValue = routeValue.toObject().value(QLatin1String("id"));
                // The lookup read gave only rows with usable ids.
                const QString routeId = ApiConfig::pathIdOf(routeIdValue).value_or(QString());
                QJsonArray routeCenters;
                stopIfEnded();
                try {
                    QCoro::Task<QJsonArray> load =
                        rider ? riderApi.getCollectionCenters(routeId) : api.loadCollectionCentersByRoute(routeId);
                    routeCenters = co_await std::move(load);
                } catch (...) {
                    if (!self)
                        co_return;
                    // The fallback reads the cache before this pass overwrites it, since the new
                    // centres are stored only after the loop.
                    routeCenters = withPathIds(getCachedCenters(routeId));
                    qDebug().noquote() << "⚠️ Centres of route" << routeId << "failed; kept" << routeCenters.size()
                                       << "cached:" << AppError::textOf(std::current_exception());
                }
                if (!self)
                    co_return;
                for (const QJsonValue &centerValue : routeCenters) {
                    if (!centerValue.isObject())
                        throw AppError::format(QStringLiteral("A centre of the lookup is not a map"));
                    QJsonObject center = centerValue.toObject();
                    // The cache finds a route's centres by "route_id"; supply it when the answer left it out.
                    if (!center.contains(QLatin1String("route_id")))
                        center.insert(QStringLiteral("route_id"), routeIdValue);
                    centers.append(center);
                    const QJsonValue centerIdValue = center.value(QLatin1String("id"));
                    const QString centerId = ApiConfig::pathIdOf(centerIdValue).value_or(QString());
                    QJsonArray centerFarmers;
                    stopIfEnded();
                    try {
                        QCoro::Task<QJsonArray> load =
                            rider ? riderApi.getFarmersByCenter(centerId) : api.loadFarmersByCenter(centerId);
                        centerFarmers = co_await std::move(load);
                    } catch (...) {
                        if (!self)
                            co_return;
                        centerFarmers = withPathIds(getCachedFarmers(centerId));
                        qDebug().noquote() << "⚠️ Farmers of centre" << centerId << "failed; kept" << centerFarmers.size()
                                           << "cached:" << AppError::textOf(std::current_exception());
                    }
                    if (!self)
                        co_return;
                    for (const QJsonValue &farmerValue : centerFarmers) {
                        if (!farmerValue.isObject())
                            throw AppError::format(QStringLiteral("A farmer of the lookup is not a map"));
                        QJsonObject farmer = farmerValue.toObject();
                        // Each farmer gets its centre's id when missing, so getCachedFarmers,
                        // which matches on that key, can find it.
                        if (!farmer.contains(QLatin1String("collection_center_id")))
                            farmer.insert(QStringLiteral("collection_center_id"), centerIdValue);
                        farmers.append(farmer);
                    }
                }
            }
            stopIfEnded();
            QCoro::Task<bool> storeCenters = storeLookup(QStringLiteral("centers"), centers);
            if (!co_await std::move(storeCenters))
                unwritten.append(QStringLiteral("centers"));
            if (!self)
                co_return;
            stopIfEnded();
            QCoro::Task<bool> storeFarmers = storeLookup(QStringLiteral("farmers"), farmers);
            if (!co_await std::move(storeFarmers))
                unwritten.append(QStringLiteral("farmers"));
            if (!self)
                co_return;
            if (unwritten.isEmpty())
                qDebug().noquote() << "✅ Lookups cached:" << routes->size() << "routes," << centers.size() << "centres,"
                                   << farmers.size() << "farmers";
        }
        // Also reached without routes, when only the riders write failed.
        if (!unwritten.isEmpty())
            qWarning().noquote() << "❌ Lookups not cached: could not write" << unwritten.join(QStringLiteral(", "));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Failed to cache lookups: ") + AppError::textOf(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared and signalled even after a failure; only the service's destruction skips this.
    m_cachingLookups = false;
    emit lookupsCached();
}

QJsonArray SyncService::cachedList(const QString &key) const
{
    return boxList(lookupsBox(), key);
}

QJsonArray SyncService::getCachedRoutes() const
{
    return cachedList(QStringLiteral("routes"));
}

QJsonArray SyncService::getCachedRiders() const
{
    return cachedList(QStringLiteral("riders"));
}

QJsonArray SyncService::getCachedCenters(const QString &routeId) const
{
    // Returns the cached centres whose "route_id" text equals routeId.
    return matching(cachedList(QStringLiteral("centers")), QLatin1String("route_id"), routeId);
}

QJsonArray SyncService::getCachedFarmers(const QString &centerId) const
{
    return matching(cachedList(QStringLiteral("farmers")), QLatin1String("collection_center_id"), centerId);
}

} // namespace zembora
