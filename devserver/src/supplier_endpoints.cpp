/*
 * Serves a supplier's purchase orders, invoices and dashboard from the server's inventory store.
 * Each handler calls supplierCaller, which maps the bearer token's "sub" to an account and that
 * account to a supplier record id, and returns the refusal unchanged when there is one. The orders
 * and invoices lists page through pageOf, which turns each item into JSON through the store's
 * callbacks. The dashboard gives month-to-date figures, a trend over buckets chosen by bucketsOf,
 * and up to ten merged recent events. All days and buckets are counted in UTC.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <optional>

#include "dev_data.h"
#include "dev_server.h"
#include "endpoint_support.h"

namespace devserver {

namespace {

// The supplier record the request's account signs in as, or the reply that refuses it: 401 without a valid
// token, 403 for any other user type.
struct Caller {
    qint64 supplierId = 0;
    std::optional<Reply> refusal;
};

// 403 covers a "sub" naming no account, an account of another user type, and a recordId below 1.
Caller supplierCaller(DevServer &server, const Request &request)
{
    const QJsonObject claims = server.bearerClaims(request);
    if (claims.isEmpty())
        return {0, Reply::error(401, QStringLiteral("Session expired. Please log in again."))};
    const Account *account = server.data().accountById(claims.value(QStringLiteral("sub")).toInteger());
    if (!account || account->userType != QLatin1String("supplier") || account->recordId < 1)
        return {0, Reply::error(403, QStringLiteral("Access denied: suppliers only"))};
    return {account->recordId, std::nullopt};
}

QJsonObject ok(const QJsonValue &data)
{
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// One page of `total` items as the supplier lists answer it: the nested envelope.
template <class T>
Reply pageOf(const Request &request, const QList<T> &items, const std::function<QJsonObject(const T &)> &json)
{
    // The limit is capped at 100 here.
    const std::optional<int> page = positiveInteger(request.query.queryItemValue(QStringLiteral("page")), 1);
    const std::optional<int> limit = positiveInteger(request.query.queryItemValue(QStringLiteral("limit")), 10);
    if (!page || !limit || *limit > 100)
        return Reply::error(400, QStringLiteral("page must be a whole number from 1 and limit one from 1 to 100"));
    const qsizetype total = items.size();
    QJsonArray rows;
    // Example: page 2, limit 10, total 15 takes indexes 10 to 14, giving 5 rows, and totalPages
    // max(1, 2) = 2. A total of 0 still reports totalPages 1.
    for (qsizetype i = qsizetype(*page - 1) * *limit; i < total && i < qsizetype(*page) * *limit; ++i)
        rows.append(json(items[i]));
    const qint64 totalPages = std::max<qint64>(1, (total + *limit - 1) / *limit);
    // The page envelope is itself placed inside ok's data, so the rows sit at data.data.
    return Reply::json(ok(QJsonObject{
        {QStringLiteral("data"), rows},
        {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("total"), qint64(total)},
                                                   {QStringLiteral("page"), *page},
                                                   {QStringLiteral("limit"), *limit},
                                                   {QStringLiteral("totalPages"), totalPages}}}}));
}

// One bucket of the orders trend: its label and the half-open time span it counts.
struct Bucket {
    QString label;
    QDateTime from;
    QDateTime until;
};

QDateTime dayStart(const QDate &day)
{
    // Midnight UTC, so every bucket boundary and the activities' start are UTC days.
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

QList<Bucket> days(const QDate &first, const QDate &last)
{
    QList<Bucket> out;
    for (QDate d = first; d <= last; d = d.addDays(1))
        out.append({d.toString(Qt::ISODate), dayStart(d), dayStart(d.addDays(1))});
    return out;
}

QList<Bucket> months(int year, int lastMonth)
{
    QList<Bucket> out;
    for (int m = 1; m <= lastMonth; ++m) {
        const QDate first(year, m, 1);
        // English short names such as "Jan", whatever the system locale. The last bucket runs to
        // the next month's first day even when that month is still in progress.
        out.append({QLocale(QLocale::English).monthName(m, QLocale::ShortFormat), dayStart(first),
                    dayStart(first.addMonths(1))});
    }
    return out;
}

// The trend's buckets for a period key; an unknown key counts as "this_year".
QList<Bucket> bucketsOf(const QString &range, const QDate &today)
{
    // "weekly" gives seven daily buckets from today-6. "this_month" runs from day 1 through today.
    // "last_month" covers all of the previous month, and in January addMonths(-1) moves to
    // December of the year before. "last_5_years" gives five yearly buckets ending with this year.
    if (range == QLatin1String("weekly"))
        return days(today.addDays(-6), today);
    if (range == QLatin1String("this_month"))
        return days(QDate(today.year(), today.month(), 1), today);
    if (range == QLatin1String("last_month")) {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return days(first, first.addMonths(1).addDays(-1));
    }
    if (range == QLatin1String("last_year"))
        return months(today.year() - 1, 12);
    if (range == QLatin1String("last_5_years")) {
        QList<Bucket> out;
        for (int y = today.year() - 4; y <= today.year(); ++y)
            out.append({QString::number(y), dayStart(QDate(y, 1, 1)), dayStart(QDate(y + 1, 1, 1))});
        return out;
    }
    return months(today.year(), today.month());
}

// The start of the recent activities' period: today, the last 7 or the last 30 days.
QDateTime activitiesSince(const QString &range, const QDateTime &now)
{
    const QDate today = now.date();
    if (range == QLatin1String("7d"))
        return dayStart(today.addDays(-6));
    if (range == QLatin1String("30d"))
        return dayStart(today.addDays(-29));
    // An empty or unknown key gives the start of today.
    return dayStart(today);
}

QString orderNumber(qint64 id)
{
    // 7 gives "PO-0007"; 12345 stays "PO-12345", because rightJustified pads but does not cut.
    return QStringLiteral("PO-") + QString::number(id).rightJustified(4, QLatin1Char('0'));
}

QJsonObject dashboard(const InventoryStore &store, qint64 supplierId, const QString &range,
                      const QString &activitiesRange, const QDateTime &now)
{
    const QList<PurchaseOrder> orders = store.ordersOf(supplierId);
    const QDate today = now.date();
    const QDateTime monthStart = dayStart(QDate(today.year(), today.month(), 1));
    qint64 monthOrders = 0;
    qint64 monthCents = 0;
    qint64 pending = 0;
    for (const PurchaseOrder &o : orders) {
        // Counts orders from the month's UTC start onward, including any dated after now.
        if (o.createdAt >= monthStart) {
            ++monthOrders;
            monthCents += o.totalCents;
        }
        // Adds 1 only for an exact, case-sensitive "pending".
        pending += o.status == QLatin1String("pending");
    }
    qint64 products = 0;
    // Counted over the whole store by supplierId.
    for (const InventoryProduct &p : store.products)
        products += p.supplierId == supplierId;

    QJsonArray trend;
    for (const Bucket &b : bucketsOf(range, today)) {
        qint64 cents = 0;
        for (const PurchaseOrder &o : orders)
            if (o.createdAt >= b.from && o.createdAt < b.until)
                cents += o.totalCents;
        trend.append(QJsonObject{{QStringLiteral("label"), b.label}, {QStringLiteral("amount"), centsJson(cents)}});
    }

    struct Event {
        QDateTime at;
        QString type;
        QString description;
    };
    QList<Event> events;
    const QDateTime since = activitiesSince(activitiesRange, now);
    // An order can give two events, placed and fulfilled, each kept or dropped by its own time.
    for (const PurchaseOrder &o : orders) {
        if (o.createdAt >= since)
            events.append({o.createdAt, QStringLiteral("order_placed"),
                           QStringLiteral("New purchase order ") + orderNumber(o.id) + QStringLiteral(" received")});
        if (o.fulfilledAt.isValid() && o.fulfilledAt >= since)
            events.append({o.fulfilledAt, QStringLiteral("order_fulfilled"),
                           QStringLiteral("Purchase order ") + orderNumber(o.id) + QStringLiteral(" fulfilled")});
    }
    for (const SupplierInvoice &i : store.invoicesOf(supplierId))
        if (i.createdAt >= since)
            events.append({i.createdAt, QStringLiteral("invoice_created"),
                           QStringLiteral("Invoice ") + i.invoiceNumber + QStringLiteral(" generated")});
    // Newest first. The sort is stable, so among equal times order events keep their place ahead
    // of invoice events.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.at > b.at; });
    QJsonArray activities;
    for (qsizetype i = 0; i < events.size() && i < 10; ++i)
        activities.append(QJsonObject{{QStringLiteral("type"), events[i].type},
                                      {QStringLiteral("description"), events[i].description},
                                      {QStringLiteral("timestamp"), events[i].at.toUTC().toString(Qt::ISODate)}});

    return QJsonObject{
        {QStringLiteral("summary"), QJsonObject{{QStringLiteral("total_orders_month"), monthOrders},
                                                {QStringLiteral("total_value_month"), centsJson(monthCents)},
                                                {QStringLiteral("pending_orders"), pending},
                                                {QStringLiteral("total_products"), products}}},
        {QStringLiteral("trend"), trend},
        {QStringLiteral("recentActivities"), activities}};
}

} // namespace

void installSupplierEndpoints(DevServer &server)
{
    DevServer *s = &server;
    server.route(QStringLiteral("GET"), QStringLiteral("/api/supplier/orders"), [s](Request &request) {
        const Caller caller = supplierCaller(*s, request);
        if (caller.refusal)
            return *caller.refusal;
        const InventoryStore &store = s->data().inventory;
        // The lambda holds store by reference and is called only while pageOf runs.
        return pageOf<PurchaseOrder>(request, store.ordersOf(caller.supplierId),
                                     [&store](const PurchaseOrder &o) { return store.orderJson(o); });
    });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/supplier/invoices"), [s](Request &request) {
        const Caller caller = supplierCaller(*s, request);
        if (caller.refusal)
            return *caller.refusal;
        const InventoryStore &store = s->data().inventory;
        return pageOf<SupplierInvoice>(request, store.invoicesOf(caller.supplierId),
                                       [&store](const SupplierInvoice &i) { return store.invoiceJson(i); });
    });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/supplier/dashboard"), [s](Request &request) {
        const Caller caller = supplierCaller(*s, request);
        if (caller.refusal)
            return *caller.refusal;
        // The current UTC time, so "today" here is the UTC date.
        return Reply::json(ok(dashboard(s->data().inventory, caller.supplierId,
                                        request.query.queryItemValue(QStringLiteral("range")),
                                        request.query.queryItemValue(QStringLiteral("activitiesRange")),
                                        QDateTime::currentDateTimeUtc())));
    });
}

} // namespace devserver
