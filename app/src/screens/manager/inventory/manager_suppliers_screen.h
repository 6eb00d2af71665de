#pragma once

#include <QWidget>

#include "screens/manager/inventory/inventory_list_page.h"

namespace zembora {

// The supplier table (600 wide and more).
class ManagerSuppliersDesktop : public InventoryListDesktop {
    Q_OBJECT
public:
    explicit ManagerSuppliersDesktop(QWidget *parent = nullptr);
};

// The supplier cards (below 600 wide).
class ManagerSuppliersMobile : public InventoryListMobile {
    Q_OBJECT
public:
    explicit ManagerSuppliersMobile(QWidget *parent = nullptr);
};

// The supplier directory of the inventory section; the section's controller has loaded it already.
class ManagerSuppliersScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerSuppliersScreen(QWidget *parent = nullptr);
    static InventoryListSetup setup();
};

} // namespace zembora
