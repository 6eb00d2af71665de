#pragma once

#include <QJsonObject>
#include <QWidget>

#include "screens/manager/inventory/inventory_list_page.h"

namespace zembora {

// The stock ledger's table (600 wide and more): date, product, type pill, quantity, value, logged by.
class ManagerStockTransactionsDesktop : public InventoryListDesktop {
    Q_OBJECT
public:
    explicit ManagerStockTransactionsDesktop(QWidget *parent = nullptr);
};

// The stock ledger's cards (below 600 wide), with the numbered pager under them.
class ManagerStockTransactionsMobile : public InventoryListMobile {
    Q_OBJECT
public:
    explicit ManagerStockTransactionsMobile(QWidget *parent = nullptr);

    // A card's bottom line: a small grey icon, "<label>: " in grey, the value bold (in `valueColor`).
    static QWidget *infoChip(const QString &icon, const QString &label, const QString &value,
                             const QColor &valueColor = QColor());
    static QWidget *card(const QJsonObject &transaction);
};

// The read-only stock ledger of the inventory section.
class ManagerStockTransactionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerStockTransactionsScreen(QWidget *parent = nullptr);
    static InventoryListSetup setup();
};

} // namespace zembora
