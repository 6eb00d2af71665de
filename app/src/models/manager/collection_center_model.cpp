/*
 * Reads one collection centre from a reply object through the fields helpers. The "id" is
 * required, the route and location stay optional, and the name falls back to empty text.
 */
#include "models/manager/collection_center_model.h"

#include "models/json_fields.h"
#include "utils/app_error.h"

namespace zembora {

CollectionCenterModel CollectionCenterModel::fromJson(const QJsonObject &json)
{
    CollectionCenterModel center;
    const std::optional<qint64> id = fields::integer(json, "id");
    // fields::integer gives none for an absent or null "id", so a centre without one is refused
    // here.
    if (!id)
        throw TypeError("The member \"id\" is not an integer");
    center.id = *id;
    center.routeId = fields::integer(json, "route_id");
    center.routeName = fields::text(json, "route_name");
    // An absent or null name becomes empty text rather than none.
    center.name = fields::text(json, "name").value_or(QString());
    center.location = fields::text(json, "location");
    return center;
}

} // namespace zembora
