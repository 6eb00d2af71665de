/*
 * Shows stock movements, one row or card per transaction, through one InventoryListSetup used by
 * both the table and card layouts; the screen picks between them by width. The transaction's type
 * drives the pill text, the colours and the card icon through purchasing helpers. Cards add their
 * own bottom row of chips for quantity and value, plus the name of whoever logged the transaction
 * when that field is present.
 */
#include "screens/manager/inventory/manager_stock_transactions_screen.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "screens/manager/inventory/inventory_page.h"
#include "screens/manager/inventory/purchasing_format.h"
#include "screens/manager/inventory/purchasing_parts.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/text_label.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

// The table pads the day and has no separator; cards use an unpadded day and put a bullet between
// date and time.
const QString kTablePattern = QStringLiteral("MMM dd, yyyy HH:mm");
const QString kCardPattern = QStringLiteral("MMM d, yyyy \u2022 HH:mm");

} // namespace

// Builds an icon followed by "label: value", named "chip" plus the label (for example "chipQty").
// Neither text wraps, so a chip stays on one line. An invalid colour leaves the value in the
// label's own colour.
QWidget *ManagerStockTransactionsMobile::infoChip(const QString &icon, const QString &label, const QString &value,
                                                  const QColor &valueColor)
{
    auto *chip = new QWidget;
    chip->setObjectName(QStringLiteral("chip") + label);
    auto *h = new QHBoxLayout(chip);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(new IconView(icon, 14, purchasing::kGrey));
    auto *name = new TextLabel(label + QStringLiteral(": "));
    name->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    name->setWordWrap(false);
    h->addWidget(name);
    auto *text = new TextLabel(value);
    text->setObjectName(QStringLiteral("chipValue"));
    text->setTextStyle(12, QFont::Bold);
    text->setWordWrap(false);
    if (valueColor.isValid())
        text->setColorRole([valueColor](const AppTheme &) { return valueColor; });
    h->addWidget(text);
    return chip;
}

QWidget *ManagerStockTransactionsMobile::card(const QJsonObject &transaction)
{
    const QString type = purchasing::stockType(transaction);
    // One colour per type feeds the pill, both card shades and the value chip, so the whole card
    // follows its type.
    const QColor color = purchasing::stockTypeNarrowColor(type);
    auto *pill = new StatusBadge(type.toUpper(), color, StatusChip::Size::Narrow);
    pill->setObjectName(QStringLiteral("typePill"));

    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("chips"));
    auto *h = new QHBoxLayout(bottom);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    h->addWidget(infoChip(QStringLiteral("box-seam"), QStringLiteral("Qty"),
                          inventory::valueOr(transaction, "quantity", QStringLiteral("0"))));
    // The value is shown in whole shillings here, while the table shows it as received.
    h->addWidget(infoChip(QStringLiteral("cash"), QStringLiteral("Value"), purchasing::kshWhole(transaction, "total_value"), color));
    // The stretch pushes the creator, when shown, to the right end of the chip row.
    h->addStretch(1);
    const QJsonValue creator = transaction.value(QStringLiteral("creator_name"));
    // Only a present, non-null creator gets the icon and name; in that case the table would
    // instead write "System".
    if (!creator.isUndefined() && !creator.isNull()) {
        h->addWidget(new IconView(QStringLiteral("person"), 14, purchasing::kGrey));
        auto *name = new TextLabel(inventory::valueOr(transaction, "creator_name", QString()));
        name->setObjectName(QStringLiteral("creatorName"));
        name->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
        name->setElideMode(Qt::ElideRight); // the chips keep their room; a long name is cut
        h->addWidget(name);
    }

    // Both shades are the type colour, and the only body row is the chip bar.
    QWidget *card = recordCard({color, color, purchasing::stockTypeIcon(type),
                                inventory::valueOr(transaction, "product_name", QStringLiteral("Unknown Product")),
                                purchasing::dateOr(transaction, "created_at", kCardPattern),
                                {pill},
                                {bottom}});
    card->setObjectName(QStringLiteral("stockCard"));
    return card;
}

InventoryListSetup ManagerStockTransactionsScreen::setup()
{
    InventoryListSetup s;
    s.name = QStringLiteral("ManagerStockTransactions");
    s.wideTitle = QStringLiteral("Stock Transactions");
    s.wideSubtitle = QStringLiteral("Audit physical inventory flow (receipts, issues, adjustments)");
    s.narrowTitle = QStringLiteral("Stock Flow");
    s.noun = QStringLiteral("record");
    // Through countLine, the noun "record" gives lines such as "1 record found" or "3 records
    // found".
    s.loadingText = QStringLiteral("Loading stock transactions...");
    s.narrowCountLine = false;
    s.numberedCards = true;
    s.fixedRowsPerPage = true;
    s.headers = {QStringLiteral("Date"), QStringLiteral("Product"), QStringLiteral("Type"), QStringLiteral("Qty"),
                 QStringLiteral("Value"), QStringLiteral("Logged By")};
    s.freeText = {QStringLiteral("Product"), QStringLiteral("Logged By")};
    s.emptyIcon = QStringLiteral("clock-history");
    s.emptyText = QStringLiteral("No Stock Transactions Found");
    s.list = [](ManagerInventoryController *c) -> PagedListBase * { return c->stockTransactionsList(); };
    // Row cells show the quantity as it comes ("0" when absent), the value as received in blue,
    // and "System" when no creator is given.
    s.fillRow = [](QTableWidget *table, int row, const QJsonObject &t) {
        table->setRowHeight(row, 60);
        const QString type = purchasing::stockType(t);
        TablePanel::setTextCell(table, row, 0, purchasing::dateOr(t, "created_at", kTablePattern));
        TablePanel::setTextCell(table, row, 1, inventory::valueOr(t, "product_name", QStringLiteral("N/A")), true);
        table->setCellWidget(row, 2, purchasing::pillCell(type.toUpper(), purchasing::stockTypeWideColor(type),
                                                          QStringLiteral("typePill")));
        TablePanel::setTextCell(table, row, 3, inventory::valueOr(t, "quantity", QStringLiteral("0")));
        purchasing::setStyledCell(table, row, 4, purchasing::kesAsReceived(t, "total_value"), purchasing::kBlue, true);
        TablePanel::setTextCell(table, row, 5, inventory::valueOr(t, "creator_name", QStringLiteral("System")));
    };
    s.buildCard = &ManagerStockTransactionsMobile::card;
    return s;
}

ManagerStockTransactionsDesktop::ManagerStockTransactionsDesktop(QWidget *parent)
    : InventoryListDesktop(ManagerStockTransactionsScreen::setup(), parent)
{
}

ManagerStockTransactionsMobile::ManagerStockTransactionsMobile(QWidget *parent)
    : InventoryListMobile(ManagerStockTransactionsScreen::setup(), parent)
{
}

ManagerStockTransactionsScreen::ManagerStockTransactionsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerStockTransactionsScreen"));
    // Called so the controller exists before either layout reads its stock transactions list.
    inventoryController();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerStockTransactionsMobile();
        return new ManagerStockTransactionsDesktop();
    }));
}

} // namespace zembora
