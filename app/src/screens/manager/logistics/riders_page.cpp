/*
 * Hands the riders screens their shared controller from the app registry, supplying a factory
 * first so the lookup finds one even when nothing registered it.
 */
#include "screens/manager/logistics/riders_page.h"

#include "controllers/manager/manager_riders_controller.h"
#include "platform/registry.h"

namespace zembora {

ManagerRidersController *ridersController()
{
    Registry &registry = Registry::instance();
    registry.lazyPut<ManagerRidersController>([] { return std::make_unique<ManagerRidersController>(); });
    return registry.find<ManagerRidersController>();
}

} // namespace zembora
