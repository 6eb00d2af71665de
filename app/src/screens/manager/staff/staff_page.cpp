/*
 * Returns the registered ManagerStaffController after offering the Registry a factory through
 * lazyPut, so callers get one even if none existed before.
 */
#include "screens/manager/staff/staff_page.h"

#include "controllers/manager/manager_staff_controller.h"
#include "platform/registry.h"

namespace zembora {

ManagerStaffController *staffController()
{
    Registry &registry = Registry::instance();
    registry.lazyPut<ManagerStaffController>([] { return std::make_unique<ManagerStaffController>(); });
    return registry.find<ManagerStaffController>();
}

} // namespace zembora
