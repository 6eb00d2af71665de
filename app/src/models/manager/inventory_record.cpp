/*
 * Wraps one agro-vet row as an InventoryRecord keyed by its integer "id".
 */
#include "models/manager/inventory_record.h"

#include "utils/json_readers.h"

namespace zembora {

InventoryRecord InventoryRecord::fromJson(const QJsonObject &object)
{
    static qint64 nextAnonymous = -1;
    const std::optional<qint64> id = json::strictInteger(object.value(QStringLiteral("id")));
    // A row without an id takes -1, -2 and onward from a counter kept across every call.
    return {id ? *id : nextAnonymous--, object};
}

} // namespace zembora
