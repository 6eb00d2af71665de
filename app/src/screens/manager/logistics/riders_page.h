#pragma once

namespace zembora {

class ManagerRidersController;

// The controller of the riders pages, the rider form and the rider details page: the registered one,
// registered first when none is.
ManagerRidersController *ridersController();

} // namespace zembora
