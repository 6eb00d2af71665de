// The development backend's agro-vet request store: the sample requests and their history, and the
// manager's status changes (the allowed moves, the approval price, the history entry of each change).
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "dev_data.h"
#include "logistics_fixture.h"
#include "task_outcome.h"
#include "utils/http_helper.h"

using namespace zembora;
using test::jsonText;

namespace {

// The manager's request route. putStatus appends "/<id>/status" to it, and listPage adds the page
// and limit as a query.
const QString kRequestsPath = QStringLiteral("/api/staff/manager/farmer-requests");

} // namespace

// init builds a new LogisticsFixture for each test and each data row, and cleanup drops it. A
// status change made by one row therefore never reaches the next. data() reads the backend's store
// directly, so a test can compare a stored request before and after an HTTP call.
class TestFarmerRequestStore : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LogisticsFixture> f;

    // Valid only between init and cleanup, because f is null outside them.
    devserver::DevData &data() { return f->server().data(); }

    // The id of the first stored request in this status.
    qint64 requestIn(const QString &status)
    {
        // Walks the store in its stored order, which sampleRequests checks is newest first, so the
        // match is the newest request in that status.
        for (const QJsonValue &v : data().farmerRequests)
            if (v[QStringLiteral("status")].toString() == status)
                return v[QStringLiteral("id")].toInteger();
        // 0 means no sample request has that status. statusChanges checks id > 0, so a missing
        // sample status fails the row instead of sending a PUT to request 0.
        return 0;
    }

    // PUTs the body to the request's status path; the reply's status and object.
    std::pair<int, QJsonObject> putStatus(qint64 id, const QByteArray &body)
    {
        // The body is sent as raw JSON text, so rows can send shapes a typed builder would not,
        // such as a price given as a number.
        auto out = test::start(HttpHelper().putJsonText(kRequestsPath + QStringLiteral("/%1/status").arg(id), body));
        // A failing QTRY macro returns from the enclosing function, so it needs a void function
        // and runs inside an immediately called lambda. After a timeout the test has already
        // failed, and the empty-value branch below still returns a pair.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(out->done, 10000); }();
        // With no reply value the result is code 0 and an empty object, which matches no data row.
        if (!out->value)
            return {0, {}};
        // A body that is not a JSON object becomes an empty QJsonObject, and statusChanges rejects
        // an empty answer.
        return {out->value->statusCode, QJsonDocument::fromJson(out->value->body).object()};
    }

private slots:
    void init() { f = std::make_unique<test::LogisticsFixture>(); }
    void cleanup() { f.reset(); }

    // Checks the seeded store as a whole: each request's history runs from its creation as pending
    // to an entry that matches its current status.
    void sampleRequests()
    {
        QSet<QString> ownStatuses;
        bool textQuantity = false;
        bool withoutUnitPrice = false;
        QString previous;
        for (const QJsonValue &v : data().farmerRequests) {
            const QJsonObject r = v.toObject();
            const QJsonArray history = r[QStringLiteral("history")].toArray();
            QVERIFY(!history.isEmpty());
            QCOMPARE(history.first()[QStringLiteral("new_status")].toString(), QStringLiteral("pending"));
            QCOMPARE(history.last()[QStringLiteral("new_status")], r[QStringLiteral("status")]);
            // The creation entry has a null staff first name, unlike the entries a manager adds in
            // statusChanges.
            QVERIFY(history.first()[QStringLiteral("staff_first_name")].isNull());
            // Newest first.
            const QString created = r[QStringLiteral("created_at")].toString();
            // created_at is compared as text, so this order check relies on timestamps that sort
            // the same way as strings.
            QVERIFY(previous.isEmpty() || created <= previous);
            previous = created;
            // Collects the statuses of farmer 1's requests, which must cover all five statuses.
            if (r[QStringLiteral("farmer_id")].toInteger() == 1)
                ownStatuses.insert(r[QStringLiteral("status")].toString());
            // At least one sample stores quantity as a string, and at least one has no
            // product_unit_price. Code that reads the store has to handle both shapes.
            textQuantity |= r[QStringLiteral("quantity")].isString();
            withoutUnitPrice |= !r.contains(QStringLiteral("product_unit_price"));
            QVERIFY(r[QStringLiteral("product_name")].isString());
        }
        QCOMPARE(ownStatuses, (QSet<QString>{"pending", "approved", "issued", "rejected", "cancelled"}));
        QVERIFY(textQuantity);
        QVERIFY(withoutUnitPrice);
    }

    // Allowed moves are pending to approved or rejected, and approved to issued or cancelled.
    // Other moves, including an unknown status name, give 409. An approval also needs
    // approved_price as a decimal string of at least 0. A missing, negative, numeric or NaN price
    // gives 422.
    void statusChanges_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("approve") << "pending" << jsonText("{'status':'approved','approved_price':'150.0'}") << 200;
        QTest::newRow("approve at 0") << "pending" << jsonText("{'status':'approved','approved_price':'0.0'}") << 200;
        QTest::newRow("approve without price") << "pending" << jsonText("{'status':'approved'}") << 422;
        QTest::newRow("approve below 0") << "pending" << jsonText("{'status':'approved','approved_price':'-1'}") << 422;
        QTest::newRow("approve at a number") << "pending" << jsonText("{'status':'approved','approved_price':150}") << 422;
        QTest::newRow("approve at NaN") << "pending" << jsonText("{'status':'approved','approved_price':'NaN'}") << 422;
        QTest::newRow("reject") << "pending" << jsonText("{'status':'rejected'}") << 200;
        QTest::newRow("issue a pending one") << "pending" << jsonText("{'status':'issued'}") << 409;
        QTest::newRow("issue") << "approved" << jsonText("{'status':'issued'}") << 200;
        QTest::newRow("cancel") << "approved" << jsonText("{'status':'cancelled'}") << 200;
        QTest::newRow("reject an approved one") << "approved" << jsonText("{'status':'rejected'}") << 409;
        QTest::newRow("reopen an issued one") << "issued" << jsonText("{'status':'pending'}") << 409;
        QTest::newRow("unknown status") << "pending" << jsonText("{'status':'other'}") << 409;
    }
    void statusChanges()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The fresh fixture for each row guarantees that a sample in the starting status is still
        // there.
        const qint64 id = requestIn(from);
        QVERIFY(id > 0);
        const QJsonObject before = data().farmerRequest(id);
        const auto [code, answer] = putStatus(id, body);
        QCOMPARE(code, status);
        // Refusals must also answer with a JSON object.
        QVERIFY(!answer.isEmpty()); // every answer is an object
        const QJsonObject after = data().farmerRequest(id);
        // A refused change must leave the stored request unchanged, history included, and must
        // carry a non-empty message.
        if (status != 200) {
            QCOMPARE(after, before);
            QVERIFY(!answer[QStringLiteral("message")].toString().isEmpty());
            return;
        }
        const QString to = QJsonDocument::fromJson(body)[QStringLiteral("status")].toString();
        QCOMPARE(after[QStringLiteral("status")].toString(), to);
        // Each accepted change appends one entry at the end of the history, naming the new status
        // and the acting staff member.
        const QJsonObject entry = after[QStringLiteral("history")].toArray().last().toObject();
        QCOMPARE(entry[QStringLiteral("new_status")].toString(), to);
        QCOMPARE(entry[QStringLiteral("staff_first_name")].toString(), QStringLiteral("Grace"));
        QCOMPARE(entry[QStringLiteral("staff_last_name")].toString(), QStringLiteral("Manager"));
        // Only approvals are checked for a price. The decimal string is stored as a number, so
        // '150.0' reads back as 150 and '0.0' as 0.
        if (to == QLatin1String("approved"))
            QCOMPARE(after[QStringLiteral("approved_price")].toDouble(),
                     QJsonDocument::fromJson(body)[QStringLiteral("approved_price")].toString().toDouble());
    }

    void listPage()
    {
        // Pages start at 1, so page 2 with limit 5 covers store indices 5 to 9 and begins with
        // farmerRequests[5]. A full page of 5 needs at least 10 stored requests.
        auto out = test::start(HttpHelper().get(kRequestsPath + QStringLiteral("?page=2&limit=5")));
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 10000);
        QVERIFY(out->value);
        const QJsonObject page = QJsonDocument::fromJson(out->value->body)[QStringLiteral("data")].toObject();
        const QJsonArray items = page[QStringLiteral("items")].toArray();
        QCOMPARE(items.size(), 5);
        QCOMPARE(items.first()[QStringLiteral("id")], data().farmerRequests[5][QStringLiteral("id")]);
        // List rows carry no history. The history is read separately, as the farmer-side tests do
        // through a details path.
        QVERIFY(!items.first().toObject().contains(QStringLiteral("history")));
        // totalItems counts the whole store, not just this page.
        QCOMPARE(page[QStringLiteral("totalItems")].toInteger(), data().farmerRequests.size());
        QCOMPARE(page[QStringLiteral("currentPage")].toInt(), 2);
    }

    void newRequestLeadsTheStore()
    {
        // The added request leads the store, keeping it newest first. It starts as pending, and an
        // undefined fourth argument leaves product_unit_price out.
        const QJsonObject added = data().addFarmerRequest(1, 3, QStringLiteral("Calf Pellets 50kg"),
                                                          QJsonValue(QJsonValue::Undefined),
                                                          3.0, QDateTime::currentDateTimeUtc());
        QCOMPARE(data().farmerRequests.first().toObject(), added);
        QCOMPARE(added[QStringLiteral("status")].toString(), QStringLiteral("pending"));
        QVERIFY(!added.contains(QStringLiteral("product_unit_price")));
        // With 999 as its first argument the call stores nothing and returns an empty object.
        QVERIFY(data().addFarmerRequest(999, 3, QStringLiteral("x"), 1, 1, QDateTime::currentDateTimeUtc()).isEmpty());
    }
};

ZEMBORA_TEST_MAIN(TestFarmerRequestStore)
#include "test_farmer_request_store.moc"
