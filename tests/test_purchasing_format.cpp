// How the stock, purchase-order and invoice pages show a record's values, and the purchase-order form's
// checks.
#include <QJsonDocument>
#include <QTest>

#include <ctime>

#include "screens/manager/inventory/purchasing_format.h"
#include "test_support.h"
#include "utils/validators.h"

using namespace zembora;
namespace pu = zembora::purchasing;

namespace {

// Parses the JSON text into an object. Text that does not parse, or is not an object, gives an
// empty object, so a row built this way behaves like "{}".
QJsonObject record(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Sets TZ and then calls tzset so the C library rereads the local zone at once. The zone stays in
// force after the calling test function returns, until the next call.
void setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestPurchasingFormat : public QObject {
    Q_OBJECT
private slots:
    // Puts the zone back to UTC so test cases run later in the same process do not inherit Berlin
    // from the last dates row.
    void cleanupTestCase() { setZone("UTC"); }

    // Each row gives the raw record, the type text read from it, and the expected wide and narrow
    // colours. Matching is exact: "Receipt" falls to the blue and grey defaults, and an absent or
    // null type reads as "unknown", which also gets the defaults.
    void stockTypeColours_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QColor>("wide");
        QTest::addColumn<QColor>("narrow");
        QTest::newRow("receipt") << QByteArray(R"({"transaction_type":"receipt"})") << "receipt" << pu::kGreen << QColor(0x10B981);
        QTest::newRow("issue") << QByteArray(R"({"transaction_type":"issue"})") << "issue" << pu::kOrange << QColor(0xF59E0B);
        QTest::newRow("adjustment") << QByteArray(R"({"transaction_type":"adjustment"})") << "adjustment" << pu::kPurple
                                    << QColor(0x8B5CF6);
        QTest::newRow("transfer") << QByteArray(R"({"transaction_type":"transfer"})") << "transfer" << pu::kBlue << QColor(0x3B82F6);
        QTest::newRow("capital letter") << QByteArray(R"({"transaction_type":"Receipt"})") << "Receipt" << pu::kBlue << pu::kGrey;
        QTest::newRow("absent") << QByteArray("{}") << "unknown" << pu::kBlue << pu::kGrey;
        QTest::newRow("null") << QByteArray(R"({"transaction_type":null})") << "unknown" << pu::kBlue << pu::kGrey;
    }
    void stockTypeColours()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, type);
        QFETCH(QColor, wide);
        QFETCH(QColor, narrow);
        // Both colour lookups take the text already read, not the record, so "unknown" and any
        // other text land on the same defaults.
        const QString read = pu::stockType(record(json));
        QCOMPARE(read, type);
        QCOMPARE(pu::stockTypeWideColor(read), wide);
        QCOMPARE(pu::stockTypeNarrowColor(read), narrow);
    }

    // Tables show amounts as received; cards read them as decimals and round on the text.
    void money_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("ksh");
        QTest::addColumn<QString>("kes");
        QTest::newRow("text with trailing zero") << QByteArray(R"({"v":"1250.40"})") << "KES 1250.40" << "KSh 1,250" << "KES 1,250.40";
        QTest::newRow("whole number") << QByteArray(R"({"v":12500})") << "KES 12500" << "KSh 12,500" << "KES 12,500.00";
        // Worked case: 1250.405 keeps all its digits in the table. The narrow card rounds it to
        // the whole "KSh 1,250", and the two-decimal card gives "KES 1,250.41". A JSON number such
        // as 1500.00 comes back as "1500" in the table, while the text "1250.40" keeps its
        // trailing zero.
        QTest::newRow("half a cent") << QByteArray(R"({"v":1250.405})") << "KES 1250.405" << "KSh 1,250" << "KES 1,250.41";
        QTest::newRow("half a shilling") << QByteArray(R"({"v":2500.5})") << "KES 2500.5" << "KSh 2,501" << "KES 2,500.50";
        QTest::newRow("text 2500.50") << QByteArray(R"({"v":"2500.50"})") << "KES 2500.50" << "KSh 2,501" << "KES 2,500.50";
        QTest::newRow("written 1500.00") << QByteArray(R"({"v":1500.00})") << "KES 1500" << "KSh 1,500" << "KES 1,500.00";
        QTest::newRow("absent") << QByteArray("{}") << "KES 0.00" << "KSh 0" << "KES 0.00";
        QTest::newRow("null") << QByteArray(R"({"v":null})") << "KES 0.00" << "KSh 0" << "KES 0.00";
        // Text that is not a number appears unchanged in the table. Both card formats count it as
        // 0, the same as an absent or null value.
        QTest::newRow("not a number") << QByteArray(R"({"v":"n/a"})") << "KES n/a" << "KSh 0" << "KES 0.00";
    }
    void money()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, table);
        QFETCH(QString, ksh);
        QFETCH(QString, kes);
        const QJsonObject r = record(json);
        QCOMPARE(pu::kesAsReceived(r, "v"), table);
        QCOMPARE(pu::kshWhole(r, "v"), ksh);
        QCOMPARE(pu::kesTwoDecimals(r, "v"), kes);
    }

    // statusOf keeps the case it receives and turns null into "pending". Order colour is green
    // only for exact "fulfilled", and the wide invoice colour is green only for exact "paid". The
    // narrow invoice colour is green for "paid" and "Paid", orange for "pending" and "PENDING",
    // and grey for the rest.
    void statuses_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("order");
        QTest::addColumn<QColor>("invoiceWide");
        QTest::addColumn<QColor>("invoiceNarrow");
        QTest::newRow("fulfilled") << QByteArray(R"({"status":"fulfilled"})") << "fulfilled" << pu::kGreen << pu::kOrange << pu::kGrey;
        QTest::newRow("Fulfilled") << QByteArray(R"({"status":"Fulfilled"})") << "Fulfilled" << pu::kOrange << pu::kOrange << pu::kGrey;
        QTest::newRow("paid") << QByteArray(R"({"status":"paid"})") << "paid" << pu::kOrange << pu::kGreen << pu::kGreen;
        QTest::newRow("Paid") << QByteArray(R"({"status":"Paid"})") << "Paid" << pu::kOrange << pu::kOrange << pu::kGreen;
        QTest::newRow("PENDING") << QByteArray(R"({"status":"PENDING"})") << "PENDING" << pu::kOrange << pu::kOrange << pu::kOrange;
        QTest::newRow("overdue") << QByteArray(R"({"status":"overdue"})") << "overdue" << pu::kOrange << pu::kOrange << pu::kGrey;
        QTest::newRow("null") << QByteArray(R"({"status":null})") << "pending" << pu::kOrange << pu::kOrange << pu::kOrange;
    }
    void statuses()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, status);
        QFETCH(QColor, order);
        QFETCH(QColor, invoiceWide);
        QFETCH(QColor, invoiceNarrow);
        const QJsonObject r = record(json);
        QCOMPARE(pu::statusOf(r), status);
        // Every row expects isFulfilled to agree with an exact, case-sensitive "fulfilled", so
        // "Fulfilled" is not fulfilled.
        QCOMPARE(pu::isFulfilled(r), status == QLatin1String("fulfilled"));
        QCOMPARE(pu::orderStatusColor(status), order);
        QCOMPARE(pu::invoiceWideColor(status), invoiceWide);
        QCOMPARE(pu::invoiceNarrowColor(status), invoiceNarrow);
    }

    // A numeric or text id is printed as given, with the wide form adding "#". An absent or null
    // id gives "N/A".
    void orderNumber_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("wide");
        QTest::addColumn<QString>("narrow");
        QTest::newRow("number") << QByteArray(R"({"purchase_order_id":17})") << "#17" << "17";
        QTest::newRow("text") << QByteArray(R"({"purchase_order_id":"PO-9"})") << "#PO-9" << "PO-9";
        QTest::newRow("absent") << QByteArray("{}") << "#N/A" << "N/A";
        QTest::newRow("null") << QByteArray(R"({"purchase_order_id":null})") << "#N/A" << "N/A";
    }
    void orderNumber()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, wide);
        QFETCH(QString, narrow);
        QCOMPARE(pu::invoiceOrderWide(record(json)), wide);
        QCOMPARE(pu::invoiceOrderNarrow(record(json)), narrow);
    }

    // Dates are never moved into the local zone; an unzoned time is a wall-clock time even where the
    // local zone skips it (Berlin, 2025-03-30 02:30).
    void dates_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("stockTable");
        QTest::addColumn<QString>("stockCard");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("invoiceCard");
        // Every case is added once per zone with the same expected texts. This shows that output
        // does not depend on the local zone; the zone travels as the first column through row.
        for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Europe/Berlin")}) {
            // Row names join the case and the zone, for example "Z, UTC".
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, zone.constData()) << zone; };
            row("Z") << "2025-03-05T14:07:00Z" << "Mar 05, 2025 14:07" << "Mar 5, 2025 \u2022 14:07" << "Mar 05, 2025" << "Mar 5, 2025";
            // 14:07 at +03:00 is 11:07 UTC, and 11:07 is shown in both zones, so the offset is
            // applied toward UTC and never toward local time.
            row("offset") << "2025-03-05T14:07:00+03:00" << "Mar 05, 2025 11:07" << "Mar 5, 2025 \u2022 11:07" << "Mar 05, 2025"
                          << "Mar 5, 2025";
            row("late UTC") << "2025-03-05T22:30:00Z" << "Mar 05, 2025 22:30" << "Mar 5, 2025 \u2022 22:30" << "Mar 05, 2025"
                            << "Mar 5, 2025";
            row("no zone, skipped in Berlin") << "2025-03-30T02:30:00" << "Mar 30, 2025 02:30" << "Mar 30, 2025 \u2022 02:30"
                                              << "Mar 30, 2025" << "Mar 30, 2025";
            // A date with no time reads as midnight of that day.
            row("date only") << "2025-03-05" << "Mar 05, 2025 00:00" << "Mar 5, 2025 \u2022 00:00" << "Mar 05, 2025" << "Mar 5, 2025";
            // Text that is not a date gives "N/A" in every format.
            row("unreadable") << "yesterday" << "N/A" << "N/A" << "N/A" << "N/A";
        }
    }
    void dates()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, createdAt);
        QFETCH(QString, stockTable);
        QFETCH(QString, stockCard);
        QFETCH(QString, orders);
        QFETCH(QString, invoiceCard);
        // The zone is set before any formatting, so each row's four checks run under that row's
        // zone.
        setZone(zone);
        const QJsonObject r{{QStringLiteral("created_at"), createdAt}};
        QCOMPARE(pu::dateOr(r, "created_at", QStringLiteral("MMM dd, yyyy HH:mm")), stockTable);
        QCOMPARE(pu::dateOr(r, "created_at", QStringLiteral("MMM d, yyyy \u2022 HH:mm")), stockCard);
        QCOMPARE(pu::dateOr(r, "created_at", QStringLiteral("MMM dd, yyyy")), orders);
        QCOMPARE(pu::dateOr(r, "created_at", QStringLiteral("MMM d, yyyy")), invoiceCard);
        // A record without the key also gives "N/A".
        QCOMPARE(pu::dateOr(QJsonObject(), "created_at", QStringLiteral("MMM d, yyyy")), QStringLiteral("N/A"));
    }

    // The validator returns no value when the text is valid, and value_or turns that into the
    // empty message. Empty text gives "Required", zero or negative gives "Must be greater than 0",
    // and text with a thousands separator or "inf" gives "Must be a number".
    void formChecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("amountMessage");
        QTest::newRow("whole") << "1500" << "";
        QTest::newRow("decimal") << "1500.5" << "";
        QTest::newRow("empty") << "" << "Required";
        QTest::newRow("zero") << "0" << "Must be greater than 0";
        QTest::newRow("negative") << "-5" << "Must be greater than 0";
        QTest::newRow("thousands separator") << "1,500" << "Must be a number";
        QTest::newRow("word") << "abc" << "Must be a number";
        QTest::newRow("infinite") << "inf" << "Must be a number";
    }
    void formChecks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, amountMessage);
        QCOMPARE(positiveNumberFieldValidator(amount).value_or(QString()), amountMessage);
    }

    // An empty day is valid. Otherwise only a real calendar day written as four-digit year,
    // two-digit month and two-digit day, joined by hyphens, passes. The leap day 2024-02-29
    // passes, while 2025-02-30, a one-digit month, an added time and non-ASCII digits all fail.
    void dayCheck_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("day") << "2025-12-31" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("other order") << "31/12/2025" << false;
        QTest::newRow("no such day") << "2025-02-30" << false;
        QTest::newRow("short month") << "2025-1-05" << false;
        QTest::newRow("with a time") << "2025-12-31T10:00" << false;
        QTest::newRow("other digits") << QString::fromUtf8("٢٠٢٥-١٢-٣١") << false;
    }
    void dayCheck()
    {
        QFETCH(QString, day);
        QFETCH(bool, valid);
        // Valid rows expect no message, which value_or turns into an empty string. Every invalid
        // row expects the same single message.
        QCOMPARE(optionalIsoDateValidator(day).value_or(QString()), valid ? QString() : QStringLiteral("Enter a date as YYYY-MM-DD"));
    }
};

ZEMBORA_TEST_MAIN(TestPurchasingFormat)
#include "test_purchasing_format.moc"
