/*
 * Fetches the manager dashboard by handing its path and the caller's query to
 * apicalls::getDataObject.
 */
#include "api_service/manager_dashboard_api_service.h"

#include "api_service/api_calls.h"

namespace zembora {

QCoro::Task<QJsonObject> ManagerDashboardApiService::getDashboard(QueryParams query) const
{
    return apicalls::getDataObject(m_http, QStringLiteral("/api/staff/manager/dashboard"), std::move(query));
}

} // namespace zembora
