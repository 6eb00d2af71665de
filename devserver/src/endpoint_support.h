#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace devserver {

// A query parameter that must be a whole number from 1; `fallback` when it is absent, nothing when it is
// anything else.
inline std::optional<int> positiveInteger(const QString &text, int fallback)
{
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1)
        return std::nullopt;
    return v;
}

// A JSON number without a fraction; nothing for any other value.
inline std::optional<qint64> integerOf(const QJsonValue &v)
{
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::floor(v.toDouble()) == v.toDouble())
        return qint64(v.toDouble());
    return std::nullopt;
}

// The index of the item whose "id" is `id`; -1 when none.
inline qsizetype indexOf(const QJsonArray &items, qint64 id)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].toObject().value(QStringLiteral("id")).toInteger() == id)
            return i;
    return -1;
}

// One more than the largest "id" of the items (1 for none).
inline qint64 nextId(const QJsonArray &items)
{
    qint64 next = 1;
    for (const QJsonValue &v : items)
        next = std::max(next, v.toObject().value(QStringLiteral("id")).toInteger() + 1);
    return next;
}

// One page of `items` by the request's "page" and "limit" (1 to 1000, `defaultLimit` when absent):
// {"data": [...], "pagination": {"page", "limit", <totalKey>, "totalPages"}}.
inline QJsonObject pageOf(const QJsonArray &items, const QUrlQuery &query, int defaultLimit,
                          const QString &totalKey = QStringLiteral("total"))
{
    const int askedLimit = query.queryItemValue(QStringLiteral("limit")).toInt();
    const int limit = std::clamp(askedLimit > 0 ? askedLimit : defaultLimit, 1, 1000);
    const int total = int(items.size());
    const int totalPages = std::max(1, (total + limit - 1) / limit);
    const int pageNo = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
    QJsonArray rows;
    for (qsizetype i = qsizetype(pageNo - 1) * limit; i < std::min<qsizetype>(total, qsizetype(pageNo) * limit); ++i)
        rows.append(items[i]);
    return QJsonObject{{QStringLiteral("data"), rows},
                       {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("page"), pageNo},
                                                                  {QStringLiteral("limit"), limit},
                                                                  {totalKey, total},
                                                                  {QStringLiteral("totalPages"), totalPages}}}};
}

} // namespace devserver
