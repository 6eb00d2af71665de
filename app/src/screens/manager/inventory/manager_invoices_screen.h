#pragma once

#include <QJsonObject>
#include <QWidget>

#include "screens/manager/inventory/inventory_list_page.h"

namespace zembora {

// The supplier invoices' table (600 wide and more).
class ManagerInvoicesDesktop : public InventoryListDesktop {
    Q_OBJECT
public:
    explicit ManagerInvoicesDesktop(QWidget *parent = nullptr);
};

// The supplier invoices' cards (below 600 wide), with the numbered pager under them.
class ManagerInvoicesMobile : public InventoryListMobile {
    Q_OBJECT
public:
    explicit ManagerInvoicesMobile(QWidget *parent = nullptr);
    static QWidget *card(const QJsonObject &invoice);
};

// The read-only list of the suppliers' invoices of the inventory section.
class ManagerInvoicesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerInvoicesScreen(QWidget *parent = nullptr);
    static InventoryListSetup setup();
};

} // namespace zembora
