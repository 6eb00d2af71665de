/*
 * Lists suppliers as a table on wide screens and as cards on narrow ones. Both are built by the
 * shared inventory list pages from the one InventoryListSetup that setup() returns. The setup
 * names the controller's paged suppliers list, fills one table row or builds one card per supplier
 * JSON object, and opens the add dialog. ManagerSuppliersScreen itself only holds a WidthSwitch
 * that builds the mobile or desktop widget.
 */
#include "screens/manager/inventory/manager_suppliers_screen.h"

#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "screens/manager/inventory/add_supplier_dialog.h"
#include "screens/manager/inventory/inventory_page.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

// Route prefix handed to every view button, in the table and on the cards alike.
const QString kDetails = QStringLiteral("/manager/inventory/suppliers/");

// A narrow-layout card: purple header, the name as title and the contact person as subtitle ("No
// Contact" when missing), one view button, and phone, email and address rows that show empty text
// when their key is missing.
QWidget *supplierCard(const QJsonObject &supplier)
{
    // No label and 30 here, against the table's labelled button at 32.
    QToolButton *view = inventory::viewDetailsButton(supplier, kDetails, QString(), 30);
    QWidget *card = recordCard({QColor(0x8B, 0x5C, 0xF6), QColor(0x6D, 0x28, 0xD9), QStringLiteral("truck"),
                                inventory::valueOr(supplier, "name", QString()),
                                inventory::valueOr(supplier, "contact_person", QStringLiteral("No Contact")),
                                {view},
                                {infoRow(QStringLiteral("telephone"), QStringLiteral("Phone"),
                                         inventory::valueOr(supplier, "phone", QString()), nullptr),
                                 infoRow(QStringLiteral("envelope"), QStringLiteral("Email"),
                                         inventory::valueOr(supplier, "email", QString()), nullptr),
                                 infoRow(QStringLiteral("geo-alt"), QStringLiteral("Address"),
                                         inventory::valueOr(supplier, "address", QString()), nullptr)}});
    card->setObjectName(QStringLiteral("supplierCard"));
    return card;
}

} // namespace

InventoryListSetup ManagerSuppliersScreen::setup()
{
    InventoryListSetup s;
    s.name = QStringLiteral("ManagerSuppliers");
    s.wideTitle = QStringLiteral("Supplier Directory");
    s.wideSubtitle = QStringLiteral("Manage your vendors and external suppliers");
    s.narrowTitle = QStringLiteral("Suppliers");
    s.addText = QStringLiteral("Add Supplier");
    s.noun = QStringLiteral("supplier");
    // Five headers for the five columns, 0 to 4, that fillRow writes.
    s.headers = {QStringLiteral("Name"), QStringLiteral("Contact Person"), QStringLiteral("Phone"), QStringLiteral("Email"),
                 QStringLiteral("Actions")};
    s.freeText = {QStringLiteral("Name"), QStringLiteral("Contact Person")};
    s.emptyIcon = QStringLiteral("truck");
    s.emptyText = QStringLiteral("No Suppliers Found");
    s.loaderName = QStringLiteral("suppliersLoadMore");
    // Chooses which of the controller's paged lists feeds both layouts.
    s.list = [](ManagerInventoryController *c) -> PagedListBase * { return c->suppliersList(); };
    // Writes one row: the name in bold in column 0, "-" for a missing contact, phone or email, and
    // a labelled View Details button in the actions column. The address appears only on cards.
    s.fillRow = [](QTableWidget *table, int row, const QJsonObject &supplier) {
        TablePanel::setTextCell(table, row, 0, inventory::valueOr(supplier, "name", QString()), true);
        TablePanel::setTextCell(table, row, 1, inventory::valueOr(supplier, "contact_person", QStringLiteral("-")));
        TablePanel::setTextCell(table, row, 2, inventory::valueOr(supplier, "phone", QStringLiteral("-")));
        TablePanel::setTextCell(table, row, 3, inventory::valueOr(supplier, "email", QStringLiteral("-")));
        table->setCellWidget(row, 4, listparts::actionCell({inventory::viewDetailsButton(supplier, kDetails,
                                                                                         QStringLiteral("View Details"), 32)}));
    };
    s.buildCard = supplierCard;
    // nullopt means there is no supplier to edit, so the dialog opens empty for a new one.
    s.openAdd = [] { AddSupplierDialog::open(std::nullopt); };
    // Ties the add flow to supplier writes, the same kind the details page passes to its base.
    s.createKind = writekind::kSupplier;
    return s;
}

ManagerSuppliersDesktop::ManagerSuppliersDesktop(QWidget *parent) : InventoryListDesktop(ManagerSuppliersScreen::setup(), parent) {}

ManagerSuppliersMobile::ManagerSuppliersMobile(QWidget *parent) : InventoryListMobile(ManagerSuppliersScreen::setup(), parent) {}

ManagerSuppliersScreen::ManagerSuppliersScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerSuppliersScreen"));
    // Called only for its effect, with the result unused, before either layout is built.
    inventoryController();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch calls this factory with whether the width counts as mobile. Each call returns a
    // fresh widget of the chosen layout.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerSuppliersMobile();
        return new ManagerSuppliersDesktop();
    }));
}

} // namespace zembora
