// Purchase orders through the inventory controller on the development backend: the fulfilment's order
// of requests and its once-only rule, and a create whose outcome is unknown.
#include <QTest>

#include "inventory_fixture.h"
#include "task_outcome.h"

using namespace zembora;
using test::kInvoicesPath;
using test::kOrdersPath;

class TestPurchasingData : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InventoryFixture> f;

private slots:
    void init() { f = std::make_unique<test::InventoryFixture>(1280, 700); }
    void cleanup() { f.reset(); }

    // One POST, then page 1 of the orders, then page 1 of the invoices, each awaited; a second call for
    // the same order while it runs returns at once.
    void fulfilOnce()
    {
        ManagerInventoryController *c = f->loadedInventory();
        const qsizetype from = f->server().requestLog().size();
        auto first = test::start(c->fulfillPurchaseOrder(30));
        QVERIFY(c->isFulfilling(30));
        auto second = test::start(c->fulfillPurchaseOrder(30));
        QVERIFY(second->done);
        QTRY_VERIFY(first->done);
        QVERIFY(!c->isFulfilling(30));
        QCOMPARE(test::requestLines(f->server(), from),
                 QStringList({"POST " + kOrdersPath + "/30/fulfill", "GET " + kOrdersPath + "?page=1&limit=5",
                              "GET " + kInvoicesPath + "?page=1&limit=5"}));
        QCOMPARE(c->purchaseOrders().first().value("status").toString(), QStringLiteral("fulfilled"));
        QCOMPARE(c->invoices().first().value("invoice_number").toString(), QStringLiteral("INV-30"));
        QVERIFY(f->dialogs().isEmpty());
    }

    // A refusal shows "Failed to fulfill PO: " and its text, reloads nothing, and the order can be tried
    // again.
    void fulfilRefused()
    {
        ManagerInventoryController *c = f->loadedInventory();
        const qsizetype from = f->server().requestLog().size();
        auto done = test::start(c->fulfillPurchaseOrder(29));
        QTRY_VERIFY(done->done);
        QTRY_COMPARE(f->dialogs(), QStringList({"Error|Failed to fulfill PO: Exception: Purchase order already fulfilled"}));
        QCOMPARE(test::requestLines(f->server(), from), QStringList({"POST " + kOrdersPath + "/29/fulfill"}));
        QVERIFY(!c->isFulfilling(29));
    }

    // A create that may have reached the server reloads page 1 and passes the error on; a refusal
    // reloads nothing.
    void createUnknownOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("503") << 503 << true;
        QTest::newRow("504") << 504 << true;
        QTest::newRow("422") << 422 << false;
    }
    void createUnknownOutcome()
    {
        QFETCH(int, status);
        QFETCH(bool, reloads);
        ManagerInventoryController *c = f->loadedInventory();
        const int gets = f->gets(kOrdersPath);
        f->server().setFault(kOrdersPath, test::statusReply(status, test::jsonText("{'message':'Try later'}")));
        auto done = test::start(c->createTransaction(R"({"supplier_id":6,"total_amount":1500,"expected_delivery_date":null})"));
        QTRY_VERIFY(done->done);
        QVERIFY(done->error);
        QTRY_VERIFY(!c->isLoadingPurchaseOrders());
        QCOMPARE(f->gets(kOrdersPath), gets + (reloads ? 1 : 0));
    }
};

ZEMBORA_TEST_MAIN(TestPurchasingData)
#include "test_purchasing_data.moc"
