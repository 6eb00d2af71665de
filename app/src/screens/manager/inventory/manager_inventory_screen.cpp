/*
 * Maps an inventory location to the view it shows and the bottom tab it selects, then builds that
 * view. The constructor settles the location through sectionLocation and derives both the tab
 * index and the content from that result. The content goes into a margin-free column. Tabs are not
 * added here directly: updateTabs hands syncSectionTabs a factory for InventoryTabs, and it runs
 * at construction, on each width-class change and on each show.
 */
#include "screens/manager/inventory/manager_inventory_screen.h"

#include <QVBoxLayout>

#include "platform/router.h"
#include "responsive/responsive.h"
#include "screens/manager/farmers/manager_farmer_requests_screen.h"
#include "screens/manager/inventory/inventory_page.h"
#include "screens/manager/inventory/manager_invoices_screen.h"
#include "screens/manager/inventory/manager_product_details_screen.h"
#include "screens/manager/inventory/manager_products_screen.h"
#include "screens/manager/inventory/manager_stock_transactions_screen.h"
#include "screens/manager/inventory/manager_supplier_details_screen.h"
#include "screens/manager/inventory/manager_suppliers_screen.h"
#include "screens/manager/inventory/manager_transactions_screen.h"
#include "widgets/coming_soon_card.h"

namespace zembora {

namespace {
const QString kSection = QStringLiteral("/manager/inventory");
const QString kProducts = QStringLiteral("/manager/inventory/products");
const QString kStock = QStringLiteral("/manager/inventory/stock-transactions");
const QString kSuppliers = QStringLiteral("/manager/inventory/suppliers");
const QString kOrders = QStringLiteral("/manager/inventory/purchase-orders");
const QString kInvoices = QStringLiteral("/manager/inventory/invoices");
const QString kRequests = QStringLiteral("/manager/inventory/requests");
} // namespace

// The list is built once, on the first call. The order of the six tabs is the index that
// indexForLocation returns, so the two must change together.
const QList<SectionTabBar::Tab> &InventoryTabs::tabs()
{
    static const QList<Tab> list{{QStringLiteral("box-seam"), {}, QStringLiteral("Products"), kProducts},
                                 {QStringLiteral("arrow-left-right"), {}, QStringLiteral("Stock"), kStock},
                                 {QStringLiteral("truck"), {}, QStringLiteral("Suppliers"), kSuppliers},
                                 {QStringLiteral("cart3"), {}, QStringLiteral("Orders"), kOrders},
                                 {QStringLiteral("receipt"), {}, QStringLiteral("Invoices"), kInvoices},
                                 {QStringLiteral("clipboard-check"), {}, QStringLiteral("Requests"), kRequests}};
    return list;
}

InventoryTabs::InventoryTabs(int selectedIndex, QWidget *parent)
    : SectionTabBar(tabs(), selectedIndex, {60, 10, true, QStringLiteral("inventoryTab")}, parent)
{
    setObjectName(QStringLiteral("InventoryTabs"));
}

// The checks run from the most specific prefixes down. Suppliers needs an exact match for the list
// and a following "/" for details, so "/manager/inventory/suppliers/7" gives SupplierDetails.
// Products likewise needs a "/" for details. "/manager/inventory/products", the bare section path
// and anything unmatched all fall back to Products.
ManagerInventoryScreen::Content ManagerInventoryScreen::contentForLocation(const QString &location)
{
    if (location.startsWith(kStock))
        return Content::StockTransactions;
    if (location.startsWith(kOrders))
        return Content::PurchaseOrders;
    if (location.startsWith(kInvoices))
        return Content::Invoices;
    if (location.startsWith(kRequests))
        return Content::Requests;
    if (location == kSuppliers)
        return Content::Suppliers;
    if (location.startsWith(kSuppliers + QLatin1Char('/')))
        return Content::SupplierDetails;
    if (location.startsWith(kProducts + QLatin1Char('/')))
        return Content::ProductDetails;
    return Content::Products;
}

// A details location selects its list's tab. Any location starting with the suppliers path,
// details included, gives 2. A product details location gets the default 0.
int ManagerInventoryScreen::indexForLocation(const QString &location)
{
    if (location.startsWith(kStock))
        return 1;
    if (location.startsWith(kSuppliers))
        return 2;
    if (location.startsWith(kOrders))
        return 3;
    if (location.startsWith(kInvoices))
        return 4;
    if (location.startsWith(kRequests))
        return 5;
    return 0;
}

// "/manager/inventory/products/42" gives "42"; a trailing "/" gives an empty text.
QString ManagerInventoryScreen::idOf(const QString &location)
{
    return location.split(QLatin1Char('/')).last();
}

ManagerInventoryScreen::ManagerInventoryScreen(const QString &location, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerInventoryScreen"));
    inventoryController(); // this page now holds the section's controller
    // The settled location, not the argument, feeds both the tab index and the content choice, so
    // the two always agree.
    m_location = sectionLocation(this, location, kSection, kProducts);
    m_index = indexForLocation(m_location);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (contentForLocation(m_location)) {
    case Content::Products:
        m_content = new ManagerProductsScreen(this);
        break;
    case Content::ProductDetails:
        m_content = new ManagerProductDetailsScreen(idOf(m_location), this);
        break;
    case Content::Suppliers:
        m_content = new ManagerSuppliersScreen(this);
        break;
    case Content::SupplierDetails:
        m_content = new ManagerSupplierDetailsScreen(idOf(m_location), this);
        break;
    case Content::StockTransactions:
        m_content = new ManagerStockTransactionsScreen(this);
        break;
    case Content::PurchaseOrders:
        m_content = new ManagerTransactionsScreen(this);
        break;
    case Content::Invoices:
        m_content = new ManagerInvoicesScreen(this);
        break;
    case Content::Requests:
        m_content = new ManagerFarmerRequestsScreen(this);
        break;
    }
    // Stretch factor 1 gives the content all the spare height in the column.
    column->addWidget(m_content, 1);
    // A width-class change can add or drop the tab bar, so it re-syncs the tabs.
    new BreakpointWatcher(this, [this](WidthClass) { updateTabs(); });
    updateTabs();
}

void ManagerInventoryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Re-syncing on every show means a page shown again has its tabs checked against the current
    // width.
    updateTabs();
}

void ManagerInventoryScreen::updateTabs()
{
    // The factory builds a bar that selects m_index, which is fixed at construction, so every bar
    // built for this page selects the same tab.
    syncSectionTabs(this, m_tabs, [this]() -> QWidget * { return new InventoryTabs(m_index, this); });
}

} // namespace zembora
