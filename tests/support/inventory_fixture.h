#pragma once

#include <QLayout>
#include <QPointer>

#include "controllers/manager/manager_inventory_controller.h"
#include "logistics_fixture.h"
#include "screens/manager/inventory/manager_inventory_screen.h"

namespace zembora::test {

inline const QString kInventory = QStringLiteral("/api/staff/manager");
inline const QString kProductsPath = kInventory + QStringLiteral("/products");
inline const QString kSuppliersPath = kInventory + QStringLiteral("/suppliers");
inline const QString kOrdersPath = kInventory + QStringLiteral("/purchase-orders");
inline const QString kStockPath = kInventory + QStringLiteral("/inventory-transactions");
inline const QString kInvoicesPath = kInventory + QStringLiteral("/invoices");

// One reply of `status` with `body` to the path, after `after` requests to it have passed.
inline devserver::Fault statusReply(int status, const QByteArray &body, int after = 0)
{
    devserver::Fault f;
    f.kind = devserver::Fault::Status;
    f.status = status;
    f.body = body;
    f.times = 1;
    f.after = after;
    return f;
}

// "METHOD path?query" of every request the server received from index `from` on.
inline QStringList requestLines(devserver::DevServer &server, qsizetype from)
{
    QStringList out;
    const QList<devserver::Request> all = server.requestLog();
    for (qsizetype i = from; i < all.size(); ++i) {
        const QString query = all[i].query.query();
        out.append(all[i].method + QLatin1Char(' ') + all[i].path + (query.isEmpty() ? QString() : QLatin1Char('?') + query));
    }
    return out;
}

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
    // The section page of a location, built as the shell does: the new page's scope opens and the page is
    // built before the old page and its scope end.
    void showSection(const QString &location)
    {
        openLocation(location);
        auto next = std::make_unique<RouteScope>();
        QWidget *old = page;
        page = new ManagerInventoryScreen(location);
        window->layout()->addWidget(page);
        delete old;
        scope = std::move(next);
    }
    // Leaves the section: its page ends, then a new scope opens.
    void leaveSection()
    {
        delete page;
        page = nullptr;
        scope = std::make_unique<RouteScope>();
    }
    int gets(const QString &path) { return int(requests(QStringLiteral("GET"), path).size()); }
    // Closes the topmost dialog (the success dialog a write waits for).
    void closeTop()
    {
        if (DialogHost *host = DialogHost::current())
            if (!host->routes().isEmpty())
                host->routes().last()->close();
    }

    QPointer<QWidget> page;
};

} // namespace zembora::test
