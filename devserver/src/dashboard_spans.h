#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <cmath>
#include <optional>

namespace devserver {

// A dashboard period's span of days and how its points are grouped (by day, or by month).
struct Span {
    QDate first;
    QDate last;
    bool monthly = false;
};

// The span of a period key ("weekly", "this_month", "last_month", "this_year", "last_year",
// "last_5_years"); nothing for another key.
inline std::optional<Span> spanFor(const QString &range, QDate today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    if (range == QLatin1String("weekly"))
        return Span{today.addDays(-6), today, false};
    if (range == QLatin1String("this_month"))
        return Span{monthStart, today, false};
    if (range == QLatin1String("last_month"))
        return Span{monthStart.addMonths(-1), monthStart.addDays(-1), false};
    if (range == QLatin1String("this_year"))
        return Span{QDate(today.year(), 1, 1), today, true};
    if (range == QLatin1String("last_year"))
        return Span{QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31), true};
    if (range == QLatin1String("last_5_years"))
        return Span{QDate(today.year() - 4, 1, 1), today, true};
    return std::nullopt;
}

inline QDate bucketOf(QDate day, bool monthly)
{
    return monthly ? QDate(day.year(), day.month(), 1) : day;
}

// The buckets of a span, oldest first.
inline QList<QDate> bucketsOf(const Span &span)
{
    QList<QDate> out;
    for (QDate d = bucketOf(span.first, span.monthly); d <= span.last; d = span.monthly ? d.addMonths(1) : d.addDays(1))
        out.append(d);
    return out;
}

// One trend point per bucket: {"label": "yyyy-MM-dd", "amount"} with the amount to one decimal.
inline QJsonArray points(const QList<QDate> &buckets, const QMap<QDate, double> &sums)
{
    QJsonArray out;
    for (const QDate &b : buckets)
        out.append(QJsonObject{{QStringLiteral("label"), b.toString(Qt::ISODate)},
                               {QStringLiteral("amount"), std::round(sums.value(b) * 10.0) / 10.0}});
    return out;
}

} // namespace devserver
