#pragma once

#include <QJsonObject>

namespace zembora {

// A row of an agro-vet list as the backend sent it (the pages read the JSON object itself). `id` is the
// record's integer "id"; a row without one gets an id of its own below 0, so it is never taken for
// another row.
struct InventoryRecord {
    qint64 id = 0;
    QJsonObject json;

    static InventoryRecord fromJson(const QJsonObject &object);
    friend bool operator==(const InventoryRecord &a, const InventoryRecord &b) { return a.json == b.json; }
};

} // namespace zembora
