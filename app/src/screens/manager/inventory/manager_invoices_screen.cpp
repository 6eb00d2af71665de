/*
 * Describes the supplier invoices list as one InventoryListSetup: titles, table headers, the row
 * filler, the card builder and which controller list to read. The desktop and mobile classes hand
 * that same setup to their list bases, and the screen lets a WidthSwitch build one or the other by
 * width. Status, dates and amounts come from purchasing helpers, which have wide and narrow
 * variants of the status colour and the order number.
 */
#include "screens/manager/inventory/manager_invoices_screen.h"

#include <QTableWidget>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "screens/manager/inventory/inventory_page.h"
#include "screens/manager/inventory/purchasing_format.h"
#include "screens/manager/inventory/purchasing_parts.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/width_switch.h"

namespace zembora {

QWidget *ManagerInvoicesMobile::card(const QJsonObject &invoice)
{
    // The chip shows the status upper-cased in the narrow palette; the table shows the same status
    // in the wide palette.
    const QString status = purchasing::statusOf(invoice);
    const QColor color = purchasing::invoiceNarrowColor(status);
    auto *chip = new StatusBadge(status.toUpper(), color, StatusChip::Size::Narrow);
    chip->setObjectName(QStringLiteral("statusChip"));
    // The card title is the invoice number ("N/A" when absent), and the subtitle is the creation
    // date with an unpadded day. Amounts use two decimals, while the table shows them as received.
    QWidget *card = recordCard({QColor(0x8B, 0x5C, 0xF6), QColor(0x6D, 0x28, 0xD9), QStringLiteral("receipt"),
                                inventory::valueOr(invoice, "invoice_number", QStringLiteral("N/A")),
                                purchasing::dateOr(invoice, "created_at", QStringLiteral("MMM d, yyyy")),
                                {chip},
                                {infoRow(QStringLiteral("truck"), QStringLiteral("Supplier"),
                                         inventory::valueOr(invoice, "supplier_name", QStringLiteral("N/A")), nullptr),
                                 infoRow(QStringLiteral("hash"), QStringLiteral("PO #"), purchasing::invoiceOrderNarrow(invoice),
                                         nullptr, purchasing::kBlue),
                                 infoRow(QStringLiteral("cash"), QStringLiteral("Amount"),
                                         purchasing::kesTwoDecimals(invoice, "amount"), nullptr)}});
    card->setObjectName(QStringLiteral("invoiceCard"));
    return card;
}

InventoryListSetup ManagerInvoicesScreen::setup()
{
    InventoryListSetup s;
    s.name = QStringLiteral("ManagerInvoices");
    s.wideTitle = QStringLiteral("Supplier Invoices");
    s.wideSubtitle = QStringLiteral("Accounts Payable and finalized bills from suppliers");
    s.narrowTitle = QStringLiteral("Invoices");
    s.noun = QStringLiteral("invoice");
    // The narrow layout shows no count line; the numbered cards and fixed rows per page are set
    // for this list only, not for products.
    s.narrowCountLine = false;
    s.numberedCards = true;
    s.fixedRowsPerPage = true;
    // There are six headers, and fillRow fills columns 0 to 5 in this same order, so adding a
    // column means changing both.
    s.headers = {QStringLiteral("Date"), QStringLiteral("Invoice #"), QStringLiteral("PO #"), QStringLiteral("Supplier"),
                 QStringLiteral("Amount"), QStringLiteral("Status")};
    s.freeText = {QStringLiteral("Supplier")};
    s.emptyIcon = QStringLiteral("receipt");
    s.emptyText = QStringLiteral("No Invoices Found");
    // The setup reads the controller's invoices list instead of holding rows itself, so both
    // layouts read the same loaded data.
    s.list = [](ManagerInventoryController *c) -> PagedListBase * { return c->invoicesList(); };
    s.fillRow = [](QTableWidget *table, int row, const QJsonObject &invoice) {
        // Table cells differ from the card: the day is zero-padded, the amount is shown as
        // received, and the status uses the wide colour.
        table->setRowHeight(row, 60);
        const QString status = purchasing::statusOf(invoice);
        TablePanel::setTextCell(table, row, 0, purchasing::dateOr(invoice, "created_at", QStringLiteral("MMM dd, yyyy")));
        TablePanel::setTextCell(table, row, 1, inventory::valueOr(invoice, "invoice_number", QStringLiteral("N/A")), true);
        purchasing::setStyledCell(table, row, 2, purchasing::invoiceOrderWide(invoice), purchasing::kBlue, false);
        TablePanel::setTextCell(table, row, 3, inventory::valueOr(invoice, "supplier_name", QStringLiteral("N/A")));
        purchasing::setStyledCell(table, row, 4, purchasing::kesAsReceived(invoice, "amount"), QColor(), true);
        table->setCellWidget(row, 5, purchasing::pillCell(status.toUpper(), purchasing::invoiceWideColor(status),
                                                          QStringLiteral("statusPill")));
    };
    s.buildCard = &ManagerInvoicesMobile::card;
    return s;
}

ManagerInvoicesDesktop::ManagerInvoicesDesktop(QWidget *parent) : InventoryListDesktop(ManagerInvoicesScreen::setup(), parent) {}

ManagerInvoicesMobile::ManagerInvoicesMobile(QWidget *parent) : InventoryListMobile(ManagerInvoicesScreen::setup(), parent) {}

ManagerInvoicesScreen::ManagerInvoicesScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerInvoicesScreen"));
    // Called for its side effect: it registers the controller, if needed, before either layout is
    // built.
    inventoryController();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The switch gets a builder rather than a widget, so it can build whichever layout fits the
    // current width.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerInvoicesMobile();
        return new ManagerInvoicesDesktop();
    }));
}

} // namespace zembora
