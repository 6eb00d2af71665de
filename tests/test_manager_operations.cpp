// Recording a collection (online, offline, refused, lost answers), the collection loads and the lookups
// of the manager's operations controller, against the development backend and real boxes.
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <limits>

#include "controllers/manager/manager_operations_controller.h"
#include "offline_road.h"
#include "task_outcome.h"

using namespace zembora;
using namespace std::chrono_literals;
using test::OfflineRoad;

namespace {

// Endpoint path used both to plant faults on the development server and to filter its request log
// for the POSTs and GETs each test counts.
const QString kCollections = QStringLiteral("/api/staff/manager/collections");

// A record as the dialog hands it over: no "uuid" and no "recorded_at" yet.
std::shared_ptr<OrderedJsonObject> dialogRecord(qint64 farmerId = 1)
{
    // Starts from a full manager record and strips the identity fields, so the controller has to
    // assign them. Tests read "uuid" back from this same shared object after recordCollection,
    // which is why it is handed over as a shared pointer and not as a copy.
    OrderedJsonObject r = OfflineRoad::managerRecord(QString(), farmerId);
    r.remove(QStringLiteral("uuid"));
    r.remove(QStringLiteral("recorded_at"));
    return std::make_shared<OrderedJsonObject>(r);
}

// Builds a fixed, well-formed uuid whose first eight characters repeat c; for example, uuidOf('f')
// gives "ffffffff-1111-4111-8111-111111111111". Different letters keep queued records apart in the
// ordering checks.
QString uuidOf(char c)
{
    return QString(8, QLatin1Char(c)) + QStringLiteral("-1111-4111-8111-111111111111");
}

} // namespace

// Each test gets a fresh road, dialog window and controller from init(), and cleanup() drops them,
// so no queue contents, dialogs or sign-in carry from one test to the next.
class TestManagerOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<OfflineRoad> road;
    // Watches the dialogs the controller opens: the topmost dialog's name, its title and message,
    // and a way to press its OK button.
    std::unique_ptr<test::DialogWindow> win;
    std::unique_ptr<ManagerOperationsController> controller;

    // Waits until the sync service both reports online and is idle. Any replay triggered by coming
    // online has then finished, so the POST and booking counts a test checks afterwards include
    // only its own requests.
    void goOnline()
    {
        road->checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(road->sync->isOnline() && !road->sync->isSyncing(), 10000);
    }
    // Polls the controller's loading flag. A fetch answers asynchronously, so the rows and totals
    // are only stable once it clears.
    void waitForLoad()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isLoading(), 20000);
    }

private slots:
    // The controller is built before signIn(), so it is already alive when the session starts.
    void init()
    {
        road = std::make_unique<OfflineRoad>();
        win = std::make_unique<test::DialogWindow>();
        controller = std::make_unique<ManagerOperationsController>();
        road->signIn();
    }
    // The objects are released in the reverse order of creation. The request timeout is static:
    // timedOutPostIsQueuedAndTheReplayBooksItOnce lowers it to 400 ms, and without the reset to 30
    // s every later test would run with that short limit.
    void cleanup()
    {
        controller.reset();
        win.reset();
        road.reset();
        HttpHelper::setRequestTimeout(30s);
    }

    // --- Recording ---

    void onlineRecordingPostsOnceAndRefreshes()
    {
        goOnline();
        auto record = dialogRecord();
        // test::start runs the returned task and exposes done and value. The value here is the
        // controller's yes or no for the save.
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("successDialog"), 20000);
        QCOMPARE(win->resultTitle(), QStringLiteral("Success"));
        QCOMPARE(win->resultMessage(), QStringLiteral("Milk collection recorded successfully"));
        QVERIFY(!outcome->done); // answers once the notice is closed
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        QCOMPARE(outcome->value, std::optional<bool>(true));

        // The uuid only exists after the call, because the controller filled it into the shared
        // record.
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        QCOMPARE(road->postedUuids(), QStringList{uuid});
        // The posted body matches the record's JSON text exactly. This means the assigned uuid and
        // recorded_at are in the shared record in the same form as they were sent.
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).first().body, record->toJsonText());
        QCOMPARE(road->bookedCount(uuid), 1);
        // An accepted POST leaves nothing in the offline queue.
        QVERIFY(OfflineRoad::queue()->isEmpty());
        // The list reloads page 1, which now starts with the new row.
        waitForLoad();
        QVERIFY(!road->server().requests(QStringLiteral("GET"), kCollections).isEmpty());
        // Reloading page 1 after a successful save puts the new row first.
        QCOMPARE(controller->collections().first().value(QStringLiteral("uuid")).toString(), uuid);
    }

    // No goOnline() here, so the checker is still offline and the save goes straight to the queue.
    void offlineRecordingIsOnDiskBeforeSavedOfflineShows()
    {
        auto record = dialogRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("successDialog"), 10000);
        QCOMPARE(win->resultTitle(), QStringLiteral("Saved Offline"));
        QCOMPARE(win->resultMessage(), ManagerOperationsController::savedOfflineMessage());
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        // A uuid is assigned on the offline path too, so a later replay can be matched to this
        // record.
        QVERIFY(!uuid.isEmpty());
        // Stored as built, in the box and in its file.
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});
        // The stored box value decodes back to a record equal to the one the caller holds, with
        // nothing added or reordered.
        QCOMPARE(OrderedJsonObject::fromBoxValue(*OfflineRoad::queue()->get(BoxKey(uuid))), std::optional(*record));
        QFile file(OfflineRoad::queue()->path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The queue file already holds the uuid while the Saved Offline notice is up, so the
        // record reached disk before the user was told.
        QVERIFY(file.readAll().contains(uuid.toUtf8()));
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).size(), 0);

        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        QCOMPARE(outcome->value, std::optional<bool>(true));
    }

    // Each row plants one fault on the collections POST. Rows with queued false are refusals,
    // where the message is shown and nothing is stored. Rows with queued true are failures treated
    // as unsent, and the record lands in the queue. Even a 200 with an empty body or a 201 with
    // unreadable JSON counts as unsent. The kind column is an int because Fault::Kind is rebuilt
    // from it in failedPosts.
    void failedPosts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("message");
        using F = devserver::Fault;
        QTest::newRow("422") << int(F::Status) << 422 << QByteArray(R"({"success":false,"message":"Farmer is not on this route"})")
                             << false << QStringLiteral("Farmer is not on this route");
        QTest::newRow("500") << int(F::Status) << 500 << QByteArray(R"({"success":false,"message":"Database unavailable"})")
                             << false << QStringLiteral("Database unavailable");
        // A 500 with no body to read falls back to the generic server-error text.
        QTest::newRow("500 without body") << int(F::Status) << 500 << QByteArray() << false
                                          << QStringLiteral("Server error. Please try again later.");
        QTest::newRow("503") << int(F::Status) << 503 << QByteArray(R"({"message":"Maintenance"})") << true << QString();
        QTest::newRow("401") << int(F::Status) << 401 << QByteArray(R"({"message":"Unauthorized"})") << true << QString();
        QTest::newRow("429") << int(F::Status) << 429 << QByteArray() << true << QString();
        QTest::newRow("proxy page") << int(F::Html) << 502 << QByteArray() << true << QString();
        QTest::newRow("empty 200") << int(F::Empty) << 200 << QByteArray() << true << QString();
        QTest::newRow("unreadable 201") << int(F::MalformedJson) << 201 << QByteArray() << true << QString();
        QTest::newRow("dropped") << int(F::Drop) << 0 << QByteArray() << true << QString();
    }
    void failedPosts()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, queued);
        QFETCH(QString, message);
        goOnline();
        // The fourth Fault field is a delay in milliseconds; it is zero here, so the faulty answer
        // comes at once.
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::Kind(kind), status, body, 0, 1});
        auto record = dialogRecord();
        auto outcome = test::start(controller->recordCollection(record));
        // Waits for whichever dialog opens, because refused and queued rows end in different
        // dialogs.
        QTRY_VERIFY_WITH_TIMEOUT(!win->topName().isEmpty(), 20000);
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        // Exactly one POST is made whatever the failure, so recordCollection itself does not
        // retry.
        QCOMPARE(road->postedUuids(), QStringList{uuid});
        if (queued) {
            QCOMPARE(win->resultTitle(), QStringLiteral("Saved Offline"));
            QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});
            QVERIFY(win->pressOk());
            QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
            QCOMPARE(outcome->value, std::optional<bool>(true));
        } else {
            QCOMPARE(win->topName(), QStringLiteral("errorDialog"));
            QCOMPARE(win->resultTitle(), QStringLiteral("Error"));
            QCOMPARE(win->resultMessage(), message);
            QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000); // the error dialog is not awaited
            QCOMPARE(outcome->value, std::optional<bool>(false));
            // A refused record is dropped, not queued, so it cannot be replayed later.
            QVERIFY(OfflineRoad::queue()->isEmpty());
        }
    }

    // A 422 refusal leaves the record with the uuid and recorded_at the controller gave it. The
    // retry hands both back, and the controller must keep them rather than assign new ones.
    void resubmissionAfterARefusalKeepsTheIdentity()
    {
        goOnline();
        road->server().setFault(kCollections,
                                devserver::Fault{devserver::Fault::Status, 422, R"({"message":"Litres look wrong"})", 0, 1});
        auto record = dialogRecord();
        auto first = test::start(controller->recordCollection(record));
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);
        QCOMPARE(first->value, std::optional<bool>(false));
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        const QJsonValue recordedAt = record->value(QStringLiteral("recorded_at"));
        // Closes the Error dialog before the second attempt opens its own.
        QVERIFY(win->pressOk());

        // The form builds its map again and hands over the same identity.
        auto again = dialogRecord();
        again->insert(QStringLiteral("uuid"), uuid);
        again->insert(QStringLiteral("recorded_at"), recordedAt);
        auto second = test::start(controller->recordCollection(again));
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("successDialog"), 20000);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 10000);
        QCOMPARE(road->postedUuids(), (QStringList{uuid, uuid}));
        // The second POST's body equals the first record's text. That includes the original
        // recorded_at, so the resubmission is the same collection, not a new one.
        QCOMPARE(road->server().requests(QStringLiteral("POST"), kCollections).last().body, record->toJsonText());
        // Booked once: the first attempt was refused before booking, and the second one succeeded.
        QCOMPARE(road->bookedCount(uuid), 1);
    }

    void timedOutPostIsQueuedAndTheReplayBooksItOnce()
    {
        goOnline();
        // With a 400 ms limit and a 2000 ms server delay, the client gives up before the answer
        // arrives.
        HttpHelper::setRequestTimeout(400ms);
        // The backend books the collection, but its answer comes too late.
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::None, 200, {}, 2000, 1});
        auto record = dialogRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_COMPARE_WITH_TIMEOUT(win->resultTitle(), QStringLiteral("Saved Offline"), 20000);
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});
        // The server has already booked the collection even though the client queued it. This sets
        // up a duplicate send on replay.
        QCOMPARE(road->bookedCount(uuid), 1);
        QVERIFY(win->pressOk());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);

        // Replays the queue explicitly. The second POST carries the same uuid, and the booking
        // count staying at 1 shows the backend treats it as the same collection.
        road->sync->syncOfflineCollections();
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty(), 20000);
        QCOMPARE(road->postedUuids(), (QStringList{uuid, uuid}));
        QCOMPARE(road->bookedCount(uuid), 1);
    }

    // A save refused with 401 ends the session and is queued: it notes the manager who recorded it, the
    // ended session sends nothing more (no reload of the list without a token), the next user (a rider)
    // does not send the record, and the manager's next session does, once.
    void aSaveThatEndedItsSessionWaitsForItsRecorder()
    {
        goOnline();
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::Status, 401, R"({"message":"Unauthorized"})", 0, 1});
        auto record = dialogRecord();
        auto outcome = test::start(controller->recordCollection(record));
        QTRY_VERIFY_WITH_TIMEOUT(win->resultTitle() == QStringLiteral("Saved Offline"), 20000);
        QVERIFY(win->pressOk());
        // Also waits for the sync service to go idle, since the 401 ends the session while a sync
        // may still be running.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done && !road->sync->isSyncing(), 10000);
        QVERIFY(!road->auth->isLoggedIn());
        const QString uuid = record->value(QStringLiteral("uuid")).toString();
        // The queued record is tagged with the id of the manager who was signed in; the default
        // signIn() uses id 1.
        QCOMPARE(road->sync->recorderOf(uuid), std::optional<qint64>(1));
        // A reload the page started would have been answered once the list is idle: none left untokened.
        waitForLoad();
        QCOMPARE(road->untokenedRequests(), QStringList());

        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        // A rider with id 3 signs in. The sync that follows must leave the manager's record unsent
        // and still queued.
        road->signIn(QStringLiteral("rider"), 3);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
        QCOMPARE(road->postedUuids(), QStringList{uuid});
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});

        // The recorder's own session replays the record. The POST count grows to two and the
        // booking count stays at one.
        road->signIn();
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty() && !road->sync->isSyncing(), 20000);
        QCOMPARE(road->postedUuids(), (QStringList{uuid, uuid}));
        QCOMPARE(road->bookedCount(uuid), 1);
    }

    // Replaces the registered sync service with one whose box store is shut down before the save,
    // so writing the offline record fails.
    void failedOfflineSaveShowsAnErrorAndStoresNothing()
    {
        // A sync service over a store that can no longer write.
        Registry::instance().clear();
        QTemporaryDir folder;
        auto store = std::make_unique<BoxStore>(folder.path());
        Box *queue = store->openBox(QStringLiteral("offline_collections"));
        Registry::instance().put(std::make_unique<SyncService>(queue, store->openBox(QStringLiteral("lookups"))));
        store->shutdown();
        // No goOnline(), so the save takes the offline path into the closed store.
        auto outcome = test::start(controller->recordCollection(dialogRecord()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        QCOMPARE(outcome->value, std::optional<bool>(false));
        QCOMPARE(win->resultTitle(), QStringLiteral("Error"));
        QVERIFY(win->resultMessage().contains(QStringLiteral("could not be saved")));
        // After a failed write the box holds nothing, and the caller gets false together with an
        // error dialog.
        QVERIFY(queue->isEmpty());
    }

    // --- Loads ---

    void pageOneShowsTheQueuedRecordsFirst()
    {
        // Records the backend refuses (no such farmer) stay queued through the replay.
        road->enqueue(OfflineRoad::managerRecord(uuidOf('1'), 9999));
        // Farmer 9999 does not exist on the backend, so the replay after goOnline() is refused for
        // both records and they stay queued.
        road->enqueue(OfflineRoad::managerRecord(uuidOf('f'), 9999));
        goOnline();

        controller->fetchCollections(true);
        waitForLoad();
        const QList<QJsonObject> rows = controller->collections();
        // Seven rows: the two queued records lead, followed by the server's five-row page 1.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0].value(QStringLiteral("uuid")).toString(), uuidOf('f'));
        QCOMPARE(rows[1].value(QStringLiteral("uuid")).toString(), uuidOf('1'));
        QCOMPARE(rows[0].value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        QCOMPARE(rows[2].value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
        const int total = int(road->server().data().collections.size());
        // Totals come from the server's pagination and do not count the queued rows. Pages use a
        // ceiling on five per page; for example, 23 items give (23 + 4) / 5 = 5 pages.
        QCOMPARE(controller->totalItems(), total);
        QCOMPARE(controller->totalPages(), (total + 4) / 5);

        // "Load More": page 2 is added after the rows shown.
        controller->setCurrentPage(2);
        // Append mode adds the page below what is shown instead of replacing it: 7 + 5 = 12 rows,
        // and the first seven stay as they were.
        controller->fetchCollections(false, ManagerOperationsController::PageMode::Append);
        waitForLoad();
        QCOMPARE(controller->collections().size(), 12);
        QCOMPARE(controller->collections().mid(0, 7), rows);
    }

    // The backend comes back while the list shows queued records: once the replay has booked one, the list
    // shows it as the server's row, once, without a refresh; the one the server refused still waits.
    void aSentRecordShowsAsBookedWithoutARefresh()
    {
        road->enqueue(OfflineRoad::managerRecord(uuidOf('2'), 9999)); // no such farmer: refused
        road->enqueue(OfflineRoad::managerRecord(uuidOf('3')));
        controller->fetchCollections(true); // offline: the queued records alone
        waitForLoad();
        QCOMPARE(controller->collections().size(), 2);
        // Counts the rows in the current list that carry the given uuid, to catch both missing and
        // duplicated entries.
        const auto rowsOf = [this](const QString &id) { return OfflineRoad::rowsWithUuid(controller->collections(), id); };

        QSignalSpy finished(road->sync, &SyncService::syncFinished);
        road->checker.setOnline(true);
        // Going online starts a replay. Record '3' is booked; record '2' is refused and stays
        // queued.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
        QCOMPARE(road->bookedCount(uuidOf('3')), 1);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuidOf('2')});
        // Only a server row carries "id". The list is polled until record '3' appears exactly once
        // in that form, replacing its pending queued row.
        QTRY_VERIFY_WITH_TIMEOUT(rowsOf(uuidOf('3')).size() == 1 && rowsOf(uuidOf('3')).first().contains(QStringLiteral("id")),
                                 20000);
        waitForLoad();
        // The swap happens on page 1 without moving the list to another page.
        QCOMPARE(controller->currentPage(), 1);
        QCOMPARE(rowsOf(uuidOf('3')).size(), 1);
        QVERIFY(rowsOf(uuidOf('3')).first().value(QStringLiteral("status")).toString() != QStringLiteral("pending"));
        QCOMPARE(rowsOf(uuidOf('2')).size(), 1);
        QCOMPARE(rowsOf(uuidOf('2')).first().value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    }

    void withoutNetworkPageOneShowsTheQueuedRecordsAlone()
    {
        road->enqueue(OfflineRoad::managerRecord(uuidOf('a')));
        road->enqueue(OfflineRoad::managerRecord(uuidOf('b')));
        controller->fetchCollections(true);
        waitForLoad();
        QCOMPARE(controller->collections().size(), 2);
        QCOMPARE(controller->collections().first().value(QStringLiteral("uuid")).toString(), uuidOf('b'));
        // Counted as the rows shown: one page of two.
        QCOMPARE(controller->totalItems(), 2);
        QCOMPARE(controller->totalPages(), 1);
        // Being offline is not an error, so no dialog opens.
        QVERIFY(!win->host->isDialogOpen());

        // A later page asked for changes nothing: the rows and their page stay.
        const QList<QJsonObject> before = controller->collections();
        // Asking for a later page offline is ignored. The rows stay, and the current page goes
        // back to the page they belong to.
        controller->setCurrentPage(3);
        controller->fetchCollections();
        waitForLoad();
        QCOMPARE(controller->collections(), before);
        QCOMPARE(controller->currentPage(), 1);
        QVERIFY(!win->host->isDialogOpen());
    }

    // Both bodies carry the same list and pagination. One puts them at the top level; the other
    // wraps them in a "data" object next to "success".
    void nestedAndFlatAnswersReadAlike_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray inner = R"("data":[{"id":41},{"id":42}],"pagination":{"page":2,"totalPages":4,"total":19})";
        QTest::newRow("flat") << QByteArray("{" + inner + "}");
        QTest::newRow("nested") << QByteArray(R"({"success":true,"data":{)" + inner + "}}");
    }
    void nestedAndFlatAnswersReadAlike()
    {
        QFETCH(QByteArray, body);
        // A Status fault with code 200 and a body replaces the server's normal answer with this
        // fixed one.
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::Status, 200, body, 0, 1});
        goOnline();
        controller->setCurrentPage(2);
        controller->fetchCollections();
        waitForLoad();
        QCOMPARE(controller->collections().size(), 2);
        QCOMPARE(controller->collections().last().value(QStringLiteral("id")).toInt(), 42);
        // Page, page count and total are all read from the answer's pagination block.
        QCOMPARE(controller->currentPage(), 2);
        QCOMPARE(controller->totalPages(), 4);
        QCOMPARE(controller->totalItems(), 19);
    }

    // Totals beyond what an int holds are held at its ends, never wrapped round to the other sign.
    void hugeTotalsKeepTheirSign()
    {
        // totalPages is 2^32 + 1, whose low 32 bits are 1. The total of 10^12 would wrap to
        // -727379968 as a 32-bit int. Both must clamp to the int maximum instead.
        const QByteArray body = R"({"data":[{"id":41}],"pagination":{"page":2,"totalPages":4294967297,"total":1000000000000}})";
        road->server().setFault(kCollections, devserver::Fault{devserver::Fault::Status, 200, body, 0, 1});
        goOnline();
        controller->setCurrentPage(2);
        controller->fetchCollections();
        waitForLoad();
        QCOMPARE(controller->totalPages(), std::numeric_limits<int>::max());
        QCOMPARE(controller->totalItems(), std::numeric_limits<int>::max());
    }

    void aServerErrorShowsTheDialogAndKeepsTheRows()
    {
        goOnline();
        controller->fetchCollections(true);
        waitForLoad();
        const QList<QJsonObject> before = controller->collections();
        // Page 1 from the server holds five rows.
        QCOMPARE(before.size(), 5);
        road->server().setFault(kCollections,
                                devserver::Fault{devserver::Fault::Status, 500, R"({"message":"Report store offline"})", 0, 1});
        controller->setCurrentPage(2);
        controller->fetchCollections();
        // The server's own message is shown in the error dialog.
        QTRY_COMPARE_WITH_TIMEOUT(win->topName(), QStringLiteral("errorDialog"), 20000);
        QVERIFY(win->resultMessage().contains(QStringLiteral("Report store offline")));
        waitForLoad();
        // A failed page load keeps the rows that were already shown.
        QCOMPARE(controller->collections(), before);
        QCOMPARE(controller->currentPage(), 1); // the page of the rows shown
    }

    // --- Lookups ---

    void lookupsFallBackToTheCacheWhenARequestFails()
    {
        // Fills the lookup cache while every endpoint still answers, so the fallback below has
        // data to return.
        goOnline();
        auto cache = test::start(road->sync->cacheAllLookups());
        QTRY_VERIFY_WITH_TIMEOUT(cache->done, 20000);
        // Routes get a 503 and route 2's centres get a dropped connection. Riders are left
        // unfaulted, so they still come from the server.
        road->server().setFault(QStringLiteral("/api/staff/manager/lookups/routes"),
                                devserver::Fault{devserver::Fault::Status, 503, {}, 0, 1});
        road->server().setFault(QStringLiteral("/api/staff/manager/lookups/routes/2/centers"),
                                devserver::Fault{devserver::Fault::Drop, 0, {}, 0, 1});
        auto lookups = test::start(controller->fetchLookups());
        QTRY_VERIFY_WITH_TIMEOUT(lookups->done, 20000);
        QCOMPARE(controller->routes(), road->sync->getCachedRoutes());
        QCOMPARE(controller->routes().size(), 12);
        QCOMPARE(controller->riders(), road->server().data().riders());
        // Both loading flags clear even though the routes request failed.
        QVERIFY(!controller->isLoadingRoutes() && !controller->isLoadingRiders());

        auto centers = test::start(controller->fetchCollectionCenters(QStringLiteral("2")));
        QTRY_VERIFY_WITH_TIMEOUT(centers->done, 20000);
        // The centres for route 2 come from the cache after the dropped request.
        QCOMPARE(controller->collectionCenters().size(), 2);

        // Offline, the cache answers without a request.
        road->checker.setOnline(false);
        // Clears the log so the zero-request check below counts only the offline farmer lookup.
        road->server().clearLog();
        auto farmers = test::start(controller->fetchFarmersByCenter(QStringLiteral("3")));
        QTRY_VERIFY_WITH_TIMEOUT(farmers->done, 20000);
        QCOMPARE(controller->farmers(), road->sync->getCachedFarmers(QStringLiteral("3")));
        QCOMPARE(road->server().requestLog().size(), 0);
    }

    // Route 1's centres answer 600 ms late, after route 3 has already been requested and answered.
    // The late answer must not overwrite the newer list or set the loading flag again.
    void aLateCentreAnswerForAnEarlierRouteIsDropped()
    {
        goOnline();
        road->server().setFault(QStringLiteral("/api/staff/manager/lookups/routes/1/centers"),
                                devserver::Fault{devserver::Fault::None, 200, {}, 600, 1});
        auto first = test::start(controller->fetchCollectionCenters(QStringLiteral("1")));
        auto second = test::start(controller->fetchCollectionCenters(QStringLiteral("3")));
        QTRY_VERIFY_WITH_TIMEOUT(second->done && !controller->isLoadingCenters(), 20000);
        // Waits for the late route-1 task to finish too, so the checks below run after its answer
        // has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);
        QCOMPARE(controller->collectionCenters().size(), 2);
        for (const QJsonValue &c : controller->collectionCenters())
            QCOMPARE(c.toObject().value(QStringLiteral("route_id")).toInt(), 3);
        QVERIFY(!controller->isLoadingCenters());
    }
};

ZEMBORA_TEST_MAIN(TestManagerOperations)
#include "test_manager_operations.moc"
