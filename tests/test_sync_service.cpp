// The offline queue's replay and the lookup cache, against the development backend and real boxes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include "api_config.h"
#include "api_service/rider_collections_api_service.h"
#include "controllers/manager/manager_dashboard_controller.h"
#include "controllers/rider/rider_dashboard_controller.h"
#include "offline_road.h"
#include "platform/box_io.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "utils/app_error.h"

using namespace zembora;
using namespace std::chrono_literals;
using test::OfflineRoad;

namespace {

// The manager's collections endpoint, where manager-layout records are posted.
const QString kCollections = QStringLiteral("/api/staff/manager/collections");
// The rider's collections endpoint, where rider-layout records are posted.
const QString kRiderCollections = QStringLiteral("/api/staff/rider/collections");

// Builds a well-formed version-4 UUID from one repeated character, so tests can order queue keys
// and name records by that character.
QString uuidOf(char c)
{
    return QString(8, QLatin1Char(c)) + QStringLiteral("-0000-4000-8000-000000000000");
}

// The lookup requests whose path carries an id segment that is not a positive integer.
QStringList badIdPaths(const QList<devserver::Request> &log)
{
    // Captures the segment after routes/ or centers/. The trailing slash limits the match to
    // nested lookups such as a route's centres.
    static const QRegularExpression idPath(QStringLiteral("/lookups/(?:routes|centers)/([^/]+)/"));
    // Digits only, with no leading zero, so 0 and 07 both fail.
    static const QRegularExpression positive(QStringLiteral("^[1-9][0-9]*$"));
    QStringList out;
    for (const devserver::Request &r : log) {
        const QRegularExpressionMatch m = idPath.match(r.path);
        if (m.hasMatch() && !positive.match(m.captured(1)).hasMatch())
            out.append(r.path);
    }
    return out;
}

// Counts the logged requests whose path starts with the prefix.
int lookupRequests(const QList<devserver::Request> &log, const QString &prefix)
{
    int n = 0;
    for (const devserver::Request &r : log)
        n += r.path.startsWith(prefix) ? 1 : 0;
    return n;
}

// Items that are not objects, or have no id, give 0 through toInteger's default.
QStringList idsOf(const QJsonArray &items)
{
    QStringList out;
    for (const QJsonValue &v : items)
        out.append(QString::number(v.toObject().value(QStringLiteral("id")).toInteger()));
    return out;
}

} // namespace

// Lets AppError be used as a QTest data column.
Q_DECLARE_METATYPE(zembora::AppError)

class TestSyncService : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;

    // Goes online and waits for the run of passes that the report starts.
    void goOnlineAndSync()
    {
        // The spy is created before going online, so a pass that finishes at once is still
        // counted.
        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
    }

    // Runs one lookup pass to its end.
    void cacheLookups()
    {
        // Starts a lookup pass and waits up to 20 s for it to end.
        auto pass = test::start(road->sync->cacheAllLookups());
        QTRY_VERIFY_WITH_TIMEOUT(pass->done, 20000);
    }

private slots:
    // A fresh offline setup for every test.
    void init() { road = std::make_unique<OfflineRoad>(); }
    void cleanup()
    {
        // Faults, free space and the request timeout are process-wide and outlive road, so each
        // test resets them for the next.
        boxio::setWriteFault({});
        boxio::setFreeSpace(std::nullopt);
        road.reset();
        HttpHelper::setRequestTimeout(30s);
    }

    void emptyQueueSendsNothing()
    {
        road->signIn();
        goOnlineAndSync();
        QVERIFY(road->sync->isOnline());
        // With an empty queue, going online posts nothing, though the service reports being
        // online.
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
    }

    void refusedRecordStaysAndIsLoggedOnce()
    {
        road->signIn();
        // Key order a < b < c; the backend refuses b (no such farmer).
        road->enqueue(OfflineRoad::managerRecord(uuidOf('a')));
        // b names farmer 9999, which the backend refuses.
        road->enqueue(OfflineRoad::managerRecord(uuidOf('b'), 9999));
        road->enqueue(OfflineRoad::managerRecord(uuidOf('c')));
        test::ConsoleCapture console;
        goOnlineAndSync();
        // Only the refused record stays. a and c still went through even though b failed between
        // them.
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('b')});
        QCOMPARE(road->postedUuids(), (QStringList{uuidOf('a'), uuidOf('b'), uuidOf('c')}));
        // One failure line in all, and it names b.
        QCOMPARE(test::ConsoleCapture::count(QStringLiteral("Failed to sync offline item ") + uuidOf('b') + QLatin1Char(':')), 1);
        QCOMPARE(test::ConsoleCapture::count(QStringLiteral("Failed to sync offline item")), 1);
        // bookedCount is how many times the backend holds the record; exactly once for each
        // accepted one.
        QCOMPARE(road->bookedCount(uuidOf('a')), 1);
        QCOMPARE(road->bookedCount(uuidOf('c')), 1);
    }

    // 200 with "success": false refuses the record: it stays for the next pass, the others are booked.
    void refusalAnsweredWith200KeepsTheRecord()
    {
        road->signIn();
        const QStringList uuids{uuidOf('n'), uuidOf('o'), uuidOf('p'), uuidOf('q')};
        for (const QString &uuid : uuids)
            road->enqueue(OfflineRoad::managerRecord(uuid));
        // after = 1 lets the first post through and applies the refusal to the next one, which is
        // o.
        devserver::Fault refusal{devserver::Fault::Status, 200, R"({"success": false, "message": "Rejected"})", 0, 1};
        refusal.after = 1;
        road->server().setFault(kCollections, refusal);
        test::ConsoleCapture console;
        goOnlineAndSync();
        QCOMPARE(road->postedUuids(), uuids);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('o')});
        QCOMPARE(test::ConsoleCapture::count(QStringLiteral("Failed to sync offline item ") + uuidOf('o')
                                             + QStringLiteral(": Exception: The server did not accept the collection: Rejected")),
                 1);

        // A second pass posts only o, and it is accepted because the one-time fault is spent.
        road->sync->syncOfflineCollections();
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty(), 20000);
        QCOMPARE(road->postedUuids(), uuids + QStringList{uuidOf('o')});
        for (const QString &uuid : uuids)
            QCOMPARE(road->bookedCount(uuid), 1);
    }

    // Sent records leave the box while the next ones are posted; the pass ends once every removal is on disk,
    // and a removal that cannot be written keeps its record for the next pass.
    void removalsAreOnDiskWhenThePassEndsAndAFailedOneKeepsItsRecord()
    {
        road->signIn();
        const QStringList uuids{uuidOf('u'), uuidOf('v'), uuidOf('w')};
        for (const QString &uuid : uuids)
            road->enqueue(OfflineRoad::managerRecord(uuid));
        // The counter starts at 1, so only the first data-file write fails: fetch_sub returns 1
        // once, then 0 and below. It is shared so that it outlives this scope inside the installed
        // callback.
        auto failures = std::make_shared<std::atomic<int>>(1);
        boxio::setWriteFault([failures](boxio::FileRole role, qint64) -> std::optional<boxio::WriteFailure> {
            if (role == boxio::FileRole::Data && failures->fetch_sub(1) > 0)
                return boxio::WriteFailure(0, ENOSPC);
            return std::nullopt;
        });
        QSignalSpy changed(road->sync, &SyncService::queueChanged);
        test::ConsoleCapture console;
        goOnlineAndSync();
        QCOMPARE(road->postedUuids(), uuids);
        // The failed write was u's removal, so u stays in the box even though the backend holds
        // it.
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('u')});
        // The record the backend has is no longer listed as waiting.
        QCOMPARE(changed.count(), 3);
        // queuedCount counts records still waiting to be sent, not frames in the box, so it is 0
        // while u's frame remains.
        QCOMPARE(road->sync->queuedCount(), 0);
        for (const QString &uuid : {uuidOf('v'), uuidOf('w')})
            QVERIFY(!OfflineRoad::queue()->frameOf(BoxKey(uuid)));
        QVERIFY(OfflineRoad::queue()->frameOf(BoxKey(uuidOf('u'))));
        QCOMPARE(test::ConsoleCapture::count(QStringLiteral("Failed to sync offline item ") + uuidOf('u') + QLatin1Char(':')), 1);

        // The next pass only removes it.
        road->sync->syncOfflineCollections();
        // The next pass only removes u; postedUuids stays at the three earlier posts.
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty() && !road->sync->isSyncing(), 20000);
        QCOMPARE(road->postedUuids(), uuids);
        for (const QString &uuid : uuids)
            QCOMPARE(road->bookedCount(uuid), 1);
    }

    // On a full disk the backend accepts the records but their removals cannot be written: each is posted
    // once in the run, however many passes follow, leaves the lists, and is named once on the console with
    // the disk's error. Once there is room a pass removes them; nothing the backend took is lost or doubled.
    void replayOnAFullDiskPostsEachAcceptedRecordOnce_data()
    {
        QTest::addColumn<bool>("riderLayout");
        QTest::newRow("manager's records") << false;
        QTest::newRow("rider's records") << true;
    }
    void replayOnAFullDiskPostsEachAcceptedRecordOnce()
    {
        QFETCH(bool, riderLayout);
        const QString path = riderLayout ? kRiderCollections : kCollections;
        riderLayout ? road->signIn(QStringLiteral("rider"), 3) : road->signIn();
        const QStringList uuids{uuidOf('5'), uuidOf('6'), uuidOf('7')};
        for (const QString &uuid : uuids) {
            // Each save is awaited and must succeed before the disk is made full.
            auto saved = test::start(road->sync->saveOfflineCollection(
                riderLayout ? OfflineRoad::riderRecord(uuid) : OfflineRoad::managerRecord(uuid)));
            QTRY_VERIFY_WITH_TIMEOUT(saved->done, 10000);
            QVERIFY(!saved->error);
        }
        // With no free space, later box writes fail, including the removals after each post.
        boxio::setFreeSpace(0);
        QSignalSpy sent(road->sync, &SyncService::collectionsSent);
        test::ConsoleCapture console;
        goOnlineAndSync();
        // Three further passes must not post again any record the backend already took.
        for (int pass = 0; pass < 3; ++pass) {
            QSignalSpy finished(road->sync, &SyncService::syncFinished);
            road->sync->syncOfflineCollections();
            QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 20000);
        }
        QCOMPARE(road->postedUuids(path), uuids);
        // All three frames remain in the box, yet queuedCount and queuedCollections no longer list
        // them.
        QCOMPARE(OfflineRoad::queuedKeys(), uuids);
        QCOMPARE(road->sync->queuedCount(), 0);
        QVERIFY(road->sync->queuedCollections().isEmpty());
        // Across all passes, collectionsSent names each uuid exactly once.
        QStringList reported;
        for (const QList<QVariant> &signal : std::as_const(sent))
            reported += signal.at(0).toStringList();
        reported.sort();
        QCOMPARE(reported, uuids);
        for (const QString &uuid : uuids) {
            const QString line = QStringLiteral("Failed to sync offline item ") + uuid + QLatin1Char(':');
            QCOMPARE(test::ConsoleCapture::count(line), 1);
            // Each failure line carries the system's message for ENOSPC.
            for (const QString &l : test::ConsoleCapture::lines())
                if (l.contains(line))
                    QVERIFY2(l.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(l));
        }

        // Once space is back, one pass removes every frame without posting.
        boxio::setFreeSpace(std::nullopt);
        road->sync->syncOfflineCollections();
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty() && !road->sync->isSyncing(), 20000);
        QCOMPARE(road->postedUuids(path), uuids);
        for (const QString &uuid : uuids) {
            QCOMPARE(road->bookedCount(uuid), 1);
            // The recorder note goes with the removed record.
            QVERIFY(!road->sync->recorderOf(uuid));
        }
    }

    // A 401 ends the session in the middle of a pass: nothing more is posted, nothing leaves the queue.
    void sessionEndedDuringAPassPostsNothingMore()
    {
        road->signIn();
        const QStringList uuids{uuidOf('r'), uuidOf('s'), uuidOf('t')};
        for (const QString &uuid : uuids)
            road->enqueue(OfflineRoad::managerRecord(uuid));
        // The first post is answered with 401 once.
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::Status, 401, R"({"message":"Token expired"})", 0, 1});
        goOnlineAndSync();
        QVERIFY(!road->auth->isLoggedIn());
        // Only r was posted; the pass stops before s and t.
        QCOMPARE(road->postedUuids(), QStringList{uuidOf('r')});
        // r stays queued even though it was posted, because the backend refused it.
        QCOMPARE(OfflineRoad::queuedKeys(), uuids);
        for (const QString &uuid : uuids)
            QCOMPARE(road->bookedCount(uuid), 0);
    }

    // A 401 on another request begins the sign-out while the pass is posting: the pass stops before its next
    // post, although the token stays held until the sign-out has been answered. Nothing is lost.
    void aSignOutBegunElsewhereStopsThePassBeforeItsNextPost()
    {
        road->signIn();
        // A stored session, so the sign-out tells the server (slowly, below).
        auto saved = test::start(AuthStorageService().saveLoginData(road->auth->accessToken(), std::nullopt, std::nullopt,
                                                                    *road->auth->user()));
        QTRY_VERIFY_WITH_TIMEOUT(saved->done, 10000);
        QVERIFY(!saved->error);
        const QStringList uuids{uuidOf('1'), uuidOf('2'), uuidOf('3'), uuidOf('4'), uuidOf('5')};
        for (const QString &uuid : uuids)
            road->enqueue(OfflineRoad::managerRecord(uuid));
        const QString logout = QStringLiteral("/api/auth/logout");
        const QString dashboard = QStringLiteral("/api/staff/manager/dashboard");
        // Collection answers are slowed, so the pass is still posting when the 401 arrives
        // elsewhere.
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::None, 200, {}, 300, -1});
        // The logout answer is slowed, so the sign-out is still running, with the token held,
        // while the pass would reach its next post.
        road->server().setFault(logout, devserver::Fault{devserver::Fault::None, 200, {}, 2000, 1});
        // The dashboard answers 401 once, which begins the sign-out.
        road->server().setFault(dashboard, devserver::Fault{devserver::Fault::Status, 401, R"({"message":"Token expired"})", 0, 1});
        road->checker.setOnline(true);
        QTRY_COMPARE_WITH_TIMEOUT(road->postedUuids().size(), 1, 10000);
        // A request outside the pass gets that 401.
        auto refused = test::start(HttpHelper().get(dashboard));
        QTRY_VERIFY_WITH_TIMEOUT(!road->auth->isLoggedIn() && !road->sync->isSyncing() && refused->done, 20000);

        // Every post left before the sign-out was sent.
        const QList<devserver::Request> log = road->server().requestLog();
        // Index of the first logout request in the server's log.
        qsizetype signOutAt = -1;
        for (qsizetype i = 0; i < log.size() && signOutAt < 0; ++i)
            if (log.at(i).path == logout)
                signOutAt = i;
        QVERIFY(signOutAt >= 0);
        // No collection post may appear in the log after the logout request.
        for (qsizetype i = signOutAt; i < log.size(); ++i)
            QVERIFY2(log.at(i).path != kCollections, "a post left after the sign-out");
        const QStringList posted = road->postedUuids();
        QVERIFY(posted.size() < uuids.size());
        // Nothing lost: what was posted is booked once and gone from the queue, the rest waits.
        QCOMPARE(OfflineRoad::queuedKeys(), uuids.mid(posted.size()));
        for (const QString &uuid : posted)
            QCOMPARE(road->bookedCount(uuid), 1);
    }

    void recordsQueuedBeforeSignOutAreSentAfterTheNextSignIn()
    {
        road->signIn();
        road->signOut();
        road->enqueue(OfflineRoad::managerRecord(uuidOf('d')));
        goOnlineAndSync();
        // Nobody signed in: nothing is sent and the record waits.
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('d')});

        road->signIn();
        // Signing in starts a pass without any further call.
        QTRY_COMPARE_WITH_TIMEOUT(OfflineRoad::queue()->length(), 0, 20000);
        QCOMPARE(road->postedUuids(), QStringList{uuidOf('d')});
        QCOMPARE(road->bookedCount(uuidOf('d')), 1);
    }

    void connectedReportsDuringAPassPostEachRecordOnce()
    {
        road->signIn();
        for (char c : {'e', 'f', 'g'})
            road->enqueue(OfflineRoad::managerRecord(uuidOf(c)));
        // Slow answers keep the first pass running while more reports arrive.
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::None, 200, {}, 300, -1});
        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        road->checker.setOnline(true);
        // Two more connected reports while the first pass runs must not start a second pass or
        // post a record again.
        emit road->checker.statusChanged(true);
        emit road->checker.statusChanged(true);
        // The pass has already started by the time setOnline returns.
        QVERIFY(road->sync->isSyncing());
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1 && !road->sync->isSyncing(), 20000);
        QCOMPARE(road->postedUuids(), (QStringList{uuidOf('e'), uuidOf('f'), uuidOf('g')}));
        QCOMPARE(OfflineRoad::queue()->length(), 0);
    }

    void networkDropDuringAPassStopsItAndTheReturnFinishesTheQueue()
    {
        road->signIn();
        for (char c : {'h', 'i', 'j'})
            road->enqueue(OfflineRoad::managerRecord(uuidOf(c)));
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::None, 200, {}, 300, -1});
        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        road->checker.setOnline(true);
        QTRY_COMPARE_WITH_TIMEOUT(road->postedUuids().size(), 1, 10000);
        // Dropping the network mid-pass stops the pass. The return starts a new one that posts the
        // rest, and no record is posted twice.
        road->checker.setOnline(false);
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty() && !road->sync->isSyncing(), 20000);
        QCOMPARE(road->postedUuids(), (QStringList{uuidOf('h'), uuidOf('i'), uuidOf('j')}));
    }

    void riderRecordGoesToTheRiderEndpointUnderARidersSessionOnly()
    {
        // The rider record is queued before anyone signs in, and a manager's session must send it
        // to neither endpoint.
        road->enqueue(OfflineRoad::riderRecord(uuidOf('k')));
        road->signIn(QStringLiteral("manager"));
        goOnlineAndSync();
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kRiderCollections).size(), 0);
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('k')});

        // A rider's session, but the endpoint answers {"success": false}: the record stays.
        road->server().setFault(kRiderCollections,
                                devserver::Fault{devserver::Fault::Status, 200,
                                                 R"({"success": false, "message": "Not booked"})", 0, 1});
        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        // Signing in as rider 3 starts a pass by itself.
        road->signIn(QStringLiteral("rider"), 3);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
        QCOMPARE(road->postedUuids(kRiderCollections), QStringList{uuidOf('k')});
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('k')});

        // The next pass is accepted: booked to the rider, removed from the queue.
        road->sync->syncOfflineCollections();
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty(), 20000);
        QCOMPARE(road->postedUuids(kRiderCollections).size(), 2);
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);
        QCOMPARE(road->bookedCount(uuidOf('k')), 1);
        // Sent exactly as stored, member order included.
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kRiderCollections).last().body,
                 OfflineRoad::riderRecord(uuidOf('k')).toJsonText());
    }

    // A queued record is sent only in a session of the account that recorded it, whoever signs in before;
    // one kept without a recorder (an earlier build's) waits for a user of its form's role. It waits as
    // stored and is posted once, to its layout's endpoint.
    void queuedRecordIsSentOnlyByItsRecorder_data()
    {
        QTest::addColumn<bool>("riderLayout");
        QTest::addColumn<qint64>("recorder");     // 0: none noted
        QTest::addColumn<QStringList>("others");  // "type:id" signed in first, in turn
        QTest::addColumn<QString>("senderType");
        QTest::addColumn<qint64>("sender");
        QTest::newRow("manager's record") << false << qint64(1) << QStringList{"rider:3", "manager:2", "staff:5"}
                                          << QStringLiteral("manager") << qint64(1);
        QTest::newRow("rider's record") << true << qint64(3) << QStringList{"manager:1", "rider:4"}
                                        << QStringLiteral("rider") << qint64(3);
        QTest::newRow("manager's record, no recorder") << false << qint64(0) << QStringList{"rider:3", "farmer:7"}
                                                       << QStringLiteral("manager") << qint64(2);
        QTest::newRow("rider's record, no recorder") << true << qint64(0) << QStringList{"manager:1", "staff:5"}
                                                     << QStringLiteral("rider") << qint64(3);
    }
    void queuedRecordIsSentOnlyByItsRecorder()
    {
        QFETCH(bool, riderLayout);
        QFETCH(qint64, recorder);
        QFETCH(QStringList, others);
        QFETCH(QString, senderType);
        QFETCH(qint64, sender);
        const QString uuid = uuidOf('x');
        const OrderedJsonObject record = riderLayout ? OfflineRoad::riderRecord(uuid) : OfflineRoad::managerRecord(uuid);
        // A recorder of 0 means none is noted, and enqueue stores the record without one.
        if (recorder) {
            auto saved = test::start(road->sync->saveOfflineCollection(record, recorder));
            QTRY_VERIFY_WITH_TIMEOUT(saved->done, 10000);
            QVERIFY(!saved->error);
        } else {
            road->enqueue(record);
        }
        // Posts to either endpoint, since a record must reach neither until its sender signs in.
        const auto postCount = [this] {
            return road->server().requests(QStringLiteral("POST"), kCollections).size()
                + road->server().requests(QStringLiteral("POST"), kRiderCollections).size();
        };
        // The first pass runs with nobody signed in.
        goOnlineAndSync();
        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        for (const QString &other : others) {
            const int before = int(finished.count());
            // Each other account signs in in turn, and its pass must end without posting.
            road->signIn(other.section(QLatin1Char(':'), 0, 0), other.section(QLatin1Char(':'), 1).toLongLong());
            QTRY_VERIFY_WITH_TIMEOUT(finished.count() > before, 20000);
            QCOMPARE(postCount(), 0);
        }
        // It waited as stored, still listed.
        QCOMPARE(OrderedJsonObject::fromBoxValue(*OfflineRoad::queue()->get(BoxKey(uuid))), std::optional(record));
        QCOMPARE(road->sync->queuedCount(), 1);

        // The recorder, or a user of the form's role when none is noted, signs in and the record
        // goes out once.
        road->signIn(senderType, sender);
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty() && !road->sync->isSyncing(), 20000);
        QCOMPARE(road->postedUuids(riderLayout ? kRiderCollections : kCollections), QStringList{uuid});
        QCOMPARE(postCount(), 1);
        // Once the record is sent, its recorder note is gone.
        QVERIFY(!road->sync->recorderOf(uuid));
    }

    void recordQueuedWhileOnlineIsSentByTheNextPeriodicPass()
    {
        road->signIn();
        // A short retry interval, so a periodic pass runs within the wait.
        road->sync->setRetryInterval(200ms);
        goOnlineAndSync();
        // Queued while the network stays up (as after a 503): no report of connected follows.
        road->enqueue(OfflineRoad::managerRecord(uuidOf('l')));
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty(), 20000);
        QCOMPARE(road->postedUuids(), QStringList{uuidOf('l')});
    }

    void failedOfflineSaveLeavesNoTrace()
    {
        QTemporaryDir folder;
        // A private store in a temporary folder, so shutting it down touches no other test's
        // boxes.
        auto store = std::make_unique<BoxStore>(folder.path());
        Box *queue = store->openBox(QStringLiteral("offline_collections"));
        SyncService sync(queue, store->openBox(QStringLiteral("lookups")));
        // Shutting the store down before saving makes the write fail.
        store->shutdown();
        auto outcome = test::start(sync.saveOfflineCollection(OfflineRoad::managerRecord(uuidOf('m'))));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        // The save fails with an AppError and leaves no frame behind and no count.
        QVERIFY(test::errorAs<AppError>(*outcome));
        QVERIFY(queue->isEmpty());
        QCOMPARE(sync.queuedCount(), 0);
    }

    void stampKeepsAnExistingIdentity()
    {
        OrderedJsonObject record{{QStringLiteral("litres"), 3.0}};
        SyncService::stampCollection(record);
        // uuid and recorded_at are appended after the existing keys, in that order.
        QCOMPARE(record.keys(), (QStringList{QStringLiteral("litres"), QStringLiteral("uuid"), QStringLiteral("recorded_at")}));
        const QString uuid = record.value(QStringLiteral("uuid")).toString();
        // Lowercase hex, version 4 and variant 8 to b.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(uuid)
                    .hasMatch());
        // Date and time with milliseconds and no zone suffix.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"))
                    .match(record.value(QStringLiteral("recorded_at")).toString())
                    .hasMatch());
        const OrderedJsonObject before = record;
        // Stamping again changes nothing, so a record keeps its identity across retries.
        SyncService::stampCollection(record);
        QCOMPARE(record, before);
    }

    void queueOrShow_data()
    {
        // Network-level failures, unusable 2xx answers and the listed HTTP statuses queue the
        // record; other statuses and general errors are shown instead.
        QTest::addColumn<AppError>("error");
        QTest::addColumn<bool>("queue");
        const QString prefix = QStringLiteral("Failed to connect to the server: ");
        QTest::newRow("no internet") << AppError::noInternet().wrapped(prefix) << true;
        QTest::newRow("time-out") << AppError::timeout().wrapped(prefix) << true;
        QTest::newRow("socket") << AppError::socket(QStringLiteral("Connection refused")).wrapped(prefix) << true;
        QTest::newRow("tls") << AppError::handshake(QStringLiteral("Handshake error")).wrapped(prefix) << true;
        QTest::newRow("html page") << AppError(AppError::Kind::General, QStringLiteral("HTML"), 404, AppError::Cause::HtmlAnswer).wrapped(prefix) << true;
        QTest::newRow("2xx empty") << AppError(AppError::Kind::General, QStringLiteral("empty"), 200, AppError::Cause::EmptyAnswer) << true;
        QTest::newRow("2xx not json") << AppError(AppError::Kind::General, QStringLiteral("bad"), 201, AppError::Cause::InvalidJson).wrapped(prefix) << true;
        QTest::newRow("bad charset") << AppError::format(QStringLiteral("Invalid UTF-8")).wrapped(prefix) << true;
        // 401 queues too, since the record waits for the next session.
        for (int status : {401, 408, 429, 502, 503, 504})
            QTest::newRow(qPrintable(QString::number(status))) << AppError::http(status, QStringLiteral("x")).wrapped(prefix) << true;
        for (int status : {400, 403, 404, 409, 422, 500})
            QTest::newRow(qPrintable(QString::number(status))) << AppError::http(status, QStringLiteral("x")).wrapped(prefix) << false;
        // A message that merely mentions a network failure decides nothing.
        QTest::newRow("422 mentioning no internet")
            << AppError::http(422, QStringLiteral("No internet connection in the farmer's area")).wrapped(prefix) << false;
        QTest::newRow("refused address") << AppError::general(QStringLiteral("The server address must use https")) << false;
    }
    void queueOrShow()
    {
        QFETCH(AppError, error);
        QFETCH(bool, queue);
        QCOMPARE(SyncService::shouldQueue(error), queue);
        // shouldQueue must answer the same for an AppError and for an exception_ptr holding it.
        QCOMPARE(SyncService::shouldQueue(std::make_exception_ptr(error)), queue);
    }

    // --- Lookup cache ---

    void cacheIsFilledOnlineAndUntouchedOffline()
    {
        road->signIn();
        // Offline, a lookup pass writes nothing and sends no request.
        cacheLookups();
        QVERIFY(OfflineRoad::lookups()->isEmpty());
        QCOMPARE(road->server().requestLog().size(), 0);

        goOnlineAndSync();
        // Clears the requests of the pass that going online triggered, so only this pass is
        // counted.
        road->server().clearLog();
        cacheLookups();
        const devserver::DevData &data = road->server().data();
        QCOMPARE(road->sync->getCachedRoutes(), data.routes);
        QCOMPARE(road->sync->getCachedRiders(), data.riders());
        // 2 + R + C requests, one at a time.
        QCOMPARE(road->server().requestLog().size(), 2 + int(data.routes.size()) + int(data.centers.size()));
        // Route 2 has centres 3 and 4, and centre 3 has four farmers, each tagged with that
        // centre.
        QCOMPARE(idsOf(road->sync->getCachedCenters(QStringLiteral("2"))), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
        QCOMPARE(road->sync->getCachedFarmers(QStringLiteral("3")).size(), 4);
        for (const QJsonValue &f : road->sync->getCachedFarmers(QStringLiteral("3")))
            QCOMPARE(f.toObject().value(QStringLiteral("collection_center_id")).toInteger(), 3);
    }

    void aSuccessfulDashboardLoadRefreshesTheCache()
    {
        road->signIn();
        goOnlineAndSync();
        QSignalSpy cached(road->sync, &SyncService::lookupsCached);
        ManagerDashboardController dashboard;
        // A successful dashboard load triggers one lookup pass, which caches 12 routes and centre
        // 1's four farmers.
        dashboard.loadDashboard();
        QTRY_COMPARE_WITH_TIMEOUT(cached.count(), 1, 20000);
        QCOMPARE(road->sync->getCachedRoutes().size(), 12);
        QCOMPARE(road->sync->getCachedFarmers(QStringLiteral("1")).size(), 4);
    }

    void failedRequestsNeverEmptyTheCache()
    {
        road->signIn();
        goOnlineAndSync();
        cacheLookups();
        const QJsonArray routes = road->sync->getCachedRoutes();
        const QJsonArray route2 = road->sync->getCachedCenters(QStringLiteral("2"));
        const QJsonArray center3 = road->sync->getCachedFarmers(QStringLiteral("3"));
        QCOMPARE(routes.size(), 12);

        // The routes request fails: all four keys stay; the riders answer (now one rider) replaces.
        devserver::DevData &data = road->server().data();
        // Keeps only the first rider among the employees, so a riders answer of one differs from
        // the cache.
        const qint64 kept = data.riders().first().toObject().value(QStringLiteral("id")).toInteger();
        QJsonArray employees;
        for (const QJsonValue &e : std::as_const(data.employees))
            if (e.toObject().value(QStringLiteral("role_name")) != QStringLiteral("Rider")
                || e.toObject().value(QStringLiteral("id")).toInteger() == kept)
                employees.append(e);
        data.employees = employees;
        // The routes lookup fails once with 500.
        road->server().setFault(QStringLiteral("/api/staff/manager/lookups/routes"),
                                devserver::Fault{devserver::Fault::Status, 500, R"({"message":"down"})", 0, 1});
        cacheLookups();
        // Routes and centres keep their old values, while the riders answer replaces the cache.
        QCOMPARE(road->sync->getCachedRoutes(), routes);
        QCOMPARE(road->sync->getCachedCenters(QStringLiteral("2")), route2);
        QCOMPARE(road->sync->getCachedRiders().size(), 1);

        // One route's centres and one centre's farmers fail: their cached items carry over.
        road->server().setFault(QStringLiteral("/api/staff/manager/lookups/routes/2/centers"),
                                devserver::Fault{devserver::Fault::Drop, 0, {}, 0, 1});
        road->server().setFault(QStringLiteral("/api/staff/manager/lookups/centers/3/farmers"),
                                devserver::Fault{devserver::Fault::Html, 502, {}, 0, 1});
        cacheLookups();
        QCOMPARE(road->sync->getCachedCenters(QStringLiteral("2")), route2);
        QCOMPARE(road->sync->getCachedFarmers(QStringLiteral("3")), center3);

        // A successful empty answer replaces.
        data.centers = QJsonArray();
        cacheLookups();
        QCOMPARE(road->sync->getCachedCenters(QStringLiteral("2")).size(), 0);
        QCOMPARE(road->sync->getCachedFarmers(QStringLiteral("3")).size(), 0);
    }

    // A full disk: no list is written, the old ones stay, and the console says so instead of "cached".
    void unwritableCacheIsNotReportedAsCached()
    {
        road->signIn();
        goOnlineAndSync();
        cacheLookups();
        const QJsonArray routes = road->sync->getCachedRoutes();
        QCOMPARE(routes.size(), 12);

        // Changes the routes, so a written cache would differ from the one kept.
        road->server().data().routes = QJsonArray{routes.first()};
        // Every data-file write fails as a full disk.
        boxio::setWriteFault([](boxio::FileRole role, qint64) -> std::optional<boxio::WriteFailure> {
            return role == boxio::FileRole::Data ? std::optional<boxio::WriteFailure>(boxio::WriteFailure(0, ENOSPC))
                                                 : std::nullopt;
        });
        test::ConsoleCapture console;
        cacheLookups();
        QCOMPARE(test::ConsoleCapture::count(QStringLiteral("Lookups cached")), 0);
        // The console names all four lists that could not be written.
        QCOMPARE(test::ConsoleCapture::count(QStringLiteral("❌ Lookups not cached: could not write routes, riders, centers, farmers")), 1);
        QCOMPARE(road->sync->getCachedRoutes(), routes);
    }

    // A lookups answer whose rows lack usable ids is a failed load: the cache keeps what it holds, the console
    // says so, and no request path is built from such an id.
    void aLookupListWithoutUsableIdsKeepsTheCache_data()
    {
        QTest::addColumn<QString>("path"); // the lookup that answers badly
        QTest::addColumn<QByteArray>("id"); // the bad id as JSON ("" leaves the key out)
        QTest::addColumn<QString>("console");
        const QString routes = QStringLiteral("/api/staff/manager/lookups/routes");
        const QString centres = QStringLiteral("/api/staff/manager/lookups/routes/2/centers");
        const QString farmers = QStringLiteral("/api/staff/manager/lookups/centers/3/farmers");
        const QList<std::pair<const char *, QByteArray>> ids{
            {"null", "null"}, {"-2", "-2"}, {"zero", "0"}, {"abc", R"("abc")"}, {"1e30", "1e30"}, {"fraction", "2.5"},
            {"missing", ""}, {"object", R"({"id":1})"}};
        for (const auto &[name, id] : ids) {
            // Each bad id is tried in the routes answer and in route 2's centres answer.
            QTest::addRow("routes %s", name) << routes << id << QStringLiteral("Routes lookup failed");
            QTest::addRow("centres %s", name) << centres << id << QStringLiteral("Centres of route 2 failed; kept 2 cached");
        }
        // The centres failure message gives the number of cached items kept: 2 for route 2, 4 for
        // centre 3's farmers.
        QTest::addRow("farmers null") << farmers << QByteArray("null") << QStringLiteral("Farmers of centre 3 failed; kept 4 cached");
        QTest::addRow("riders abc") << QStringLiteral("/api/staff/manager/lookups/riders") << QByteArray(R"("abc")")
                                    << QStringLiteral("Riders lookup failed");
    }
    void aLookupListWithoutUsableIdsKeepsTheCache()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, id);
        QFETCH(QString, console);
        road->signIn();
        goOnlineAndSync();
        cacheLookups();
        const QJsonArray routes = road->sync->getCachedRoutes();
        const QJsonArray riders = road->sync->getCachedRiders();
        QCOMPARE(routes.size(), 12);
        const auto stored = [](const char *key) {
            return OfflineRoad::lookups()->get(BoxKey(QLatin1String(key)))->toJson().toArray();
        };
        const QJsonArray centers = stored("centers");
        const QJsonArray farmers = stored("farmers");

        // One good row, then the bad one.
        const QByteArray bad = id.isEmpty() ? QByteArray(R"({"name":"No id"})") : R"({"id":)" + id + R"(,"name":"Bad"})";
        // Replaces the next answer on that path only.
        road->server().setFault(path, devserver::Fault{devserver::Fault::Status, 200,
                                                       R"({"success":true,"data":[{"id":3,"name":"Good","route_id":2},)" + bad + "]}",
                                                       0, 1});
        road->server().clearLog();
        test::ConsoleCapture capture;
        cacheLookups();
        QCOMPARE(road->sync->getCachedRoutes(), routes);
        QCOMPARE(road->sync->getCachedRiders(), riders);
        QCOMPARE(stored("centers"), centers);
        QCOMPARE(stored("farmers"), farmers);
        QCOMPARE(test::ConsoleCapture::count(console), 1);
        // The bad answer was in fact requested.
        QVERIFY(!road->server().requests(QStringLiteral("GET"), path).isEmpty());
        // No later request was built from the bad id.
        QCOMPARE(badIdPaths(road->server().requestLog()), QStringList());
    }

    // No lookup request is ever built from an id that is not a positive integer, whoever asks.
    void noLookupRequestForAnIdThatIsNoId_data()
    {
        QTest::addColumn<QString>("id");
        // Leading zeros, spaces, path segments, overflowing digits and empty text must all be
        // refused.
        for (const char *id : {"null", "-2", "0", "abc", "1e+30", "2.5", "07", "", " 7", "7/../1", "99999999999999999999"})
            QTest::addRow("id '%s'", id) << QString::fromLatin1(id);
    }
    void noLookupRequestForAnIdThatIsNoId()
    {
        QFETCH(QString, id);
        road->signIn();
        goOnlineAndSync();
        road->server().clearLog();
        const ManagerOperationsApiService manager;
        const RiderCollectionsApiService rider;
        QList<std::shared_ptr<test::Outcome<QJsonArray>>> loads{
            test::start(manager.loadCollectionCentersByRoute(id)), test::start(manager.loadFarmersByCenter(id)),
            test::start(manager.getCollectionCentersByRoute(id)), test::start(manager.getFarmersByCenter(id)),
            test::start(rider.getCollectionCenters(id)), test::start(rider.getFarmersByCenter(id))};
        for (const auto &load : loads)
            QTRY_VERIFY_WITH_TIMEOUT(load->done, 10000);
        // The load calls and the rider's centres call fail with AppError, while the manager's
        // getCollectionCentersByRoute returns an empty list instead.
        QVERIFY(test::errorAs<AppError>(*loads.at(0)));
        QVERIFY(test::errorAs<AppError>(*loads.at(4)));
        QCOMPARE(loads.at(2)->value, std::optional<QJsonArray>(QJsonArray()));
        // None of the six calls reaches the server.
        QCOMPARE(road->server().requestLog().size(), 0);
        QVERIFY(!ApiConfig::isPathId(id));
        QCOMPARE(ApiConfig::pathIdOf(QJsonValue(id)), std::nullopt);
    }

    void pathIdsOfJsonValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id"); // "" for none
        QTest::newRow("integer") << QByteArray("7") << QStringLiteral("7");
        QTest::newRow("integral double") << QByteArray("7.0") << QStringLiteral("7");
        QTest::newRow("digits text") << QByteArray(R"("12")") << QStringLiteral("12");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, yet the id keeps every
        // digit.
        QTest::newRow("large") << QByteArray("9007199254740993") << QStringLiteral("9007199254740993");
        for (const char *bad : {"null", "-2", "0", "1e30", "2.5", "true", R"("abc")", R"("-2")", R"("07")", "[]", "{}"})
            QTest::newRow(bad) << QByteArray(bad) << QString();
    }
    void pathIdsOfJsonValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        // Wrapped in an array, because fromJson needs an array or object at the top level.
        const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().first();
        QCOMPARE(ApiConfig::pathIdOf(value), id.isEmpty() ? std::nullopt : std::optional(id));
    }

    // A restored session's dashboard answers before the first connectivity report: the answer shows the
    // backend reachable, and the lookup pass runs all the same, for the manager and for the rider.
    void aDashboardAnswerBeforeTheFirstReportRefreshesTheCache_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::newRow("manager") << QStringLiteral("manager");
        QTest::newRow("rider") << QStringLiteral("rider");
    }
    void aDashboardAnswerBeforeTheFirstReportRefreshesTheCache()
    {
        QFETCH(QString, userType);
        const bool rider = userType == QLatin1String("rider");
        road->signIn(userType, rider ? 3 : 1);
        // Reachable, but the online report has not arrived yet.
        road->checker.setReachable(true); // the first check has not ended yet
        QSignalSpy cached(road->sync, &SyncService::lookupsCached);
        std::unique_ptr<QObject> dashboard;
        if (rider) {
            auto *c = new RiderDashboardController;
            dashboard.reset(c);
            c->onStart();
        } else {
            auto *c = new ManagerDashboardController;
            dashboard.reset(c);
            c->onStart();
        }
        QTRY_COMPARE_WITH_TIMEOUT(cached.count(), 1, 30000);
        // Still not online, so the dashboard's answer alone started the lookup pass.
        QVERIFY(!road->sync->isOnline());
        const QJsonArray routes = road->sync->getCachedRoutes();
        QVERIFY(!routes.isEmpty());
        const qsizetype centers = OfflineRoad::lookups()->get(BoxKey(QStringLiteral("centers")))->toJson().toArray().size();
        QVERIFY(centers > 0);
        // 2 + R + C lookups for the manager (routes, riders, each route's centres, each centre's farmers);
        // the rider has no riders lookup.
        const QString prefix = rider ? QStringLiteral("/api/staff/rider/lookups/") : QStringLiteral("/api/staff/manager/lookups/");
        QCOMPARE(lookupRequests(road->server().requestLog(), prefix), (rider ? 1 : 2) + int(routes.size()) + int(centers));
    }

    void cachedCentresMatchTheRouteIdAsText()
    {
        // route_id is 7 as a number, "7" as text, 8, missing, and 17.
        QJsonArray centers{QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("route_id"), 7}},
                           QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("route_id"), QStringLiteral("7")}},
                           QJsonObject{{QStringLiteral("id"), 3}, {QStringLiteral("route_id"), 8}},
                           QJsonObject{{QStringLiteral("id"), 4}},
                           QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("route_id"), 17}}};
        // Writes the centres key straight into the lookups box, with no server involved.
        auto put = test::start(OfflineRoad::lookups()->put(BoxKey(QStringLiteral("centers")), BoxValue::fromJson(centers)));
        QTRY_VERIFY_WITH_TIMEOUT(put->done, 10000);
        // Both the numeric and the text 7 match, while 17 and a missing route_id do not.
        QCOMPARE(idsOf(road->sync->getCachedCenters(QStringLiteral("7"))), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(road->sync->getCachedCenters(QStringLiteral("null")).size(), 0);
        // With no routes key written, the cached routes read as empty.
        QCOMPARE(road->sync->getCachedRoutes().size(), 0);
    }
};

ZEMBORA_TEST_MAIN(TestSyncService)
#include "test_sync_service.moc"
