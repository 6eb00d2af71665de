#pragma once

#include "controllers/manager/manager_inventory_controller.h"
#include "logistics_fixture.h"

namespace zembora::test {

inline const QString kInventory = QStringLiteral("/api/staff/manager");
inline const QString kProductsPath = kInventory + QStringLiteral("/products");
inline const QString kSuppliersPath = kInventory + QStringLiteral("/suppliers");
inline const QString kOrdersPath = kInventory + QStringLiteral("/purchase-orders");
inline const QString kStockPath = kInventory + QStringLiteral("/inventory-transactions");
inline const QString kInvoicesPath = kInventory + QStringLiteral("/invoices");

// A signed-in manager on the development backend with a window and its dialog host, and the agro-vet
// store's controller.
struct InventoryFixture : LogisticsFixture {
    using LogisticsFixture::LogisticsFixture;

    ManagerInventoryController *inventory()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerInventoryController>([] { return std::make_unique<ManagerInventoryController>(); });
        return r.find<ManagerInventoryController>();
    }
    // The controller once its five start-up loads have ended.
    ManagerInventoryController *loadedInventory()
    {
        ManagerInventoryController *c = inventory();
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingProducts() && !c->isLoadingSuppliers() && !c->isLoadingPurchaseOrders()
                                         && !c->isLoadingStockTransactions() && !c->isLoadingInvoices(),
                                     20000);
        }();
        return c;
    }
    int gets(const QString &path) { return int(requests(QStringLiteral("GET"), path).size()); }
    // Closes the topmost dialog (the success dialog a write waits for).
    void closeTop()
    {
        if (DialogHost *host = DialogHost::current())
            if (!host->routes().isEmpty())
                host->routes().last()->close();
    }
};

} // namespace zembora::test
