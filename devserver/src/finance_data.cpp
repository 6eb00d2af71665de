// The farmers' payments, deductions and loans of the development backend's sample data.
#include "dev_data.h"
#include "endpoint_support.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace devserver {

namespace {

const char *const kDeductionTypes[] = {"input", "ai_service", "vet", "transport", "loan", "other"};
const char *const kDeductionStatuses[] = {"active", "recovered", "cancelled"};
const char *const kLoanStatuses[] = {"active", "cleared", "defaulted"};

// An amount in cents as a JSON number, or as a numeric text with two decimals ("1500.00").
QJsonValue money(qint64 cents, bool asText = false)
{
    if (asText)
        return QStringLiteral("%1%2.%3")
            .arg(cents < 0 ? QStringLiteral("-") : QString())
            .arg(std::llabs(cents) / 100)
            .arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));
    return double(cents) / 100.0;
}

// Cents of a JSON amount, a number or a numeric text; 0 for anything else.
qint64 amountCents(const QJsonValue &v)
{
    // Any text that does not parse as a number reads as 0. So does any value that is neither a
    // number nor text.
    const double d = v.isString() ? v.toString().toDouble() : v.toDouble();
    // Rounding keeps binary fractions whole. For example, 0.29 times 100 is just below 29 but
    // rounds to 29 cents. Non-finite values give 0.
    return std::isfinite(d) ? qint64(std::llround(d * 100.0)) : 0;
}

// The name is the first and last name joined by one space. Absent names read as empty text, which
// leaves the lone space.
QJsonObject farmerFields(const QJsonObject &farmer)
{
    return QJsonObject{{QStringLiteral("farmer_id"), farmer.value(QStringLiteral("id"))},
                       {QStringLiteral("farmer_name"), farmer.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                                           + farmer.value(QStringLiteral("last_name")).toString()},
                       {QStringLiteral("farmer_number"), farmer.value(QStringLiteral("farmer_number"))}};
}

QString stamp(QDate day, int minute)
{
    // Minutes are added to 09:00 so rows on one day get distinct times; for example, 35 gives
    // 09:35. QTime wraps past midnight without moving the date.
    return QDateTime(day, QTime(9, 0).addSecs(minute * 60)).toString(Qt::ISODate);
}

// The price per litre in cents on a day: the newest price in effect then, else the oldest one.
qint64 priceOn(const QJsonArray &pricesNewestFirst, QDate day)
{
    // The list must be sorted newest first, so that the first price whose effective date falls on
    // or before the day is the one in force.
    for (const QJsonValue &v : pricesNewestFirst) {
        const QJsonObject p = v.toObject();
        if (QDate::fromString(p.value(QStringLiteral("effective_date")).toString(), Qt::ISODate) <= day)
            return amountCents(p.value(QStringLiteral("price")));
    }
    // A day before every effective date falls back to the last entry, which is the oldest price.
    // An empty list prices at 0.
    return pricesNewestFirst.isEmpty() ? 0 : amountCents(pricesNewestFirst.last().toObject().value(QStringLiteral("price")));
}

// Rows added at run time are stamped with the current moment in UTC.
QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

} // namespace

// This must run after farmers, prices and collections are filled. The deductions are seeded before
// the payments because payments subtract them. At least two farmers are needed, since the other
// farmers are picked modulo farmers.size() - 1.
void DevData::seedFinance(QDate today)
{
    // Deductions: every type with every status over the last six months, oldest first here; farmer 1 (the
    // farmer account) holds the first six, one of each type, and a few more.
    QJsonArray oldestFirst;
    const int deductionCount = 36;
    for (int k = 0; k < deductionCount; ++k) {
        // The remaining rows go to farmers 2 to N. For example, with 11 farmers, k = 8 gives 2 +
        // 40 % 10 = 2.
        const qint64 farmerId = (k < 6 || k % 7 == 0) ? 1 : 2 + (k * 5) % qint64(farmers.size() - 1);
        // The status cycle shifts by one every six rows, so type k % 6 meets status (k / 6 + k %
        // 6) % 3. Over 36 rows each of the six types gets all three statuses; for example, k = 6
        // is input, recovered.
        const QString status = QString::fromLatin1(kDeductionStatuses[(k + k / 6) % 3]);
        // Whole units run from 200 to 2499 in steps of 337, are cut down to a multiple of 50, and
        // are then stored in cents. For example, k = 1 gives 537, then 500, then 50000 cents.
        const qint64 amount = (200 + (k * 337) % 2300) / 50 * 50 * 100;
        // Active rows keep one to three quarters of the amount. For example, k = 0 has 20000 cents
        // and a balance of 5000.
        const qint64 balance = status == QLatin1String("active") ? amount * (1 + k % 3) / 4 : 0;
        // Creation dates run from 180 days ago to 5 days ago (k = 35), five days apart.
        const QDate created = today.addDays(-(180 - k * 5));
        QJsonObject row = farmerFields(farmer(farmerId));
        row.insert(QStringLiteral("deduction_type"), QString::fromLatin1(kDeductionTypes[k % 6]));
        // Every seventh row, starting at k = 2, sends its amount and balance as text, so both
        // forms appear.
        row.insert(QStringLiteral("amount"), money(amount, k % 7 == 2));
        row.insert(QStringLiteral("balance"), money(balance, k % 7 == 2));
        // Rows with k % 5 == 3 have no recovery period. The others take the month one to three
        // months after creation.
        if (k % 5 != 3)
            row.insert(QStringLiteral("recovery_period"), created.addMonths(1 + k % 3).toString(QStringLiteral("yyyy-MM")));
        row.insert(QStringLiteral("status"), status);
        row.insert(QStringLiteral("created_at"), stamp(created, k));
        oldestFirst.append(row);
    }
    // The walk runs backwards, so the list ends up newest first and the newest row holds the
    // highest id, 36.
    for (qsizetype i = oldestFirst.size() - 1; i >= 0; --i) {
        QJsonObject row = oldestFirst[i].toObject();
        row.insert(QStringLiteral("id"), i + 1);
        deductions.append(row);
    }

    // Loans: active, cleared and defaulted in turn; farmer 1 holds the first three and every fifth.
    oldestFirst = {};
    // Index 4 is the zero rate. The k % 6 != 4 test below drops interest_rate on exactly those
    // rows.
    const qint64 rates[] = {1000, 1200, 500, 750, 0, 1000}; // hundredths of a per cent
    const int loanCount = 15;
    for (int k = 0; k < loanCount; ++k) {
        const qint64 farmerId = (k < 3 || k % 5 == 0) ? 1 : 2 + (k * 7) % qint64(farmers.size() - 1);
        const QString status = QString::fromLatin1(kLoanStatuses[k % 3]);
        // For example, k = 1 gives 7500 units, which is 750000 cents.
        const qint64 principal = (5000 + (k * 2500) % 45000) * 100;
        const qint64 rate = rates[k % 6];
        // Interest is rounded half up to the cent. For example, k = 0 at 10.00% adds 50000 to
        // 500000, for a total of 550000 cents.
        const qint64 total = principal + (principal * rate + 5000) / 10000;
        // This gives 3, 6, 9 or 12 installments.
        const qint64 installments = 3 + (k % 4) * 3;
        // Cleared loans owe nothing. Active loans owe (1 + k % 4) / (2 + k % 4) of the total and
        // defaulted loans owe half, each cut down to whole units. For example, k = 0 owes 275000
        // of 550000 cents.
        const qint64 outstanding = status == QLatin1String("cleared") ? 0
                                   : status == QLatin1String("active") ? total * (1 + k % 4) / (2 + k % 4) / 100 * 100
                                                                       : total / 2 / 100 * 100;
        // Creation dates run from 150 days ago to 24 days ago (k = 14), nine days apart.
        const QDate created = today.addDays(-(150 - k * 9));
        QJsonObject row = farmerFields(farmer(farmerId));
        row.insert(QStringLiteral("principal_amount"), money(principal, k % 5 == 2));
        if (k % 6 != 4) // an interest-free loan arrives without its rate
            row.insert(QStringLiteral("interest_rate"), double(rate) / 100.0);
        row.insert(QStringLiteral("total_amount"), money(total, k % 5 == 2));
        // This is always a number, even on rows whose other amounts are text.
        row.insert(QStringLiteral("outstanding_balance"), money(outstanding));
        row.insert(QStringLiteral("installments"), installments);
        row.insert(QStringLiteral("status"), status);
        row.insert(QStringLiteral("created_at"), stamp(created, k));
        oldestFirst.append(row);
    }
    // This gives the same newest-first order and descending ids as the deductions.
    for (qsizetype i = oldestFirst.size() - 1; i >= 0; --i) {
        QJsonObject row = oldestFirst[i].toObject();
        row.insert(QStringLiteral("id"), i + 1);
        loans.append(row);
    }

    // Payments: per farmer and month over the current and the six months before it, the month's litres at
    // the price of each day, less the deductions (not cancelled) recorded in that month.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-6);
    QMap<QPair<qint64, QDate>, qint64> tenths; // litres in tenths by farmer and month
    QMap<QPair<qint64, QDate>, qint64> gross;  // cents
    for (const QJsonValue &v : std::as_const(collections)) {
        const QJsonObject c = v.toObject();
        const QDate day = QDate::fromString(c.value(QStringLiteral("collection_date")).toString(), Qt::ISODate);
        if (day < firstMonth)
            continue;
        const QPair<qint64, QDate> key{c.value(QStringLiteral("farmer_id")).toInteger(), QDate(day.year(), day.month(), 1)};
        // Litres are kept as whole tenths so that monthly sums add without float drift. For
        // example, 12.5 litres is 125.
        const qint64 t = std::llround(c.value(QStringLiteral("litres")).toDouble() * 10.0);
        tenths[key] += t;
        // Each collection is priced on its own day and rounded half up to the cent. For example,
        // 125 tenths at 5000 cents gives (625000 + 5) / 10 = 62500.
        gross[key] += (t * priceOn(prices, day) + 5) / 10;
    }
    QMap<QPair<qint64, QDate>, qint64> deducted;
    for (const QJsonValue &v : std::as_const(deductions)) {
        const QJsonObject d = v.toObject();
        // Cancelled deductions do not reduce a payment; active and recovered ones do.
        if (d.value(QStringLiteral("status")).toString() == QLatin1String("cancelled"))
            continue;
        // Each deduction is charged to the month it was created in, keyed the same way as the
        // collections.
        const QDate day = QDateTime::fromString(d.value(QStringLiteral("created_at")).toString(), Qt::ISODate).date();
        deducted[{d.value(QStringLiteral("farmer_id")).toInteger(), QDate(day.year(), day.month(), 1)}] +=
            amountCents(d.value(QStringLiteral("amount")));
    }
    qint64 paymentId = 1;
    // Months are walked oldest first, so payment ids rise with time.
    for (int m = 6; m >= 0; --m) {
        const QDate month = firstMonth.addMonths(6 - m); // m: months before the current one
        QJsonArray ofMonth;
        for (const QJsonValue &f : std::as_const(farmers)) {
            const qint64 farmerId = f.toObject().value(QStringLiteral("id")).toInteger();
            const QPair<qint64, QDate> key{farmerId, month};
            // A farmer with no collections in the month gets no payment row, even if a deduction
            // falls in that month.
            if (!tenths.contains(key))
                continue;
            const qint64 g = gross.value(key);
            // Deductions are capped at the gross, so the net is never below zero.
            const qint64 d = std::min(g, deducted.value(key));
            QJsonObject row = farmerFields(f.toObject());
            row.insert(QStringLiteral("id"), paymentId++);
            // Only the first farmer row of the month three months back drops month_year.
            if (!(m == 3 && ofMonth.isEmpty())) // one row arrives without its month
                row.insert(QStringLiteral("month_year"), month.toString(QStringLiteral("yyyy-MM")));
            row.insert(QStringLiteral("total_litres"), double(tenths.value(key)) / 10.0);
            // Farmers whose id % 5 == 2 get gross and net as text; total_deductions stays a
            // number.
            row.insert(QStringLiteral("gross_amount"), money(g, farmerId % 5 == 2));
            row.insert(QStringLiteral("total_deductions"), money(d));
            row.insert(QStringLiteral("net_payment"), money(g - d, farmerId % 5 == 2));
            // The current month is pending. Last month is pending for ids divisible by three and
            // processed otherwise. Older months are paid.
            row.insert(QStringLiteral("payment_status"), m == 0   ? QStringLiteral("pending")
                                                         : m == 1 ? (farmerId % 3 == 0 ? QStringLiteral("pending")
                                                                                       : QStringLiteral("processed"))
                                                                  : QStringLiteral("paid"));
            // Payments are dated the fifth of the next month but never after today, so
            // current-month rows are not in the future. The farmer id sets the minute.
            row.insert(QStringLiteral("created_at"), stamp(std::min(today, month.addMonths(1).addDays(4)), int(farmerId)));
            ofMonth.append(row);
        }
        // Prepending each month's rows in turn puts the newest month first and reverses the farmer
        // order within each month.
        for (const QJsonValue &row : std::as_const(ofMonth))
            payments.prepend(row); // the newest month on top
    }
}

// An unknown farmer gives an empty object and nothing is stored. The amount is stored as sent, and
// the balance starts equal to it.
QJsonObject DevData::addDeduction(qint64 farmerId, const QString &type, const QJsonValue &amount,
                                  const QJsonValue &recoveryPeriod)
{
    const QJsonObject f = farmer(farmerId);
    if (f.isEmpty())
        return {};
    QJsonObject row = farmerFields(f);
    row.insert(QStringLiteral("id"), nextId(deductions));
    row.insert(QStringLiteral("deduction_type"), type);
    row.insert(QStringLiteral("amount"), amount);
    row.insert(QStringLiteral("balance"), amount);
    // A null or absent period leaves the key out.
    if (recoveryPeriod.isString())
        row.insert(QStringLiteral("recovery_period"), recoveryPeriod);
    row.insert(QStringLiteral("status"), QStringLiteral("active"));
    row.insert(QStringLiteral("created_at"), now());
    // Prepending keeps the list newest first, like the seed.
    deductions.prepend(row);
    return row;
}

// As with addDeduction, an unknown farmer gives an empty object and values are stored as sent. The
// outstanding balance starts at the total, and a zero rate is kept as a key, unlike the seeded
// interest-free loans.
QJsonObject DevData::addLoan(qint64 farmerId, const QJsonValue &principal, const QJsonValue &interestRate,
                             const QJsonValue &total, qint64 installments)
{
    const QJsonObject f = farmer(farmerId);
    if (f.isEmpty())
        return {};
    QJsonObject row = farmerFields(f);
    row.insert(QStringLiteral("id"), nextId(loans));
    row.insert(QStringLiteral("principal_amount"), principal);
    row.insert(QStringLiteral("interest_rate"), interestRate);
    row.insert(QStringLiteral("total_amount"), total);
    row.insert(QStringLiteral("outstanding_balance"), total);
    row.insert(QStringLiteral("installments"), installments);
    row.insert(QStringLiteral("status"), QStringLiteral("active"));
    row.insert(QStringLiteral("created_at"), now());
    loans.prepend(row);
    return row;
}

// The records keep their order. A farmer_id held as text reads as 0.
QJsonArray DevData::ofFarmer(const QJsonArray &records, qint64 farmerId)
{
    QJsonArray out;
    for (const QJsonValue &v : records)
        if (v.toObject().value(QStringLiteral("farmer_id")).toInteger() == farmerId)
            out.append(v);
    return out;
}

} // namespace devserver
