/*
 * Reads staff members and roles from reply objects leniently about absence: missing ids become 0
 * and missing texts take defaults. A member of the wrong type still throws.
 */
#include "models/manager/staff_model.h"

#include "models/json_fields.h"

namespace zembora {

StaffModel StaffModel::fromJson(const QJsonObject &json)
{
    StaffModel s;
    // Unlike RouteModel, a staff member without an id is kept with id 0.
    s.id = fields::integer(json, "id").value_or(0);
    s.roleId = fields::integer(json, "role_id");
    s.firstName = fields::text(json, "first_name").value_or(QString());
    s.lastName = fields::text(json, "last_name").value_or(QString());
    s.email = fields::text(json, "email").value_or(QString());
    // Any JSON value is accepted for "phone", so a number sent as 712 is kept as "712".
    s.phone = fields::anyText(json, "phone");
    // These fallbacks match the struct's defaults, so absent and null give the same record as a
    // default one.
    s.status = fields::text(json, "status").value_or(QStringLiteral("Pending"));
    s.createdAt = fields::text(json, "created_at").value_or(QString());
    s.roleName = fields::text(json, "role_name").value_or(QStringLiteral("Staff"));
    return s;
}

QString StaffModel::fullName() const
{
    // Trimming drops the joining blank when one name is empty: "" and "Kim" give "Kim".
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

RoleModel RoleModel::fromJson(const QJsonObject &json)
{
    RoleModel r;
    r.id = fields::integer(json, "id").value_or(0);
    r.name = fields::text(json, "name").value_or(QString());
    return r;
}

} // namespace zembora
