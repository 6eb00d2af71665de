/*
 * Wraps one reply object as a JsonRow, keyed by its integer "id" or, when it has none, by a fresh
 * id below zero.
 */
#include "models/json_row.h"

#include <atomic>

#include "utils/json_readers.h"

namespace zembora {

JsonRow JsonRow::fromJson(const QJsonObject &json)
{
    static std::atomic<qint64> unnamed{0};
    const std::optional<qint64> id = json::strictInteger(json.value(QLatin1String("id")));
    // The atomic pre-decrement gives each row without an id its own value, -1, then -2, and so on.
    return JsonRow{id ? *id : --unnamed, json};
}

} // namespace zembora
