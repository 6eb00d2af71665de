#include "inventory_shots.h"

#include <QVBoxLayout>

#include <chrono>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "screens/manager/inventory/add_product_dialog.h"
#include "screens/manager/inventory/add_supplier_dialog.h"
#include "screens/manager/inventory/inventory_details_page.h"
#include "screens/manager/inventory/manager_inventory_screen.h"
#include "shot_support.h"
#include "widgets/custom_text_field.h"

using namespace std::chrono_literals;
using namespace zembora;

namespace {

// A window of the given size with a dialog host, showing the section page of `location`.
struct SectionWindow {
    QWidget *window = nullptr;
    QWidget *page = nullptr;

    SectionWindow(int width, int height)
    {
        window = new QWidget();
        window->setAttribute(Qt::WA_StyledBackground);
        window->setAutoFillBackground(true);
        window->resize(width, height);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        new DialogHost(window);
        window->show();
    }
    // As the shell does: the new page's scope opens before the old page ends.
    void show(const QString &location, std::unique_ptr<RouteScope> &scope)
    {
        Router::instance().push(location);
        auto next = std::make_unique<RouteScope>();
        QWidget *old = page;
        page = new ManagerInventoryScreen(location);
        window->layout()->addWidget(page);
        delete old;
        scope = std::move(next);
    }
};

void closeTop()
{
    if (DialogRoute *route = DialogHost::current()->topmost())
        route->close();
}

} // namespace

QCoro::Task<> shootInventory(QString out)
{
    shots::ManagerBackend backend;
    for (const auto &[width, height] : {std::pair{1280, 820}, std::pair{400, 860}}) {
        std::unique_ptr<RouteScope> scope;
        SectionWindow w(width, height);
        w.show(QStringLiteral("/manager/inventory/products"), scope);
        co_await shots::settle(1800ms);
        shots::save(w.window, out, QStringLiteral("inventory-products-%1").arg(width));
        AddProductDialog::open(std::nullopt);
        co_await shots::settle(1200ms);
        if (auto *form = w.window->findChild<AddProductDialog *>())
            CustomTextField::validateAll(form); // the messages of an empty save
        co_await shots::settle(300ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-form-add-%1").arg(width));
        closeTop();

        w.show(QStringLiteral("/manager/inventory/products/3"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-details-%1").arg(width));
        auto *details = w.window->findChild<InventoryDetailsPage *>();
        details->openActions();
        co_await shots::settle(700ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-actions-%1").arg(width));
        details->editRecord();
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-form-edit-%1").arg(width));
        closeTop();
        co_await shots::settle(600ms);
        details = w.window->findChild<InventoryDetailsPage *>();
        details->deleteRecord();
        co_await shots::settle(700ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-delete-%1").arg(width));
        closeTop();

        w.show(QStringLiteral("/manager/inventory/suppliers"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-suppliers-%1").arg(width));
        AddSupplierDialog::open(std::nullopt);
        co_await shots::settle(1000ms);
        shots::save(w.window, out, QStringLiteral("inventory-supplier-form-add-%1").arg(width));
        closeTop();

        w.show(QStringLiteral("/manager/inventory/suppliers/5"), scope);
        co_await shots::settle(1200ms);
        shots::save(w.window, out, QStringLiteral("inventory-supplier-details-%1").arg(width));
        w.show(QStringLiteral("/manager/inventory/products/abc"), scope);
        co_await shots::settle(600ms);
        shots::save(w.window, out, QStringLiteral("inventory-product-not-found-%1").arg(width));
        w.show(QStringLiteral("/manager/inventory/invoices"), scope);
        co_await shots::settle(600ms);
        shots::save(w.window, out, QStringLiteral("inventory-invoices-coming-%1").arg(width));
        delete w.window;
        scope.reset();
        co_await shots::settle(200ms);
    }
}
