/*
 * Sends the rider's assigned-routes GET through apicalls::getDataObject.
 */
#include "api_service/rider_routes_api_service.h"

#include "api_service/api_calls.h"

namespace zembora {

RiderRoutesApiService::RiderRoutesApiService(HttpHelper http) : m_http(std::move(http)) {}

QCoro::Task<QJsonObject> RiderRoutesApiService::getRoutes(int pageSize, int page) const
{
    // pageSize goes out as "limit", after "page": pageSize 20, page 2 gives "page=2&limit=20".
    return apicalls::getDataObject(m_http, myRoutesPath(),
                                   {{QStringLiteral("page"), QString::number(page)},
                                    {QStringLiteral("limit"), QString::number(pageSize)}});
}

} // namespace zembora
