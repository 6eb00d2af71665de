/*
 * Sends the rider's dashboard GET through apicalls::getDataObject, which is given the path and two
 * query values.
 */
#include "api_service/rider_dashboard_api_service.h"

#include "api_service/api_calls.h"

namespace zembora {

RiderDashboardApiService::RiderDashboardApiService(HttpHelper http) : m_http(std::move(http)) {}

QCoro::Task<QJsonObject> RiderDashboardApiService::getDashboard(QString collectionRange, QString activitiesRange) const
{
    // The query order is the reverse of the parameter order: "range" takes activitiesRange first,
    // then "collectionRange" takes collectionRange.
    return apicalls::getDataObject(m_http, dashboardPath(),
                                   {{QStringLiteral("range"), activitiesRange},
                                    {QStringLiteral("collectionRange"), collectionRange}});
}

} // namespace zembora
