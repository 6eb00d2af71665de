// The rider's collections data against the development backend and real boxes: recording online and
// offline, the replay under the recording rider only, the lookup cache from the rider's endpoints and the
// paged list with the queued records first.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "controllers/rider/rider_collections_controller.h"
#include "controllers/rider/rider_dashboard_controller.h"
#include "offline_road.h"
#include "task_outcome.h"

using namespace zembora;
using namespace std::chrono_literals;
using test::OfflineRoad;

namespace {

const QString kRiderCollections = QStringLiteral("/api/staff/rider/collections");
const QString kRecordFailed = QStringLiteral("Failed to record collection");

// A rider's record as the form hands it over: no "uuid" and no "recorded_at" yet, no temperature or density.
std::shared_ptr<OrderedJsonObject> formRecord()
{
    OrderedJsonObject r = OfflineRoad::riderRecord(QString());
    r.remove(QStringLiteral("uuid"));
    r.remove(QStringLiteral("recorded_at"));
    return std::make_shared<OrderedJsonObject>(r);
}

QString uuidOf(char c)
{
    return QString(8, QLatin1Char(c)) + QStringLiteral("-1111-4111-8111-111111111111");
}

} // namespace

class TestRiderCollections : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<RiderCollectionsController> controller;

    void goOnline()
    {
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
    }
    void waitForList() { QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading(), 20000); }
    // Keeps exactly `count` collections of the signed-in rider (employee 1) on the backend.
    void keepRiderRows(int count)
    {
        QJsonArray kept;
        for (const QJsonValue &v : std::as_const(road->server().data().collections))
            if (v.toObject().value(QStringLiteral("rider_id")).toInteger() == 1 && kept.size() < count)
                kept.append(v);
        road->server().data().collections = kept;
    }
    void queueTwo()
    {
        road->enqueue(OfflineRoad::riderRecord(uuidOf('a')));
        road->enqueue(OfflineRoad::riderRecord(uuidOf('b')));
    }

private slots:
    void init()
    {
        road = std::make_unique<OfflineRoad>();
        win = std::make_unique<test::DialogWindow>();
        road->signIn(QStringLiteral("rider"), 3);
        controller = std::make_unique<RiderCollectionsController>();
    }
    void cleanup()
    {
        controller.reset();
        win.reset();
        road.reset();
        HttpHelper::setRequestTimeout(30s);
    }

    // --- Recording ---

    void recording_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");   // the dialog shown
        QTest::addColumn<QString>("message"); // its message ("" to skip)
        QTest::addColumn<bool>("queued");
        QTest::newRow("online") << "online" << "Success" << "Milk collection recorded successfully" << false;
        QTest::newRow("offline") << "offline" << "Saved Offline" << "" << true;
        QTest::newRow("503") << "503" << "Saved Offline" << "" << true;
        QTest::newRow("time-out") << "timeout" << "Saved Offline" << "" << true;
        QTest::newRow("422") << "422" << kRecordFailed << "Farmer is not on this route" << false;
        QTest::newRow("success false") << "refused" << kRecordFailed << "The server did not accept the collection." << false;
    }
    void recording()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, queued);
        using F = devserver::Fault;
        if (mode != QLatin1String("offline"))
            goOnline();
        if (mode == QLatin1String("503"))
            road->server().setFault(kRiderCollections, F{F::Status, 503, R"({"message":"Maintenance"})", 0, 1});
        if (mode == QLatin1String("422"))
            road->server().setFault(kRiderCollections, F{F::Status, 422, R"({"message":"Farmer is not on this route"})", 0, 1});
        if (mode == QLatin1String("refused"))
            road->server().setFault(kRiderCollections, F{F::Status, 200, R"({"success":false})", 0, 1});
        if (mode == QLatin1String("timeout")) {
            // The backend books the collection, but its answer comes too late.
            HttpHelper::setRequestTimeout(400ms);
            road->server().setFault(kRiderCollections, F{F::None, 200, {}, 2000, 1});
        }
        waitForList();
        road->server().clearLog();

        auto record = formRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), title, 20000);
        if (!message.isEmpty())
            QCOMPARE(win->resultMessage(), message);
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        QVERIFY(!uuid.isEmpty());
        // The record is on disk before "Saved Offline" shows; nothing else is ever queued.
        QCOMPARE(OfflineRoad::queuedKeys(), queued ? QStringList{uuid} : QStringList());
        const QList<devserver::Request> posts = road->server().requests(QStringLiteral("POST"), kRiderCollections);
        if (mode == QLatin1String("offline")) {
            QVERIFY(posts.isEmpty());
        } else {
            // One post, the keys in the form's order, no "temperature" for an empty field, the session as chosen.
            QCOMPARE(posts.size(), 1);
            QCOMPARE(posts.first().body, record->toJsonText());
            const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
            QVERIFY(!body.contains(QStringLiteral("temperature")));
            QCOMPARE(body.value(QStringLiteral("session")).toString(), QStringLiteral("Morning"));
        }
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const bool recorded = title != kRecordFailed;
        QCOMPARE(outcome->value, std::optional<bool>(recorded));
        if (!recorded) {
            QCOMPARE(road->bookedCount(uuid), 0);
            return;
        }
        // Page 1 reloads: a queued record shows at once as pending, a sent one as booked.
        QTRY_VERIFY_WITH_TIMEOUT(!road->server().requests(QStringLiteral("GET"), kRiderCollections).isEmpty() || mode == "offline", 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->collections().isEmpty()
                                     && controller->collections().first().value(QStringLiteral("uuid")).toString() == uuid,
                                 20000);
        QCOMPARE(controller->collections().first().value(QStringLiteral("status")).toString(),
                 queued ? QStringLiteral("pending") : QStringLiteral("completed"));
        if (!queued)
            return;
        // The replay sends it to the rider's endpoint and the backend books it once, to this rider.
        goOnline();
        road->sync->syncOfflineCollections();
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty(), 20000);
        QVERIFY(road->postedUuids(kRiderCollections).contains(uuid));
        QCOMPARE(road->bookedCount(uuid), 1);
        for (const QJsonValue &v : std::as_const(road->server().data().collections))
            if (v.toObject().value(QStringLiteral("uuid")).toString() == uuid)
                QCOMPARE(v.toObject().value(QStringLiteral("rider_id")).toInteger(), 1);
    }

    // --- Replay ---

    void aQueuedRecordWaitsForTheRiderWhoRecordedIt()
    {
        auto record = formRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Saved Offline"), 10000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        // The recorder is kept beside the record, never in it.
        QCOMPARE(road->sync->recorderOf(uuid), std::optional<qint64>(3));
        QVERIFY(!OfflineRoad::queue()->get(BoxKey(uuid))->toJson().toObject().contains(QStringLiteral("recorder")));
        controller.reset();

        for (const auto &[type, id] : {std::pair{QStringLiteral("manager"), 1}, std::pair{QStringLiteral("rider"), 7}}) {
            road->signOut();
            road->signIn(type, id);
            goOnline();
            road->sync->syncOfflineCollections();
            QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isSyncing(), 10000);
            QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});
            QVERIFY(road->server().requests(QStringLiteral("POST"), kRiderCollections).isEmpty());
        }
        road->signOut();
        road->signIn(QStringLiteral("rider"), 3);
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty(), 20000);
        QCOMPARE(road->postedUuids(kRiderCollections), QStringList{uuid});
        QCOMPARE(road->bookedCount(uuid), 1);
        // The recorder's note goes after the record (a crash between them leaves a harmless note).
        QTRY_COMPARE_WITH_TIMEOUT(road->sync->recorderOf(uuid), std::nullopt, 10000);
    }

    // A save refused with 401 ends the rider's session and is queued under that rider: the ended session
    // sends nothing more (no reload of the list without a token), and a manager signing in next does not
    // send the record.
    void aSaveThatEndedItsSessionWaitsForItsRecorder()
    {
        goOnline();
        road->server().setFault(kRiderCollections,
                                devserver::Fault{devserver::Fault::Status, 401, R"({"message":"Unauthorized"})", 0, 1});
        auto record = formRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_VERIFY_WITH_TIMEOUT(win->resultTitle() == QStringLiteral("Saved Offline"), 20000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done && !road->sync->isSyncing(), 10000);
        QVERIFY(!road->auth->isLoggedIn());
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        QCOMPARE(road->sync->recorderOf(uuid), std::optional<qint64>(3));
        // A reload the page started would have been answered once the list is idle: none left untokened.
        waitForList();
        QCOMPARE(road->untokenedRequests(), QStringList());

        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        road->signIn();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
        QCOMPARE(road->postedUuids(kRiderCollections), QStringList{uuid});
        QCOMPARE(road->server().requests(QStringLiteral("POST"), QStringLiteral("/api/staff/manager/collections")).size(), 0);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});
    }

    // The rider records offline and the backend comes back: the replay books the record, and the list shows
    // it as the server's row, once, without a refresh. A record the server refused still shows as waiting.
    void aSentRecordShowsAsBookedWithoutARefresh()
    {
        controller->onStart();
        waitForList();
        OrderedJsonObject refused = OfflineRoad::riderRecord(uuidOf('r'));
        refused.insert(QStringLiteral("farmer_id"), 9999); // no such farmer
        road->enqueue(refused);
        auto record = formRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Saved Offline"), 10000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        const auto rowsOf = [this](const QString &id) { return OfflineRoad::rowsWithUuid(controller->collections(), id); };
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(uuid).size(), 1, 10000);
        QCOMPARE(rowsOf(uuid).first().value(QStringLiteral("status")).toString(), QStringLiteral("pending"));

        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        road->checker.setOnline(true); // the backend is back; nobody presses Refresh
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
        QCOMPARE(road->bookedCount(uuid), 1);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('r')});
        QTRY_VERIFY_WITH_TIMEOUT(rowsOf(uuid).size() == 1 && rowsOf(uuid).first().contains(QStringLiteral("id")), 20000);
        waitForList();
        QCOMPARE(rowsOf(uuid).size(), 1);
        QVERIFY(rowsOf(uuid).first().value(QStringLiteral("status")).toString() != QStringLiteral("pending"));
        QCOMPARE(rowsOf(uuidOf('r')).size(), 1);
        QCOMPARE(rowsOf(uuidOf('r')).first().value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        QVERIFY(win->topName().isEmpty());
    }

    // --- Lookup cache ---

    void aRidersDashboardFillsTheCacheFromTheRiderLookups()
    {
        // Cached riders from an earlier manager session stay as they are.
        const QJsonArray riders{QJsonObject{{QStringLiteral("id"), 99}, {QStringLiteral("first_name"), QStringLiteral("Kept")}}};
        auto done = test::start(OfflineRoad::lookups()->put(BoxKey(QStringLiteral("riders")), BoxValue::fromJson(riders)));
        QTRY_VERIFY_WITH_TIMEOUT(done->done, 10000);
        goOnline();
        road->server().clearLog();
        QSignalSpy cached(road->sync, &SyncService::lookupsCached);
        RiderDashboardController dashboard;
        dashboard.onStart();
        QTRY_VERIFY_WITH_TIMEOUT(cached.count() == 1, 30000);
        QVERIFY(road->auth->isLoggedIn());
        for (const devserver::Request &r : road->server().requestLog())
            QVERIFY2(!r.path.startsWith(QStringLiteral("/api/staff/manager/")), qPrintable(r.path));
        QCOMPARE(road->server().requests(QStringLiteral("GET"), QStringLiteral("/api/staff/rider/lookups/routes")).size(), 1);
        QCOMPARE(road->sync->getCachedRiders(), riders);
        QCOMPARE(road->sync->getCachedRoutes().size(), road->server().data().routes.size());

        // Offline, the form's cascade reads the cache.
        road->checker.setOnline(false);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isOnline(), 10000);
        road->server().clearLog();
        controller->fetchRoutes();
        controller->fetchCollectionCenters(QStringLiteral("1"));
        controller->fetchFarmersByCenter(QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoadingRoutes() && !controller->isLoadingCenters() && !controller->isLoadingFarmers(),
                                 10000);
        QCOMPARE(controller->routes().size(), road->server().data().routes.size());
        QCOMPARE(controller->collectionCenters().size(), 2);
        QVERIFY(!controller->farmers().isEmpty());
        QVERIFY(road->server().requestLog().isEmpty());
    }

    void aCentreReplyForThePreviousRouteIsDropped()
    {
        goOnline();
        road->server().setFault(QStringLiteral("/api/staff/rider/lookups/routes/1/centers"),
                                devserver::Fault{devserver::Fault::None, 200, {}, 1500, 1});
        controller->fetchCollectionCenters(QStringLiteral("1"));
        controller->fetchCollectionCenters(QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoadingCenters(), 10000);
        QTest::qWait(2000); // the slow answer for route 1 arrives meanwhile
        QVERIFY(!controller->collectionCenters().isEmpty());
        for (const QJsonValue &c : controller->collectionCenters())
            QCOMPARE(c.toObject().value(QStringLiteral("route_id")).toInteger(), 2);
    }

    // --- The list ---

    void pageOneStartsWithTheQueuedRecords()
    {
        keepRiderRows(25);
        goOnline(); // before the records are queued, so no replay sends them
        queueTwo();
        controller->onStart();
        QTRY_COMPARE_WITH_TIMEOUT(controller->collections().size(), 12, 20000);
        waitForList();
        QCOMPARE(controller->totalItems(), 25);
        QCOMPARE(controller->totalPages(), 3);
        // Newest key first, marked pending.
        QCOMPARE(controller->collections().at(0).value(QStringLiteral("uuid")).toString(), uuidOf('b'));
        QCOMPARE(controller->collections().at(1).value(QStringLiteral("uuid")).toString(), uuidOf('a'));
        const QList<devserver::Request> gets = road->server().requests(QStringLiteral("GET"), kRiderCollections);
        QCOMPARE(gets.first().query.toString(), QStringLiteral("page=1&limit=10"));

        // Pages 3, then 2, replace the rows.
        controller->list()->fetchPage(3);
        QTRY_COMPARE_WITH_TIMEOUT(controller->currentPage(), 3, 20000);
        QCOMPARE(controller->collections().size(), 5);
        controller->list()->fetchPage(2);
        QTRY_COMPARE_WITH_TIMEOUT(controller->currentPage(), 2, 20000);
        QCOMPARE(controller->collections().size(), 10);
        QCOMPARE(controller->collections().first(), road->server().data().collections.at(10).toObject());
    }

    void withoutNetworkPageOneShowsTheQueueAndAFailedPageMovesNothing()
    {
        keepRiderRows(25);
        goOnline();
        controller->onStart();
        waitForList();
        QCOMPARE(controller->collections().size(), 10);
        queueTwo();
        road->checker.setOnline(false);
        QTRY_VERIFY_WITH_TIMEOUT(!road->sync->isOnline(), 10000);
        // A later page: nothing changes, nothing is said.
        controller->list()->fetchNextPage();
        waitForList();
        QCOMPARE(controller->currentPage(), 1);
        QCOMPARE(controller->collections().size(), 10);
        QVERIFY(win->topName().isEmpty());
        // Page 1: the queued records alone.
        controller->fetchCollections(true);
        QTRY_COMPARE_WITH_TIMEOUT(controller->collections().size(), 2, 10000);
        QVERIFY(win->topName().isEmpty());
        // Counted as what is shown, not as the server's last totals.
        QCOMPARE(controller->totalItems(), 2);
        QCOMPARE(controller->totalPages(), 1);
        QCOMPARE(controller->currentPage(), 1);
    }

    void otherFailuresSayErrorLoadingCollections()
    {
        goOnline();
        road->server().setFault(kRiderCollections, devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Database down"})", 0, 1});
        controller->onStart();
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Error loading collections"), 20000);
        QCOMPARE(win->resultMessage(), QStringLiteral("Database down"));
    }

    void aRefreshDuringASlowPageEndsOnPageOne()
    {
        keepRiderRows(25);
        goOnline();
        controller->onStart();
        waitForList();
        queueTwo();
        road->server().setFault(kRiderCollections, devserver::Fault{devserver::Fault::None, 200, {}, 1500, 1});
        controller->list()->fetchNextPage();
        QTRY_VERIFY_WITH_TIMEOUT(controller->isLoading(), 5000);
        controller->list()->refresh(); // a pull
        waitForList();
        QTest::qWait(2000); // the slow page 2 answers meanwhile and is dropped
        QCOMPARE(controller->currentPage(), 1);
        QCOMPARE(controller->collections().size(), 12);
        QCOMPARE(controller->collections().first().value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    }
};

ZEMBORA_TEST_MAIN(TestRiderCollections)
#include "test_rider_collections.moc"
