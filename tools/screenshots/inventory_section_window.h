#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "platform/dialog_host.h"
#include "platform/router.h"
#include "screens/manager/inventory/manager_inventory_screen.h"

namespace shots {

// A window of the given size with a dialog host, showing the inventory section page of a location.
struct InventorySectionWindow {
    QWidget *window = nullptr;
    QWidget *page = nullptr;

    InventorySectionWindow(int width, int height)
    {
        window = new QWidget();
        window->setAttribute(Qt::WA_StyledBackground);
        window->setAutoFillBackground(true);
        window->resize(width, height);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        new zembora::DialogHost(window);
        window->show();
    }
    // As the shell does: the new page's scope opens before the old page ends.
    void show(const QString &location, std::unique_ptr<zembora::RouteScope> &scope)
    {
        zembora::Router::instance().push(location);
        auto next = std::make_unique<zembora::RouteScope>();
        QWidget *old = page;
        page = new zembora::ManagerInventoryScreen(location);
        window->layout()->addWidget(page);
        delete old;
        scope = std::move(next);
    }
};

// Closes the topmost dialog.
inline void closeTopDialog()
{
    if (zembora::DialogRoute *route = zembora::DialogHost::current()->topmost())
        route->close();
}

} // namespace shots
