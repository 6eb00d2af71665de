#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "api_service/manager_operations_api_service.h"
#include "platform/box_value.h"
#include "utils/ordered_json.h"

namespace zembora {

class AppError;
class AuthController;
class Box;

// The offline road of milk collections, one object for the whole run (registered eagerly at start-up):
//  - isOnline follows the connectivity checker's reports (false until the first one);
//  - the offline queue, box "offline_collections": records keyed by their "uuid", saved only once they are
//    on disk (saveOfflineCollection) and replayed by syncOfflineCollections;
//  - the lookup cache, box "lookups": "routes", "riders", "centers", "farmers", filled by cacheAllLookups
//    (from the rider's lookups while a rider is signed in, else the manager's) and read by the four
//    getCached* readers.
//
// Replay passes never overlap: a request during a pass asks for one more pass after it. A pass starts on
// every report of connected, after a sign-in or a restored session, and every minute while online with a
// non-empty queue. A pass sends nothing while nobody is signed in, and stops before its next post as soon
// as the session it started under ends: a sign-out that has begun (a 401 answer starts one) counts as
// ended, so no post leaves with the old token while the sign-out runs. A pass that sent records says so
// (collectionsSent) once their removals are on disk or held as sent (below), so the collection lists can
// show them as booked. A record in the rider's layout (a "collection_center_id" and no "rider_id") goes to
// the rider's endpoint and is deleted only when the answer's "success" is true; every other record goes to
// the manager's endpoint and stays when the answer's "success" is false.
//
// A record is sent only while the account that recorded it is signed in: its user's id is kept beside it
// (box "offline_recorders", same key; the record's own keys stay as the form built them). Records of other
// accounts wait, whoever signs in meanwhile. A record kept without a recorder (by an earlier build) is sent
// only while a user of the role whose form wrote it is signed in: a rider for the rider's layout, a manager
// or office staff for the manager's.
//
// A record is deleted only after its post succeeded, while the next record is posted (deletes that wait
// together share one flush), and a pass ends once its deletes are on disk. A record whose delete cannot be
// written (a full disk) is held as sent for the rest of the run: it is never posted again, the queue's
// readers leave it out, and later passes only try its delete again. The backend treats "uuid" as an
// idempotency key, so a record posted again after an interrupted pass or in a later run is booked once.
class SyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    static QString riderCollectionsPath() { return QStringLiteral("/api/staff/rider/collections"); }
    static constexpr std::chrono::milliseconds kDefaultRetryInterval{60'000};

    // The boxes default to those LocalStorageService opened at start-up (looked up at each use).
    explicit SyncService(Box *offlineCollections = nullptr, Box *lookups = nullptr, QObject *parent = nullptr,
                         Box *recorders = nullptr);
    ~SyncService() override;

    // Subscribes to the connectivity reports and to the session's changes.
    void onStart();

    bool isOnline() const { return m_isOnline; }

    // --- Offline queue ---
    // Puts the record into "offline_collections" under its "uuid" and completes once it is on disk; the id of
    // the user who recorded it (`recorder`; the one signed in now when not given) is first put beside it.
    // Throws AppError when the record has no "uuid" or a write fails; a failed write leaves no trace.
    QCoro::Task<void> saveOfflineCollection(OrderedJsonObject collection);
    QCoro::Task<void> saveOfflineCollection(OrderedJsonObject collection, std::optional<qint64> recorder);
    // Every record waiting to be sent, in descending key order (the order page 1 of the lists shows them);
    // records the backend has accepted are not among them, also while their delete could not be written.
    QList<QJsonObject> queuedCollections() const;
    int queuedCount() const;
    // How many of those wait for another account than the one signed in (0 while nobody is).
    int queuedForOthersCount() const;
    // The signed-in user's id; none while nobody is signed in.
    std::optional<qint64> signedInUser() const;
    // The number of the session signed in now; it advances whenever a session ends (from the moment its
    // sign-out begins) or another user's begins. sessionLasts: whether the session of that number is still
    // signed in, so that work it began may still send requests.
    quint64 sessionEpoch() const { return m_sessionEpoch; }
    bool sessionLasts(quint64 epoch) const { return epoch == m_sessionEpoch && isSignedIn(); }

    // What a collection save keeps of the session it begins in: the user who records it, and whether that
    // session still lasts when the save's outcome comes (always, without an offline store).
    struct SaveSession {
        QPointer<SyncService> sync;
        quint64 epoch = 0;
        std::optional<qint64> recorder;
        bool lasts() const { return !sync || sync->sessionLasts(epoch); }
    };
    static SaveSession beginSave(SyncService *sync)
    {
        if (!sync)
            return {};
        return {sync, sync->sessionEpoch(), sync->signedInUser()};
    }

    // Adds "uuid" (a new version-4 UUID, lower case) and "recorded_at" (local time, ISO-8601 with
    // milliseconds, no zone) after the caller's keys, each only when the record has none.
    static void stampCollection(OrderedJsonObject &collection);
    // Whether a failed post may not have reached the server or lost the session, so the record must be
    // queued: no network, time-out, socket or TLS failure, an HTML answer, a 2xx answer that cannot be read,
    // or a 401, 408, 429, 502, 503 or 504. Decided by kind, cause and status only.
    static bool shouldQueue(const AppError &error);
    static bool shouldQueue(std::exception_ptr error);
    // A failure because the backend is unreachable (nothing was sent), told by its cause.
    static bool isNoInternet(std::exception_ptr error);
    // A record written by the rider's form: a "collection_center_id" and no "rider_id".
    static bool isRiderRecord(const OrderedJsonObject &collection);
    // Whether a shown collection row is the queued copy (no server "id") of one of these records.
    static bool isQueuedRow(const QJsonObject &row, const QSet<QString> &uuids);

    // --- Replay ---
    // One replay pass, or, while one runs, one more pass after it. Completes when the passes have ended;
    // never fails.
    QCoro::Task<void> syncOfflineCollections();
    bool isSyncing() const { return m_passRunning; }
    // The pause between the periodic passes while online with a non-empty queue (tests shorten it).
    void setRetryInterval(std::chrono::milliseconds interval);

    // --- Lookup cache ---
    // While online: requests the routes and riders, then each route's centres and each centre's farmers,
    // one at a time, and stores the four lists. A failed request never empties the cache: a failed routes
    // request keeps all four keys, a failed riders request keeps "riders", a failed request for one route's
    // centres or one centre's farmers carries over the cached items of that route or centre. Completes when
    // done; never fails. A call while a pass runs does nothing. A list whose rows lack usable ids
    // (ManagerOperationsApiService::loadLookup) counts as a failed request. The pass stops, storing nothing
    // more, once the session it started under has ended.
    // While a rider is signed in the routes, centres and farmers come from the rider's lookups and the
    // cached "riders" stay as they are.
    QCoro::Task<void> cacheAllLookups();
    // The same pass after a successful answer of the backend (a dashboard load): that answer proves the
    // backend reachable, so the pass runs whether or not a connectivity report has said so yet.
    QCoro::Task<void> cacheLookupsAfterAnswer();
    QJsonArray getCachedRoutes() const;
    QJsonArray getCachedRiders() const;
    // The cached centres whose "route_id", as text, equals `routeId` (7 and "7" alike).
    QJsonArray getCachedCenters(const QString &routeId) const;
    // The cached farmers whose "collection_center_id", as text, equals `centerId`.
    QJsonArray getCachedFarmers(const QString &centerId) const;
    // The user who recorded a queued record; none when it was kept without one.
    std::optional<qint64> recorderOf(const QString &uuid) const;

    ManagerOperationsApiService &api() { return m_api; }

signals:
    void isOnlineChanged(bool online);
    // The queue gained or lost a record.
    void queueChanged();
    // A run of replay passes has ended.
    void syncFinished();
    // A replay pass has sent these records (by "uuid") and removed them from the queue.
    void collectionsSent(const QStringList &uuids);
    void lookupsCached();

private:
    void onConnectivity(bool online);
    void onSessionChanged();
    void onRetryTick();
    void requestSync();
    Box *queueBox() const;
    Box *lookupsBox() const;
    Box *recordersBox() const;
    QCoro::Task<void> forgetRecorder(QString uuid);
    QJsonArray cachedList(const QString &key) const;
    bool isSignedIn() const;
    bool isRiderSignedIn() const;
    // Whether the signed-in session may send this record (its recorder's, or, without one, its role's).
    bool maySend(const QString &uuid, bool riderRecord) const;
    QCoro::Task<void> runPass();
    // Removes a record the backend accepted and its recorder's note, then reports it and adds its key to
    // `sent`. When the delete cannot be written the record is held as sent (reported the same way, once).
    QCoro::Task<void> removeSent(QPointer<Box> box, BoxKey key, std::shared_ptr<QStringList> sent);
    QCoro::Task<void> runLookupPass(bool serverAnswered);
    // Puts one cached list; false (and a console line) when the write failed.
    QCoro::Task<bool> storeLookup(QString key, QJsonArray items);

    ManagerOperationsApiService m_api;
    bool m_isOnline = false;
    QPointer<Box> m_queue;
    QPointer<Box> m_lookups;
    QPointer<Box> m_recorders;
    QPointer<AuthController> m_auth;
    bool m_passRunning = false;
    bool m_passAgain = false;
    bool m_cachingLookups = false;
    bool m_wasSignedIn = false;
    // Advances whenever a session ends (from the moment its sign-out begins) or another user's begins.
    quint64 m_sessionEpoch = 0;
    std::optional<qint64> m_signedInUser;
    // Records the backend accepted whose delete could not be written yet: never posted again in this run.
    QSet<QString> m_heldAsSent;
    QTimer m_retryTimer;
};

} // namespace zembora
