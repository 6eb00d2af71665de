/*
 * Registers every route of the development backend on one server, starting with a health check
 * that needs no token.
 */
#include "endpoints.h"

#include "dev_server.h"

namespace devserver {

void installEndpoints(DevServer &server)
{
    server.route(QStringLiteral("GET"), QStringLiteral("/api/health"),
                 [](Request &) { return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}}); });
    // dispatch takes the first matching route, so when two areas register the same method and
    // pattern, the one installed earlier here answers.
    installAuthEndpoints(server);
    installVersionEndpoints(server);
    installTestEndpoints(server);
    installDashboardEndpoints(server);
    installPricingEndpoints(server);
    installOperationsEndpoints(server);
    installAnalyticsEndpoint(server);
    installLogisticsEndpoints(server);
    installStaffEndpoints(server);
    installFinanceEndpoints(server);
    installFarmerPortalEndpoints(server);
    installFarmerEndpoints(server);
    installFarmerRequestEndpoints(server);
    installInventoryEndpoints(server);
    installFarmerInventoryEndpoints(server);
    installRiderEndpoints(server);
    installSupplierEndpoints(server);
}

} // namespace devserver
