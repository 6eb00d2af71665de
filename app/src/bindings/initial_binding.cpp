#include "bindings/initial_binding.h"

#include "platform/registry.h"

namespace zembora {

void InitialBinding::dependencies()
{
    [[maybe_unused]] Registry &r = Registry::instance();
    // Rows join in table order as their parts land.
}

} // namespace zembora
