/*
 * Fills the generic details page for one product. The base takes the id text and the page's
 * labels, list path and write kind, then calls back here to load, read, clear, draw, edit and
 * delete. All reads go through the section's controller, which holds the selected product and
 * signals the page when it changes.
 */
#include "screens/manager/inventory/manager_product_details_screen.h"

#include <QBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "screens/manager/inventory/add_product_dialog.h"
#include "screens/manager/inventory/inventory_page.h"
#include "widgets/lists/details_card.h"
#include "widgets/surface_card.h"

namespace zembora {

ManagerProductDetailsScreen::ManagerProductDetailsScreen(QString idText, QWidget *parent)
    : InventoryDetailsPage(std::move(idText),
                           {QStringLiteral("ManagerProductDetailsScreen"), QStringLiteral("Product Details"), QStringLiteral("product"),
                            QStringLiteral("Product not found"), QStringLiteral("box-seam"),
                            QStringLiteral("/manager/inventory/products"), QStringLiteral("Update product information"),
                            QStringLiteral("Remove this product permanently"), writekind::kProduct},
                           parent)
{
    // The connection is made before start, so a change reported while starting still triggers a
    // refresh. Without a controller the page gets no change signal at all.
    if (m_controller)
        connect(m_controller, &ManagerInventoryController::productDetailsChanged, this, [this] { refresh(); });
    start();
}

// With no controller, the page counts as not loading and has no record.
bool ManagerProductDetailsScreen::isLoading() const { return m_controller && m_controller->isLoadingProductDetails(); }

std::optional<QJsonObject> ManagerProductDetailsScreen::record() const
{
    return m_controller ? m_controller->selectedProduct() : std::nullopt;
}

void ManagerProductDetailsScreen::fetch(qint64 id) { m_controller->fetchProductDetails(id); }

void ManagerProductDetailsScreen::clear() { m_controller->clearProductDetails(); }

QWidget *ManagerProductDetailsScreen::buildCards(const QJsonObject &product, bool wide)
{
    auto *cards = new QWidget();
    // A wide page puts the two cards side by side with equal stretch; a narrow one stacks them.
    auto *box = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, cards);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(24);
    // detailsCard sets this pointer to the new card's row column. The second call re-points it, so
    // rows added after that call go to the supplier card.
    QVBoxLayout *rows = nullptr;
    SurfaceCard *basic = detailsCard(QStringLiteral("productCard"), QStringLiteral("box-seam"), QStringLiteral("Product Details"),
                                     QStringLiteral("cardTitle"), false, &rows);
    const QString na = QStringLiteral("N/A");
    rows->addWidget(detailsRow(QStringLiteral("Name"), inventory::valueOr(product, "name", na)));
    rows->addWidget(detailsRow(QStringLiteral("Category"), inventory::valueOr(product, "category", na)));
    // Prices are shown as they come after "KES "; an absent or null price gives "KES 0.00".
    rows->addWidget(detailsRow(QStringLiteral("Buying Price"),
                                     QStringLiteral("KES ") + inventory::valueOr(product, "buying_price", QStringLiteral("0.00"))));
    rows->addWidget(detailsRow(QStringLiteral("Selling Price"),
                                     QStringLiteral("KES ") + inventory::valueOr(product, "selling_price", QStringLiteral("0.00"))));
    rows->addWidget(detailsRow(QStringLiteral("Stock Quantity"), inventory::valueOr(product, "stock_quantity", QStringLiteral("0"))));
    rows->addWidget(detailsRow(QStringLiteral("Unit of Measure"), inventory::valueOr(product, "unit_of_measure", na)));
    SurfaceCard *supplier = detailsCard(QStringLiteral("supplierCard"), QStringLiteral("truck"), QStringLiteral("Supplier Info"),
                                        QStringLiteral("cardTitle"), false, &rows);
    rows->addWidget(detailsRow(QStringLiteral("Supplier Name"), inventory::valueOr(product, "supplier_name", na)));
    box->addWidget(basic, 1, Qt::AlignTop);
    box->addWidget(supplier, 1, Qt::AlignTop);
    return cards;
}

// Opens the same dialog that "Add Product" opens, here filled with this product.
DialogRoute *ManagerProductDetailsScreen::openEdit(const QJsonObject &product) { return AddProductDialog::open(product); }

QCoro::Task<bool> ManagerProductDetailsScreen::remove(qint64 id)
{
    // Without a controller, the delete reports failure at once through a finished task holding
    // false.
    if (!m_controller)
        return doneTask(false);
    return m_controller->deleteProduct(id);
}

} // namespace zembora
