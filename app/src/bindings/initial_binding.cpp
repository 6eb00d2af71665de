#include "bindings/initial_binding.h"

#include "controllers/auth_controller.h"
#include "platform/registry.h"

namespace zembora {

void InitialBinding::dependencies()
{
    Registry &r = Registry::instance();
    // Rows join in table order as their parts land.
    r.put(std::make_unique<AuthController>());
}

} // namespace zembora
