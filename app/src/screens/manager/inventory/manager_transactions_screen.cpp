/*
 * Lists purchase orders as a table on wide screens and as cards on narrow ones, both configured by
 * setup(mobile), which changes only the noun and the empty text. The table's last column holds a
 * Fulfill button for each order that is not fulfilled. Its enabled state follows both the orders
 * list's loading and the app-wide WritesInFlight register. A click runs confirmFulfil, which asks
 * for confirmation and then awaits the controller's fulfilment. Cards show the order read-only.
 * ManagerTransactionsScreen holds only a WidthSwitch that chooses the layout.
 */
#include "screens/manager/inventory/manager_transactions_screen.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "screens/manager/inventory/add_transaction_dialog.h"
#include "screens/manager/inventory/inventory_page.h"
#include "screens/manager/inventory/purchasing_format.h"
#include "screens/manager/inventory/purchasing_parts.h"
#include "widgets/app_button.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

// Abbreviated month, two-digit day and four-digit year, used for every date on this page.
const QString kDatePattern = QStringLiteral("MMM dd, yyyy");

} // namespace

QWidget *ManagerTransactionsDesktop::fulfillCell(const QJsonObject &order)
{
    auto *cell = new QWidget;
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(8, 0, 8, 0);
    // A fulfilled order still gets an empty cell, so column 7 always holds a widget. Only other
    // statuses get the button.
    if (purchasing::isFulfilled(order))
        return cell;
    auto *fulfil = new AppButton(QStringLiteral("Fulfill"), AppButton::Variant::Filled, cell);
    fulfil->setObjectName(QStringLiteral("fulfillButton"));
    fulfil->setColors(purchasing::kGreen, Qt::white);
    fulfil->setIconName(QStringLiteral("check-circle"), 16);
    h->addWidget(fulfil);
    h->addStretch(1);
    // An order without a readable id gets a button that is never marked, never enabled and never
    // connected to a click.
    const std::optional<qint64> id = inventory::idOf(order);
    // A QPointer, so the sync lambda sees null once the controller is destroyed.
    const QPointer<ManagerInventoryController> controller = inventoryController();
    // Busy and disabled while a write of the order runs, whichever page or session started it; marked
    // first, so that the state it gives back at the outcome is corrected by sync.
    if (id)
        PageWrites::markRecord(fulfil, writekind::kPurchaseOrder, *id);
    // While the record is held, the write owns the button's state. Otherwise the button is enabled
    // only with a live controller, an id and no orders load running.
    auto sync = [fulfil, controller, id] {
        if (!PageWrites::isRecordHeld(fulfil))
            fulfil->setEnabled(controller && id && !controller->isLoadingPurchaseOrders());
    };
    // Both connections use the button as their context, so they end when the button is destroyed.
    if (controller)
        QObject::connect(controller->purchaseOrdersList(), &PagedListBase::isLoadingChanged, fulfil, sync);
    QObject::connect(WritesInFlight::instance(), &WritesInFlight::changed, fulfil, sync);
    // Runs once now, so the button starts in the right state before any signal fires.
    sync();
    if (id)
        QObject::connect(fulfil, &QPushButton::clicked, fulfil, [id = *id] { confirmFulfil(id); });
    return cell;
}

QCoro::Task<> ManagerTransactionsDesktop::confirmFulfil(qint64 id)
{
    // Taken before the dialog is awaited. A controller destroyed while the question is open then
    // reads as null afterwards, and nothing is sent.
    const QPointer<ManagerInventoryController> controller = inventoryController();
    // Example: a click on order 42 while a write of order 42 from any page is in flight returns
    // here, and no dialog is shown.
    if (WritesInFlight::instance()->isHeld(writekind::kPurchaseOrder, id))
        co_return; // a write of the order runs: nothing to confirm
    ConfirmLabels labels;
    // Order 42 gives the title "Fulfill PO #42".
    labels.title = QStringLiteral("Fulfill PO #") + QString::number(id);
    labels.confirmText = QStringLiteral("Fulfill");
    labels.confirmColor = purchasing::kGreen;
    // The confirmation dialog is reused for a non-delete question, with its labels replaced by the
    // green Fulfill wording.
    QCoro::Task<bool> asking = DeleteConfirmationDialog::ask(
        QStringLiteral("Are you sure you want to fulfill this Purchase Order? This will generate an Invoice."), labels);
    const bool confirmed = co_await std::move(asking);
    // Cancelling the dialog, or losing the controller while it is open, ends here with no write.
    if (!confirmed || !controller)
        co_return;
    QCoro::Task<> fulfilling = controller->fulfillPurchaseOrder(id);
    co_await std::move(fulfilling);
}

// Narrow card: blue header titled "PO #" plus the id, the created date as subtitle, no action
// buttons, and rows for supplier, amount (in blue) and expected delivery.
QWidget *ManagerTransactionsMobile::card(const QJsonObject &order)
{
    QWidget *card = recordCard({QColor(0x21, 0x96, 0xF3), QColor(0x19, 0x76, 0xD2), QStringLiteral("cart"),
                                QStringLiteral("PO #") + inventory::valueOr(order, "id", QString()),
                                purchasing::dateOr(order, "created_at", kDatePattern),
                                {},
                                {infoRow(QStringLiteral("truck"), QStringLiteral("Supplier"),
                                         inventory::valueOr(order, "supplier_name", QStringLiteral("N/A")), nullptr),
                                 infoRow(QStringLiteral("cash"), QStringLiteral("Amount"),
                                         purchasing::kesAsReceived(order, "total_amount"), nullptr, purchasing::kBlue),
                                 infoRow(QStringLiteral("calendar-event"), QStringLiteral("Expected Delivery"),
                                         purchasing::dateOr(order, "expected_delivery_date", kDatePattern), nullptr)}});
    card->setObjectName(QStringLiteral("purchaseOrderCard"));
    return card;
}

InventoryListSetup ManagerTransactionsScreen::setup(bool mobile)
{
    InventoryListSetup s;
    s.name = QStringLiteral("ManagerTransactions");
    s.wideTitle = QStringLiteral("Purchase Orders");
    s.wideSubtitle = QStringLiteral("Audit logs and tracking for supplier transactions");
    s.narrowTitle = QStringLiteral("Purchase Orders");
    s.addText = QStringLiteral("New Purchase Order");
    s.noun = mobile ? QStringLiteral("purchase order") : QStringLiteral("transaction");
    // Among the lists shown here, only this setup fixes the number of rows per page.
    s.fixedRowsPerPage = true;
    s.headers = {QStringLiteral("Date"), QStringLiteral("PO #"), QStringLiteral("Supplier"), QStringLiteral("Amount"),
                 QStringLiteral("Expected Delivery"), QStringLiteral("Created By"), QStringLiteral("Status"),
                 QStringLiteral("Actions")};
    s.freeText = {QStringLiteral("Supplier"), QStringLiteral("Created By")};
    s.emptyIcon = QStringLiteral("cart");
    s.emptyText = mobile ? QStringLiteral("No Purchase Orders Found") : QStringLiteral("No Transactions Found");
    s.loaderName = QStringLiteral("purchaseOrdersLoadMore");
    s.list = [](ManagerInventoryController *c) -> PagedListBase * { return c->purchaseOrdersList(); };
    // Rows are set to 65 high. The status is read once: its upper-cased text labels the pill,
    // while the colour comes from the text as read. So an absent status shows "PENDING" in orange.
    s.fillRow = [](QTableWidget *table, int row, const QJsonObject &order) {
        table->setRowHeight(row, 65);
        const QString status = purchasing::statusOf(order);
        TablePanel::setTextCell(table, row, 0, purchasing::dateOr(order, "created_at", kDatePattern));
        // The id column is bold with a leading '#', e.g. "#17".
        TablePanel::setTextCell(table, row, 1, QStringLiteral("#") + inventory::valueOr(order, "id", QString()), true);
        TablePanel::setTextCell(table, row, 2, inventory::valueOr(order, "supplier_name", QStringLiteral("N/A")));
        purchasing::setStyledCell(table, row, 3, purchasing::kesAsReceived(order, "total_amount"), purchasing::kBlue, true);
        TablePanel::setTextCell(table, row, 4, purchasing::dateOr(order, "expected_delivery_date", kDatePattern));
        // Orders without a creator name show "System".
        TablePanel::setTextCell(table, row, 5, inventory::valueOr(order, "creator_name", QStringLiteral("System")));
        table->setCellWidget(row, 6, purchasing::pillCell(status.toUpper(), purchasing::orderStatusColor(status),
                                                          QStringLiteral("statusPill")));
        table->setCellWidget(row, 7, ManagerTransactionsDesktop::fulfillCell(order));
    };
    s.buildCard = &ManagerTransactionsMobile::card;
    // This add dialog is opened with no record.
    s.openAdd = [] { AddTransactionDialog::open(); };
    s.createKind = writekind::kPurchaseOrder;
    return s;
}

ManagerTransactionsDesktop::ManagerTransactionsDesktop(QWidget *parent)
    : InventoryListDesktop(ManagerTransactionsScreen::setup(false), parent)
{
}

ManagerTransactionsMobile::ManagerTransactionsMobile(QWidget *parent)
    : InventoryListMobile(ManagerTransactionsScreen::setup(true), parent)
{
}

ManagerTransactionsScreen::ManagerTransactionsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerTransactionsScreen"));
    inventoryController();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Same pattern as the supplier list: WidthSwitch asks for a fresh mobile or desktop widget.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerTransactionsMobile();
        return new ManagerTransactionsDesktop();
    }));
}

} // namespace zembora
