/*
 * Reads one farmer from a reply object and refuses a farmer without an integer "id". It also joins
 * the three names for display.
 */
#include "models/manager/farmer_model.h"

#include "models/json_fields.h"
#include "utils/app_error.h"

namespace zembora {

FarmerModel FarmerModel::fromJson(const QJsonObject &json)
{
    FarmerModel f;
    const std::optional<qint64> id = fields::integer(json, "id");
    // An absent or null "id" gives none and is refused here. fields::integer throws on its own for
    // other types.
    if (!id)
        throw TypeError("The member \"id\" is missing");
    f.id = *id;
    f.farmerNumber = fields::text(json, "farmer_number").value_or(QString());
    f.firstName = fields::text(json, "first_name").value_or(QString());
    f.middleName = fields::text(json, "middle_name");
    f.lastName = fields::text(json, "last_name").value_or(QString());
    f.nationalId = fields::text(json, "national_id");
    f.phone = fields::text(json, "phone");
    f.routeId = fields::integer(json, "route_id");
    f.routeName = fields::text(json, "route_name");
    f.collectionCenterId = fields::integer(json, "collection_center_id");
    f.collectionCenterName = fields::text(json, "collection_center_name");
    f.status = fields::text(json, "status");
    // These two are read only for their type check. A wrong type still fails the farmer, but the
    // values are never stored.
    fields::text(json, "bank_account");
    fields::text(json, "mpesa_number");
    return f;
}

QString FarmerModel::fullName() const
{
    // An empty middle name is skipped so that no double blank appears. For example, "Ann", "" and
    // "Kim" give "Ann Kim".
    if (middleName && !middleName->isEmpty())
        return firstName + QLatin1Char(' ') + *middleName + QLatin1Char(' ') + lastName;
    return firstName + QLatin1Char(' ') + lastName;
}

} // namespace zembora
