/*
 * Fills the process-wide registry at start-up in a fixed order. The first rows are objects built
 * here and handed over with put; every later row is a lambda handed over with lazyPut, so this
 * method constructs none of the role controllers. The put rows' constructors run in the order
 * written, which is also the order their lookups can rely on.
 */
#include "bindings/initial_binding.h"

#include "api_service/auth_api_service.h"
#include "controllers/app_version_controller.h"
#include "controllers/auth_controller.h"
#include "controllers/farmer/farmer_dashboard_controller.h"
#include "controllers/farmer/farmer_list_controllers.h"
#include "controllers/farmer/farmer_inventory_controller.h"
#include "controllers/language_controller.h"
#include "controllers/manager/manager_dashboard_controller.h"
#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/manager/manager_farmer_controller.h"
#include "controllers/manager/manager_finance_controller.h"
#include "controllers/manager/manager_logistics_controller.h"
#include "controllers/manager/manager_operations_controller.h"
#include "controllers/manager/manager_pricing_controller.h"
#include "controllers/manager/manager_riders_controller.h"
#include "controllers/manager/manager_staff_controller.h"
#include "controllers/navigation_controller.h"
#include "controllers/rider/rider_collections_controller.h"
#include "controllers/rider/rider_dashboard_controller.h"
#include "controllers/rider/rider_routes_controller.h"
#include "controllers/supplier/supplier_dashboard_controller.h"
#include "controllers/supplier/supplier_list_controller.h"
#include "platform/registry.h"
#include "services/session_manager.h"
#include "services/sync_service.h"
#include "theme/theme_controller.h"

namespace zembora {

// Each put builds its object before the call, so a constructor that looks something up can find
// only rows put above it, as SessionManager relies on.
void InitialBinding::dependencies()
{
    Registry &r = Registry::instance();
    // Rows 1 and 2: the root view registered both already; these objects are discarded and the
    // registered ones kept.
    r.put(std::make_unique<ThemeController>());
    // Both objects are still constructed here before being discarded, so their constructors run
    // again even though the registered instances are the ones kept.
    r.put(std::make_unique<LanguageController>());
    // Further rows join in table order as their parts land.
    r.put(std::make_unique<AuthApiService>());       // 3: a service, never dropped
    // Rows 4 and 5 are built eagerly, but the start hooks named beside them are not called by this
    // method; they belong to the registry's life cycle.
    r.put(std::make_unique<AppVersionController>()); // 4: its start fetches the version policy
    r.put(std::make_unique<AuthController>());       // 5: its start restores the saved session
    r.put(std::make_unique<NavigationController>());
    // Looks up AuthController in its constructor: after it.
    r.put(std::make_unique<SessionManager>());
    // Row 8: the offline road; its start subscribes to the connectivity reports.
    r.put(std::make_unique<SyncService>());
    // Row 9.
    r.lazyPut<ManagerOperationsController>([] { return std::make_unique<ManagerOperationsController>(); });
    // Row 10.
    r.lazyPut<ManagerPricingController>([] { return std::make_unique<ManagerPricingController>(); });
    // Row 11.
    r.lazyPut<ManagerFinanceController>([] { return std::make_unique<ManagerFinanceController>(); });
    // Row 12.
    r.lazyPut<ManagerRidersController>([] { return std::make_unique<ManagerRidersController>(); });
    // Row 13.
    r.lazyPut<ManagerFarmerController>([] { return std::make_unique<ManagerFarmerController>(); });
    // Row 14.
    r.lazyPut<ManagerLogisticsController>([] { return std::make_unique<ManagerLogisticsController>(); });
    // Row 15.
    r.lazyPut<ManagerInventoryController>([] { return std::make_unique<ManagerInventoryController>(); });
    // Row 16.
    r.lazyPut<ManagerStaffController>([] { return std::make_unique<ManagerStaffController>(); });
    // Row 17.
    r.lazyPut<ManagerDashboardController>([] { return std::make_unique<ManagerDashboardController>(); });
    // Row 18.
    r.lazyPut<FarmerDashboardController>([] { return std::make_unique<FarmerDashboardController>(); });
    // Row 19.
    r.lazyPut<FarmerDeductionsController>([] { return std::make_unique<FarmerDeductionsController>(); });
    // Row 20.
    r.lazyPut<FarmerDeliveriesController>([] { return std::make_unique<FarmerDeliveriesController>(); });
    // Row 21.
    r.lazyPut<FarmerInventoryController>([] { return std::make_unique<FarmerInventoryController>(); });
    // Row 22.
    r.lazyPut<FarmerLoansController>([] { return std::make_unique<FarmerLoansController>(); });
    // Row 23.
    r.lazyPut<FarmerPaymentsController>([] { return std::make_unique<FarmerPaymentsController>(); });
    // Rows 24 to 26.
    r.lazyPut<SupplierDashboardController>([] { return std::make_unique<SupplierDashboardController>(); });
    // Each lambda builds exactly the type it is keyed under and returns a fresh unique_ptr, so
    // ownership of the controller passes to the registry whenever the lambda is called.
    r.lazyPut<SupplierInvoicesController>([] { return std::make_unique<SupplierInvoicesController>(); });
    r.lazyPut<SupplierOrdersController>([] { return std::make_unique<SupplierOrdersController>(); });
    // Rows 27 to 29.
    r.lazyPut<RiderCollectionsController>([] { return std::make_unique<RiderCollectionsController>(); });
    // The rider rows close the table; another role's controller would be added the same way, with
    // a lazyPut keyed by its type and a lambda building that type.
    r.lazyPut<RiderDashboardController>([] { return std::make_unique<RiderDashboardController>(); });
    r.lazyPut<RiderRoutesController>([] { return std::make_unique<RiderRoutesController>(); });
}

} // namespace zembora
