/*
 * Serves the signed-in farmer's own view of the store: a dashboard, a paged list of deliveries,
 * and paged lists of payments, deductions and loans. Every handler first turns the bearer token
 * into a farmer record id through signedInFarmer and answers 401 when there is none. The lists
 * then apply the optional startDate/endDate filter from filterOf and page the kept rows through
 * nestedPage. The dashboard walks the farmer's collections, deductions and loans once each,
 * summing into span buckets, month totals and a merged activity feed. Milk values stay as integer
 * tenths of a litre times cents until the final conversion to shillings.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dashboard_spans.h"
#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// The farmer record the request's account signs in as; nothing when the request carries no farmer's
// token.
std::optional<qint64> signedInFarmer(DevServer &server, const Request &request)
{
    // Empty claims mean there is no usable token; the "sub" claim is the account id handed to
    // accountById.
    const QJsonObject claims = server.bearerClaims(request);
    if (claims.isEmpty())
        return std::nullopt;
    const Account *account = server.data().accountById(claims.value(QStringLiteral("sub")).toInteger());
    // Accounts of other types, and a farmer account with record id 0, count as not signed in, so
    // callers answer 401 rather than 403.
    if (!account || account->userType != QLatin1String("farmer") || account->recordId == 0)
        return std::nullopt;
    return account->recordId;
}

Reply notSignedIn()
{
    return Reply::error(401, QStringLiteral("Unauthorized: a farmer's session is required"));
}

QDate dateOf(const QJsonObject &record, const char *key)
{
    // Only the first ten characters are read, so a plain yyyy-MM-dd value and a full ISO timestamp
    // both give their day; a missing or malformed value gives an invalid QDate.
    const QString text = record.value(QLatin1String(key)).toString();
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// The farmer's collections, newest first.
QList<QJsonObject> collectionsOf(const DevData &data, qint64 farmerId)
{
    QList<QJsonObject> out;
    // Keeps the store's order of collections and copies each matching record out of its
    // QJsonValue.
    for (const QJsonValue &v : data.collections) {
        const QJsonObject c = v.toObject();
        if (c.value(QStringLiteral("farmer_id")).toInteger() == farmerId)
            out.append(c);
    }
    return out;
}

// The milk price per litre in force on a day, in cents (the oldest price before the first change).
qint64 priceCentsOn(const DevData &data, QDate day)
{
    // The loop takes each price's cents before testing its date, so it stops on the first price
    // already in force. If no price is in force yet, the last (oldest) price remains, and with no
    // prices the result is 0. Example: prices 50.00 then 45.50, with the day between their
    // effective dates: 5000 is taken and passed over, then 4550 is taken and kept.
    qint64 cents = 0;
    for (const QJsonValue &v : data.prices) { // newest first
        const QJsonObject p = v.toObject();
        // Rounding to whole cents keeps a price such as 45.5 at 4550 even when the double product
        // lands a hair below.
        cents = std::llround(p.value(QStringLiteral("price")).toDouble() * 100.0);
        if (dateOf(p, "effective_date") <= day)
            break;
    }
    return cents;
}

// Litres in tenths, as the collections record them (one decimal).
qint64 litresTenths(const QJsonObject &collection)
{
    // 12.3 litres gives 123; rounding stops a product such as 122.99999 from truncating to 122.
    return std::llround(collection.value(QStringLiteral("litres")).toDouble() * 10.0);
}

// A delivery's value in shillings, exact to the cent (tenths of a litre times cents, over 10).
double toShillings(qint64 tenthCents)
{
    // Divides by 10 to reach cents, rounded to the nearest cent, then by 100. Example: 123 tenths
    // at 4550 cents is 559650, which becomes 55965 cents and then 559.65.
    return double(std::llround(double(tenthCents) / 10.0)) / 100.0;
}

// The optional date filter of a list: "startDate" and "endDate" ("yyyy-MM-dd"), both or neither.
struct DateFilter {
    QDate start;
    QDate end;
    // An invalid start means no filter was asked for, so every day passes; otherwise both ends are
    // included.
    bool contains(QDate day) const { return !start.isValid() || (day >= start && day <= end); }
    // Keeps a span that shares at least one day with the filter, such as a whole month's payment
    // when the filter covers only its middle week.
    bool overlaps(QDate first, QDate last) const { return !start.isValid() || (first <= end && last >= start); }
};

// The date filter of a list request; `problem` says what is wrong with it.
std::optional<DateFilter> filterOf(const Request &request, QString *problem)
{
    DateFilter f;
    const QString start = request.query.queryItemValue(QStringLiteral("startDate"));
    const QString end = request.query.queryItemValue(QStringLiteral("endDate"));
    // With neither parameter the filter stays empty; giving only one leaves the other invalid, and
    // the check below fails.
    if (start.isEmpty() && end.isEmpty())
        return f;
    f.start = QDate::fromString(start, Qt::ISODate);
    f.end = QDate::fromString(end, Qt::ISODate);
    // A start equal to the end is allowed and selects a single day.
    if (!f.start.isValid() || !f.end.isValid() || f.end < f.start) {
        *problem = QStringLiteral("startDate and endDate must be dates (yyyy-MM-dd), the start not after the end");
        return std::nullopt;
    }
    return f;
}

// One page in the nested form: {"success", "data": {"data": [...], "pagination": {...}}}.
Reply nestedPage(const QJsonArray &rows, const Request &request)
{
    // Paging is left to pageOf, which gets the request's query and 10.
    return Reply::json(QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("data"), pageOf(rows, request.query, 10)}});
}

// A money value of the store: a number or a numeric text.
double amountOf(const QJsonValue &v)
{
    // Text that does not read as a number, or a value that is neither text nor a number, gives 0.
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

QDate createdOn(const QJsonObject &row)
{
    // The day is the one the timestamp states, in the zone it names, with no conversion to local
    // time.
    return QDateTime::fromString(row.value(QStringLiteral("created_at")).toString(), Qt::ISODate).date();
}

// The days a payment covers: its "month_year" ("yyyy-MM"), else the month before its "created_at".
std::pair<QDate, QDate> paymentSpan(const QJsonObject &payment)
{
    // Appending "-01" turns a "yyyy-MM" month into its first day; an absent or malformed
    // month_year gives an invalid date and takes the fallback.
    QDate first = QDate::fromString(payment.value(QStringLiteral("month_year")).toString() + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid()) {
        // A payment without a month is taken to cover the month before it was created, so one
        // created during month M covers all of month M−1.
        const QDate created = createdOn(payment).addMonths(-1);
        first = QDate(created.year(), created.month(), 1);
    }
    // The last day is the day before the next month's first, so QDate supplies month lengths and
    // leap years.
    return {first, first.addMonths(1).addDays(-1)};
}

// A delivery row of the farmer's list.
QJsonObject deliveryRow(const QJsonObject &c)
{
    const qint64 id = c.value(QStringLiteral("id")).toInteger();
    // A few deliveries a year fail the density check.
    const bool rejected = c.value(QStringLiteral("density")).toDouble() < 1.0265 && id % 3 == 0;
    QJsonObject row{
        {QStringLiteral("id"), id},
        {QStringLiteral("collection_date"), c.value(QStringLiteral("collection_date"))},
        {QStringLiteral("session"), c.value(QStringLiteral("session"))},
        {QStringLiteral("litres"), c.value(QStringLiteral("litres"))},
        {QStringLiteral("quality_status"), rejected ? QStringLiteral("rejected") : QStringLiteral("accepted")},
        {QStringLiteral("route_name"), c.value(QStringLiteral("route_name"))},
        {QStringLiteral("temperature"), c.value(QStringLiteral("temperature"))},
        {QStringLiteral("density"), c.value(QStringLiteral("density"))},
        {QStringLiteral("rider_name"), c.value(QStringLiteral("rider_name"))},
    };
    // Copied only when present, so rows without it carry no null field.
    if (c.contains(QStringLiteral("recorded_at")))
        row.insert(QStringLiteral("recorded_at"), c.value(QStringLiteral("recorded_at")));
    return row;
}

Reply deliveries(DevServer &server, Request &request)
{
    const std::optional<qint64> farmer = signedInFarmer(server, request);
    if (!farmer)
        return notSignedIn();
    QString problem;
    const std::optional<DateFilter> filter = filterOf(request, &problem);
    if (!filter)
        return Reply::error(400, problem);
    QJsonArray rows;
    for (const QJsonObject &c : collectionsOf(server.data(), *farmer))
        if (filter->contains(dateOf(c, "collection_date")))
            rows.append(deliveryRow(c));
    return nestedPage(rows, request);
}

// The farmer's payments, deductions or loans of the finance store; payments by the month they cover,
// the others by the day they were recorded.
Reply financeList(DevServer &server, Request &request, const QJsonArray DevData::*records, bool byMonth)
{
    // The records argument points at one of DevData's arrays, which lets the three finance lists
    // share this code; DevData::ofFarmer narrows that array to the farmer.
    const std::optional<qint64> farmer = signedInFarmer(server, request);
    if (!farmer)
        return notSignedIn();
    QString problem;
    const std::optional<DateFilter> filter = filterOf(request, &problem);
    if (!filter)
        return Reply::error(400, problem);
    QJsonArray rows;
    for (const QJsonValue &v : DevData::ofFarmer(server.data().*records, *farmer)) {
        const QJsonObject row = v.toObject();
        // Example: a filter from the 10th to the 20th of a month keeps that month's payment but
        // drops a deduction recorded on the 21st.
        const bool kept = byMonth ? filter->overlaps(paymentSpan(row).first, paymentSpan(row).second)
                                  : filter->contains(createdOn(row));
        if (kept)
            rows.append(row);
    }
    return nestedPage(rows, request);
}

Reply dashboard(DevServer &server, Request &request)
{
    const std::optional<qint64> farmer = signedInFarmer(server, request);
    if (!farmer)
        return notSignedIn();
    const DevData &data = server.data();
    // Both come from the local clock: collection days are compared with today, and derived
    // delivery times with now.
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    // An absent or empty parameter takes the fallback.
    const auto param = [&request](const char *key, const char *fallback) {
        const QString v = request.query.queryItemValue(QLatin1String(key));
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };
    const QString collectionRange = param("collection_range", "this_year");
    const QString financeRange = param("finance_range", "this_year");
    const QString activitiesRange = param("activities_range", "today");
    const std::optional<Span> collectionSpan = spanFor(collectionRange, today);
    const std::optional<Span> financeSpan = spanFor(financeRange, today);
    if (!collectionSpan)
        return Reply::error(400, QStringLiteral("Invalid collection_range"));
    // The finance chart accepts fewer ranges than the collection chart: last_year and last_5_years
    // are refused here even when spanFor accepts them.
    if (!financeSpan || financeRange == QLatin1String("last_year") || financeRange == QLatin1String("last_5_years"))
        return Reply::error(400, QStringLiteral("Invalid finance_range"));
    // Days to go back from today: 0 keeps today only, 6 gives seven days including today, and 29
    // gives thirty.
    static const QHash<QString, int> activityDays{{QStringLiteral("today"), 0}, {QStringLiteral("7d"), 6},
                                                  {QStringLiteral("30d"), 29}};
    if (!activityDays.contains(activitiesRange))
        return Reply::error(400, QStringLiteral("Invalid activities_range"));
    const QDate activityFrom = today.addDays(-activityDays.value(activitiesRange));
    const QDate monthStart(today.year(), today.month(), 1);

    QMap<QDate, double> trend;
    qint64 monthTenths = 0;
    qint64 monthTenthCents = 0;
    QList<QPair<QDateTime, QJsonObject>> activities;
    // Starts at today, so with no dated collections the last_5_years chart begins at the current
    // month.
    QDate earliest = today;
    for (const QJsonObject &c : collectionsOf(data, *farmer)) {
        const QDate day = dateOf(c, "collection_date");
        if (!day.isValid())
            continue;
        earliest = std::min(earliest, day);
        const double litres = c.value(QStringLiteral("litres")).toDouble();
        // Deliveries that fall in the same bucketOf bucket, daily or monthly as the span says, add
        // up.
        if (day >= collectionSpan->first && day <= collectionSpan->last)
            trend[bucketOf(day, collectionSpan->monthly)] += litres;
        // The month summary covers the current calendar month up to today, whatever
        // collection_range is, and prices each delivery at the milk price of its own day.
        if (day >= monthStart && day <= today) {
            monthTenths += litresTenths(c);
            monthTenthCents += litresTenths(c) * priceCentsOn(data, day);
        }
        if (day >= activityFrom && day <= today) {
            const bool morning = c.value(QStringLiteral("session")).toString() == QLatin1String("morning");
            const qint64 id = c.value(QStringLiteral("id")).toInteger();
            // Collections store no time, so one is derived from the id: a morning delivery gets
            // 06:30 plus id mod 90 minutes (06:30 to 07:59), any other session 16:45 plus id mod
            // 80 minutes (16:45 to 18:04). Example: morning id 95 gives 06:35.
            const QTime time = morning ? QTime(6, 30).addSecs(60 * (id % 90)) : QTime(16, 45).addSecs(60 * (id % 80));
            const QDateTime when(day, time);
            // Skips today's deliveries whose derived time has not come yet.
            if (when <= now)
                activities.append({when, QJsonObject{
                                             {QStringLiteral("type"), QStringLiteral("collection")},
                                             {QStringLiteral("description"),
                                              QStringLiteral("Delivered %1 L at %2")
                                                  .arg(litres, 0, 'f', 1)
                                                  .arg(c.value(QStringLiteral("collection_center_name")).toString())},
                                             {QStringLiteral("timestamp"), when.toUTC().toString(Qt::ISODate)}}});
        }
    }
    // Deductions and loans per bucket; the month's deductions; deductions as activities.
    QMap<QDate, double> deductions;
    QMap<QDate, double> loans;
    double monthDeductions = 0;
    for (const QJsonValue &v : DevData::ofFarmer(data.deductions, *farmer)) {
        const QJsonObject d = v.toObject();
        // A deduction is bucketed by its creation day and adds to the month total only when it was
        // created between the first of this month and today.
        const QDate day = createdOn(d);
        const double amount = amountOf(d.value(QStringLiteral("amount")));
        if (day >= financeSpan->first && day <= financeSpan->last)
            deductions[bucketOf(day, financeSpan->monthly)] += amount;
        if (day >= monthStart && day <= today)
            monthDeductions += amount;
        const QDateTime when = QDateTime::fromString(d.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
        // A deduction needs only to fall on or after activityFrom and not in the future; its time
        // is the stored created_at.
        if (day >= activityFrom && when <= now)
            activities.append({when, QJsonObject{{QStringLiteral("type"), QStringLiteral("deduction")},
                                                 {QStringLiteral("description"),
                                                  QStringLiteral("Deduction of KSh %1 (%2)")
                                                      .arg(amount, 0, 'f', 0)
                                                      .arg(d.value(QStringLiteral("deduction_type")).toString())},
                                                 {QStringLiteral("timestamp"), when.toUTC().toString(Qt::ISODate)}}});
    }
    // Loans feed only the finance chart, by principal_amount; they add no activity and no month
    // total.
    for (const QJsonValue &v : DevData::ofFarmer(data.loans, *farmer)) {
        const QJsonObject l = v.toObject();
        const QDate day = createdOn(l);
        if (day >= financeSpan->first && day <= financeSpan->last)
            loans[bucketOf(day, financeSpan->monthly)] += amountOf(l.value(QStringLiteral("principal_amount")));
    }
    // Sorts newest first. The stable sort keeps collections ahead of deductions with the same
    // time, because they were appended first; only the first eight are sent.
    std::stable_sort(activities.begin(), activities.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray recent;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, activities.size()); ++i)
        recent.append(activities[i].second);

    Span shown = *collectionSpan;
    // For last_5_years the chart starts at the month of the earliest collection when that is later
    // than the span's start, so years before the first delivery are not shown.
    if (collectionRange == QLatin1String("last_5_years"))
        shown.first = std::max(shown.first, QDate(earliest.year(), earliest.month(), 1));

    // total_collected_month converts tenths back to litres, and the deductions total is rounded to
    // cents.
    const QJsonObject body{
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("total_collected_month"), double(monthTenths) / 10.0},
                     {QStringLiteral("expected_payment_month"), toShillings(monthTenthCents)},
                     {QStringLiteral("total_deductions_month"), std::round(monthDeductions * 100.0) / 100.0}}},
        {QStringLiteral("collection_trend"), QJsonObject{{QStringLiteral("data"), points(bucketsOf(shown), trend)}}},
        {QStringLiteral("finance_updates"),
         QJsonObject{{QStringLiteral("deductions"), points(bucketsOf(*financeSpan), deductions)},
                     {QStringLiteral("loans"), points(bucketsOf(*financeSpan), loans)}}},
        {QStringLiteral("recent_activities"), recent},
    };
    return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), body}});
}

} // namespace

// The signed-in farmer's own records: the dashboard, the deliveries (the farmer's collections) and the
// payments, deductions and loans of the finance store. Date filters include both ends.
void installFarmerPortalEndpoints(DevServer &server)
{
    // Each route captures the server by reference, so the server must outlive its routes. Payments
    // filter by the month they cover; deductions and loans filter by their creation day.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/farmer/dashboard"),
                 [&server](Request &request) { return dashboard(server, request); });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/farmer/deliveries"),
                 [&server](Request &request) { return deliveries(server, request); });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/farmer/finance/payments"),
                 [&server](Request &request) { return financeList(server, request, &DevData::payments, true); });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/farmer/finance/deductions"),
                 [&server](Request &request) { return financeList(server, request, &DevData::deductions, false); });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/farmer/finance/loans"),
                 [&server](Request &request) { return financeList(server, request, &DevData::loans, false); });
}

} // namespace devserver
