/*
 * Reads one route from a reply object. Only the id, name and code are kept; the other members are
 * type-checked and then dropped.
 */
#include "models/manager/route_model.h"

#include "models/json_fields.h"
#include "utils/app_error.h"

namespace zembora {

RouteModel RouteModel::fromJson(const QJsonObject &json)
{
    RouteModel route;
    const std::optional<qint64> id = fields::integer(json, "id");
    // An absent or null "id" reaches this throw; every other member may be missing.
    if (!id)
        throw TypeError("The member \"id\" is not an integer");
    route.id = *id;
    route.name = fields::text(json, "name").value_or(QString());
    route.code = fields::text(json, "code");
    // These members are read only so that a wrong type throws. Their values are discarded and
    // never reach the route.
    for (const char *key : {"zone_id", "assigned_rider_id", "supervisor_id"})
        fields::integer(json, key);
    for (const char *key : {"zone_name", "rider_name", "supervisor_name"})
        fields::text(json, key);
    return route;
}

} // namespace zembora
