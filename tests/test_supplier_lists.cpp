// The supplier's orders and invoices: their records, the two list controllers on the development backend
// (growth, page choices, guards, failures, shapes) and the supplier endpoints behind them.
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

#include "dev_data.h"
#include "supplier_fixture.h"
#include "task_outcome.h"

using namespace zembora;
using test::jsonText;
using test::kSupplierInvoicesPath;
using test::kSupplierOrdersPath;

namespace {

// The two list families behind one face, so every test runs for both.
struct Family {
    // Selects which controller, endpoint and dialog title a test row uses; false means the orders
    // family.
    bool invoices = false;
    // The endpoint whose GETs the fixture logs and whose answers the server's faults replace for
    // this family.
    QString path() const { return invoices ? kSupplierInvoicesPath : kSupplierOrdersPath; }
    // The dialog title the failure tests expect the presenter to have shown for this family.
    QString title() const { return invoices ? QStringLiteral("Error loading invoices") : QStringLiteral("Error loading orders"); }
};

// A list controller seen through its paged list.
struct Lists {
    // The controller's paged list. It holds page, page size, loading state and the paging calls
    // that the tests drive directly.
    PagedListBase *list = nullptr;
    // Reads the ids of the rows the controller holds now, in its order, so they can be compared
    // with the backend's ids.
    std::function<QList<qint64>()> ids;
    // Starts the controller's own load, passing the flag through as its refresh argument.
    std::function<QCoro::Task<>(bool)> fetch;
};

// Looks up the family's controller in the fixture and wraps it. The lambdas capture the raw
// controller pointer, so a Lists is only usable while that controller lives.
Lists open(test::SupplierFixture &f, const Family &family)
{
    if (family.invoices) {
        auto *c = f.lookUp<SupplierInvoicesController>();
        return {c->pagedList(),
                [c] {
                    QList<qint64> out;
                    for (const SupplierInvoice &i : c->invoices())
                        out.append(i.id);
                    return out;
                },
                [c](bool refresh) { return c->fetchInvoices(refresh); }};
    }
    auto *c = f.lookUp<SupplierOrdersController>();
    return {c->pagedList(),
            [c] {
                QList<qint64> out;
                for (const SupplierOrder &o : c->orders())
                    out.append(o.id);
                return out;
            },
            [c](bool refresh) { return c->fetchOrders(refresh); }};
}

// The ids the backend holds for the supplier, in list order.
QList<qint64> storeIds(test::SupplierFixture &f, const Family &family)
{
    // Reads the dev server's inventory directly, without HTTP, so the expected ids do not depend
    // on the client code under test.
    QList<qint64> out;
    const devserver::InventoryStore &store = f.server().data().inventory;
    if (family.invoices) {
        // Both families read supplier 1's records, which the tests compare with what the
        // controllers load.
        for (const devserver::SupplierInvoice &i : store.invoicesOf(1))
            out.append(i.id);
    } else {
        for (const devserver::PurchaseOrder &o : store.ordersOf(1))
            out.append(o.id);
    }
    return out;
}

// Starts the coroutine and spins the event loop until it completes, for up to 20 s. A timeout
// records a failure and returns from finish only, so the caller's later checks still run.
void finish(QCoro::Task<> task)
{
    auto outcome = test::start(std::move(task));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);
}

// Adds the orders and invoices rows shared by the family-wide tests' _data functions.
void addFamilies()
{
    QTest::addColumn<bool>("invoices");
    QTest::newRow("orders") << false;
    QTest::newRow("invoices") << true;
}

} // namespace

class TestSupplierLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SupplierFixture> f;

    // Opens the family's list and waits until the first page of 10 has arrived. The QTRY macro
    // returns on failure, which a function returning Lists cannot do, so it runs inside an
    // immediately called lambda.
    Lists loaded(const Family &family)
    {
        Lists l = open(*f, family);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!l.list->isLoading() && l.list->count() == 10, 20000); }();
        return l;
    }

private slots:
    // Drops the fixture after each row, so every row starts from fresh server data and fresh
    // controllers.
    void cleanup() { f.reset(); }

    // --- Records ---------------------------------------------------------------------------------------

    void orderRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");
        // An empty object gives amount 0, status pending and no date.
        QTest::newRow("empty") << jsonText("{}") << false << 0.0 << "pending" << "<none>";
        // total_amount is accepted as text or as a number. Text that does not parse gives 0 rather
        // than throwing.
        QTest::newRow("amount a text") << jsonText("{'total_amount':'2500.75'}") << false << 2500.75 << "pending" << "<none>";
        QTest::newRow("amount a number") << jsonText("{'total_amount':2500.75}") << false << 2500.75 << "pending" << "<none>";
        QTest::newRow("amount not a number") << jsonText("{'total_amount':'abc'}") << false << 0.0 << "pending" << "<none>";
        // An empty date string stays a present empty value, unlike null, which leaves the date
        // unset.
        QTest::newRow("date empty") << jsonText("{'expected_delivery_date':'','status':'Delivered'}") << false << 0.0
                                    << "Delivered" << "";
        QTest::newRow("date null") << jsonText("{'expected_delivery_date':null}") << false << 0.0 << "pending" << "<none>";
        // A wrong type for id or status throws instead of defaulting, unlike an unreadable
        // total_amount.
        QTest::newRow("id a text") << jsonText("{'id':'7'}") << true << 0.0 << "" << "";
        QTest::newRow("id a fraction") << jsonText("{'id':7.5}") << true << 0.0 << "" << "";
        QTest::newRow("status a number") << jsonText("{'status':3}") << true << 0.0 << "" << "";
    }
    void orderRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(TypeError, SupplierOrder::fromJson(object));
            return;
        }
        const SupplierOrder o = SupplierOrder::fromJson(object);
        QTEST(o.totalAmount, "amount");
        QTEST(o.status, "status");
        QTEST(o.expectedDeliveryDate.value_or(QStringLiteral("<none>")), "expected");
    }

    void pageRecords()
    {
        // A response without members gives no rows, total 0 and one page rather than zero pages.
        const SupplierInvoicesResponse bare = SupplierInvoicesResponse::fromJson(QJsonObject());
        QVERIFY(bare.data.isEmpty());
        QCOMPARE(bare.total, 0);
        QCOMPARE(bare.totalPages, 1);
        // The amount is parsed from text, a null due_date leaves dueDate unset, and a missing
        // invoice_number gives an empty string.
        const SupplierInvoice invoice = SupplierInvoice::fromJson(
            QJsonDocument::fromJson(jsonText("{'id':42,'amount':'1500.50','due_date':null,'status':'PAID'}")).object());
        QCOMPARE(invoice.amount, 1500.5);
        QVERIFY(!invoice.dueDate);
        QCOMPARE(invoice.invoiceNumber, QString());
    }

    // --- Controllers on the backend --------------------------------------------------------------------

    // 23 orders: the list grows a page at a time to the end; a page choice then shows that page alone.
    void growsToTheEndAndPagesAlone_data() { addFamilies(); }
    void growsToTheEndAndPagesAlone()
    {
        QFETCH(bool, invoices);
        const Family family{invoices};
        f = std::make_unique<test::SupplierFixture>();
        const QList<qint64> all = storeIds(*f, family);
        // Orders need more than two pages for the growth loop to test anything; the invoices row
        // is exempt from this check.
        QVERIFY(all.size() > 20 || invoices);
        Lists l = loaded(family);
        // The first load asks for page 1 with limit 10.
        QCOMPARE(f->lastQuery(family.path()), QStringLiteral("page=1&limit=10"));
        QCOMPARE(l.list->totalItems(), all.size());
        QCOMPARE(l.ids(), all.mid(0, 10));
        // Each fetchNextPage appends the next page, so the page number rises by exactly one per
        // step until totalPages is reached.
        while (l.list->page() < l.list->totalPages()) {
            const int page = l.list->page();
            finish(l.list->fetchNextPage());
            QCOMPARE(l.list->page(), page + 1);
        }
        // After growing, the controller holds every record in backend order.
        QCOMPARE(l.ids(), all);
        // Counting the GETs shows that fetchNextPage on the last page sends no request.
        const qsizetype sent = f->gets(family.path()).size();
        finish(l.list->fetchNextPage());
        QCOMPARE(f->gets(family.path()).size(), sent); // the last page: nothing more

        // fetchPage replaces the rows rather than appending. Page 1 and then page 2 leaves only
        // records 11 to 20.
        finish(l.list->fetchPage(1));
        finish(l.list->fetchPage(2));
        QCOMPARE(l.ids(), all.mid(10, 10));
        QCOMPARE(l.list->page(), 2);
    }

    void guardsSendNothing_data() { addFamilies(); }
    void guardsSendNothing()
    {
        QFETCH(bool, invoices);
        const Family family{invoices};
        f = std::make_unique<test::SupplierFixture>();
        Lists l = loaded(family);
        const int last = l.list->totalPages();
        // Page 0 and one past the last are out of range, and page 1 is the page already shown. The
        // setPageSize call repeats the current size. None of these may send a request, so the
        // count stays at the initial load's single GET.
        for (int page : {0, last + 1, 1})
            finish(l.list->fetchPage(page));
        finish(l.list->setPageSize(10));
        QCOMPARE(f->gets(family.path()).size(), 1);
        // A second load while one runs is dropped.
        f->server().setFault(family.path(), {devserver::Fault::None, 200, {}, 400, 1});
        auto first = test::start(l.fetch(true));
        // Only one of the two concurrent refreshes reaches the server, which makes two GETs in
        // all, counting the initial load.
        finish(l.fetch(true));
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);
        QCOMPARE(f->gets(family.path()).size(), 2);
    }

    // A failed page choice, next page, page size or refresh leaves page, size and rows as they were, keeps
    // the list busy until its dialog closes, and the next try asks for the same page again.
    void failuresKeepPageSizeAndRows_data()
    {
        QTest::addColumn<bool>("invoices");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("query");
        for (bool invoices : {false, true}) {
            const char *family = invoices ? "invoices " : "orders ";
            QTest::addRow("%sfetchPage(2)", family) << invoices << "page2" << "page=2&limit=10";
            QTest::addRow("%sfetchNextPage", family) << invoices << "next" << "page=2&limit=10";
            QTest::addRow("%ssetPageSize(20)", family) << invoices << "size20" << "page=1&limit=20";
            QTest::addRow("%srefresh on page 2", family) << invoices << "refresh" << "page=1&limit=10";
        }
    }
    void failuresKeepPageSizeAndRows()
    {
        QFETCH(bool, invoices);
        QFETCH(QString, operation);
        QFETCH(QString, query);
        const Family family{invoices};
        f = std::make_unique<test::SupplierFixture>();
        Lists l = loaded(family);
        // The refresh case first moves to page 2, so that a reset to page 1 after the failure
        // would show.
        const bool refresh = operation == QLatin1String("refresh");
        if (refresh)
            finish(l.list->fetchPage(2));
        const int page = l.list->page();
        const QList<qint64> before = l.ids();
        // run is reused for the retry below, so the second attempt repeats exactly the same
        // operation.
        auto run = [&] {
            if (operation == QLatin1String("page2"))
                return l.list->fetchPage(2);
            if (operation == QLatin1String("next"))
                return l.list->fetchNextPage();
            if (operation == QLatin1String("size20"))
                return l.list->setPageSize(20);
            return l.fetch(true);
        };
        // The next answer is a single 500 with a message. The retry after it gets a normal answer.
        f->server().setFault(family.path(), {devserver::Fault::Status, 500, jsonText("{'message':'Server busy'}"), 0, 1});
        QSignalSpy failed(l.list, &PagedListBase::loadFailed);
        auto attempt = test::start(run());
        // The dialog shows the server's message under the family's title.
        QTRY_COMPARE_WITH_TIMEOUT(f->presenter.shown.size(), 1, 20000);
        QCOMPARE(f->presenter.shown.first().title, family.title());
        QCOMPARE(f->presenter.shown.first().message, QStringLiteral("Server busy"));
        QVERIFY(l.list->isLoading()); // busy until the dialog closes
        f->presenter.closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(attempt->done, 20000);
        QVERIFY(!l.list->isLoading());
        // loadFailed fires once for the failed attempt.
        QCOMPARE(failed.size(), 1);
        // Page, page size and rows are unchanged, yet the request that went out was the one the
        // operation asked for.
        QCOMPARE(l.list->page(), page);
        QCOMPARE(l.list->pageSize(), 10);
        QCOMPARE(l.ids(), before);
        QCOMPARE(f->lastQuery(family.path()), query);

        finish(run());
        QCOMPARE(f->lastQuery(family.path()), query); // the same page asked for again
        // The retry succeeds, and its rows differ from the page shown before.
        QVERIFY(l.ids() != before);
    }

    void shapeErrorsChangeNothing_data()
    {
        QTest::addColumn<bool>("invoices");
        QTest::addColumn<QByteArray>("body");
        // Each body is a 200 answer whose shape the parser must reject: wrong nesting, wrong
        // member types, or numbers that are not integers.
        const char *bodies[][2] = {
            {"data not an object", "{'data':[]}"},
            {"one level only", "{'data':[{'id':1}],'pagination':{'total':1}}"},
            {"rows not a list", "{'data':{'data':{'id':1}}}"},
            {"row not an object", "{'data':{'data':[{'id':1},2]}}"},
            {"id a text", "{'data':{'data':[{'id':'1'}]}}"},
            {"text member a number", "{'data':{'data':[{'id':1,'created_at':5}]}}"},
            {"pagination not an object", "{'data':{'data':[],'pagination':[]}}"},
            {"total a fraction", "{'data':{'data':[],'pagination':{'total':2.5}}}"},
            {"limit a text", "{'data':{'data':[],'pagination':{'limit':'10'}}}"},
        };
        for (bool invoices : {false, true})
            for (const auto &b : bodies)
                QTest::addRow("%s %s", invoices ? "invoices" : "orders", b[0]) << invoices << jsonText(b[1]);
    }
    void shapeErrorsChangeNothing()
    {
        QFETCH(bool, invoices);
        QFETCH(QByteArray, body);
        const Family family{invoices};
        f = std::make_unique<test::SupplierFixture>();
        Lists l = loaded(family);
        const QList<qint64> before = l.ids();
        // Status 200 with a bad body, so the failure comes from parsing rather than from HTTP.
        f->server().setFault(family.path(), {devserver::Fault::Status, 200, body, 0, 1});
        auto attempt = test::start(l.fetch(true));
        QTRY_COMPARE_WITH_TIMEOUT(f->presenter.shown.size(), 1, 20000);
        QCOMPARE(f->presenter.shown.first().title, family.title());
        f->presenter.closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(attempt->done, 20000);
        QCOMPARE(l.ids(), before);
        // totalItems also keeps the backend's real count from the earlier load.
        QCOMPARE(l.list->totalItems(), storeIds(*f, family).size());
    }

    // --- Endpoints -------------------------------------------------------------------------------------

    void endpointsAskForASupplier_data()
    {
        // An empty userType matches no account, so no token is made and the request goes out
        // without Authorization.
        QTest::addColumn<QString>("userType");
        QTest::addColumn<int>("status");
        QTest::newRow("no token") << QString() << 401;
        QTest::newRow("manager") << "manager" << 403;
        QTest::newRow("farmer") << "farmer" << 403;
    }
    void endpointsAskForASupplier()
    {
        QFETCH(QString, userType);
        QFETCH(int, status);
        f = std::make_unique<test::SupplierFixture>();
        QByteArray token;
        // Signs a token for the last matching account, expiring ten minutes from now.
        for (const devserver::Account &a : f->server().data().accounts)
            if (a.userType == userType)
                token = f->server().makeToken(QJsonObject{{"sub", a.id}, {"exp", QDateTime::currentSecsSinceEpoch() + 600}});
        // Each supplier endpoint, the dashboard included, answers 401 without a token and 403 for
        // any other role.
        for (const QString &path : {kSupplierOrdersPath, kSupplierInvoicesPath, test::kSupplierDashboardPath}) {
            QNetworkRequest request(QUrl(f->backend->baseUrl() + path));
            if (!token.isEmpty())
                request.setRawHeader("Authorization", "Bearer " + token);
            QNetworkReply *reply = test::network().get(request);
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
            reply->deleteLater();
        }
    }

    void dashboardFiguresComeFromTheOrders()
    {
        f = std::make_unique<test::SupplierFixture>();
        auto *c = f->lookUp<SupplierDashboardController>();
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading() && c->dashboardData(), 20000);
        const devserver::InventoryStore &store = f->server().data().inventory;
        qint64 pending = 0;
        // Counts supplier 1's orders whose status is exactly the lowercase text pending.
        for (const devserver::PurchaseOrder &o : store.ordersOf(1))
            pending += o.status == QLatin1String("pending");
        QCOMPARE(c->summary()->pendingOrders, pending);
        QCOMPARE(c->trend()->points.size(), QDate::currentDate().month()); // this year, month by month
        finish(c->updateOrdersRange(QStringLiteral("weekly")));
        // The weekly range gives seven points, and the last one is labelled with today's ISO date.
        QCOMPARE(c->trend()->points.size(), 7);
        QCOMPARE(c->trend()->points.last().label, QDate::currentDate().toString(Qt::ISODate));
        finish(c->updateActivitiesRange(QStringLiteral("30d")));
        // The 30d activities range must yield at least one activity from the dev data.
        QVERIFY(!c->recentActivities().isEmpty());
    }
};

ZEMBORA_TEST_MAIN(TestSupplierLists)
#include "test_supplier_lists.moc"
