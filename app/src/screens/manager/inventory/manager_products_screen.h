#pragma once

#include <QJsonObject>
#include <QWidget>

#include "screens/manager/inventory/inventory_list_page.h"

namespace zembora {

// The product table (600 wide and more).
class ManagerProductsDesktop : public InventoryListDesktop {
    Q_OBJECT
public:
    explicit ManagerProductsDesktop(QWidget *parent = nullptr);
};

// The product cards (below 600 wide).
class ManagerProductsMobile : public InventoryListMobile {
    Q_OBJECT
public:
    explicit ManagerProductsMobile(QWidget *parent = nullptr);
};

// The product list of the inventory section; the section's controller has loaded it already.
class ManagerProductsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerProductsScreen(QWidget *parent = nullptr);

    // In stock when "stock_quantity", read as a decimal from a number or a numeric text, is above 0.
    static bool isInStock(const QJsonObject &product);
    // "12 kg": the quantity as it comes (0 when absent), a blank, the unit (nothing when absent).
    static QString stockLevel(const QJsonObject &product);
    // "KES " + "selling_price" as it comes, or "KES 0.00".
    static QString sellingPrice(const QJsonObject &product);
    static InventoryListSetup setup();
};

} // namespace zembora
