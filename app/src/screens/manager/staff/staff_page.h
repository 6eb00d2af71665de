#pragma once

namespace zembora {

class ManagerStaffController;

// The controller of the staff pages and the staff form: the registered one, registered first when none is.
ManagerStaffController *staffController();

} // namespace zembora
