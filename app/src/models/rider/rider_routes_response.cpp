/*
 * Reads one page of the rider's routes. Each route is parsed strictly by RouteModel, and the page
 * size comes from "pagination".
 */
#include "models/rider/rider_routes_response.h"

#include "models/json_fields.h"

namespace zembora {

RiderRoutesResponse RiderRoutesResponse::fromJson(const QJsonObject &json)
{
    RiderRoutesResponse r;
    // One malformed route throws and fails the whole page.
    for (const QJsonObject &item : fields::objectList(json, "data"))
        r.data.append(RouteModel::fromJson(item));
    const QJsonObject pagination = fields::object(json, "pagination");
    r.total = fields::integer(pagination, "total").value_or(0);
    // "page" and "limit" are read only so that a wrong type throws.
    fields::integer(pagination, "page");
    fields::integer(pagination, "limit");
    // A missing "totalPages" counts as one page.
    r.totalPages = fields::integer(pagination, "totalPages").value_or(1);
    return r;
}

} // namespace zembora
