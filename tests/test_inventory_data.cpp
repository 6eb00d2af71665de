// The agro-vet store's data: its API service's page reading, the controller's five lists on the paging
// engine, the details loads, the writes and their dialogs, the supplier choice and the request bodies,
// against the development backend.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "inventory_fixture.h"
#include "services/sync_service.h"
#include "task_outcome.h"

using namespace zembora;
using test::kOrdersPath;
using test::kProductsPath;
using test::kSuppliersPath;

namespace {

devserver::Fault reply(int status, const QByteArray &body, int delayMs = 0)
{
    devserver::Fault f;
    f.kind = devserver::Fault::Status;
    f.status = status;
    f.body = body;
    f.delayMs = delayMs;
    f.times = 1;
    return f;
}

devserver::Fault delay(int ms, int times = 1)
{
    devserver::Fault f;
    f.kind = devserver::Fault::None;
    f.delayMs = ms;
    f.times = times;
    return f;
}

QList<qint64> ids(const QList<QJsonObject> &rows)
{
    QList<qint64> out;
    for (const QJsonObject &r : rows)
        out.append(r.value(QStringLiteral("id")).toInteger());
    return out;
}

QByteArray productBody()
{
    return ManagerInventoryController::productBody(QStringLiteral("Salt Lick"), QString(), 10, 12, 3, QString(), 2);
}

} // namespace

class TestInventoryData : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InventoryFixture> f;

private slots:
    void init() { f = std::make_unique<test::InventoryFixture>(); }
    void cleanup() { f.reset(); }

    // Entering: the five refreshes, in order, each asking for page 1 of 5 rows.
    void startLoadsFiveLists()
    {
        ManagerInventoryController *c = f->loadedInventory();
        QStringList order;
        for (const devserver::Request &r : f->server().requestLog())
            if (r.method == QLatin1String("GET") && r.path.startsWith(test::kInventory))
                order.append(r.path.mid(test::kInventory.size()) + QLatin1Char('?') + r.query.query());
        QCOMPARE(order, QStringList({"/products?page=1&limit=5", "/suppliers?page=1&limit=5", "/purchase-orders?page=1&limit=5",
                                     "/inventory-transactions?page=1&limit=5", "/invoices?page=1&limit=5"}));
        QCOMPARE(ids(c->products()), QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(c->invoicesTotalItems(), 18); // nested envelope
        QCOMPARE(c->purchaseOrdersTotalPages(), 6);
        QVERIFY(f->dialogs().isEmpty());
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("dialog");
        const QString failed = QStringLiteral("Error|Failed to fetch products: ");
        QTest::newRow("flat") << test::jsonText("{'data':[{'id':7}],'pagination':{'total':9,'totalPages':2,'page':1}}")
                              << QList<qint64>{7} << 9 << 2 << QString();
        QTest::newRow("nested") << test::jsonText("{'data':{'data':[{'id':7}],'pagination':{'total':9,'totalPages':2,'page':1}}}")
                                << QList<qint64>{7} << 9 << 2 << QString();
        QTest::newRow("no pagination") << test::jsonText("{'data':[{'id':7},{'id':8}]}") << QList<qint64>{7, 8} << 0 << 1
                                       << QString();
        QTest::newRow("items key") << test::jsonText("{'data':{'items':[{'id':7}]}}") << QList<qint64>{} << 0 << 1 << QString();
        // Nothing stored: the rows and counters of the start-up load stay.
        QTest::newRow("pages as text") << test::jsonText("{'data':[{'id':7}],'pagination':{'total':9,'totalPages':'3','page':1}}")
                                       << QList<qint64>{1, 2, 3, 4, 5} << 12 << 3 << failed;
        QTest::newRow("row not an object") << test::jsonText("{'data':[{'id':7},3],'pagination':{'total':9,'totalPages':2}}")
                                           << QList<qint64>{1, 2, 3, 4, 5} << 12 << 3 << failed;
    }
    // Page 1 asked again (a page choice), answered with the body.
    void replies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, rows);
        QFETCH(int, total);
        QFETCH(int, pages);
        QFETCH(QString, dialog);
        ManagerInventoryController *c = f->loadedInventory();
        f->server().setFault(kProductsPath, reply(200, body));
        c->productsList()->fetchPage(1);
        QTRY_VERIFY(!c->isLoadingProducts() && f->gets(kProductsPath) == 2);
        QTRY_COMPARE(ids(c->products()), rows);
        QCOMPARE(c->productsTotalItems(), total);
        QCOMPARE(c->productsTotalPages(), pages);
        QCOMPARE(c->productsPage(), 1);
        if (dialog.isEmpty())
            QVERIFY(f->dialogs().isEmpty());
        else
            QTRY_VERIFY(f->dialogs().size() == 1 && f->dialogs().first().startsWith(dialog));
    }

    // A failed "Load More" leaves the page, so the next asks for page 2 again; a later refresh failure
    // empties the list.
    void failedLoadMoreKeepsPage()
    {
        ManagerInventoryController *c = f->loadedInventory();
        f->server().setFault(kProductsPath, reply(500, test::jsonText("{'message':'boom'}")));
        c->productsList()->fetchNextPage();
        QTRY_VERIFY(f->dialogs().size() == 1);
        QTRY_VERIFY(!c->isLoadingProducts());
        QCOMPARE(c->productsPage(), 1);
        QCOMPARE(c->products().size(), 5);
        f->closeDialogs();
        c->productsList()->fetchNextPage();
        QTRY_COMPARE(c->products().size(), 10);
        QCOMPARE(f->lastQuery(kProductsPath), QStringLiteral("page=2&limit=5"));
        QCOMPARE(c->productsPage(), 2);
    }

    // "Load More" under a delayed list, then a create: page 1's rows once, one POST, busy until the last
    // load has ended.
    void loadMoreThenCreate()
    {
        ManagerInventoryController *c = f->loadedInventory();
        f->server().setFault(kProductsPath, delay(300, 3));
        c->productsList()->fetchNextPage();
        QVERIFY(c->isLoadingProducts());
        auto created = test::start(c->createProduct(productBody()));
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs() == QStringList{"Success|Product created successfully."}, 10000);
        QCOMPARE(f->requests("POST", kProductsPath).size(), 1);
        QCOMPARE(ids(c->products()), QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(c->productsTotalItems(), 13);
        QVERIFY(!c->isLoadingProducts());
        QVERIFY(!created->done); // until the success dialog closes
        f->closeTop();
        QTRY_VERIFY(created->done);
        QCOMPARE(created->value, std::optional<bool>(true));
        QTest::qWait(400); // the superseded "Load More" reply arrives and is dropped
        QCOMPARE(ids(c->products()), QList<qint64>({1, 2, 3, 4, 5}));
    }

    // An older details reply never replaces a newer one; a cleared page drops the load in flight.
    void detailsOverlap()
    {
        ManagerInventoryController *c = f->loadedInventory();
        f->server().setFault(kProductsPath + "/5", delay(300));
        c->fetchProductDetails(5);
        c->fetchProductDetails(7);
        QTRY_VERIFY(!c->isLoadingProductDetails());
        QCOMPARE(c->selectedProduct()->value("id").toInteger(), 7);
        QTest::qWait(400);
        QCOMPARE(c->selectedProduct()->value("id").toInteger(), 7);
        QVERIFY(!c->isLoadingProductDetails());

        f->server().setFault(kSuppliersPath + "/3", delay(200));
        c->fetchSupplierDetails(3);
        c->clearSupplierDetails();
        QVERIFY(!c->isLoadingSupplierDetails());
        QTest::qWait(300);
        QVERIFY(!c->selectedSupplier());
        // A reply without "data" holds an empty record.
        f->server().setFault(kSuppliersPath + "/4", reply(200, "{\"success\":true}"));
        c->fetchSupplierDetails(4);
        QTRY_VERIFY(c->selectedSupplier() && c->selectedSupplier()->isEmpty());
    }

    // A write failure shows its text and reloads nothing; a 409 on a supplier delete gives false.
    void deleteRefused()
    {
        ManagerInventoryController *c = f->loadedInventory();
        const int before = f->gets(kSuppliersPath);
        auto removed = test::start(c->deleteSupplier(1));
        QTRY_VERIFY(removed->done);
        QCOMPARE(removed->value, std::optional<bool>(false));
        QCOMPARE(f->requests("DELETE", kSuppliersPath + "/1").size(), 1);
        QTRY_VERIFY(f->dialogs().size() == 1 && f->dialogs().first().startsWith("Error|Exception: Supplier is still named"));
        QCOMPARE(f->gets(kSuppliersPath), before);
        QCOMPARE(c->suppliers().size(), 5);
    }

    // A create answered 503 may have arrived: page 1 is asked again; a 422 reloads nothing.
    void unknownOutcomeReloads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("503") << 503 << true;
        QTest::newRow("422") << 422 << false;
    }
    void unknownOutcomeReloads()
    {
        QFETCH(int, status);
        QFETCH(bool, reloads);
        ManagerInventoryController *c = f->loadedInventory();
        const int before = f->gets(kSuppliersPath);
        f->server().setFault(kSuppliersPath, reply(status, test::jsonText("{'message':'later'}")));
        auto created = test::start(c->createSupplier(ManagerInventoryController::supplierBody("A", "", "", "", "")));
        QTRY_VERIFY(created->done);
        QCOMPARE(created->value, std::optional<bool>(false));
        QTRY_VERIFY(!c->isLoadingSuppliers());
        QCOMPARE(f->gets(kSuppliersPath) - before, reloads ? 1 : 0);
    }

    // Offline, the five loads fail; one dialog shows. Silenced messages show none.
    void oneLoadErrorDialog()
    {
        f->online.setOnline(false);
        ManagerInventoryController *c = f->inventory();
        QTRY_VERIFY(!c->isLoadingProducts() && !c->isLoadingInvoices() && !c->isLoadingSuppliers());
        QTest::qWait(50);
        QCOMPARE(f->dialogs().size(), 1);
        QVERIFY(f->dialogs().first().startsWith("Error|Failed to fetch products: "));
    }

    // The product form's choice: every supplier, page after page, the table's rows untouched.
    void supplierOptions()
    {
        ManagerInventoryController *c = f->loadedInventory();
        QSignalSpy changed(c, &ManagerInventoryController::supplierOptionsChanged);
        c->loadSupplierOptions();
        QTRY_VERIFY(!c->isLoadingSupplierOptions());
        QCOMPARE(c->supplierOptions().size(), 12);
        QCOMPARE(c->suppliers().size(), 5);
        QCOMPARE(f->lastQuery(kSuppliersPath), QStringLiteral("page=3&limit=5"));
        // A failed page ends the walk with what was read.
        f->server().setFault(kSuppliersPath, [] {
            devserver::Fault x = reply(500, "{}");
            x.after = 1;
            return x;
        }());
        c->loadSupplierOptions();
        QTRY_VERIFY(!c->isLoadingSupplierOptions());
        QCOMPARE(c->supplierOptions().size(), 5);
    }

    // Fulfilling reloads the orders, then the invoices, then shows the snack bar.
    void fulfil()
    {
        ManagerInventoryController *c = f->loadedInventory();
        const qint64 pending = c->purchaseOrders().at(0).value("status").toString() == "pending"
                                   ? c->purchaseOrders().at(0).value("id").toInteger()
                                   : c->purchaseOrders().at(1).value("id").toInteger();
        auto done = test::start(c->fulfillPurchaseOrder(pending));
        QTRY_VERIFY(done->done);
        QCOMPARE(c->invoices().first().value("invoice_number").toString(), "INV-" + QString::number(pending));
        QCOMPARE(c->invoicesTotalItems(), 19);
        auto again = test::start(c->fulfillPurchaseOrder(pending));
        QTRY_VERIFY(again->done);
        QTRY_VERIFY(f->dialogs().size() == 1
                    && f->dialogs().first() == "Error|Failed to fulfill PO: Exception: Purchase order already fulfilled");
    }

    void bodies()
    {
        QCOMPARE(ManagerInventoryController::productBody("Hay", "", 12.5, 0, 3, "", std::nullopt),
                 QByteArray(R"({"name":"Hay","category":"","buying_price":12.5,"selling_price":0,"stock_quantity":3,)"
                            R"("unit_of_measure":"","supplier_id":null})"));
        QCOMPARE(ManagerInventoryController::supplierBody(" ", "", "0712", "a@b", "x"),
                 QByteArray(R"({"name":" ","contact_person":"","phone":"0712","email":"a@b","address":"x"})"));
    }
};

ZEMBORA_TEST_MAIN(TestInventoryData)
#include "test_inventory_data.moc"
