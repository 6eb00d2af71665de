/*
 * Drives the inventory section window through its purchase orders, stock transactions and invoices
 * routes at 1280x820 and 400x860, saving a screenshot after each pause so the page can finish
 * drawing. On the orders page it also opens the add-transaction form, fills it and runs its field
 * checks, and on the wide pass it shows the fulfil confirmation as well. One route scope pointer
 * is handed to every show call and is reset only after the window is deleted.
 */
#include "purchasing_shots.h"

#include <chrono>

#include "platform/dialog_host.h"
#include "platform/router.h"
#include "screens/manager/inventory/add_transaction_dialog.h"
#include "screens/manager/inventory/manager_transactions_screen.h"
#include "inventory_section_window.h"
#include "shot_support.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"

using namespace std::chrono_literals;
using namespace zembora;

QCoro::Task<> shootPurchasing(QString out)
{
    shots::ManagerBackend backend;
    // Each size gets its own window, and the width ends each file name, as in
    // purchasing-orders-1280.
    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        std::unique_ptr<RouteScope> scope;
        shots::InventorySectionWindow w(width, height);
        w.show(QStringLiteral("/manager/inventory/purchase-orders"), scope);
        co_await shots::settle(1800ms);
        shots::save(w.window, out, QStringLiteral("purchasing-orders-%1").arg(width));

        AddTransactionDialog::open();
        co_await shots::settle(1200ms);
        // The form is looked up among the window's children; if it is not found, the shot shows
        // the form as it opened.
        if (auto *form = w.window->findChild<AddTransactionDialog *>()) {
            form->amountField()->setText(QStringLiteral("0"));
            form->dateField()->setText(QStringLiteral("31/12/2025"));
            form->supplierField()->validate();
            CustomTextField::validateAll(form);
        }
        co_await shots::settle(300ms);
        shots::save(w.window, out, QStringLiteral("purchasing-order-form-%1").arg(width));
        shots::closeTopDialog();
        co_await shots::settle(300ms);

        // Only the 1280 pass meets this, so the fulfil confirmation has no 400-wide shot.
        if (width >= 600) {
            ManagerTransactionsDesktop::confirmFulfil(30);
            co_await shots::settle(700ms);
            shots::save(w.window, out, QStringLiteral("purchasing-fulfil-confirm-%1").arg(width));
            shots::closeTopDialog();
            co_await shots::settle(300ms);
        }

        w.show(QStringLiteral("/manager/inventory/stock-transactions"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("purchasing-stock-%1").arg(width));
        w.show(QStringLiteral("/manager/inventory/invoices"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("purchasing-invoices-%1").arg(width));
        delete w.window;
        scope.reset();
        co_await shots::settle(200ms);
    }
}
