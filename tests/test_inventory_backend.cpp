// The development backend's agro-vet store: its pages, refusals, fulfilment and stock ledger, called over
// real HTTP on loopback.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "dev_data.h"
#include "dev_server.h"
#include "test_support.h"

using namespace zembora;

namespace {

// Every manager route the tests call starts with this prefix; each call appends a resource path
// and, where needed, an id or a query.
const QString kBase = QStringLiteral("/api/staff/manager");

// A reply reduced to what the tests check. The status stays 0 when the reply carries no HTTP
// status, and the body is an empty object when the reply is not a JSON object.
struct Answer {
    int status = 0;
    QJsonObject body;
};

} // namespace

// init and cleanup build a new backend for every test function and every data row, so each starts
// from the same seed: 12 products and suppliers, 30 orders, 12 stock transactions and 18 invoices.
class TestInventoryBackend : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevBackend> backend;
    QNetworkAccessManager nam;

    // The backend's own server signs the token. "sub" names the account and "exp" lies an hour
    // ahead, so the token cannot expire during a run.
    QByteArray tokenFor(qint64 accountId)
    {
        return backend->server().makeToken(
            QJsonObject{{"sub", accountId}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
    }

    // Passing account 0 sends no Authorization header, which gives the 401 case. An empty body
    // sends no payload, which is how the fulfil POST is made.
    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {}, qint64 account = 1)
    {
        QNetworkRequest request(QUrl(backend->baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (account)
            request.setRawHeader("Authorization", "Bearer " + tokenFor(account));
        QNetworkReply *reply = nam.sendCustomRequest(request, method, body.isEmpty() ? QByteArray()
                                                                                     : QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The lambda is needed because QTRY_VERIFY returns on failure, which only compiles in a
        // function returning void. After a timeout the test is already failed, but this call still
        // goes on to read the reply.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), 10000); }();
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 QJsonDocument::fromJson(reply->readAll()).object()};
        // The reply belongs to this caller; deleteLater frees it once control is back in the event
        // loop.
        reply->deleteLater();
        return a;
    }

    // Returns a body the store accepts. Each refusal row changes one field of it, and supplier 2
    // is the default.
    static QJsonObject product(const QJsonValue &price, const QJsonValue &supplier = 2)
    {
        return QJsonObject{{"name", "Salt Lick"}, {"category", "Supplements"}, {"buying_price", price},
                           {"selling_price", 250.0}, {"stock_quantity", 10.0}, {"unit_of_measure", "block"},
                           {"supplier_id", supplier}};
    }

private slots:
    void init() { backend = std::make_unique<test::DevBackend>(); }
    void cleanup() { backend.reset(); }

    void pages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<int>("total");
        QTest::newRow("products") << "/products" << false << 12;
        QTest::newRow("suppliers") << "/suppliers" << false << 12;
        QTest::newRow("purchase orders") << "/purchase-orders" << false << 30;
        QTest::newRow("stock transactions") << "/inventory-transactions" << true << 12;
        QTest::newRow("invoices") << "/invoices" << true << 18;
    }
    // Flat and nested envelopes; the last page holds the rest; a limit above 100 is refused.
    void pages()
    {
        QFETCH(QString, path);
        QFETCH(bool, nested);
        QFETCH(int, total);
        // Page 3 with limit 5 asks for rows 11 to 15. With 12 rows that gives min(5, 2) = 2 rows;
        // with 30 rows, a full 5.
        const Answer a = call("GET", kBase + path + QStringLiteral("?page=3&limit=5"));
        QCOMPARE(a.status, 200);
        // Stock transactions and invoices wrap the same envelope one level down, under "data".
        const QJsonObject envelope = nested ? a.body.value("data").toObject() : a.body;
        QCOMPARE(envelope.value("data").toArray().size(), std::min(5, total - 10));
        const QJsonObject pagination = envelope.value("pagination").toObject();
        QCOMPARE(pagination.value("total").toInt(), total);
        // The page count is the total rounded up: (12 + 4) / 5 = 3 and (30 + 4) / 5 = 6.
        QCOMPARE(pagination.value("totalPages").toInt(), (total + 4) / 5);
        QCOMPARE(pagination.value("page").toInt(), 3);
        QCOMPARE(call("GET", kBase + path + QStringLiteral("?page=1&limit=101")).status, 400);
    }

    void onlyManagers()
    {
        // With no token the answer is 401. Account 3 and account 5 are signed in but not managers,
        // so reads and writes both give 403.
        QCOMPARE(call("GET", kBase + "/products", {}, 0).status, 401);
        QCOMPARE(call("GET", kBase + "/products", {}, 3).status, 403); // the rider account
        QCOMPARE(call("POST", kBase + "/suppliers", QJsonObject{{"name", "X"}}, 5).status, 403);
    }

    void productRefusals_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // A name made only of spaces counts as blank.
        QJsonObject blankName = product(100.0);
        blankName.insert("name", "  ");
        QTest::newRow("blank name") << blankName;
        QTest::newRow("price as text") << product("abc");
        QTest::newRow("negative price") << product(-1.0);
        QTest::newRow("unknown supplier") << product(100.0, 99);
        // The text "2" is refused even though supplier 2 exists, so the id must be a JSON number.
        QTest::newRow("supplier as text") << product(100.0, "2");
    }
    void productRefusals()
    {
        QFETCH(QJsonObject, body);
        const Answer a = call("POST", kBase + "/products", body);
        QCOMPARE(a.status, 422);
        QVERIFY(!a.body.value("message").toString().isEmpty());
        // A refusal stores nothing; the count stays at the seeded 12.
        QCOMPARE(backend->server().data().inventory.products.size(), 12);
    }

    // A create books its opening stock as a receipt, a changed stock an adjustment of the difference; prices
    // stay exact in cents.
    void productLifecycle()
    {
        // A null supplier is accepted. The new id is 13, the next after the 12 seeded products.
        Answer a = call("POST", kBase + "/products", product(2500.5, QJsonValue::Null));
        QCOMPARE(a.status, 201);
        const qint64 id = a.body.value("data").toObject().value("id").toInteger();
        QCOMPARE(id, 13);
        a = call("GET", kBase + QStringLiteral("/products/%1").arg(id));
        QCOMPARE(a.body.value("data").toObject().value("buying_price").toDouble(), 2500.5);
        QVERIFY(a.body.value("data").toObject().value("supplier_id").isNull());
        const devserver::InventoryStore &store = backend->server().data().inventory;
        // first() holds the newest entry. The opening stock of 10 is booked as 10000 milli-units,
        // and its value is 10 × 250050 cents = 2500500.
        QCOMPARE(store.transactions.first().type, QStringLiteral("receipt"));
        QCOMPARE(store.transactions.first().quantityMilli, 10000);
        QCOMPARE(store.transactions.first().totalValueCents, 2500500);

        // The stock goes from 10 to 7.5, so the adjustment is −2500 milli-units. The price of
        // 0.285 is stored as 29 cents.
        QJsonObject changed = product(0.285);
        changed.insert("stock_quantity", 7.5);
        QCOMPARE(call("PUT", kBase + QStringLiteral("/products/%1").arg(id), changed).status, 200);
        QCOMPARE(store.product(id)->buyingCents, 29); // 0.285 rounds half away from zero
        QCOMPARE(store.transactions.first().type, QStringLiteral("adjustment"));
        QCOMPARE(store.transactions.first().quantityMilli, -2500);

        QCOMPARE(call("DELETE", kBase + QStringLiteral("/products/%1").arg(id)).status, 200);
        // A product once deleted answers 404. An id that is not a number also gives 404, not 400.
        QCOMPARE(call("DELETE", kBase + QStringLiteral("/products/%1").arg(id)).status, 404);
        QCOMPARE(call("GET", kBase + "/products/abc").status, 404);
        QCOMPARE(call("PUT", kBase + "/products/99", product(1.0)).status, 404);
    }

    void supplierDelete()
    {
        // Supplier 1 is named by products and orders; a new one by nothing.
        Answer a = call("DELETE", kBase + "/suppliers/1");
        // The conflict answer carries a message saying why the delete is refused.
        QCOMPARE(a.status, 409);
        QVERIFY(!a.body.value("message").toString().isEmpty());
        // Empty optional fields are accepted, while an empty name is refused with 422.
        a = call("POST", kBase + "/suppliers", QJsonObject{{"name", "New Feeds"}, {"contact_person", ""},
                                                          {"phone", ""}, {"email", ""}, {"address", ""}});
        QCOMPARE(a.status, 201);
        const qint64 id = a.body.value("data").toObject().value("id").toInteger();
        QCOMPARE(call("POST", kBase + "/suppliers", QJsonObject{{"name", ""}}).status, 422);
        QCOMPARE(call("DELETE", kBase + QStringLiteral("/suppliers/%1").arg(id)).status, 200);
        QCOMPARE(call("GET", kBase + QStringLiteral("/suppliers/%1").arg(id)).status, 404);
    }

    // An order starts pending under the signed-in manager; fulfilling it once adds its invoice, due 30 days
    // later; a second fulfilment is refused.
    void orderFulfilment()
    {
        // A null delivery date is accepted. The creator name comes from the token's account, which
        // is 1 by default.
        Answer a = call("POST", kBase + "/purchase-orders",
                        QJsonObject{{"supplier_id", 3}, {"total_amount", 12500.75}, {"expected_delivery_date", QJsonValue::Null}});
        QCOMPARE(a.status, 201);
        const QJsonObject order = a.body.value("data").toObject();
        QCOMPARE(order.value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(order.value("creator_name").toString(), QStringLiteral("Grace Manager"));
        const QString fulfil = kBase + QStringLiteral("/purchase-orders/%1/fulfill").arg(order.value("id").toInteger());
        QCOMPARE(call("POST", fulfil).status, 200);
        // Invoices come in the nested envelope; the invoice just added comes back first on page 1.
        a = call("GET", kBase + "/invoices?page=1&limit=5");
        const QJsonObject invoice = a.body.value("data").toObject().value("data").toArray().first().toObject();
        QCOMPARE(invoice.value("invoice_number").toString(), QStringLiteral("INV-%1").arg(order.value("id").toInteger()));
        QCOMPARE(invoice.value("amount").toDouble(), 12500.75);
        QCOMPARE(invoice.value("status").toString(), QStringLiteral("pending"));
        // The due date is today's UTC date plus 30 days, in ISO form.
        QCOMPARE(invoice.value("due_date").toString(),
                 QDateTime::currentDateTimeUtc().date().addDays(30).toString(Qt::ISODate));
        a = call("POST", fulfil);
        QCOMPARE(a.status, 409);
        QCOMPARE(a.body.value("message").toString(), QStringLiteral("Purchase order already fulfilled"));
        // An unknown order gives 404, while an unknown supplier in a create body gives 422.
        QCOMPARE(call("POST", kBase + "/purchase-orders/999/fulfill").status, 404);
        QCOMPARE(call("POST", kBase + "/purchase-orders", QJsonObject{{"supplier_id", 77}, {"total_amount", 1.0}}).status, 422);
    }

    // The supplier account's record has enough orders and invoices for its own pages.
    void supplierOneSample()
    {
        // These checks read the store directly rather than going over HTTP.
        const devserver::InventoryStore &store = backend->server().data().inventory;
        QCOMPARE(store.supplier(1)->name, QStringLiteral("Agro Supplies Ltd"));
        QVERIFY(store.ordersOf(1).size() >= 23);
        QVERIFY(store.invoicesOf(1).size() >= 12);
    }
};

ZEMBORA_TEST_MAIN(TestInventoryBackend)
#include "test_inventory_backend.moc"
