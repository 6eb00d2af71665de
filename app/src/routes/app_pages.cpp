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

QWidget *placeholder(const char *title)
{
    return new ComingSoonCard(QString::fromLatin1(title));
}

// One builder per page, in table order.
QWidget *adminDashboard(const RouteMatch &) { return placeholder("ADMIN DASHBOARD"); }
QWidget *adminDairies(const RouteMatch &) { return placeholder("ADMIN DAIRIES"); }
QWidget *adminSystemLogs(const RouteMatch &) { return placeholder("ADMIN SYSTEM LOGS"); }
QWidget *managerDashboard(const RouteMatch &) { return new ManagerDashboardScreen(); }
QWidget *managerStaff(const RouteMatch &) { return new ManagerStaffScreen(); }
QWidget *managerFarmers(const RouteMatch &) { return new ManagerFarmersScreen(); }
QWidget *managerFarmerDetails(const RouteMatch &m) { return new ManagerFarmerDetailsScreen(m.params.value(QStringLiteral("id"))); }
QWidget *managerPricing(const RouteMatch &) { return new ManagerPricingScreen(); }
QWidget *managerFinance(const RouteMatch &m) { return new ManagerFinanceScreen(m.location); }
QWidget *managerLogistics(const RouteMatch &m) { return new ManagerLogisticsScreen(m.location); }
QWidget *managerInventory(const RouteMatch &m)
{
    return new ManagerInventoryScreen(m.location);
}
QWidget *managerOperations(const RouteMatch &) { return new ManagerOperationsScreen(); }
QWidget *staffDashboard(const RouteMatch &) { return placeholder("STAFF DASHBOARD"); }
QWidget *staffFarmers(const RouteMatch &) { return placeholder("STAFF FARMERS"); }
QWidget *staffCollections(const RouteMatch &) { return new ManagerCollectionsScreen(); }
QWidget *staffFinance(const RouteMatch &) { return placeholder("STAFF FINANCE"); }
QWidget *staffInventory(const RouteMatch &) { return placeholder("STAFF INVENTORY"); }
QWidget *staffReports(const RouteMatch &) { return placeholder("STAFF REPORTS"); }
QWidget *riderDashboard(const RouteMatch &) { return new RiderDashboardScreen(); }
QWidget *riderCollections(const RouteMatch &) { return new RiderCollectionsScreen(); }
QWidget *riderRoute(const RouteMatch &) { return new RiderRouteScreen(); }
QWidget *farmerDashboard(const RouteMatch &) { return new FarmerDashboardScreen(); }
QWidget *farmerDeliveries(const RouteMatch &) { return new FarmerDeliveriesScreen(); }
QWidget *farmerFinance(const RouteMatch &m) { return new FarmerFinanceScreen(m.location); }
QWidget *farmerAgrovetProducts(const RouteMatch &) { return new FarmerAgrovetProductsScreen(); }
QWidget *supplierDashboard(const RouteMatch &) { return new SupplierDashboardScreen(); }
QWidget *supplierOrders(const RouteMatch &) { return new SupplierOrdersScreen(); }
QWidget *supplierInvoices(const RouteMatch &) { return new SupplierInvoicesScreen(); }

} // namespace

QList<RouteDef> AppPages::routes()
{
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
    return table;
}

QWidget *AppPages::buildRoot(QWidget *parent)
{
    return new MainLayout(parent);
}

} // namespace zembora
