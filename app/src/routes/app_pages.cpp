/*
 * Maps each child path of "/" to a builder that creates its page inside a given parent, and builds
 * the root page itself. Each builder receives the RouteMatch and uses only what its screen needs:
 * the "id" parameter for farmer details, the location for the finance, logistics and inventory
 * screens, nothing for the rest. Paths without a finished screen get a ComingSoonCard titled with
 * the page's name. The table is a function-local static, so it is built once and the same list is
 * returned on every call.
 */
#include "routes/app_pages.h"

#include <utility>

#include "screens/farmer/farmer_dashboard_screen.h"
#include "screens/farmer/farmer_finance_screen.h"
#include "screens/farmer/farmer_lists.h"
#include "screens/farmer/agrovet/farmer_agrovet_products_screen.h"
#include "screens/main_layout/main_layout.h"
#include "screens/manager/dashboard/manager_dashboard_screen.h"
#include "screens/manager/farmers/manager_farmer_details_screen.h"
#include "screens/manager/farmers/manager_farmers_screen.h"
#include "screens/manager/finance/manager_finance_screen.h"
#include "screens/manager/inventory/manager_inventory_screen.h"
#include "screens/manager/logistics/manager_logistics_screen.h"
#include "screens/manager/operations/manager_collections_screen.h"
#include "screens/manager/operations/manager_operations_screen.h"
#include "screens/manager/pricing/manager_pricing_screen.h"
#include "screens/manager/staff/manager_staff_screen.h"
#include "screens/rider/rider_collections_screen.h"
#include "screens/rider/rider_dashboard_screen.h"
#include "screens/rider/rider_route_screen.h"
#include "screens/supplier/supplier_dashboard_screen.h"
#include "screens/supplier/supplier_list_screens.h"
#include "widgets/coming_soon_card.h"

namespace zembora {

namespace {

// Shared by every unfinished page; the title is Latin-1 text turned into the card's heading.
QWidget *placeholder(const char *title, QWidget *parent)
{
    return new ComingSoonCard(QString::fromLatin1(title), parent);
}

// One builder per page, in table order.
QWidget *adminDashboard(const RouteMatch &, QWidget *parent) { return placeholder("ADMIN DASHBOARD", parent); }
// The admin pages and most staff pages are only placeholders; nothing in the match is read.
QWidget *adminDairies(const RouteMatch &, QWidget *parent) { return placeholder("ADMIN DAIRIES", parent); }
QWidget *adminSystemLogs(const RouteMatch &, QWidget *parent) { return placeholder("ADMIN SYSTEM LOGS", parent); }
QWidget *managerDashboard(const RouteMatch &, QWidget *parent) { return new ManagerDashboardScreen(parent); }
QWidget *managerStaff(const RouteMatch &, QWidget *parent) { return new ManagerStaffScreen(parent); }
QWidget *managerFarmers(const RouteMatch &, QWidget *parent) { return new ManagerFarmersScreen(parent); }
// The ":id" segment of "/manager/farmers/:id" names the parameter read here under the key "id",
// which selects the farmer shown.
QWidget *managerFarmerDetails(const RouteMatch &m, QWidget *parent) { return new ManagerFarmerDetailsScreen(m.params.value(QStringLiteral("id")), parent); }
QWidget *managerPricing(const RouteMatch &, QWidget *parent) { return new ManagerPricingScreen(parent); }
// Finance, logistics and inventory screens get the whole matched location rather than a single
// parameter, so they can read more of the address themselves.
QWidget *managerFinance(const RouteMatch &m, QWidget *parent) { return new ManagerFinanceScreen(m.location, parent); }
QWidget *managerLogistics(const RouteMatch &m, QWidget *parent) { return new ManagerLogisticsScreen(m.location, parent); }
QWidget *managerInventory(const RouteMatch &m, QWidget *parent)
{
    return new ManagerInventoryScreen(m.location, parent);
}
QWidget *managerOperations(const RouteMatch &, QWidget *parent) { return new ManagerOperationsScreen(parent); }
// Staff pages reuse the placeholder card except collections, which is served by a manager screen.
QWidget *staffDashboard(const RouteMatch &, QWidget *parent) { return placeholder("STAFF DASHBOARD", parent); }
QWidget *staffFarmers(const RouteMatch &, QWidget *parent) { return placeholder("STAFF FARMERS", parent); }
// The staff collections route builds ManagerCollectionsScreen, the same screen class the manager
// side uses, so both roles share one collections view.
QWidget *staffCollections(const RouteMatch &, QWidget *parent) { return new ManagerCollectionsScreen(parent); }
QWidget *staffFinance(const RouteMatch &, QWidget *parent) { return placeholder("STAFF FINANCE", parent); }
QWidget *staffInventory(const RouteMatch &, QWidget *parent) { return placeholder("STAFF INVENTORY", parent); }
QWidget *staffReports(const RouteMatch &, QWidget *parent) { return placeholder("STAFF REPORTS", parent); }
QWidget *riderDashboard(const RouteMatch &, QWidget *parent) { return new RiderDashboardScreen(parent); }
QWidget *riderCollections(const RouteMatch &, QWidget *parent) { return new RiderCollectionsScreen(parent); }
QWidget *riderRoute(const RouteMatch &, QWidget *parent) { return new RiderRouteScreen(parent); }
QWidget *farmerDashboard(const RouteMatch &, QWidget *parent) { return new FarmerDashboardScreen(parent); }
// FarmerDeliveriesScreen comes from the farmer lists header rather than a header of its own.
QWidget *farmerDeliveries(const RouteMatch &, QWidget *parent) { return new FarmerDeliveriesScreen(parent); }
// Bound to "/farmer/financials" in the table, and given the location like the manager finance
// screen.
QWidget *farmerFinance(const RouteMatch &m, QWidget *parent) { return new FarmerFinanceScreen(m.location, parent); }
// Bound to "/farmer/inventory": the farmer's inventory page shows agrovet products.
QWidget *farmerAgrovetProducts(const RouteMatch &, QWidget *parent) { return new FarmerAgrovetProductsScreen(parent); }
QWidget *supplierDashboard(const RouteMatch &, QWidget *parent) { return new SupplierDashboardScreen(parent); }
QWidget *supplierOrders(const RouteMatch &, QWidget *parent) { return new SupplierOrdersScreen(parent); }
QWidget *supplierInvoices(const RouteMatch &, QWidget *parent) { return new SupplierInvoicesScreen(parent); }

} // namespace

// Each entry pairs a path under "/" with one of the builders above; the path text and the
// builder's name do not always agree, as with "/farmer/financials" and "/farmer/inventory".
QList<RouteDef> AppPages::routes()
{
    // Initialised once on the first call; later calls return the same table.
    static const QList<RouteDef> table = {
        {QStringLiteral("/admin/dashboard"), adminDashboard},
        {QStringLiteral("/admin/dairies"), adminDairies},
        {QStringLiteral("/admin/system-logs"), adminSystemLogs},
        {QStringLiteral("/manager/dashboard"), managerDashboard},
        {QStringLiteral("/manager/staff"), managerStaff},
        {QStringLiteral("/manager/farmers"), managerFarmers},
        {QStringLiteral("/manager/farmers/:id"), managerFarmerDetails},
        {QStringLiteral("/manager/pricing"), managerPricing},
        {QStringLiteral("/manager/finance"), managerFinance},
        {QStringLiteral("/manager/logistics"), managerLogistics},
        {QStringLiteral("/manager/inventory"), managerInventory},
        {QStringLiteral("/manager/operations"), managerOperations},
        {QStringLiteral("/staff/dashboard"), staffDashboard},
        {QStringLiteral("/staff/farmers"), staffFarmers},
        {QStringLiteral("/staff/collections"), staffCollections},
        {QStringLiteral("/staff/finance"), staffFinance},
        {QStringLiteral("/staff/inventory"), staffInventory},
        {QStringLiteral("/staff/reports"), staffReports},
        {QStringLiteral("/rider/dashboard"), riderDashboard},
        {QStringLiteral("/rider/collections"), riderCollections},
        {QStringLiteral("/rider/route"), riderRoute},
        {QStringLiteral("/farmer/dashboard"), farmerDashboard},
        {QStringLiteral("/farmer/deliveries"), farmerDeliveries},
        {QStringLiteral("/farmer/financials"), farmerFinance},
        {QStringLiteral("/farmer/inventory"), farmerAgrovetProducts},
        {QStringLiteral("/supplier/dashboard"), supplierDashboard},
        {QStringLiteral("/supplier/orders"), supplierOrders},
        {QStringLiteral("/supplier/invoices"), supplierInvoices},
    };
    // Every caller receives the same entries in the same order.
    return table;
}

// The root is always a MainLayout; the route table decides which page it holds.
QWidget *AppPages::buildRoot(QWidget *parent)
{
    // Built with the view as its parent, so its width is known before the first page is laid out.
    return new MainLayout(parent);
}

} // namespace zembora
