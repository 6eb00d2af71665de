#pragma once

#include <QJsonObject>
#include <QWidget>

#include <QCoro/QCoroTask>

#include "screens/manager/inventory/inventory_list_page.h"

namespace zembora {

// The purchase-order table (600 wide and more), where a pending order is fulfilled.
class ManagerTransactionsDesktop : public InventoryListDesktop {
    Q_OBJECT
public:
    explicit ManagerTransactionsDesktop(QWidget *parent = nullptr);

    // "Fulfill" of a row: disabled while the orders load or this order's fulfilment runs.
    static QWidget *fulfillCell(const QJsonObject &order);
    // Asks "Fulfill PO #<id>"; on "Fulfill" fulfils the order once.
    static QCoro::Task<> confirmFulfil(qint64 id);
};

// The purchase-order cards (below 600 wide); nothing is fulfilled here.
class ManagerTransactionsMobile : public InventoryListMobile {
    Q_OBJECT
public:
    explicit ManagerTransactionsMobile(QWidget *parent = nullptr);
    static QWidget *card(const QJsonObject &order);
};

// The purchase orders of the inventory section.
class ManagerTransactionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerTransactionsScreen(QWidget *parent = nullptr);

    // The wide layout's words; the narrow one speaks of purchase orders.
    static InventoryListSetup setup(bool mobile);
};

} // namespace zembora
