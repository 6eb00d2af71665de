/*
 * Finds the shared ManagerLogisticsController in the Registry, first registering a lazily built
 * instance, for the route and centre forms and screens.
 */
#include "screens/manager/logistics/logistics_page.h"

#include "controllers/manager/manager_logistics_controller.h"
#include "platform/registry.h"

namespace zembora {

ManagerLogisticsController *logisticsController()
{
    Registry &registry = Registry::instance();
    registry.lazyPut<ManagerLogisticsController>([] { return std::make_unique<ManagerLogisticsController>(); });
    return registry.find<ManagerLogisticsController>();
}

} // namespace zembora
