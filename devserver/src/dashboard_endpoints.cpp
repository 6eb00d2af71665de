/*
 * Serves the manager dashboard of the development backend, computed from DevData's sample
 * collections, farmers, employees and accounts. The handler validates four range parameters, turns
 * the collection and finance ranges into Spans through spanFor, then makes one pass over the
 * collections to fill the trend buckets, the month's litres, per-farmer totals and delivery
 * activities. Farmer registrations join the activities at dates derived from their position,
 * deductions and loans come from financeOn, and bucketsOf with points turns the bucketed maps into
 * series. A request whose bearer claims come back empty gets 401.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <optional>

#include "dashboard_spans.h"
#include "dev_data.h"
#include "dev_server.h"

namespace devserver {

namespace {

// The dairy's deductions and loans of one day: deterministic sample amounts.
struct FinanceDay {
    // Zero means nothing of that kind on the day.
    double deductions = 0;
    double loans = 0;
};

FinanceDay financeOn(QDate day)
{
    // A new generator seeded from the Julian day times a fixed constant, truncated to 32 bits, so
    // a date always yields the same amounts whatever order the days are asked in.
    QRandomGenerator rng(quint32(day.toJulianDay() * 2654435761u));
    FinanceDay f;
    // About 45 days in 100 have a deduction, from 500 to 3950 in steps of 50.
    if (rng.bounded(100) < 45)
        f.deductions = 500 + 50 * rng.bounded(70);
    // About 16 days in 100 have a loan, from 3000 to 19500 in steps of 500.
    if (rng.bounded(100) < 16)
        f.loans = 3000 + 500 * rng.bounded(34);
    return f;
}

QString timestamp(QDate day, QTime time)
{
    // The local date and time are converted to UTC before formatting as ISO 8601.
    return QDateTime(day, time).toUTC().toString(Qt::ISODate);
}

QString fullName(const QJsonObject &farmer)
{
    return farmer.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
        + farmer.value(QStringLiteral("last_name")).toString();
}

Reply dashboard(DevServer &server, Request &request)
{
    if (server.bearerClaims(request).isEmpty())
        return Reply::error(401, QStringLiteral("Session expired. Please log in again."));
    const DevData &data = server.data();
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    const auto param = [&request](const char *key, const char *fallback) {
        const QString v = request.query.queryItemValue(QLatin1String(key));
        // A missing or empty query value falls back to the default.
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };

    const QString collectionRange = param("collection_range", "this_year");
    const QString financeRange = param("finance_range", "this_year");
    const QString topRange = param("top_farmers_range", "month");
    const QString activitiesRange = param("activities_range", "today");
    const std::optional<Span> collectionSpan = spanFor(collectionRange, today);
    const std::optional<Span> financeSpan = spanFor(financeRange, today);
    if (!collectionSpan)
        return Reply::error(400, QStringLiteral("Invalid collection_range"));
    // The finance series rejects last_year and last_5_years even where spanFor accepts them.
    if (!financeSpan || financeRange == QLatin1String("last_year") || financeRange == QLatin1String("last_5_years"))
        return Reply::error(400, QStringLiteral("Invalid finance_range"));
    // "month" maps to 0 because it is measured from the first of the month, not as a count of
    // days.
    static const QHash<QString, int> topDays{{QStringLiteral("week"), 7}, {QStringLiteral("month"), 0},
                                             {QStringLiteral("year"), 365}};
    if (!topDays.contains(topRange))
        return Reply::error(400, QStringLiteral("Invalid top_farmers_range"));
    // Days back from today, today included: "7d" is 6, giving today and the six days before it.
    static const QHash<QString, int> activityDays{{QStringLiteral("today"), 0}, {QStringLiteral("7d"), 6},
                                                  {QStringLiteral("30d"), 29}};
    if (!activityDays.contains(activitiesRange))
        return Reply::error(400, QStringLiteral("Invalid activities_range"));

    const QDate monthStart(today.year(), today.month(), 1);
    // "week" starts six days ago and "year" 364 days ago, so both count today as their last day.
    const QDate topFrom = topRange == QLatin1String("month") ? monthStart : today.addDays(-topDays.value(topRange) + 1);
    const QDate activityFrom = today.addDays(-activityDays.value(activitiesRange));

    // One pass over the collections (newest first).
    QMap<QDate, double> trend;
    double monthLitres = 0;
    QHash<qint64, double> farmerLitres;
    QList<QPair<QDateTime, QJsonObject>> activities;
    // Starts at today, so without any collections the longest trend begins in the current month.
    QDate earliest = today;
    for (const QJsonValue &v : data.collections) {
        const QJsonObject c = v.toObject();
        const QDate day = QDate::fromString(c.value(QStringLiteral("collection_date")).toString(), Qt::ISODate);
        // A collection without a valid date counts nowhere, not even in the totals.
        if (!day.isValid())
            continue;
        const double litres = c.value(QStringLiteral("litres")).toDouble();
        earliest = std::min(earliest, day);
        if (day >= collectionSpan->first && day <= collectionSpan->last)
            trend[bucketOf(day, collectionSpan->monthly)] += litres;
        if (day >= monthStart && day <= today)
            monthLitres += litres;
        if (day >= topFrom && day <= today)
            farmerLitres[c.value(QStringLiteral("farmer_id")).toInteger()] += litres;
        if (day >= activityFrom && day <= today) {
            const bool morning = c.value(QStringLiteral("session")).toString() == QLatin1String("morning");
            const qint64 id = c.value(QStringLiteral("id")).toInteger();
            // A made-up time from the id: mornings 06:30 to 07:59, evenings 16:45 to 18:04; a
            // morning collection with id 95 gets 06:30 plus 5 minutes, 06:35.
            const QTime time = morning ? QTime(6, 30).addSecs(60 * (id % 90)) : QTime(16, 45).addSecs(60 * (id % 80));
            const QDateTime when(day, time);
            // Times still ahead are left out, so today's evening deliveries appear only once their
            // time has passed.
            if (when <= now)
                activities.append({when, QJsonObject{
                                             {QStringLiteral("type"), QStringLiteral("collection")},
                                             {QStringLiteral("description"),
                                              QStringLiteral("%1 delivered %2 L at %3")
                                                  .arg(c.value(QStringLiteral("farmer_name")).toString())
                                                  .arg(litres, 0, 'f', 1)
                                                  .arg(c.value(QStringLiteral("collection_center_name")).toString())},
                                             {QStringLiteral("timestamp"), timestamp(day, time)}}});
        }
    }
    // Farmers joined the dairy every eleven days, the newest two days ago.
    for (qsizetype i = 0; i < data.farmers.size(); ++i) {
        const QJsonObject f = data.farmers[i].toObject();
        // Farmer 0 joined two days ago, farmer 1 thirteen days ago, farmer 2 twenty-four.
        const QDate joined = today.addDays(-(2 + 11 * i));
        const QDateTime when(joined, QTime(10, 15));
        if (joined >= activityFrom && when <= now)
            activities.append({when, QJsonObject{{QStringLiteral("type"), QStringLiteral("farmer_added")},
                                                 {QStringLiteral("description"),
                                                  QStringLiteral("New farmer %1 (%2) registered")
                                                      .arg(fullName(f), f.value(QStringLiteral("farmer_number")).toString())},
                                                 {QStringLiteral("timestamp"), timestamp(joined, QTime(10, 15))}}});
    }
    // Newest first; the stable sort keeps equal times in the order added, collections before
    // farmers.
    std::stable_sort(activities.begin(), activities.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    // Deductions and loans per bucket.
    QMap<QDate, double> deductions;
    QMap<QDate, double> loans;
    // Every day of the finance span is generated and summed into its day or month bucket.
    for (QDate d = financeSpan->first; d <= financeSpan->last; d = d.addDays(1)) {
        const FinanceDay f = financeOn(d);
        deductions[bucketOf(d, financeSpan->monthly)] += f.deductions;
        loans[bucketOf(d, financeSpan->monthly)] += f.loans;
    }
    double monthDeductions = 0;
    // The month's deductions run from the first of the month to today, whatever finance_range was
    // asked for.
    for (QDate d = monthStart; d <= today; d = d.addDays(1))
        monthDeductions += financeOn(d).deductions;

    // The trend of the longest range starts at the first month with collections.
    Span shown = *collectionSpan;
    if (collectionRange == QLatin1String("last_5_years"))
        shown.first = std::max(shown.first, QDate(earliest.year(), earliest.month(), 1));

    QList<QPair<qint64, double>> ranked;
    for (auto it = farmerLitres.cbegin(); it != farmerLitres.cend(); ++it)
        ranked.append({it.key(), it.value()});
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        // Most litres first, ties broken by the lower farmer id, so the order does not depend on
        // hash iteration.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QJsonArray topFarmers;
    for (qsizetype i = 0; i < std::min<qsizetype>(5, ranked.size()); ++i) {
        const QJsonObject f = data.farmer(ranked[i].first);
        topFarmers.append(QJsonObject{{QStringLiteral("id"), ranked[i].first},
                                      {QStringLiteral("first_name"), f.value(QStringLiteral("first_name"))},
                                      {QStringLiteral("last_name"), f.value(QStringLiteral("last_name"))},
                                      {QStringLiteral("farmer_number"), f.value(QStringLiteral("farmer_number"))},
                                      {QStringLiteral("total_litres"), std::round(ranked[i].second * 10.0) / 10.0}});
    }
    QJsonArray recent;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, activities.size()); ++i)
        recent.append(activities[i].second);

    // Staff counts every employee record plus each account of type staff or manager.
    qint64 staff = data.employees.size();
    for (const Account &a : data.accounts)
        if (a.userType == QLatin1String("staff") || a.userType == QLatin1String("manager"))
            ++staff;

    const QJsonObject body{
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("total_farmers"), data.farmers.size()},
                     {QStringLiteral("total_collected_month"), std::round(monthLitres * 10.0) / 10.0},
                     {QStringLiteral("total_deductions_month"), monthDeductions},
                     {QStringLiteral("total_staff"), staff}}},
        {QStringLiteral("collection_trend"), QJsonObject{{QStringLiteral("data"), points(bucketsOf(shown), trend)}}},
        {QStringLiteral("finance_updates"),
         QJsonObject{{QStringLiteral("deductions"), points(bucketsOf(*financeSpan), deductions)},
                     {QStringLiteral("loans"), points(bucketsOf(*financeSpan), loans)}}},
        {QStringLiteral("top_farmers"), topFarmers},
        {QStringLiteral("recent_activities"), recent},
    };
    return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), body}});
}

} // namespace

// GET /api/staff/manager/dashboard: the manager's figures, trends, top farmers and recent activities,
// computed from the sample data for the ranges of the query.
void installDashboardEndpoints(DevServer &server)
{
    server.route(QStringLiteral("GET"), QStringLiteral("/api/staff/manager/dashboard"),
                 [&server](Request &request) { return dashboard(server, request); });
}

} // namespace devserver
