/*
 * Captures the inventory section at 1280×820 and 400×860 by walking one InventorySectionWindow
 * through the products list and forms, a product's details, actions, edit and delete, the
 * suppliers list, form and details, a not-found page and the invoices page. Each show() pushes a
 * route and swaps in a new ManagerInventoryScreen. It hands the new RouteScope to the caller's
 * scope, so the previous scope ends only after the new page exists. Dialogs are opened through
 * their static open() and closed with closeTopDialog before the next page.
 */
#include "inventory_shots.h"

#include <chrono>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/manager/inventory/add_product_dialog.h"
#include "screens/manager/inventory/add_supplier_dialog.h"
#include "screens/manager/inventory/inventory_details_page.h"
#include "inventory_section_window.h"
#include "shot_support.h"
#include "widgets/custom_text_field.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootInventory(QString out)
{
    shots::ManagerBackend backend;
    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        // Starts empty; each show() fills or replaces it.
        std::unique_ptr<RouteScope> scope;
        shots::InventorySectionWindow w(width, height);
        w.show(QStringLiteral("/manager/inventory/products"), scope);
        co_await shots::settle(1800ms);
        shots::save(w.window, out, QStringLiteral("inventory-products-%1").arg(width));
        // nullopt opens the add form rather than an edit.
        AddProductDialog::open(std::nullopt);
        co_await shots::settle(1200ms);
        if (auto *form = w.window->findChild<AddProductDialog *>())
            CustomTextField::validateAll(form); // the messages of an empty save
        co_await shots::settle(300ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-form-add-%1").arg(width));
        shots::closeTopDialog();

        w.show(QStringLiteral("/manager/inventory/products/3"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-details-%1").arg(width));
        // The details page only exists once the numbered product route is showing.
        auto *details = w.window->findChild<InventoryDetailsPage *>();
        details->openActions();
        co_await shots::settle(700ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-actions-%1").arg(width));
        details->editRecord();
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-form-edit-%1").arg(width));
        shots::closeTopDialog();
        co_await shots::settle(600ms);
        // Looked up again after the edit dialog closes, so deleteRecord goes to the details page
        // present at that time.
        details = w.window->findChild<InventoryDetailsPage *>();
        details->deleteRecord();
        co_await shots::settle(700ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-delete-%1").arg(width));
        shots::closeTopDialog();

        w.show(QStringLiteral("/manager/inventory/suppliers"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-suppliers-%1").arg(width));
        AddSupplierDialog::open(std::nullopt);
        co_await shots::settle(1000ms);
        shots::save(w.window, out, QStringLiteral("inventory-supplier-form-add-%1").arg(width));
        shots::closeTopDialog();

        w.show(QStringLiteral("/manager/inventory/suppliers/5"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-supplier-details-%1").arg(width));
        // A non-numeric id, to capture the not-found page.
        w.show(QStringLiteral("/manager/inventory/products/abc"), scope);
        co_await shots::settle(600ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-not-found-%1").arg(width));
        w.show(QStringLiteral("/manager/inventory/invoices"), scope);
        co_await shots::settle(600ms);
        shots::save(w.window, out, QStringLiteral("inventory-invoices-coming-%1").arg(width));
        // The window is deleted before its scope is reset, then a short settle comes before the
        // next size.
        delete w.window;
        scope.reset();
        co_await shots::settle(200ms);
    }
}
