/*
 * Builds the inventory section's products list from one InventoryListSetup, shared by a table
 * layout and a card layout; the screen picks between them by width. isInStock derives each
 * product's stock state, which drives the icon, the colour and the cell's object name in both
 * layouts. Every row and card links to the product's details location, and the setup also carries
 * the "Add Product" action, which opens an empty product dialog.
 */
#include "screens/manager/inventory/manager_products_screen.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "screens/manager/inventory/add_product_dialog.h"
#include "screens/manager/inventory/inventory_page.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/app_icon.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"
#include "widgets/text_label.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

// kInStock is for any quantity above zero; kOutOfStock is for zero, negative or unreadable
// quantities. Table cells and cards both use these.
const QColor kInStock(0x16, 0xA3, 0x4A);
const QColor kOutOfStock(0xEA, 0x58, 0x0C);
// The path ends with "/" so that a location starting with it matches the inventory screen's
// ProductDetails case rather than the list.
const QString kDetails = QStringLiteral("/manager/inventory/products/");

QString stockIcon(bool inStock)
{
    return inStock ? QStringLiteral("check-circle") : QStringLiteral("exclamation-triangle");
}

QWidget *stockCell(const QJsonObject &product)
{
    const bool inStock = ManagerProductsScreen::isInStock(product);
    auto *cell = new QWidget;
    cell->setObjectName(inStock ? QStringLiteral("inStock") : QStringLiteral("outOfStock"));
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(12, 0, 8, 0);
    h->setSpacing(8);
    h->addWidget(new IconView(stockIcon(inStock), 16, inStock ? kInStock : kOutOfStock));
    auto *text = new TextLabel(ManagerProductsScreen::stockLevel(product));
    text->setObjectName(QStringLiteral("stockLevel"));
    text->setTextStyle(14);
    // Stretch 1 lets the level text take the cell's remaining width after the icon.
    h->addWidget(text, 1);
    return cell;
}

QWidget *productCard(const QJsonObject &product)
{
    const bool inStock = ManagerProductsScreen::isInStock(product);
    // The card's view button has no text and size 30; the table's button carries "View Details" at
    // size 32.
    QToolButton *view = inventory::viewDetailsButton(product, kDetails, QString(), 30);
    QWidget *card = recordCard({QColor(0x3B, 0x82, 0xF6), QColor(0x1D, 0x4E, 0xD8), QStringLiteral("box-seam"),
                                inventory::valueOr(product, "name", QString()),
                                QStringLiteral("SKU: ") + inventory::valueOr(product, "sku", QStringLiteral("N/A")),
                                {view},
                                {infoRow(stockIcon(inStock), QStringLiteral("Stock Level"), ManagerProductsScreen::stockLevel(product),
                                         nullptr, inStock ? kInStock : kOutOfStock),
                                 infoRow(QStringLiteral("tag"), QStringLiteral("Selling Price"),
                                         ManagerProductsScreen::sellingPrice(product), nullptr),
                                 infoRow(QStringLiteral("grid"), QStringLiteral("Category"),
                                         inventory::valueOr(product, "category", QString()), nullptr)}});
    card->setObjectName(QStringLiteral("productCard"));
    return card;
}

} // namespace

bool ManagerProductsScreen::isInStock(const QJsonObject &product)
{
    const QJsonValue v = product.value(QStringLiteral("stock_quantity"));
    // A text such as "12.5" goes through readDecimal, and a JSON number goes through
    // doubleFromJson. "0", "-3" or a value with no readable quantity all leave the product out of
    // stock.
    const std::optional<double> quantity = v.isString() ? readDecimal(v.toString()) : doubleFromJson(v);
    return quantity && *quantity > 0;
}

QString ManagerProductsScreen::stockLevel(const QJsonObject &product)
{
    // With both fields missing the result is "0 ", ending in a blank, because the separator is
    // always added.
    return inventory::valueOr(product, "stock_quantity", QStringLiteral("0")) + QLatin1Char(' ')
           + inventory::valueOr(product, "unit_of_measure", QString());
}

QString ManagerProductsScreen::sellingPrice(const QJsonObject &product)
{
    return QStringLiteral("KES ") + inventory::valueOr(product, "selling_price", QStringLiteral("0.00"));
}

InventoryListSetup ManagerProductsScreen::setup()
{
    InventoryListSetup s;
    s.name = QStringLiteral("ManagerProducts");
    s.wideTitle = QStringLiteral("Products Inventory");
    s.wideSubtitle = QStringLiteral("Manage your dairy products and stock levels");
    s.narrowTitle = QStringLiteral("Products");
    s.addText = QStringLiteral("Add Product");
    s.noun = QStringLiteral("product");
    // There are six headers, matched by fillRow's columns 0 to 5. Column 5 holds action buttons,
    // not text.
    s.headers = {QStringLiteral("Name"), QStringLiteral("SKU"), QStringLiteral("Category"), QStringLiteral("Stock Level"),
                 QStringLiteral("Selling Price"), QStringLiteral("Actions")};
    s.freeText = {QStringLiteral("Name"), QStringLiteral("Category")};
    s.emptyIcon = QStringLiteral("box-seam");
    s.emptyText = QStringLiteral("No Products Found");
    // Products set a load-more name and leave numberedCards, fixedRowsPerPage and narrowCountLine
    // unset, whereas invoices and stock set them.
    s.loaderName = QStringLiteral("productsLoadMore");
    s.list = [](ManagerInventoryController *c) -> PagedListBase * { return c->productsList(); };
    s.fillRow = [](QTableWidget *table, int row, const QJsonObject &product) {
        table->setRowHeight(row, 65);
        // The name is bold. A missing SKU or category shows "-" here, while the card shows "N/A"
        // for SKU and an empty category.
        TablePanel::setTextCell(table, row, 0, inventory::valueOr(product, "name", QString()), true);
        TablePanel::setTextCell(table, row, 1, inventory::valueOr(product, "sku", QStringLiteral("-")));
        TablePanel::setTextCell(table, row, 2, inventory::valueOr(product, "category", QStringLiteral("-")));
        table->setCellWidget(row, 3, stockCell(product));
        TablePanel::setTextCell(table, row, 4, sellingPrice(product));
        table->setCellWidget(row, 5, listparts::actionCell({inventory::viewDetailsButton(product, kDetails,
                                                                                         QStringLiteral("View Details"), 32)}));
    };
    s.buildCard = productCard;
    // Passing nullopt opens the dialog empty, for a new product; the details page passes the
    // product it edits.
    s.openAdd = [] { AddProductDialog::open(std::nullopt); };
    s.createKind = writekind::kProduct;
    return s;
}

ManagerProductsDesktop::ManagerProductsDesktop(QWidget *parent) : InventoryListDesktop(ManagerProductsScreen::setup(), parent) {}

ManagerProductsMobile::ManagerProductsMobile(QWidget *parent) : InventoryListMobile(ManagerProductsScreen::setup(), parent) {}

ManagerProductsScreen::ManagerProductsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerProductsScreen"));
    // Called so the controller exists before either layout reads its products list.
    inventoryController();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerProductsMobile();
        return new ManagerProductsDesktop();
    }));
}

} // namespace zembora
