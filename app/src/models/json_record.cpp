/*
 * Wraps one reply object whole as a JsonRecord, with its integer "id" as the key or 0.
 */
#include "models/json_record.h"

#include "utils/json_readers.h"

namespace zembora {

JsonRecord JsonRecord::fromJson(const QJsonObject &object)
{
    return {json::strictInteger(object.value(QLatin1String("id"))).value_or(0), object};
}

} // namespace zembora
