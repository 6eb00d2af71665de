#pragma once

#include <QJsonObject>

namespace zembora {

// A list row kept as the JSON object the server sent, read by key where it is shown. `id` is the row's
// integer "id"; a row without one gets an id of its own (below zero) so it is never taken for another.
struct JsonRow {
    qint64 id = 0;
    QJsonObject json;

    static JsonRow fromJson(const QJsonObject &json);

    bool operator==(const JsonRow &other) const { return json == other.json; }
};

} // namespace zembora
