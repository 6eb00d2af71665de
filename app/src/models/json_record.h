#pragma once

#include <QJsonObject>

namespace zembora {

// A row kept as the plain JSON object the server sent, with its "id" (0 when that is no integer) for the
// paged list's bookkeeping.
struct JsonRecord {
    qint64 id = 0;
    QJsonObject json;

    static JsonRecord fromJson(const QJsonObject &object);
    bool operator==(const JsonRecord &) const = default;
};

} // namespace zembora
