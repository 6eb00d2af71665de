// The farmer data: the farmer record, the farmer controller on the development backend (both paged
// lists, the shared page size, the details, the writes, the status changes) and the register endpoints.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "api_service/manager_farmer_api_service.h"
#include "dev_data.h"
#include "farmer_fixture.h"
#include "task_outcome.h"
#include "utils/http_helper.h"

using namespace zembora;
using test::jsonText;
using test::kFarmerRequestsPath;
using test::kFarmersPath;

namespace {

QList<qint64> ids(const QList<FarmerModel> &farmers)
{
    QList<qint64> out;
    for (const FarmerModel &f : farmers)
        out.append(f.id);
    return out;
}

} // namespace

// Each test builds its own fixture into f, and cleanup drops it, so no server, controller or
// request log carries over into the next test.
class TestFarmerData : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FarmerFixture> f;

private slots:
    void cleanup() { f.reset(); }

    // --- Record ----------------------------------------------------------------------------------------

    void record_data()
    {
        // The columns are the raw JSON, whether reading must throw TypeError, and the expected
        // full name for the rows that read.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("fullName");
        // With all three names present, the full name joins first, middle and last with single
        // spaces.
        QTest::newRow("full") << jsonText("{'id':7,'farmer_number':'FRM-0007','first_name':'Amina','middle_name':'Njeri',"
                                          "'last_name':'Otieno','national_id':'301','phone':'0712345678','route_id':2,"
                                          "'route_name':'R','collection_center_id':3,'collection_center_name':'C',"
                                          "'status':'active','bank_account':'123','mpesa_number':'0700'}")
                              << false << "Amina Njeri Otieno";
        // An empty middle name and a null middle name both give the two-part name, with no doubled
        // space where the middle would be.
        QTest::newRow("empty middle") << jsonText("{'id':7,'first_name':'Amina','middle_name':'','last_name':'Otieno'}") << false
                                      << "Amina Otieno";
        QTest::newRow("null middle") << jsonText("{'id':7,'first_name':'Amina','middle_name':null,'last_name':'Otieno'}") << false
                                     << "Amina Otieno";
        // Each failing row has a missing id or one key with the wrong JSON type: an id as text or
        // a fraction, or a phone, route id or bank account of the wrong kind. Each must make
        // fromJson throw.
        QTest::newRow("no id") << jsonText("{'first_name':'Amina'}") << true << "";
        QTest::newRow("id a text") << jsonText("{'id':'7'}") << true << "";
        QTest::newRow("id a fraction") << jsonText("{'id':7.5}") << true << "";
        QTest::newRow("phone a number") << jsonText("{'id':7,'phone':712345678}") << true << "";
        QTest::newRow("route id a text") << jsonText("{'id':7,'route_id':'3'}") << true << "";
        QTest::newRow("bank account a number") << jsonText("{'id':7,'bank_account':12}") << true << "";
    }
    void record()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        // The JSON comes through jsonText, so its quotes are already valid JSON before parsing.
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // QFAIL runs only if fromJson returns. The catch check bites only on the "phone a number"
        // row, since that is the only row whose value is 712345678.
        if (fails) {
            try {
                FarmerModel::fromJson(object);
                QFAIL("read");
            } catch (const TypeError &e) {
                // The message names the key, never the value.
                QVERIFY(!QString::fromUtf8(e.what()).contains(QLatin1String("712345678")));
            }
            // Failing rows stop here, because they have no record to compare.
            return;
        }
        const FarmerModel farmer = FarmerModel::fromJson(object);
        QCOMPARE(farmer.id, 7);
        // QTEST reads the expected name from the "fullName" column of the current row.
        QTEST(farmer.fullName(), "fullName");
    }

    // --- Controller ------------------------------------------------------------------------------------

    void startLoadsEachOnce()
    {
        f = std::make_unique<test::FarmerFixture>();
        // loadedFarmers waits for the first loads. Each of the four endpoints must then have been
        // fetched once. Farmers and requests start at page 1 with 5 rows. Routes and centres come
        // in a single page of up to 1000, enough for a full pick list.
        f->loadedFarmers();
        QCOMPARE(f->requests("GET", kFarmersPath).size(), 1);
        QCOMPARE(f->query("GET", kFarmersPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(f->requests("GET", kFarmerRequestsPath).size(), 1);
        QCOMPARE(f->query("GET", kFarmerRequestsPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(f->requests("GET", test::kRoutesPath).size(), 1);
        QCOMPARE(f->query("GET", test::kRoutesPath), QStringLiteral("page=1&limit=1000"));
        QCOMPARE(f->requests("GET", test::kCentersPath).size(), 1);
        QCOMPARE(f->query("GET", test::kCentersPath), QStringLiteral("page=1&limit=1000"));
    }

    void pageChoice()
    {
        f = std::make_unique<test::FarmerFixture>();
        // After removing one farmer, 23 remain. At 5 rows a page that makes 5 pages, since 23 / 5
        // rounds up to 5.
        f->server().data().farmers.removeLast(); // 23 farmers
        ManagerFarmerController *c = f->loadedFarmers();
        QCOMPARE(c->totalItems(), 23);
        c->fetchPage(3);
        // Newest first, page 3 holds rows 11 to 15. The highest id is 23, so row 11 is 23 - 10 =
        // 13 and the page ends at 9.
        QTRY_VERIFY_WITH_TIMEOUT(c->currentPage() == 3 && !c->isLoading(), 10000);
        // Newest first: rows 11 to 15 are ids 13 down to 9.
        QCOMPARE(ids(c->farmers()), (QList<qint64>{13, 12, 11, 10, 9}));
        f->server().clearLog();
        // Page 0, page -1 and page 6 all lie outside pages 1 to 5, so the controller sends no
        // request and keeps page 3. The 100 ms wait gives a stray request time to reach the log.
        for (int page : {0, -1, 6})
            c->fetchPage(page);
        QTest::qWait(100);
        QVERIFY(f->requests("GET", kFarmersPath).isEmpty());
        QCOMPARE(c->currentPage(), 3);
    }

    void requestsPageWithoutCurrentPage()
    {
        f = std::make_unique<test::FarmerFixture>();
        ManagerFarmerController *c = f->loadedFarmers();
        // The canned reply has no current-page field. The controller must therefore keep the page
        // it asked for (3) and take only the total pages (4) and the rows from the reply.
        f->server().setFault(kFarmerRequestsPath,
                             {devserver::Fault::Status, 200,
                              jsonText("{'data':{'items':[{'id':1}],'totalItems':18,'totalPages':4}}"), 0, 1});
        c->fetchRequestsPage(3);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRequests() && c->requests().size() == 1, 10000);
        QCOMPARE(c->requestsPage(), 3);
        QCOMPARE(c->requestsTotalPages(), 4);
    }

    void oneSharedPageSize()
    {
        f = std::make_unique<test::FarmerFixture>();
        ManagerFarmerController *c = f->loadedFarmers();
        // The new size reloads the farmers with 20 rows. The requests then reload with the same
        // limit of 20, and all 18 development requests fit on page 1.
        c->setPageSize(20);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading() && c->farmers().size() == 20, 10000);
        c->fetchFarmerRequests(true);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRequests() && c->requests().size() == 18, 10000);
        QCOMPARE(f->query("GET", kFarmerRequestsPath), QStringLiteral("page=1&limit=20"));
        // And the other way round: the requests' rows per page sets the farmers' size.
        c->setRequestsPageSize(10);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRequests() && c->requests().size() == 10, 10000);
        QCOMPARE(c->pageSize(), 10);
    }

    void createThatMayHaveArrivedReloads()
    {
        f = std::make_unique<test::FarmerFixture>();
        ManagerFarmerController *c = f->loadedFarmers();
        // Moving to page 2 first makes the reload after the failed create visible as a return to
        // page 1.
        c->fetchPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(c->currentPage() == 2 && !c->isLoading(), 10000);
        f->server().clearLog();
        // Dropping the connection leaves it unknown whether the create reached the server. So the
        // controller reloads page 1 with 5 rows even though the create reports an error.
        f->server().setFault(kFarmersPath, {devserver::Fault::Drop, 0, {}, 0, 1});
        auto out = test::start(c->createFarmer(ManagerFarmerController::farmerBody(
            QString(), QStringLiteral("Amina"), QString(), QStringLiteral("Otieno"), QString(), QStringLiteral("0712345678"), 1, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 10000);
        QVERIFY(out->error);
        QTRY_VERIFY_WITH_TIMEOUT(f->requests("GET", kFarmersPath).size() == 1 && !c->isLoading(), 10000);
        QCOMPARE(f->query("GET", kFarmersPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(c->currentPage(), 1);
        // A refusal (the server answered) reloads nothing.
        f->server().clearLog();
        // A body with no first name and no phone gets an answer refusing it. The create surely did
        // not happen, so nothing is reloaded. The wait lets any wrong reload reach the log.
        auto refused = test::start(c->createFarmer(ManagerFarmerController::farmerBody(
            QString(), QString(), QString(), QStringLiteral("Otieno"), QString(), QString(), 1, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(refused->done, 10000);
        QVERIFY(refused->error);
        QTest::qWait(100);
        QVERIFY(f->requests("GET", kFarmersPath).isEmpty());
    }

    void detailsUnderAKeptController()
    {
        f = std::make_unique<test::FarmerFixture>();
        ManagerFarmerController *c = f->loadedFarmers();
        // The reply for farmer 12 comes 600 ms late. The request for 3, sent after it, is answered
        // first and wins.
        f->server().setFault(kFarmersPath + QStringLiteral("/12"), {devserver::Fault::None, 200, {}, 600, 1});
        c->fetchFarmerDetails(12);
        c->fetchFarmerDetails(3);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingDetails() && c->farmerDetails(), 10000);
        QCOMPARE(c->farmerDetails()->value(QStringLiteral("id")).toInteger(), 3);
        // 800 ms is past the 600 ms delay, so the stale reply for 12 has arrived by now. It must
        // not replace the details of 3.
        QTest::qWait(800); // the older reply arrives and is dropped
        QCOMPARE(c->farmerDetails()->value(QStringLiteral("id")).toInteger(), 3);
        // Clearing while 12 is still in flight ends the loading state at once. The reply that
        // lands during the 300 ms wait is discarded, so the details stay empty.
        c->fetchFarmerDetails(12);
        c->clearFarmerDetails();
        QVERIFY(!c->isLoadingDetails());
        QTest::qWait(300);
        QVERIFY(!c->farmerDetails());
    }

    void statusChanges()
    {
        f = std::make_unique<test::FarmerFixture>();
        ManagerFarmerController *c = f->loadedFarmers();
        // The lambda finds the first pending request. It returns 0 when there is none, and the
        // QVERIFY below then fails.
        const qint64 pending = [&] {
            for (const QJsonObject &r : c->requests())
                if (r.value(QStringLiteral("status")).toString() == QLatin1String("pending"))
                    return r.value(QStringLiteral("id")).toInteger();
            return qint64(0);
        }();
        QVERIFY(pending > 0);
        const QString path = kFarmerRequestsPath + QStringLiteral("/%1/status").arg(pending);
        // The approval PUT sends the price as text with one decimal. On success the controller
        // reloads the requests, making the second GET, at page 1 with 5 rows, and shows no dialog.
        c->updateRequestStatus(pending, QStringLiteral("approved"), 150.0);
        QTRY_VERIFY_WITH_TIMEOUT(f->requests("GET", kFarmerRequestsPath).size() == 2 && !c->isLoadingRequests(), 10000);
        QCOMPARE(f->requests("PUT", path).last().body, QByteArray(R"({"status":"approved","approved_price":"150.0"})"));
        QCOMPARE(f->query("GET", kFarmerRequestsPath), QStringLiteral("page=1&limit=5"));
        QVERIFY(f->dialogs().isEmpty());

        // A rejection without a price omits approved_price from the body. The server answers 409,
        // and the controller shows an Error dialog. The dialog holds its own prefix, then the
        // error text, and the requests are not reloaded.
        c->updateRequestStatus(pending, QStringLiteral("rejected")); // approved cannot become rejected: 409
        QTRY_VERIFY_WITH_TIMEOUT(!f->dialogs().isEmpty(), 10000);
        QCOMPARE(f->requests("PUT", path).last().body, QByteArray(R"({"status":"rejected"})"));
        QCOMPARE(f->dialogs(), QStringList{QStringLiteral("Error|Failed to update request status: Exception: Cannot change a "
                                                          "request from approved to rejected")});
        QCOMPARE(f->requests("GET", kFarmerRequestsPath).size(), 2); // no reload
        // A zero price is still written into an approval body rather than left out.
        QCOMPARE(ManagerFarmerApiService::statusBody(QStringLiteral("approved"), 0.0),
                 QByteArray(R"({"status":"approved","approved_price":"0.0"})"));
    }

    // --- Endpoints -------------------------------------------------------------------------------------

    void registerEndpoints()
    {
        f = std::make_unique<test::FarmerFixture>();
        ManagerFarmerController *c = f->loadedFarmers();
        // The farmer number is only spaces, and the server still assigns FRM-0025. Newest first,
        // the new farmer shows at the top of the reloaded list.
        auto created = test::start(c->createFarmer(ManagerFarmerController::farmerBody(
            QStringLiteral("  "), QStringLiteral("Amina"), QString(), QStringLiteral("Otieno"), QString(), QStringLiteral("0712345678"),
            1, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(created->done && !c->isLoading(), 10000);
        QVERIFY(!created->error);
        QCOMPARE(c->farmers().first().farmerNumber, QStringLiteral("FRM-0025"));
        QCOMPARE(c->farmers().first().fullName(), QStringLiteral("Amina Otieno"));
        // Centre 3 lies on route 2, not route 1.
        auto refused = test::start(c->updateFarmer(25, ManagerFarmerController::farmerBody(
            QString(), QStringLiteral("Amina"), QString(), QStringLiteral("Otieno"), QString(), QString(), 1, 3)));
        QTRY_VERIFY_WITH_TIMEOUT(refused->done, 10000);
        QCOMPARE(AppError::textOf(refused->error), QStringLiteral("Exception: The collection center is not on the chosen route"));
        // This reads farmer 1 through the API service directly, without the controller. The
        // history holds 12 months, and the first month's text sorts before the last's.
        auto details = test::start(ManagerFarmerApiService().getFarmerById(1));
        QTRY_VERIFY_WITH_TIMEOUT(details->done, 10000);
        const QJsonArray history = details->value->value(QStringLiteral("collections_history")).toArray();
        QCOMPARE(history.size(), 12);
        QVERIFY(history.first()[QStringLiteral("month")].toString() < history.last()[QStringLiteral("month")].toString());
    }
};

ZEMBORA_TEST_MAIN(TestFarmerData)
#include "test_farmer_data.moc"
