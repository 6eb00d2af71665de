// The farmer's agro-vet request data: the requests envelope, the paged loads (newest wins, a failure
// changes nothing), the creation body and its one-at-a-time rule, the catalogue and the history of one
// request, on the in-process development backend.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "api_service/farmer_inventory_api_service.h"
#include "dev_data.h"
#include "farmer_requests_fixture.h"
#include "task_outcome.h"
#include "utils/http_helper.h"

using namespace zembora;
using test::FarmerRequestsFixture;
using test::jsonText;
using test::kFarmerProductsPath;
using test::kFarmerRequestsPath;
using test::requestsReply;

namespace {

// The ids of the controller's current rows in the order it holds them. A row without an id gives
// 0.
QList<qint64> idsOf(const FarmerInventoryController *c)
{
    QList<qint64> ids;
    for (const QJsonObject &r : c->requests())
        ids.append(r.value(QLatin1String("id")).toInteger());
    return ids;
}

// Builds a Fault with its fields in the order the other calls here use: a Status fault with code
// 200, this body, the delay in milliseconds and the number of requests it answers.
devserver::Fault reply(const QByteArray &body, int delayMs = 0, int times = 1)
{
    return {devserver::Fault::Status, 200, body, delayMs, times};
}

} // namespace

// Each test builds its fixture through seeded() or directly, and cleanup drops it, so each test
// talks to a new in-process backend. The controller's state is read through its accessors.
// f->dialogs() holds each shown dialog as "Title|Text", and f->gets, f->posts and f->lastQuery
// count and inspect what reached the backend.
class TestFarmerRequestsData : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmerRequestsFixture> f;

    // The controller after a first page of rows 1 to 3 among 7 requests on 2 pages.
    FarmerInventoryController *seeded()
    {
        f = std::make_unique<FarmerRequestsFixture>();
        f->server().setFault(kFarmerRequestsPath,
                             reply(requestsReply({1, 2, 3}, ",'totalItems':7,'totalPages':2,'currentPage':1")));
        FarmerInventoryController *c = f->loaded();
        [&] { QCOMPARE(idsOf(c), (QList<qint64>{1, 2, 3})); }();
        return c;
    }

private slots:
    void cleanup() { f.reset(); }

    // --- Reading ---------------------------------------------------------------------------------------

    void reading_data()
    {
        // Each row starts from the seeded state: rows 1 to 3, page 1 of 2, 7 items. The row then
        // either refreshes or moves to page 2. A reply that is accepted replaces the rows and
        // totals. A reply that is rejected keeps all of them and opens one error dialog.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("totalItems");
        QTest::addColumn<QString>("dialog");
        const QList<qint64> before{1, 2, 3};
        QTest::newRow("under data") << "refresh"
                                    << jsonText("{'data':{'items':[{'id':9},{'id':8}],'totalItems':12,'totalPages':3,"
                                                "'currentPage':1}}")
                                    << QList<qint64>{9, 8} << 1 << 3 << 12 << "";
        QTest::newRow("flat") << "refresh" << requestsReply({9, 8}, ",'totalItems':12,'totalPages':3,'currentPage':1")
                              << QList<qint64>{9, 8} << 1 << 3 << 12 << "";
        // A data value that is a list is neither the wrapper object nor a flat page. It is read as
        // no rows, one page and zero items, without a dialog.
        QTest::newRow("a data list gives no rows") << "refresh" << jsonText("{'data':[{'id':9}]}") << QList<qint64>{} << 1
                                                   << 1 << 0 << "";
        // With totalPages missing, the page count falls back to 1.
        QTest::newRow("no totalPages: one page") << "refresh" << requestsReply({9}, ",'totalItems':1") << QList<qint64>{9}
                                                 << 1 << 1 << 1 << "";
        // totalItems as the text '12' rejects the whole reply, so even the well-formed rows and
        // totals are not taken.
        QTest::newRow("totalItems a text") << "refresh"
                                           << requestsReply({9}, ",'totalItems':'12','totalPages':3,'currentPage':1")
                                           << before << 1 << 2 << 7 << "Error|The server's answer could not be read.";
        // One row that is not an object rejects the whole page, not just that row.
        QTest::newRow("a row not an object") << "page 2" << jsonText("{'items':[{'id':9},7],'totalItems':7,'totalPages':2}")
                                             << before << 1 << 2 << 7
                                             << "Error|The server's answer could not be read.";
        // An empty body in a row stands for a 500 whose message becomes the dialog text, as set up
        // in reading().
        QTest::newRow("a failed page move") << "page 2" << QByteArray() << before << 1 << 2 << 7
                                            << "Error|Internal server error";
        // With currentPage missing, the controller keeps the page it asked for, here 2.
        QTest::newRow("no currentPage keeps the page asked for")
            << "page 2" << requestsReply({4, 5}, ",'totalItems':7,'totalPages':2") << QList<qint64>{4, 5} << 2 << 2 << 7 << "";
    }
    void reading()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        FarmerInventoryController *c = seeded();
        if (body.isEmpty())
            f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Status, 500,
                                                       jsonText("{'message':'Internal server error'}"), 0, 1});
        else
            f->server().setFault(kFarmerRequestsPath, reply(body));
        // fetchRequests(true) is the refresh and always asks for page 1. fetchPage(2) asks for
        // page 2. Both use a limit of 5, as the query check below shows.
        auto load = test::start(action == QLatin1String("refresh") ? c->fetchRequests(true) : c->fetchPage(2));
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        QTEST(idsOf(c), "ids");
        QTEST(c->requestsPage(), "page");
        QTEST(c->requestsTotalPages(), "totalPages");
        QTEST(c->requestsTotalItems(), "totalItems");
        QFETCH(QString, dialog);
        QCOMPARE(f->dialogs(), dialog.isEmpty() ? QStringList() : QStringList{dialog});
        // The loading flag clears whether the reply was accepted or rejected.
        QVERIFY(!c->isLoadingRequests());
        QCOMPARE(f->lastQuery(kFarmerRequestsPath),
                 action == QLatin1String("refresh") ? QStringLiteral("page=1&limit=5") : QStringLiteral("page=2&limit=5"));
    }

    // With 2 pages known, pages 0 and 3 are outside 1 to 2 and send no GET.
    void pageMovesOutsideTheRangeOrWhileLoadingSendNothing()
    {
        FarmerInventoryController *c = seeded();
        const qsizetype sent = f->gets(kFarmerRequestsPath);
        c->fetchPage(0);
        c->fetchPage(3);
        QCOMPARE(f->gets(kFarmerRequestsPath), sent);
        // While a refresh runs, neither a page move nor a next page is asked for.
        f->server().setFault(kFarmerRequestsPath, reply(requestsReply({1}, ",'totalItems':7,'totalPages':2"), 600));
        auto refresh = test::start(c->fetchRequests(true));
        // Waiting until the refresh's GET has reached the backend ensures that the page move and
        // next-page calls happen while it runs.
        QTRY_COMPARE_WITH_TIMEOUT(f->gets(kFarmerRequestsPath), sent + 1, 20000);
        c->fetchPage(2);
        c->fetchRequests(false);
        QTRY_VERIFY_WITH_TIMEOUT(refresh->done, 20000);
        QCOMPARE(f->gets(kFarmerRequestsPath), sent + 1);
    }

    // A refresh is not blocked by a running page move, unlike the reverse case in the test above.
    // The later load's result is the one kept.
    void theNewestLoadWins()
    {
        FarmerInventoryController *c = seeded();
        // A slow page move, then a refresh: the refresh runs at once and the page's late reply is dropped.
        f->server().setFault(kFarmerRequestsPath,
                             reply(requestsReply({4, 5}, ",'totalItems':7,'totalPages':2,'currentPage':2"), 800));
        auto page = test::start(c->fetchPage(2));
        // 2 counts the seeded load plus the page move's GET. The page move used up the delayed
        // fault (times 1), so the next fault answers only the refresh.
        QTRY_COMPARE_WITH_TIMEOUT(f->gets(kFarmerRequestsPath), 2, 20000);
        f->server().setFault(kFarmerRequestsPath,
                             reply(requestsReply({6}, ",'totalItems':8,'totalPages':2,'currentPage':1")));
        auto refresh = test::start(c->fetchRequests(true));
        QTRY_VERIFY_WITH_TIMEOUT(refresh->done && page->done, 20000);
        // 3 counts the seed, the page move and the refresh.
        QCOMPARE(f->gets(kFarmerRequestsPath), 3);
        // The page move's late reply carried rows 4 and 5 and page 2, but none of it shows: rows
        // {6}, page 1 and 8 items all come from the refresh.
        QCOMPARE(idsOf(c), QList<qint64>{6});
        QCOMPARE(c->requestsPage(), 1);
        QCOMPARE(c->requestsTotalItems(), 8);
        // The flag stays off even after the dropped reply arrives.
        QVERIFY(!c->isLoadingRequests());
    }

    // --- Creating --------------------------------------------------------------------------------------

    void creationBody_data()
    {
        // The quantity is always written as a JSON number with a fractional part, so 3 goes out as
        // 3.0 next to the integer product_id.
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("whole") << 3.0 << QByteArray(R"({"product_id":7,"quantity":3.0})");
        QTest::newRow("fraction") << 2.5 << QByteArray(R"({"product_id":7,"quantity":2.5})");
        QTest::newRow("small") << 0.1 << QByteArray(R"({"product_id":7,"quantity":0.1})");
    }
    void creationBody()
    {
        QFETCH(double, quantity);
        QFETCH(QByteArray, body);
        f = std::make_unique<FarmerRequestsFixture>();
        FarmerInventoryController *c = f->loaded();
        // A 201 with success true counts as created, and the creation ends with true.
        f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Status, 201, jsonText("{'success':true}"), 0, 1});
        auto created = test::start(c->createRequest(7, quantity));
        QTRY_VERIFY_WITH_TIMEOUT(created->done, 20000);
        QCOMPARE(created->value, std::optional<bool>(true));
        // Only POSTs to the list path are counted, and exactly one must carry the expected body
        // byte for byte.
        const QList<devserver::Request> posts = f->requests(QStringLiteral("POST"), kFarmerRequestsPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().body, body);
    }

    void oneCreationAtATimeAndTheFlagsApart()
    {
        FarmerInventoryController *c = seeded();
        // The 500 ms delay keeps the first creation running while the second is tried.
        f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Status, 201, jsonText("{'success':true}"), 500, 1});
        auto first = test::start(c->createRequest(7, 1));
        // Creating and loading are separate flags, so a creation does not mark the list as
        // loading.
        QVERIFY(c->isCreatingRequest());
        QVERIFY(!c->isLoadingRequests());
        // A creation asked for while another runs ends at once with false and sends no POST, as
        // posts() == 1 confirms.
        auto second = test::start(c->createRequest(7, 1));
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 20000);
        QCOMPARE(second->value, std::optional<bool>(false));
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);
        QCOMPARE(first->value, std::optional<bool>(true));
        QCOMPARE(f->posts(), 1);
        QVERIFY(!c->isCreatingRequest());
        // Success reloads page 1, then opens the success dialog.
        QCOMPARE(f->lastQuery(kFarmerRequestsPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Success|Request submitted successfully.")});
    }

    void aFailedCreation_data()
    {
        // The reloads column says whether the failure reloads page 1. A 422 refusal does not
        // reload. A 502, a dropped connection and an HTML reply do.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("refused") << int(devserver::Fault::Status) << 422 << false << "Error|Quantity is too large";
        // The 502 dialog still shows the server's message from the JSON body.
        QTest::newRow("bad gateway") << int(devserver::Fault::Status) << 502 << true << "Error|Quantity is too large";
        // A dropped connection opens some error dialog, but its text is not fixed here.
        QTest::newRow("dropped") << int(devserver::Fault::Drop) << 0 << true << "";
        // An HTML reply gives the offline message regardless of the body.
        QTest::newRow("html") << int(devserver::Fault::Html) << 200 << true
                              << "Error|Server appears offline or unreachable (HTML response received).";
    }
    void aFailedCreation()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(bool, reloads);
        QFETCH(QString, dialog);
        FarmerInventoryController *c = seeded();
        // Counted after seeding, so only a reload caused by the failure adds to it.
        const qsizetype loads = f->gets(kFarmerRequestsPath);
        f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Kind(kind), status,
                                                   jsonText("{'message':'Quantity is too large'}"), 0, 1});
        auto created = test::start(c->createRequest(7, 2));
        QTRY_VERIFY_WITH_TIMEOUT(created->done, 20000);
        QCOMPARE(created->value, std::optional<bool>(false));
        // The dialog can arrive after the creation has ended, so it is awaited separately.
        QTRY_VERIFY_WITH_TIMEOUT(!f->dialogs().isEmpty(), 20000);
        if (!dialog.isEmpty())
            QCOMPARE(f->dialogs(), QStringList{dialog});
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRequests(), 20000);
        QCOMPARE(f->gets(kFarmerRequestsPath), loads + (reloads ? 1 : 0));
        QVERIFY(!c->isCreatingRequest());
    }

    void aTimedOutCreationReloadsPageOne()
    {
        FarmerInventoryController *c = seeded();
        auto page = test::start(c->fetchPage(2));
        QTRY_VERIFY_WITH_TIMEOUT(page->done && c->requestsPage() == 2, 20000);
        // A 300 ms client timeout against a 2000 ms server delay makes the creation time out.
        HttpHelper::setRequestTimeout(std::chrono::milliseconds(300));
        f->server().setFault(kFarmerRequestsPath, {devserver::Fault::Status, 201, jsonText("{'success':true}"), 2000, 1});
        auto created = test::start(c->createRequest(7, 2));
        QTRY_VERIFY_WITH_TIMEOUT(created->done, 20000);
        // The timeout is set on HttpHelper itself rather than on one request, so it is restored as
        // soon as the creation ends, before any check below can return early.
        HttpHelper::setRequestTimeout(std::chrono::seconds(30));
        QCOMPARE(created->value, std::optional<bool>(false));
        // After the timeout the controller reloads page 1, leaving the page 2 it had moved to.
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRequests() && c->requestsPage() == 1, 20000);
        QCOMPARE(f->lastQuery(kFarmerRequestsPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|The request timed out while waiting for the server. Please try again.")});
    }

    // --- The catalogue ---------------------------------------------------------------------------------

    void theCatalogueForANewRequest_data()
    {
        // The fixture's controller starts a catalogue load when it is built.
        // catalogueForNewRequest waits for a running load and asks once more if that load failed.
        // One failure is followed by the backend's catalogue and ends Ready after 2 loads. Two
        // failures end Failed after 2 loads. An empty items list gives Empty.
        QTest::addColumn<int>("failures"); // failed loads before a good one
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("catalogue");
        QTest::addColumn<int>("loads");
        QTest::newRow("loaded") << 0 << jsonText("{'data':{'items':[{'id':7,'name':'Dairy Meal'}]}}")
                                << int(FarmerInventoryController::Catalogue::Ready) << 1;
        QTest::newRow("empty") << 0 << jsonText("{'items':[]}") << int(FarmerInventoryController::Catalogue::Empty) << 1;
        // The load asked for again reaches the backend's catalogue.
        QTest::newRow("failed, then loads") << 1 << QByteArray()
                                            << int(FarmerInventoryController::Catalogue::Ready) << 2;
        QTest::newRow("failed twice") << 2 << QByteArray() << int(FarmerInventoryController::Catalogue::Failed) << 2;
    }
    void theCatalogueForANewRequest()
    {
        QFETCH(int, failures);
        QFETCH(QByteArray, body);
        f = std::make_unique<FarmerRequestsFixture>();
        // For failures > 0 the row's body is unused. The fault answers that many loads with 500,
        // and later loads reach the backend's own catalogue.
        if (failures > 0)
            f->server().setFault(kFarmerProductsPath, {devserver::Fault::Status, 500, QByteArray(), 0, failures});
        else
            f->server().setFault(kFarmerProductsPath, reply(body, 500));
        FarmerInventoryController *c = f->controller();
        QVERIFY(c->isLoadingAvailableProducts());
        // Asked while the first load runs: waits for it.
        auto asked = test::start(c->catalogueForNewRequest());
        QTRY_VERIFY_WITH_TIMEOUT(asked->done, 20000);
        QFETCH(int, catalogue);
        QCOMPARE(int(*asked->value), catalogue);
        QTEST(int(f->gets(kFarmerProductsPath)), "loads");
        // The catalogue is asked as page 1 with up to 100 products.
        QCOMPARE(f->lastQuery(kFarmerProductsPath), QStringLiteral("page=1&limit=100"));
        QVERIFY(!c->isLoadingAvailableProducts());
        QVERIFY(f->dialogs().isEmpty()); // the controller only writes a catalogue failure to the console
    }

    // --- The history -----------------------------------------------------------------------------------

    void theHistoryBelongsToOneRequest()
    {
        // The details for request 1 are delayed 800 ms and come under data. The details for
        // request 2 come flat and at once.
        f = std::make_unique<FarmerRequestsFixture>();
        FarmerInventoryController *c = f->loaded();
        const QString pathA = kFarmerRequestsPath + QStringLiteral("/1/details");
        const QString pathB = kFarmerRequestsPath + QStringLiteral("/2/details");
        f->server().setFault(pathA, reply(jsonText("{'data':{'history':[{'new_status':'pending'},{'new_status':'approved'}]}}"), 800));
        f->server().setFault(pathB, reply(jsonText("{'history':[{'new_status':'rejected'}]}")));
        auto a = test::start(c->fetchRequestDetails(1));
        // The loading flag and the request id are set as soon as a fetch starts.
        QVERIFY(c->isLoadingHistory());
        QCOMPARE(c->historyRequestId(), std::optional<qint64>(1));
        auto b = test::start(c->fetchRequestDetails(2));
        // The late reply for request 1 must not replace request 2's history. The id, the single
        // rejected entry and the cleared flags all belong to request 2.
        QTRY_VERIFY_WITH_TIMEOUT(a->done && b->done, 20000);
        QCOMPARE(c->historyRequestId(), std::optional<qint64>(2));
        QCOMPARE(c->requestHistory().size(), 1);
        QCOMPARE(c->requestHistory().first().value(QLatin1String("new_status")).toString(), QStringLiteral("rejected"));
        QVERIFY(!c->isLoadingHistory());
        QVERIFY(!c->historyFailed());
    }

    void historyReplies_data()
    {
        // A missing or null history gives no entries and no failure. A history that is an object,
        // or a list with an entry that is not an object, fails the load with no entries and one
        // format-error dialog.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no history") << jsonText("{'data':{'id':1}}") << 0 << false;
        QTest::newRow("null history") << jsonText("{'history':null}") << 0 << false;
        QTest::newRow("history an object") << jsonText("{'history':{'new_status':'approved'}}") << 0 << true;
        QTest::newRow("an entry not an object") << jsonText("{'history':[{'new_status':'approved'},3]}") << 0 << true;
    }
    void historyReplies()
    {
        QFETCH(QByteArray, body);
        f = std::make_unique<FarmerRequestsFixture>();
        FarmerInventoryController *c = f->loaded();
        f->server().setFault(kFarmerRequestsPath + QStringLiteral("/5/details"), reply(body));
        auto load = test::start(c->fetchRequestDetails(5));
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        QTEST(int(c->requestHistory().size()), "entries");
        QTEST(c->historyFailed(), "failed");
        QFETCH(bool, failed);
        QCOMPARE(f->dialogs(), failed ? QStringList{QStringLiteral("Error|Server returned an unexpected response format.")}
                                      : QStringList());
    }

    // --- On the development backend ------------------------------------------------------------------

    // The farmer files a request, the manager approves it at a price, the farmer sees the cost and the
    // timeline.
    void aRequestFromFilingToApproval()
    {
        f = std::make_unique<FarmerRequestsFixture>();
        FarmerInventoryController *c = f->loaded();
        // The backend's store holds 6 requests of farmer 1, and the farmer's list shows only
        // those.
        QCOMPARE(c->requestsTotalItems(), 6);
        for (const QJsonObject &r : c->requests())
            QCOMPARE(r.value(QLatin1String("farmer_id")).toInteger(), 1); // the farmer's own requests only
        QVERIFY(!c->availableProducts().isEmpty());
        const QJsonObject product = c->availableProducts().first();
        // The quantity 2.5 must come back unchanged in the stored request, and the product name is
        // copied from the catalogue entry.
        auto created = test::start(c->createRequest(product.value(QLatin1String("id")).toInteger(), 2.5));
        QTRY_VERIFY_WITH_TIMEOUT(created->done, 20000);
        QCOMPARE(created->value, std::optional<bool>(true));
        QCOMPARE(c->requestsTotalItems(), 7);
        const QJsonObject filed = c->requests().first();
        QCOMPARE(filed.value(QLatin1String("status")).toString(), QStringLiteral("pending"));
        QCOMPARE(filed.value(QLatin1String("quantity")).toDouble(), 2.5);
        QCOMPARE(filed.value(QLatin1String("product_name")), product.value(QLatin1String("name")));
        const qint64 id = filed.value(QLatin1String("id")).toInteger();

        // The manager's list shows it; the manager approves it at 1200.
        AuthController *auth = Registry::instance().find<AuthController>();
        // The farmer's user and token are kept so the farmer session can be restored after the
        // manager's call.
        const User farmer = *auth->user();
        const QString farmerToken = auth->accessToken();
        User manager;
        manager.id = 1;
        manager.userType = QStringLiteral("manager");
        // The token is made by the development server with sub 1 to match manager.id and an expiry
        // one hour ahead. The manager route then accepts the manager user set here.
        auth->setSession(manager, QString::fromLatin1(f->server().makeToken(
                                      QJsonObject{{"sub", 1}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}})));
        auto approved = test::start(HttpHelper().putJsonText(
            QStringLiteral("/api/staff/manager/farmer-requests/%1/status").arg(id),
            QByteArray(R"({"status":"approved","approved_price":"1200"})")));
        QTRY_VERIFY_WITH_TIMEOUT(approved->done, 20000);
        QCOMPARE(approved->value->statusCode, 200);
        // The farmer session is restored before the reload, so the farmer's own routes answer
        // again.
        auth->setSession(farmer, farmerToken);

        auto reload = test::start(c->fetchRequests(true));
        QTRY_VERIFY_WITH_TIMEOUT(reload->done, 20000);
        QCOMPARE(c->requests().first().value(QLatin1String("status")).toString(), QStringLiteral("approved"));
        auto history = test::start(c->fetchRequestDetails(id));
        QTRY_VERIFY_WITH_TIMEOUT(history->done, 20000);
        QCOMPARE(c->requestHistory().size(), 2);
        // The creation entry has a null staff first name. The approval entry carries the acting
        // manager's first name, as in the manager-side store tests.
        QCOMPARE(c->requestHistory().at(0).value(QLatin1String("staff_first_name")), QJsonValue(QJsonValue::Null));
        QCOMPARE(c->requestHistory().at(1).value(QLatin1String("new_status")).toString(), QStringLiteral("approved"));
        QCOMPARE(c->requestHistory().at(1).value(QLatin1String("staff_first_name")).toString(), QStringLiteral("Grace"));
        QVERIFY(f->dialogs().contains(QStringLiteral("Success|Request submitted successfully.")));
    }

    void anotherFarmersRequestIsNotFound()
    {
        f = std::make_unique<FarmerRequestsFixture>();
        FarmerInventoryController *c = f->loaded();
        qint64 foreign = 0;
        // The loop keeps overwriting foreign, so it ends on the last stored request with a
        // farmer_id other than 1.
        for (const QJsonValue &v : f->server().data().farmerRequests)
            if (v[QStringLiteral("farmer_id")].toInteger() != 1)
                foreign = v[QStringLiteral("id")].toInteger();
        QVERIFY(foreign > 0);
        auto load = test::start(c->fetchRequestDetails(foreign));
        QTRY_VERIFY_WITH_TIMEOUT(load->done, 20000);
        // The backend answers another farmer's request with a "Request not found" message, which
        // becomes the dialog and marks the history as failed.
        QVERIFY(c->historyFailed());
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|Request not found")});
    }

    void aSessionFailureShowsNothing()
    {
        f = std::make_unique<FarmerRequestsFixture>();
        // A 403 on the first list load leaves no rows.
        f->server().setFault(kFarmerRequestsPath,
                             {devserver::Fault::Status, 403, jsonText("{'message':'Session expired. Please log in again.'}"), 0, 1});
        FarmerInventoryController *c = f->loaded();
        QVERIFY(c->requests().isEmpty());
        // The short wait gives a late dialog time to appear before the check that none did.
        QTest::qWait(50);
        QVERIFY(f->dialogs().isEmpty());
    }
};

ZEMBORA_TEST_MAIN(TestFarmerRequestsData)
#include "test_farmer_requests_data.moc"
