/*
 * Reads the signed-in user from a reply object and writes it back as JSON text or an object. Both
 * outputs come from one writer, so they always agree.
 */
#include "models/user.h"

#include "models/json_fields.h"

namespace zembora {

User User::fromJson(const QJsonObject &json)
{
    User u;
    u.id = fields::integer(json, "id");
    u.name = fields::text(json, "name");
    u.email = fields::text(json, "email");
    u.userType = fields::text(json, "user_type");
    u.role = fields::text(json, "role");
    // Any JSON value is accepted, so a numeric dairy id 12 is kept as "12".
    u.dairyId = fields::anyText(json, "dairy_id");
    return u;
}

QJsonObject User::toJson() const
{
    // Building the object from the writer's text keeps one source for member order and nulls.
    return fields::toObject(toJsonText());
}

QByteArray User::toJsonText() const
{
    fields::Writer w;
    w.add("id", id);
    w.add("name", name);
    w.add("email", email);
    w.add("user_type", userType);
    w.add("role", role);
    w.add("dairy_id", dairyId);
    return w.text();
}

} // namespace zembora
