// The farmers' finance: the development backend's store of payments, deductions and loans.
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QSet>
#include <QTest>

#include <cmath>

#include "dev_data.h"

namespace {

// Cents of an amount sent as a number or as a numeric text.
qint64 cents(const QJsonValue &v)
{
    return std::llround((v.isString() ? v.toString().toDouble() : v.toDouble()) * 100.0);
}

// Gathers the distinct values of one key across rows, so duplicates collapse; a row without the
// key, or with a non-string value there, adds an empty string to the set.
QSet<QString> valuesOf(const QJsonArray &rows, const char *key)
{
    QSet<QString> out;
    for (const QJsonValue &v : rows)
        out.insert(v.toObject().value(QLatin1String(key)).toString());
    return out;
}

} // namespace

class TestFinanceData : public QObject {
    Q_OBJECT

private slots:
    void sampleCoversEveryTypeAndStatus()
    {
        const devserver::DevData data(QDate(2026, 12, 14));
        QSet<QString> pairs;
        bool amountAsText = false, withoutPeriod = false;
        for (const QJsonValue &v : data.deductions) {
            const QJsonObject d = v.toObject();
            // Each deduction adds a "type/status" pair such as "vet/active", and the set keeps
            // only distinct pairs.
            pairs.insert(d.value(QStringLiteral("deduction_type")).toString() + '/' + d.value(QStringLiteral("status")).toString());
            // These flags only need one matching row each: at least one amount sent as text and at
            // least one deduction with no recovery period.
            amountAsText |= d.value(QStringLiteral("amount")).isString();
            withoutPeriod |= !d.contains(QStringLiteral("recovery_period"));
        }
        QCOMPARE(pairs.size(), 18); // six types, three statuses each
        QVERIFY(amountAsText);
        QVERIFY(withoutPeriod);

        // Comparing whole sets also means no status outside these three appears on any loan.
        QCOMPARE(valuesOf(data.loans, "status"), (QSet<QString>{"active", "cleared", "defaulted"}));
        QVERIFY(std::any_of(data.loans.begin(), data.loans.end(),
                            [](const QJsonValue &v) { return !v.toObject().contains(QStringLiteral("interest_rate")); }));
        QCOMPARE(valuesOf(data.payments, "payment_status"), (QSet<QString>{"paid", "processed", "pending"}));
        QVERIFY(std::any_of(data.payments.begin(), data.payments.end(),
                            [](const QJsonValue &v) { return !v.toObject().contains(QStringLiteral("month_year")); }));

        // The farmer account's own records hold every deduction type and every loan status.
        QCOMPARE(valuesOf(devserver::DevData::ofFarmer(data.deductions, 1), "deduction_type"),
                 (QSet<QString>{"input", "ai_service", "vet", "transport", "loan", "other"}));
        // ofFarmer(rows, 1) keeps farmer 1's rows, so that single farmer's view must reach every
        // loan status.
        QCOMPARE(valuesOf(devserver::DevData::ofFarmer(data.loans, 1), "status"),
                 (QSet<QString>{"active", "cleared", "defaulted"}));
        QVERIFY(!devserver::DevData::ofFarmer(data.payments, 1).isEmpty());
    }

    // Every row reads on the farmer's side too: integer ids, texts where texts are expected, newest first.
    void rowsAreWellFormed()
    {
        const devserver::DevData data(QDate(2026, 12, 14));
        // The same checks run over payments, deductions and loans in turn.
        for (const QJsonArray *rows : {&data.payments, &data.deductions, &data.loans}) {
            QSet<qint64> ids;
            QString previous;
            for (const QJsonValue &v : *rows) {
                const QJsonObject r = v.toObject();
                QVERIFY(r.value(QStringLiteral("id")).isDouble());
                ids.insert(r.value(QStringLiteral("id")).toInteger());
                // These keys may be absent, but when one is present it must hold a string, never a
                // number or null.
                for (const char *key : {"month_year", "payment_status", "status", "deduction_type", "created_at",
                                        "recovery_period", "farmer_name"})
                    QVERIFY2(!r.contains(QLatin1String(key)) || r.value(QLatin1String(key)).isString(), key);
                const QString created = r.value(QStringLiteral("created_at")).toString();
                QVERIFY(!created.isEmpty());
                // created_at is compared as text, so each row may equal but never be later than
                // the one above it; this reads as newest-first only for a fixed-width date format.
                QVERIFY2(previous.isEmpty() || created <= previous, qPrintable(created));
                previous = created;
            }
            // The set is as large as the array only when no id repeats within that array.
            QCOMPARE(ids.size(), rows->size());
        }
        for (const QJsonValue &v : data.loans)
            QVERIFY(v.toObject().value(QStringLiteral("installments")).isDouble());
    }

    // Each month's payment is its collections at the day's price, less the month's deductions.
    void paymentsFollowCollectionsAndDeductions()
    {
        const devserver::DevData data(QDate(2026, 12, 14));
        // tenths keeps litres times ten as whole numbers, and gross keeps cents, so the monthly
        // sums carry no floating-point drift.
        QHash<QString, qint64> tenths, gross, deducted; // by "<farmer>/<yyyy-MM>"
        for (const QJsonValue &v : data.collections) {
            const QJsonObject c = v.toObject();
            const QString day = c.value(QStringLiteral("collection_date")).toString();
            qint64 price = 0; // the newest price in effect that day
            // The first price dated on or before the day is taken, which is the newest only if
            // data.prices lists newest first; with no such price the collection is counted at 0.
            for (const QJsonValue &p : data.prices)
                if (p.toObject().value(QStringLiteral("effective_date")).toString() <= day) {
                    price = cents(p.toObject().value(QStringLiteral("price")));
                    break;
                }
            // The month is the date's first seven characters, so a collection dated "2026-11-03"
            // by farmer 1 adds to "1/2026-11".
            const QString key = QString::number(c.value(QStringLiteral("farmer_id")).toInteger()) + '/' + day.left(7);
            const qint64 t = std::llround(c.value(QStringLiteral("litres")).toDouble() * 10);
            tenths[key] += t;
            // Each collection's cents are rounded half up: 123 tenths at 4550 cents gives (559650
            // + 5) / 10 = 55965 cents.
            gross[key] += (t * price + 5) / 10;
        }
        for (const QJsonValue &v : data.deductions) {
            const QJsonObject d = v.toObject();
            // Cancelled deductions take nothing; the rest count toward the month in which they
            // were created.
            if (d.value(QStringLiteral("status")).toString() != QLatin1String("cancelled"))
                deducted[QString::number(d.value(QStringLiteral("farmer_id")).toInteger()) + '/'
                         + d.value(QStringLiteral("created_at")).toString().left(7)] += cents(d.value(QStringLiteral("amount")));
        }
        int checked = 0;
        for (const QJsonValue &v : data.payments) {
            const QJsonObject p = v.toObject();
            // Payments without a month cannot be matched to collections and are skipped.
            if (!p.contains(QStringLiteral("month_year")))
                continue;
            const QString key = QString::number(p.value(QStringLiteral("farmer_id")).toInteger()) + '/'
                                + p.value(QStringLiteral("month_year")).toString();
            QCOMPARE(std::llround(p.value(QStringLiteral("total_litres")).toDouble() * 10), tenths.value(key));
            QCOMPARE(cents(p.value(QStringLiteral("gross_amount"))), gross.value(key));
            // Deductions are capped at the gross amount, so net pay cannot fall below zero: 300000
            // deducted against 250000 gross gives 250000 deducted and 0 net.
            const qint64 d = std::min(deducted.value(key), gross.value(key));
            QCOMPARE(cents(p.value(QStringLiteral("total_deductions"))), d);
            QCOMPARE(cents(p.value(QStringLiteral("net_payment"))), gross.value(key) - d);
            ++checked;
        }
        // Guards against a pass in which no payment row was checked.
        QVERIFY(checked > 0);
    }

    void addsGoOnTop()
    {
        devserver::DevData data(QDate(2026, 12, 14));
        const qsizetype before = data.deductions.size();
        // A null recovery period leaves the key out of the new row entirely, as the last check in
        // this group shows.
        const QJsonObject d = data.addDeduction(2, QStringLiteral("vet"), 1500, QJsonValue::Null);
        QCOMPARE(data.deductions.size(), before + 1);
        // The new row is put first, which keeps the newest-first order.
        QCOMPARE(data.deductions.first().toObject(), d);
        QCOMPARE(d.value(QStringLiteral("status")).toString(), QStringLiteral("active"));
        // A new deduction's balance starts equal to its amount.
        QCOMPARE(d.value(QStringLiteral("balance")).toDouble(), 1500.0);
        QVERIFY(!d.value(QStringLiteral("farmer_name")).toString().isEmpty());
        QVERIFY(!d.contains(QStringLiteral("recovery_period")));

        const QJsonObject l = data.addLoan(1, 10000, 10, 11000, 6);
        QCOMPARE(data.loans.first().toObject(), l);
        // The outstanding balance starts at the fourth argument, 11000.
        QCOMPARE(l.value(QStringLiteral("outstanding_balance")).toDouble(), 11000.0);
        // The new loan's id equals the loan count after the add.
        QCOMPARE(l.value(QStringLiteral("id")).toInteger(), data.loans.size());
        QCOMPARE(devserver::DevData::ofFarmer(data.loans, 1).first().toObject(), l);

        // Farmer 999 is unknown, so both adds return an empty object and append nothing.
        QVERIFY(data.addDeduction(999, QStringLiteral("vet"), 10, QJsonValue::Null).isEmpty());
        QVERIFY(data.addLoan(999, 10, 0, 10, 1).isEmpty());
        QCOMPARE(data.deductions.size(), before + 1);
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestFinanceData)
#include "test_finance_data.moc"
