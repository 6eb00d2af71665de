/*
 * Shows one supplier by plugging supplier-specific pieces into InventoryDetailsPage. The
 * constructor hands the base its texts, icon, back route and write kind, then calls start(). The
 * base drives the page through the overrides here. They read the loading state and the selected
 * supplier from the inventory controller, ask it to fetch or clear, build the single details card,
 * open the edit dialog and delete.
 */
#include "screens/manager/inventory/manager_supplier_details_screen.h"

#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "screens/manager/inventory/add_supplier_dialog.h"
#include "screens/manager/inventory/inventory_page.h"
#include "widgets/lists/details_card.h"
#include "widgets/surface_card.h"

namespace zembora {

ManagerSupplierDetailsScreen::ManagerSupplierDetailsScreen(QString idText, QWidget *parent)
    : InventoryDetailsPage(std::move(idText),
                           {QStringLiteral("ManagerSupplierDetailsScreen"), QStringLiteral("Supplier Details"),
                            QStringLiteral("supplier"), QStringLiteral("Supplier not found"), QStringLiteral("truck"),
                            QStringLiteral("/manager/inventory/suppliers"), QStringLiteral("Update supplier information"),
                            QStringLiteral("Remove this supplier permanently"), writekind::kSupplier},
                           parent)
{
    // Any supplier-details change on the controller makes the page refresh. The connection exists
    // before start() runs, so a change that start() itself sets off already arrives here.
    if (m_controller)
        connect(m_controller, &ManagerInventoryController::supplierDetailsChanged, this, [this] { refresh(); });
    start();
}

// Without a controller the page never reports loading.
bool ManagerSupplierDetailsScreen::isLoading() const { return m_controller && m_controller->isLoadingSupplierDetails(); }

std::optional<QJsonObject> ManagerSupplierDetailsScreen::record() const
{
    // No controller yields no record at all.
    return m_controller ? m_controller->selectedSupplier() : std::nullopt;
}

void ManagerSupplierDetailsScreen::fetch(qint64 id) { m_controller->fetchSupplierDetails(id); }

void ManagerSupplierDetailsScreen::clear() { m_controller->clearSupplierDetails(); }

// The `wide` flag is ignored: the same single card serves both widths. Each of the five rows falls
// back to "N/A" when its key is absent or null.
QWidget *ManagerSupplierDetailsScreen::buildCards(const QJsonObject &supplier, bool)
{
    QVBoxLayout *rows = nullptr;
    SurfaceCard *card = detailsCard(QStringLiteral("supplierCard"), QStringLiteral("truck"), QStringLiteral("Supplier Details"),
                                    QStringLiteral("cardTitle"), false, &rows);
    const QString na = QStringLiteral("N/A");
    rows->addWidget(detailsRow(QStringLiteral("Name"), inventory::valueOr(supplier, "name", na)));
    rows->addWidget(detailsRow(QStringLiteral("Contact Person"), inventory::valueOr(supplier, "contact_person", na)));
    rows->addWidget(detailsRow(QStringLiteral("Phone"), inventory::valueOr(supplier, "phone", na)));
    rows->addWidget(detailsRow(QStringLiteral("Email"), inventory::valueOr(supplier, "email", na)));
    rows->addWidget(detailsRow(QStringLiteral("Address"), inventory::valueOr(supplier, "address", na)));
    return card;
}

// Passes the shown record, so the dialog opens filled with this supplier, unlike the list's add
// action, which passes nullopt.
DialogRoute *ManagerSupplierDetailsScreen::openEdit(const QJsonObject &supplier) { return AddSupplierDialog::open(supplier); }

QCoro::Task<bool> ManagerSupplierDetailsScreen::remove(qint64 id)
{
    // Without a controller the removal reports failure at once through an already finished task,
    // so an awaiting caller still gets a result.
    if (!m_controller)
        return doneTask(false);
    return m_controller->deleteSupplier(id);
}

} // namespace zembora
