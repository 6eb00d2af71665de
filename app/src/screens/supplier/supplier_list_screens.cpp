/*
 * Builds the supplier's orders and invoices pages from one Setup description. withList takes the
 * controller from the Registry, restarts its paged list and fills in list and rowAt.
 * SupplierListScreen then builds, through WidthSwitch, either a table panel or a card list over
 * that same list. Both layouts get row text only through rowAt, which turns a list item into a
 * SupplierRowView with the screen's static rowView. Refresh buttons call the list's refresh.
 */
#include "screens/supplier/supplier_list_screens.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/supplier/supplier_list_controller.h"
#include "platform/registry.h"
#include "screens/supplier/supplier_formats.h"
#include "utils/money.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

const QColor kPink = QColor::fromRgba(0xFFEC4899);
const QColor kBlue = QColor::fromRgba(0xFF2563EB);

// A page's description with the list of its controller (from the registry, started again at page 1: a
// controller the registry kept would show its last page) and the page's row texts.
template <class Screen, class Controller>
SupplierListScreen::Setup withList(SupplierListScreen::Setup setup)
{
    Registry &registry = Registry::instance();
    // lazyPut registers the factory, and find then yields the controller the registry holds for
    // this type.
    registry.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
    auto *list = registry.find<Controller>()->pagedList();
    list->restart();
    setup.list = list;
    // The raw pointer keeps the list's own type for at(), while the QPointer only tells whether
    // the list still exists. Once the list is destroyed, rowAt returns an empty SupplierRowView.
    QPointer<PagedListBase> guard = list;
    setup.rowAt = [list, guard](int index) { return guard ? Screen::rowView(list->at(index)) : SupplierRowView(); };
    return setup;
}

void refreshList(const QPointer<PagedListBase> &list)
{
    // Does nothing when the list no longer exists.
    if (list)
        list->refresh();
}

} // namespace

QString SupplierListScreen::countLine(const Setup &setup)
{
    // Empty text when the Setup has no list or the list is gone.
    if (!setup.list)
        return {};
    // listparts picks the wording from the loading flag, the total item count, whether no rows are
    // loaded yet, and the page's loading text and noun.
    return listparts::countLine(setup.list->isLoading(), setup.list->totalItems(), setup.list->count() == 0,
                                setup.loadingText, setup.noun);
}

SupplierListScreen::SupplierListScreen(Setup setup, QWidget *parent) : QWidget(parent), m_setup(std::move(setup))
{
    setObjectName(m_setup.name + QStringLiteral("Screen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch gets a builder that takes the mobile flag and returns either the card layout or
    // the table layout.
    layout->addWidget(new WidthSwitch([this](bool mobile) { return mobile ? buildMobile() : buildDesktop(); }));
}

QWidget *SupplierListScreen::buildDesktop()
{
    auto *page = new QWidget();
    page->setObjectName(m_setup.name + QStringLiteral("Desktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    QVBoxLayout *column = listparts::widePage(page, listparts::pageHeader(m_setup.title, m_setup.subtitle, {refresh}));
    // Copied by value so the table's callbacks carry their own list pointer and rowAt, without
    // capturing this.
    const Setup setup = m_setup;
    TablePanel::Options options;
    // The header order must match the columns 0 to 4 that fillRow writes.
    options.headers = {m_setup.numberHeader, m_setup.dateLabel, QStringLiteral("Status"), m_setup.moneyLabel,
                       QStringLiteral("Created At")};
    options.countLine = [setup] { return countLine(setup); };
    options.emptyIcon = m_setup.icon;
    options.emptyText = m_setup.emptyText;
    options.fillRow = [setup](QTableWidget *table, int row) {
        const SupplierRowView v = setup.rowAt(row);
        TablePanel::setTextCell(table, row, 0, v.number, true);
        TablePanel::setTextCell(table, row, 1, v.date);
        // The chip sits in a cell widget with 8-pixel side margins and a trailing stretch, so it
        // keeps its own width at the cell's left.
        auto *cell = new QWidget();
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(8, 0, 8, 0);
        h->addWidget(new StatusChip(v.status, v.tone, StatusChip::Size::Wide));
        h->addStretch(1);
        table->setCellWidget(row, 2, cell);
        TablePanel::setTextCell(table, row, 3, v.money, true);
        TablePanel::setTextCell(table, row, 4, v.createdDate);
    };
    auto *panel = new TablePanel(m_setup.list, std::move(options));
    panel->setObjectName(QStringLiteral("listPanel"));
    column->addWidget(panel);
    column->addStretch(1);
    QPointer<PagedListBase> list = m_setup.list;
    // The connection's context is the page, so it ends with the page. Through the QPointer, a
    // destroyed list is skipped.
    connect(refresh, &QToolButton::clicked, page, [list] { refreshList(list); });
    return page;
}

QWidget *SupplierListScreen::buildMobile()
{
    auto *page = new QWidget();
    page->setObjectName(m_setup.name + QStringLiteral("Mobile"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The narrow refresh button is smaller and has no text.
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(m_setup.title, refresh));
    const Setup setup = m_setup;
    CardList::Options options;
    options.countLine = [setup] { return countLine(setup); };
    // This callback captures this, unlike the count line, so the card list builds each card
    // through the screen's buildCard.
    options.buildCard = [this](int index) { return buildCard(index); };
    options.loaderName = m_setup.loaderName;
    options.emptyIcon = m_setup.icon;
    options.emptyText = m_setup.emptyText;
    auto *cards = new CardList(m_setup.list, std::move(options), page);
    outer->addWidget(cards, 1);
    QPointer<PagedListBase> list = m_setup.list;
    connect(refresh, &QToolButton::clicked, page, [list] { refreshList(list); });
    return page;
}

QWidget *SupplierListScreen::buildCard(int index) const
{
    const SupplierRowView v = m_setup.rowAt(index);
    RecordCardParts parts;
    parts.accentTop = m_setup.accent;
    // darker(120) divides the accent's brightness by 1.2 for the bottom of the gradient.
    parts.accentBottom = m_setup.accent.darker(120);
    parts.icon = m_setup.icon;
    parts.title = v.number;
    parts.subtitle = v.createdDate;
    parts.buttons = {new StatusChip(v.status, v.tone, StatusChip::Size::Narrow)};
    // The card's two lines reuse the page's money and date labels from Setup.
    parts.lines = {infoRow(QStringLiteral("cash-stack"), m_setup.moneyLabel, v.money, nullptr),
                   infoRow(QStringLiteral("calendar-event"), m_setup.dateLabel, v.date, nullptr)};
    QWidget *card = recordCard(parts);
    card->setObjectName(QStringLiteral("recordCard"));
    return card;
}

// --- Orders ---

SupplierRowView SupplierOrdersScreen::rowView(const SupplierOrder &order)
{
    // The fields are in SupplierRowView order. Id 7 gives "PO-0007", a missing delivery date gives
    // "Not set", and the status is shown as stored.
    return {supplierformat::orderNumber(order.id), supplierformat::optionalDate(order.expectedDeliveryDate), order.status,
            supplierformat::orderTone(order.status), formatKsh(order.totalAmount), supplierformat::datePart(order.createdAt)};
}

// withList runs in the base initializer, so each new orders page restarts the controller's list at
// page 1.
SupplierOrdersScreen::SupplierOrdersScreen(QWidget *parent)
    : SupplierListScreen(withList<SupplierOrdersScreen, SupplierOrdersController>({
                             .name = QStringLiteral("SupplierOrders"),
                             .title = QStringLiteral("Purchase Orders"),
                             .subtitle = QStringLiteral("View your purchase orders from the dairy"),
                             .loadingText = QStringLiteral("Loading orders..."),
                             .noun = QStringLiteral(" order"),
                             .dateLabel = QStringLiteral("Expected Delivery"),
                             .moneyLabel = QStringLiteral("Total Amount"),
                             .numberHeader = QStringLiteral("Order ID"),
                             .emptyText = QStringLiteral("No Orders Found"),
                             .loaderName = QStringLiteral("orders-list-loader"),
                             .icon = QStringLiteral("cart3"),
                             .accent = kPink,
                         }),
                         parent)
{
}

// --- Invoices ---

SupplierRowView SupplierInvoicesScreen::rowView(const SupplierInvoice &invoice)
{
    // An empty invoice number falls back to "INV-" plus the padded id. The chip text is
    // capitalised, while the tone is taken from the raw status.
    return {supplierformat::invoiceNumber(invoice.invoiceNumber, invoice.id), supplierformat::optionalDate(invoice.dueDate),
            supplierformat::invoiceStatusText(invoice.status), supplierformat::invoiceTone(invoice.status),
            formatKsh(invoice.amount), supplierformat::datePart(invoice.createdAt)};
}

SupplierInvoicesScreen::SupplierInvoicesScreen(QWidget *parent)
    : SupplierListScreen(withList<SupplierInvoicesScreen, SupplierInvoicesController>({
                             .name = QStringLiteral("SupplierInvoices"),
                             .title = QStringLiteral("Invoices"),
                             .subtitle = QStringLiteral("View your fulfilled invoices"),
                             .loadingText = QStringLiteral("Loading invoices..."),
                             .noun = QStringLiteral(" invoice"),
                             .dateLabel = QStringLiteral("Due Date"),
                             .moneyLabel = QStringLiteral("Amount"),
                             .numberHeader = QStringLiteral("Invoice Number"),
                             .emptyText = QStringLiteral("No Invoices Found"),
                             .loaderName = QStringLiteral("invoices-list-loader"),
                             .icon = QStringLiteral("receipt"),
                             .accent = kBlue,
                         }),
                         parent)
{
}

} // namespace zembora
