// The logistics data: the register form checks, the route and centre records with the page reply reader,
// and the paging engine of both lists against the development backend (its faults, delays and log).
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "logistics_fixture.h"
#include "models/manager/collection_center_model.h"
#include "models/manager/route_model.h"
#include "task_outcome.h"
#include "utils/page_reply.h"
#include "utils/validators.h"

using namespace zembora;
using test::jsonText;
using test::kCentersPath;
using test::kRoutesPath;

namespace {

// Collects the route ids in list order, so comparisons check both membership and order.
QList<qint64> ids(const QList<RouteModel> &routes)
{
    QList<qint64> out;
    for (const RouteModel &r : routes)
        out.append(r.id);
    return out;
}

QString orNone(const std::optional<QString> &v)
{
    return v.value_or(QStringLiteral("<none>"));
}

} // namespace

class TestLogisticsData : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LogisticsFixture> f;

private slots:
    // The fixture is rebuilt in each test, and reset here afterwards so server faults and the
    // request log do not carry over.
    void cleanup() { f.reset(); }

    // --- Form checks -----------------------------------------------------------------------------------

    void validators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        // Each row gives the expected message from each of the three validators; ok (null) means
        // that validator passes.
        const QString req = QStringLiteral("Required");
        const QString badPhone = QStringLiteral("Must be 10 digits starting with 0");
        const QString badEmail = QStringLiteral("Invalid email");
        const QString ok;
        QTest::newRow("empty") << "" << req << req << req;
        // The required check treats whitespace-only text as empty, while the phone and e-mail
        // checks reject it as malformed.
        QTest::newRow("three blanks") << "   " << req << badPhone << badEmail;
        QTest::newRow("phone") << "0712345678" << ok << ok << badEmail;
        // A phone must be exactly ten characters: nine and eleven digits both fail.
        QTest::newRow("nine digits") << "071234567" << ok << badPhone << badEmail;
        QTest::newRow("eleven digits") << "07123456789" << ok << badPhone << badEmail;
        // Phone numbers are not trimmed or normalised: inner, leading and trailing spaces, a
        // country code and a trailing newline all fail.
        QTest::newRow("space inside") << "0712 345678" << ok << badPhone << badEmail;
        QTest::newRow("space before") << " 0712345678" << ok << badPhone << badEmail;
        QTest::newRow("space after") << "0712345678 " << ok << badPhone << badEmail;
        QTest::newRow("country code") << "+254712345678" << ok << badPhone << badEmail;
        QTest::newRow("trailing newline") << "0712345678\n" << ok << badPhone << badEmail;
        // Only ASCII digits count; Arabic-Indic digits fail even with a leading ASCII 0 and the
        // right length.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("0٧١٢٣٤٥٦٧٨") << ok << badPhone << badEmail;
        QTest::newRow("dotted words") << "jane.wanjiru@dairy.co.ke" << ok << badPhone << ok;
        QTest::newRow("upper case") << "JANE@DAIRY.COM" << ok << badPhone << ok;
        // The literal passes although 999 is no valid octet, so bracketed hosts are not checked as
        // IP addresses.
        QTest::newRow("address literal") << "jane@[10.0.0.999]" << ok << badPhone << ok;
        QTest::newRow("quoted local part") << "\"jane w\"@dairy.com" << ok << badPhone << ok;
        // The domain needs a dot and a top label of at least two letters.
        QTest::newRow("no dot in domain") << "jane@dairy" << ok << badPhone << badEmail;
        QTest::newRow("one-letter top label") << "jane@dairy.c" << ok << badPhone << badEmail;
        QTest::newRow("two dots in a row") << "jane..w@dairy.com" << ok << badPhone << badEmail;
        // The e-mail check does not trim either; one leading blank fails.
        QTest::newRow("blank around") << " jane@dairy.com" << ok << badPhone << badEmail;
        QTest::newRow("nothing after @") << "jane@" << ok << badPhone << badEmail;
    }
    void validators()
    {
        QFETCH(QString, text);
        QFETCH(QString, required);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        // An empty optional becomes an empty string to match the null ok.
        QCOMPARE(requiredFieldValidator(text).value_or(QString()), required);
        QCOMPARE(phoneNumberValidator(text).value_or(QString()), phone);
        QCOMPARE(emailValidator(text).value_or(QString()), email);
    }

    // --- Records and the page reply --------------------------------------------------------------------

    void pageReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Result format: route ids joined by commas, then total items, total pages and current
        // page (or "null"); "fail" means an exception anywhere in reading.
        QTest::addColumn<QString>("expected"); // "ids; total, pages, page" or "fail"
        QTest::newRow("flat") << jsonText("{'data':[{'id':1,'name':'A'},{'id':2,'name':'B'}],"
                                          "'pagination':{'total':12,'totalPages':3,'page':2}}")
                              << "1,2; 12,3,2";
        // When data is itself an object, its inner list and inner pagination are used; the outer
        // total of 99 is ignored.
        QTest::newRow("nested") << jsonText("{'success':true,'pagination':{'total':99},'data':{'data':[{'id':1,'name':'A'}],"
                                            "'pagination':{'total':12,'totalPages':3,'page':2}}}")
                                << "1; 12,3,2";
        // Without pagination, the defaults are 0 items, 1 page and a null current page.
        QTest::newRow("no pagination") << jsonText("{'data':[{'id':4}]}") << "4; 0,1,null";
        // A null data field reads as an empty list, not a failure.
        QTest::newRow("data null") << jsonText("{'data':null,'pagination':null}") << "; 0,1,null";
        QTest::newRow("data not a list") << jsonText("{'data':'x'}") << "fail";
        QTest::newRow("pagination a list") << jsonText("{'data':[],'pagination':[1]}") << "fail";
        // One bad row fails the whole reply; the text zone_id makes RouteModel::fromJson throw.
        QTest::newRow("zone_id as text") << jsonText("{'data':[{'id':1},{'id':2,'zone_id':'3'}]}") << "fail";
        // A fractional id is not accepted as an integer id.
        QTest::newRow("id with a fraction") << jsonText("{'data':[{'id':1.5}]}") << "fail";
        // All further keys, including nulls, are accepted and do not change the id.
        QTest::newRow("every further key") << jsonText("{'data':[{'id':3,'zone_id':1,'zone_name':'Z','assigned_rider_id':null,"
                                                       "'rider_name':'R','supervisor_id':2,'supervisor_name':null}]}")
                                           << "3; 0,1,null";
    }
    void pageReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        QString got;
        try {
            // Row parsing runs inside the try block as well, so a row-level type error also yields
            // "fail".
            const PageReply page = PageReply::read(QJsonDocument::fromJson(reply).object());
            QStringList rows;
            for (const QJsonValue &v : page.items)
                rows.append(QString::number(RouteModel::fromJson(v.toObject()).id));
            // The counters are JSON values read with toInteger; a missing current page is kept
            // null rather than read as 0.
            got = rows.join(QLatin1Char(',')) + QStringLiteral("; ") + QString::number(page.totalItems.toInteger()) + ','
                  + QString::number(page.totalPages.toInteger()) + ','
                  + (page.currentPage.isNull() ? QStringLiteral("null") : QString::number(page.currentPage.toInteger()));
        } catch (...) {
            got = QStringLiteral("fail");
        }
        QCOMPARE(got, expected);
    }

    void recordFields()
    {
        // A null name becomes an empty QString, while a missing code stays an empty optional.
        const RouteModel noCode = RouteModel::fromJson({{"id", 7}, {"name", QJsonValue::Null}});
        QCOMPARE(noCode.name, QString());
        QCOMPARE(orNone(noCode.code), QStringLiteral("<none>"));
        const RouteModel emptyCode = RouteModel::fromJson({{"id", 8}, {"name", "Ridge"}, {"code", ""}});
        QCOMPARE(orNone(emptyCode.code), QString());
        const CollectionCenterModel center = CollectionCenterModel::fromJson(
            {{"id", 3}, {"route_id", 2}, {"route_name", "Ridge"}, {"name", "Centre"}, {"location", QJsonValue::Null}});
        // The centre's route id and route name are read as present values; a null location becomes
        // an empty optional.
        QCOMPARE(center.routeId, std::optional<qint64>(2));
        QCOMPARE(orNone(center.routeName), QStringLiteral("Ridge"));
        QCOMPARE(orNone(center.location), QStringLiteral("<none>"));
        // A route_id given as text, and a route with no id, both throw TypeError rather than
        // defaulting.
        QVERIFY_THROWS_EXCEPTION(TypeError, CollectionCenterModel::fromJson({{"id", 3}, {"route_id", "2"}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, RouteModel::fromJson({{"name", "no id"}}));
    }

    void bodiesKeepTheirOrder()
    {
        // routeBody trims the name and turns a blank code into JSON null; the keys come out as
        // name, then code.
        QCOMPARE(ManagerLogisticsController::routeBody(QStringLiteral("  Ridge "), QStringLiteral("   ")),
                 QByteArray(R"({"name":"Ridge","code":null})"));
        // centerBody trims the name, writes an empty location as null and puts route_id last.
        QCOMPARE(ManagerLogisticsController::centerBody(QStringLiteral(" Centre"), QString(), 4),
                 QByteArray(R"({"name":"Centre","location":null,"route_id":4})"));
    }

    // --- Paging engine ---------------------------------------------------------------------------------

    void entryLoadsPageOneOfFive()
    {
        // loaded() hands back the controller once its first loads are done.
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        // Entering causes exactly one GET of routes, for page 1 with 5 rows.
        QCOMPARE(f->requests("GET", kRoutesPath).size(), 1);
        QCOMPARE(f->lastQuery(kRoutesPath), QStringLiteral("page=1&limit=5"));
        QCOMPARE(f->lastQuery(kCentersPath), QStringLiteral("page=1&limit=5"));
        // The backend holds 12 routes (3 pages of 5) and 14 centres.
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(c->routesTotalItems(), 12);
        QCOMPARE(c->routesTotalPages(), 3);
        QCOMPARE(c->centersTotalItems(), 14);
        // A new page of the list while it rests restarts it; while it loads the restart is ignored.
        c->fetchRoutesPage(2);
        // The restart arrives while page 2 is still loading, so it is ignored and page 2 lands.
        c->routesList()->restart();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        QCOMPARE(c->routesPage(), 2);
        // Changing the page size reloads the list with 10 rows.
        c->setRoutesPageSize(10);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routes().size() == 10, 20000);
        // A restart of a resting list goes back to page 1, and the query shows it also returns to
        // a page size of 5.
        c->routesList()->restart();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes() && c->routes().size() == 5, 20000);
        QCOMPARE(f->lastQuery(kRoutesPath), QStringLiteral("page=1&limit=5"));
    }

    void pageChoiceShowsThatPageAlone()
    {
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        // The routes answer is made slow so that the loading state of the page-2 request can be
        // observed.
        f->server().setFault(kRoutesPath, {devserver::Fault::None, 200, {}, 400, 1});
        // Page 0 and page 4 (beyond the 3 pages) are refused without a request, so the count stays
        // at the entry's single GET.
        c->fetchRoutesPage(0);
        c->fetchRoutesPage(4);
        QCOMPARE(f->requests("GET", kRoutesPath).size(), 1);
        c->fetchRoutesPage(2);
        QVERIFY(c->isLoadingRoutes());
        // The old rows stay until the new page arrives; a chosen page replaces them rather than
        // appending.
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5})); // kept until the page arrives
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        QCOMPARE(ids(c->routes()), QList<qint64>({6, 7, 8, 9, 10}));
        QCOMPARE(c->routesPage(), 2);
        // fetchNextRoutesPage appends page 3 (ids 11 and 12) to page 2's rows.
        c->fetchNextRoutesPage();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        QCOMPARE(ids(c->routes()), QList<qint64>({6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(c->routesPage(), 3);
        c->fetchNextRoutesPage(); // the last page: nothing asked
        // Three GETs so far: entry, page 2 and page 3. Asking past the last page sends nothing and
        // raises no dialog.
        QCOMPARE(f->requests("GET", kRoutesPath).size(), 3);
        QVERIFY(f->dialogs().isEmpty());
    }

    // A reply is read whole before anything changes; the page is the reply's, else the page asked for.
    void replyChecks_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("dialog");
        // On rejection the rows of page 1 and page 1 itself are kept.
        const QList<qint64> first{1, 2, 3, 4, 5};
        // Without a page in the reply, the page asked for (2) is taken.
        QTest::newRow("no page") << jsonText("{'data':[{'id':6},{'id':7}],'pagination':{'total':12,'totalPages':3}}")
                                 << QList<qint64>{6, 7} << 2 << QString();
        // A counter given as text rejects the whole reply; no row of it is used.
        QTest::newRow("a counter as text") << jsonText("{'data':[{'id':6}],'pagination':{'total':'12','totalPages':3,'page':2}}")
                                           << first << 1
                                           << "Error|Failed to fetch routes: The server's answer could not be read.";
        // One row with a text zone_id spoils the whole page.
        QTest::newRow("zone_id as text") << jsonText("{'data':[{'id':6},{'id':7,'zone_id':'3'}],'pagination':{'page':2}}")
                                         << first << 1
                                         << "Error|Failed to fetch routes: The server's answer could not be read.";
        // A refused reply's message is shown after "Exception: " in the dialog.
        QTest::newRow("refused") << jsonText("{'success':false,'message':'Routes are resting'}") << first << 1
                                 << "Error|Failed to fetch routes: Exception: Routes are resting";
    }
    void replyChecks()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<qint64>, rows);
        QFETCH(int, page);
        QFETCH(QString, dialog);
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        // Only the refused row answers 503; the others answer 200 with the row's body in place of
        // the server's own answer.
        f->server().setFault(kRoutesPath, {devserver::Fault::Status, dialog.contains("resting") ? 503 : 200, reply, 0, 1});
        c->fetchRoutesPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        QCOMPARE(ids(c->routes()), rows);
        QCOMPARE(c->routesPage(), page);
        // The total stays 12 in every row, whether it is kept from the entry load or read from the
        // accepted reply.
        QCOMPARE(c->routesTotalItems(), 12);
        QCOMPARE(f->dialogs(), dialog.isEmpty() ? QStringList() : QStringList{dialog});
    }

    // A failed next page keeps page and rows; an appended page never repeats a held id.
    void nextPageFailureAndDuplicates()
    {
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        QSignalSpy failed(c->routesList(), &PagedListBase::loadFailed);
        // The connection is dropped on the next routes request.
        f->server().setFault(kRoutesPath, {devserver::Fault::Drop, 0, {}, 0, 1});
        c->fetchNextRoutesPage();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        // A failed next page emits loadFailed once, keeps page 1 and its rows, and raises one
        // error dialog.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(c->routesPage(), 1);
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(f->dialogs().size(), 1);
        QVERIFY(f->dialogs().first().startsWith(QStringLiteral("Error|Failed to fetch routes: ")));
        // The next answer repeats id 5, which is already held.
        f->server().setFault(kRoutesPath, {devserver::Fault::Status, 200,
                                           jsonText("{'data':[{'id':5},{'id':6}],'pagination':{'total':12,'totalPages':3,'page':2}}"), 0, 1});
        c->fetchNextRoutesPage();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRoutes(), 20000);
        // Only id 6 is appended; the repeated 5 is skipped.
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5, 6}));
    }

    // A failed load keeps a short plain text of its failure (never an exception's name) until a load
    // succeeds; with no row held the list shows its failed state.
    void failedLoadKeepsItsShortText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // A dropped connection becomes a fixed connection message, a refusal shows the server's
        // message, and a non-object row gives the unreadable-answer text.
        QTest::newRow("dropped") << int(devserver::Fault::Drop) << 0 << QByteArray() << "No connection to the server.";
        QTest::newRow("refused") << int(devserver::Fault::Status) << 500 << jsonText("{'message':'Routes are being moved.'}")
                                 << "Routes are being moved.";
        QTest::newRow("a row that is no object")
            << int(devserver::Fault::Status) << 200 << jsonText("{'data':[7],'pagination':{'total':1,'totalPages':1,'page':1}}")
            << "The server's answer could not be read.";
    }
    void failedLoadKeepsItsShortText()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        PagedListBase *list = c->routesList();
        // A freshly loaded list starts with no failure.
        QVERIFY(!list->lastLoadFailed());
        QSignalSpy changed(list, &PagedListBase::loadErrorChanged);
        f->server().setFault(kRoutesPath, {devserver::Fault::Kind(kind), status, body, 0, 1});
        // refresh() reloads page 1; when it fails, no rows are held, so the list shows its failed
        // state.
        list->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), 20000);
        QVERIFY(list->lastLoadFailed());
        QCOMPARE(list->loadError(), text);
        QVERIFY(list->showsFailedState());
        // The error-text change is signalled once on failure and once more when a later success
        // clears it.
        QCOMPARE(changed.size(), 1);
        // The fixture's dialogs are closed before the next refresh.
        f->closeDialogs();
        list->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), 20000);
        QVERIFY(!list->lastLoadFailed());
        QVERIFY(list->loadError().isEmpty());
        QVERIFY(!list->showsFailedState());
        // The successful refresh brings back the 5 rows of page 1.
        QCOMPARE(list->count(), 5);
        QCOMPARE(changed.size(), 2);
    }

    // A list in its failed state refreshes page 1 when the checker reports the server reachable after
    // reporting it out of reach, not on a report of "reachable" alone; a list that holds rows stays.
    void failedListRefreshesWhenTheServerIsBack()
    {
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        PagedListBase *routes = c->routesList();
        PagedListBase *centers = c->centersList();
        f->server().setFault(kRoutesPath, {devserver::Fault::Drop, 0, {}, 0, 1});
        f->server().setFault(kCentersPath, {devserver::Fault::Drop, 0, {}, 0, 1});
        routes->refresh();
        // Next-page failure keeps the centres' rows, so that list records the failure but does not
        // show the failed state.
        centers->fetchNextPage(); // fails with its rows kept
        QTRY_VERIFY_WITH_TIMEOUT(!routes->isLoading() && !centers->isLoading(), 20000);
        QVERIFY(routes->showsFailedState());
        QVERIFY(centers->lastLoadFailed());
        QVERIFY(!centers->showsFailedState());
        f->closeDialogs();
        // The GET counts are taken here so that only requests caused by the reachability reports
        // are measured below.
        const int routeGets = int(f->requests("GET", kRoutesPath).size());
        const int centerGets = int(f->requests("GET", kCentersPath).size());
        // A first report of "reachable" follows no out-of-reach report, so it starts nothing.
        f->online.setOnline(true); // the first report: never out of reach
        QVERIFY(!routes->isLoading());
        f->online.setOnline(false);
        QVERIFY(!routes->isLoading());
        // The out-of-reach then reachable sequence starts the reload at once, but only for routes;
        // the centres still hold rows.
        f->online.setOnline(true);
        QVERIFY(routes->isLoading());
        QVERIFY(!centers->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!routes->isLoading(), 20000);
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5}));
        QVERIFY(!routes->lastLoadFailed());
        // Exactly one new routes GET, for page 1; the centres get none, and no dialog appears.
        QCOMPARE(int(f->requests("GET", kRoutesPath).size()), routeGets + 1);
        QVERIFY(f->requests("GET", kRoutesPath).last().query.query().contains("page=1"));
        QCOMPARE(int(f->requests("GET", kCentersPath).size()), centerGets);
        QCOMPARE(f->dialogs().size(), 0);
    }

    // The reload after a write supersedes a running load, whose late reply is dropped without a dialog.
    void reloadAfterWriteSupersedesALoad()
    {
        f = std::make_unique<test::LogisticsFixture>();
        ManagerLogisticsController *c = f->loaded();
        // The routes answer is delayed so that the next-page load is still running when the
        // write's reload starts.
        f->server().setFault(kRoutesPath, {devserver::Fault::None, 200, {}, 1500, 1});
        c->fetchNextRoutesPage();
        // The wait lasts until the next-page GET has reached the server (the entry's GET plus this
        // one).
        QTRY_COMPARE_WITH_TIMEOUT(f->requests("GET", kRoutesPath).size(), 2, 10000);
        auto created = test::start(c->createRoute(ManagerLogisticsController::routeBody(QStringLiteral("Maragua"),
                                                                                         QStringLiteral("RT-100"))));
        QTRY_VERIFY_WITH_TIMEOUT(created->done, 20000);
        QVERIFY(!created->error);
        // The reload after the write shows 13 routes and page 1's rows.
        QCOMPARE(c->routesTotalItems(), 13);
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5}));
        // The superseded load no longer sets the loading flag, although its reply is still on the
        // way.
        QVERIFY(!c->isLoadingRoutes()); // the superseded load no longer owns the flag
        // This wait gives the superseded, delayed reply time to arrive; it must change neither the
        // rows nor the page, and raise no dialog.
        QTest::qWait(1800);
        QCOMPARE(ids(c->routes()), QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(c->routesPage(), 1);
        QVERIFY(f->dialogs().isEmpty());
        // A refused write reaches the caller and reloads nothing.
        const int gets = int(f->requests("GET", kRoutesPath).size());
        // The same code "RT-100" is sent again, and the server answers 409.
        auto refused = test::start(c->createRoute(ManagerLogisticsController::routeBody(QStringLiteral("Again"),
                                                                                         QStringLiteral("RT-100"))));
        QTRY_VERIFY_WITH_TIMEOUT(refused->done, 20000);
        QCOMPARE(test::errorAs<AppError>(*refused)->httpStatus(), 409);
        QVERIFY(!c->isLoadingRoutes());
        // The refused write leaves the loading flag clear and sends no new routes GET.
        QCOMPARE(int(f->requests("GET", kRoutesPath).size()), gets);
    }
};

ZEMBORA_TEST_MAIN(TestLogisticsData)
#include "test_logistics_data.moc"
