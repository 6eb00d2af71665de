#pragma once

namespace zembora {

class ManagerLogisticsController;

// The controller of the routes and centres pages: the registered one, registered first when none is
// (null only when the registry cannot build one).
ManagerLogisticsController *logisticsController();

} // namespace zembora
