#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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

} // namespace devserver
