/*
 * Describes the three finance lists, payments, deductions and loans, as static FinanceFamily
 * records. Each record holds the table columns, the card layout, the status tones and, for
 * deductions and loans, an add form. FinanceListScreen restarts that family's list on the finance
 * controller. A WidthSwitch then builds either a table view or a card view. Both views read rows
 * from the controller's paged list for the family and format every cell through valueOf. Payments
 * has no openForm, so neither of its views shows an add button.
 */
#include "screens/manager/finance/finance_lists.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/writes_in_flight.h"
#include "platform/registry.h"
#include "screens/manager/finance/finance_forms.h"
#include "screens/manager/staff/staff_rows.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "widgets/app_button.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/text_label.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

using Family = ManagerFinanceController::Family;
using Kind = FinanceFamily::Kind;
using Style = FinanceFamily::Style;
using Tone = StatusChip::Tone;

// Used by colorOf for the BoldRed and BoldBlue styles, in table cells, card lines and the emphasis
// line.
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kBlue(0x25, 0x63, 0xEB);

// In a text column, a missing or null value shows the fallback.
FinanceFamily::Column text(const char *head, const char *key, const QString &fallback = {}, Style style = Style::Plain)
{
    return {.head = QString::fromLatin1(head), .key = QString::fromLatin1(key), .kind = Kind::Text, .fallback = fallback, .style = style};
}

// A column of names: the text that gives way when the table is narrow.
FinanceFamily::Column name(const char *head, const char *key, const QString &fallback = {}, Style style = Style::Plain)
{
    // TablePanel receives the headers of freeText columns through options.freeText.
    FinanceFamily::Column column = text(head, key, fallback, style);
    column.freeText = true;
    return column;
}

// In an amount column, a missing value shows "0" plus the suffix, for example "0 L" for litres.
FinanceFamily::Column amount(const char *head, const char *key, const QString &suffix = {}, Style style = Style::Plain)
{
    return {.head = QString::fromLatin1(head), .key = QString::fromLatin1(key), .kind = Kind::Amount, .suffix = suffix, .style = style};
}

FinanceFamily::Column status()
{
    // The status column has no key. statusOf builds its own column from statusKey, and the view
    // draws the cell as a chip instead of calling valueOf.
    return {.head = QStringLiteral("Status"), .kind = Kind::Status};
}

FinanceFamily::Column capitals(FinanceFamily::Column column)
{
    // Upper-casing is applied after any fallback and before the suffix is appended.
    column.capitals = true;
    return column;
}

const QString kUnknown = QStringLiteral("Unknown");

FinanceFamily payments()
{
    // There is no addLabel or openForm, so the payments views get no add button.
    FinanceFamily f{.family = Family::Payments,
                    .name = QStringLiteral("Payments"),
                    .title = QStringLiteral("Payments"),
                    .subtitle = QStringLiteral("View monthly farmer payouts"),
                    .noun = QStringLiteral(" payment"),
                    .loadingText = QStringLiteral("Loading payments..."),
                    .emptyText = QStringLiteral("No Payments Found"),
                    .statusKey = QStringLiteral("payment_status"),
                    .statusFallback = QStringLiteral("pending"),
                    .statusTone = [](const QString &s) {
                        // "paid" is green and "processed" is blue. Any other status, including the
                        // fallback "pending", is orange.
                        return s == QLatin1String("paid") ? Tone::Green : s == QLatin1String("processed") ? Tone::Blue : Tone::Orange;
                    },
                    .loaderKey = QStringLiteral("payments-list-loader"),
                    .accentTop = QColor(0x11, 0x99, 0x8E),
                    .accentBottom = QColor(0x38, 0xEF, 0x7D),
                    .icon = QStringLiteral("cash-stack")};
    // The order of these columns sets both the header order and the cell index that fillRow writes
    // to.
    f.columns = {text("Month/Year", "month_year", {}, Style::Medium), name("Farmer", "farmer_name", kUnknown),
                 amount("Total Litres", "total_litres", QStringLiteral(" L")), amount("Gross", "gross_amount"),
                 amount("Deductions", "total_deductions"), amount("Net Payment", "net_payment", {}, Style::BoldBlue), status()};
    f.cardTitle = text("", "month_year");
    // The subtitle goes through a throwaway column so that a missing farmer name still shows
    // "Unknown".
    f.cardSubtitle = [](const QJsonObject &row) { return FinanceFamily::valueOf(row, text("", "farmer_name", kUnknown)); };
    f.cardLines = {{QStringLiteral("droplet"), QStringLiteral("Litres"), amount("", "total_litres")},
                   {QStringLiteral("dash-circle"), QStringLiteral("Deductions"), amount("", "total_deductions")}};
    f.emphasis = {.label = QStringLiteral("Net Payment"), .value = amount("", "net_payment", {}, Style::BoldBlue)};
    return f;
}

// The create in flight (WritesInFlight) that the family's add button waits for.
QString createKind(Family family)
{
    // Any family other than Loans maps to the deduction kind. Payments never reaches this function
    // because it has no openForm.
    return family == Family::Loans ? writekind::kLoan : writekind::kDeduction;
}

FinanceFamily deductions()
{
    FinanceFamily f{.family = Family::Deductions,
                    .name = QStringLiteral("Deductions"),
                    .title = QStringLiteral("Deductions"),
                    .subtitle = QStringLiteral("Manage farmer deductions"),
                    .addLabel = QStringLiteral("Add Deduction"),
                    .noun = QStringLiteral(" deduction"),
                    .loadingText = QStringLiteral("Loading deductions..."),
                    .emptyText = QStringLiteral("No Deductions Found"),
                    .statusKey = QStringLiteral("status"),
                    .statusFallback = QStringLiteral("active"),
                    .statusTone = [](const QString &s) {
                        // "recovered" is green and "cancelled" is grey. Everything else, including
                        // the fallback "active", is blue.
                        return s == QLatin1String("recovered") ? Tone::Green : s == QLatin1String("cancelled") ? Tone::Grey : Tone::Blue;
                    },
                    .loaderKey = QStringLiteral("deductions-list-loader"),
                    .accentTop = QColor(0xFF, 0x41, 0x6C),
                    .accentBottom = QColor(0xFF, 0x4B, 0x2B),
                    .icon = QStringLiteral("dash-circle")};
    f.columns = {name("Farmer", "farmer_name", kUnknown, Style::Medium), capitals(text("Type", "deduction_type")),
                 amount("Amount", "amount"), amount("Balance", "balance", {}, Style::BoldRed),
                 text("Recovery Period", "recovery_period", QStringLiteral("N/A")), status()};
    f.cardTitle = text("", "farmer_name", kUnknown);
    // For example, "ai_service" shows as "AI_SERVICE".
    f.cardSubtitle = [](const QJsonObject &row) { return FinanceFamily::valueOf(row, capitals(text("", "deduction_type"))); };
    f.cardLines = {{QStringLiteral("calendar"), QStringLiteral("Recovery"), text("", "recovery_period", QStringLiteral("N/A"))},
                   {QStringLiteral("receipt"), QStringLiteral("Original"), amount("", "amount")}};
    f.emphasis = {.label = QStringLiteral("Balance"), .value = amount("", "balance", {}, Style::BoldRed)};
    // The route returned by open is discarded. The form handles its own closing.
    f.openForm = [] { AddDeductionDialog::open(); };
    return f;
}

FinanceFamily loans()
{
    FinanceFamily f{.family = Family::Loans,
                    .name = QStringLiteral("Loans"),
                    .title = QStringLiteral("Loans"),
                    .subtitle = QStringLiteral("Manage farmer loans and balances"),
                    .addLabel = QStringLiteral("Issue Loan"),
                    .noun = QStringLiteral(" loan"),
                    .loadingText = QStringLiteral("Loading loans..."),
                    .emptyText = QStringLiteral("No Loans Found"),
                    .statusKey = QStringLiteral("status"),
                    .statusFallback = QStringLiteral("active"),
                    .statusTone = [](const QString &s) {
                        // "cleared" is green and "defaulted" is red. Everything else, including
                        // the fallback "active", is blue.
                        return s == QLatin1String("cleared") ? Tone::Green : s == QLatin1String("defaulted") ? Tone::Red : Tone::Blue;
                    },
                    .loaderKey = QStringLiteral("loans-list-loader"),
                    .accentTop = QColor(0x8E, 0x2D, 0xE2),
                    .accentBottom = QColor(0x4A, 0x00, 0xE0),
                    .icon = QStringLiteral("bank")};
    f.columns = {name("Farmer", "farmer_name", kUnknown, Style::Medium), amount("Principal", "principal_amount"),
                 amount("Interest", "interest_rate", QStringLiteral("%")), amount("Total Amount", "total_amount"),
                 amount("Outstanding", "outstanding_balance", {}, Style::BoldRed), status()};
    f.cardTitle = text("", "farmer_name", kUnknown);
    f.cardSubtitle = [](const QJsonObject &row) {
        // For example, interest_rate 12.5 gives "Interest: 12.5%".
        return QStringLiteral("Interest: ") + FinanceFamily::valueOf(row, amount("", "interest_rate", QStringLiteral("%")));
    };
    f.cardLines = {{QStringLiteral("cash-coin"), QStringLiteral("Principal"), amount("", "principal_amount")},
                   {QStringLiteral("wallet2"), QStringLiteral("Total"), amount("", "total_amount")}};
    f.emphasis = {.label = QStringLiteral("Outstanding"), .value = amount("", "outstanding_balance", {}, Style::BoldRed)};
    f.openForm = [] { IssueLoanDialog::open(); };
    return f;
}

QColor colorOf(Style style)
{
    switch (style) {
    case Style::BoldRed:
        return kRed;
    case Style::BoldBlue:
        return kBlue;
    case Style::Plain:
    case Style::Medium:
        break;
    }
    // Plain and Medium yield a default-constructed, invalid QColor.
    return {};
}

void fillCell(QTableWidget *table, int row, int column, const QString &value, Style style)
{
    // Whether the style is Medium is passed to setTextCell as its flag. The bold styles then
    // restyle the item that setTextCell placed in the cell.
    TablePanel::setTextCell(table, row, column, value, style == Style::Medium);
    if (style == Style::BoldRed || style == Style::BoldBlue) {
        QTableWidgetItem *item = table->item(row, column);
        item->setFont(theme().font(14, QFont::Bold));
        item->setForeground(colorOf(style));
    }
}

// The card's last line: the label (bold, grey) at the left, the value large and bold in its colour at the
// right.
QWidget *emphasisLine(const QString &label, const QString &value, const QColor &color)
{
    auto *line = new QWidget();
    // The label becomes part of the object name, for example "emphasisBalance".
    line->setObjectName(QStringLiteral("emphasis") + label);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 6, 0, 0);
    h->addWidget(listparts::label(label, QStringLiteral("emphasisLabel"), 14, QFont::Bold, true));
    h->addStretch(1);
    TextLabel *v = listparts::label(value, QStringLiteral("emphasisValue"), 20, QFont::Bold);
    v->setColorRole([color](const AppTheme &) { return color; });
    h->addWidget(v);
    return line;
}

} // namespace

const FinanceFamily &FinanceFamily::of(Family family)
{
    // The records are built once on first use and then live for the rest of the program. This is
    // why the views can capture a family by reference in their callbacks.
    static const FinanceFamily families[] = {payments(), deductions(), loans()};
    // Any family that is neither Payments nor Deductions maps to the loans record.
    return families[family == Family::Payments ? 0 : family == Family::Deductions ? 1 : 2];
}

QString FinanceFamily::valueOf(const QJsonObject &row, const Column &column)
{
    const QJsonValue v = row.value(column.key);
    const bool missing = v.isUndefined() || v.isNull();
    QString out;
    // A missing amount shows "0". A missing text value shows the column's fallback, which is empty
    // unless one was given.
    if (column.kind == Kind::Amount)
        out = missing ? QStringLiteral("0") : json::valueText(v);
    else
        out = missing ? column.fallback : json::valueText(v);
    if (column.capitals)
        out = out.toUpper();
    // The suffix is appended even to "0", but not to text fallbacks such as "N/A", since text
    // columns here have no suffix.
    return out + column.suffix;
}

QString FinanceFamily::statusOf(const QJsonObject &row) const
{
    // A missing status becomes the family's statusFallback, for example "pending" for payments.
    return FinanceFamily::valueOf(row, {.key = statusKey, .fallback = statusFallback});
}

StatusChip *FinanceFamily::statusChip(const QJsonObject &row, StatusChip::Size size) const
{
    const QString s = statusOf(row);
    // The chip shows the status upper-cased, while the tone is chosen from the lower-cased status.
    // So "PAID" from the server still turns green.
    auto *chip = new StatusChip(s.toUpper(), statusTone(s.toLower()), size);
    chip->setObjectName(QStringLiteral("statusChip"));
    return chip;
}

QString FinanceFamily::summary(const ManagerFinanceController *c) const
{
    // With no controller, the count line is empty.
    if (!c)
        return {};
    const PagedList<JsonRow> *l = c->list(family);
    // staffrows::countLine receives whether the list is loading, the total item count, whether no
    // rows are loaded yet, the loading text and the family's noun.
    return staffrows::countLine(l->isLoading(), l->totalItems(), l->count() == 0, loadingText, noun);
}

ManagerFinanceController *financeController()
{
    Registry &registry = Registry::instance();
    // Registers a factory for the controller, then looks it up, so every caller gets whatever
    // instance the registry holds for that type.
    registry.lazyPut<ManagerFinanceController>([] { return std::make_unique<ManagerFinanceController>(); });
    return registry.find<ManagerFinanceController>();
}

// --- Wide ---

FinanceListDesktop::FinanceListDesktop(const FinanceFamily &f, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Manager") + f.name + QStringLiteral("Desktop"));
    QPointer<ManagerFinanceController> c = financeController();
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    QList<QWidget *> buttons{refresh};
    if (f.openForm) {
        auto *add = new AppButton(f.addLabel, AppButton::Variant::Filled);
        add->setObjectName(QStringLiteral("addButton"));
        add->setIconName(QStringLiteral("plus-lg"), 18);
        // The std::function is copied into the slot, so clicking does not depend on the family
        // reference.
        connect(add, &QPushButton::clicked, this, [open = f.openForm] { open(); });
        // Ties the button to creates of this family's kind that are in flight, through PageWrites.
        PageWrites::markCreate(add, createKind(f.family));
        buttons.append(add);
    }
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(f.title, f.subtitle, buttons));
    TablePanel::Options options;
    for (const FinanceFamily::Column &col : f.columns) {
        options.headers.append(col.head);
        if (col.freeText)
            options.freeText.append(col.head);
    }
    // Capturing &f is sound because f refers to one of the static records from FinanceFamily::of.
    options.countLine = [c, &f] { return f.summary(c); };
    options.emptyIcon = f.icon;
    options.emptyText = f.emptyText;
    // The table row index is used directly as the index into the controller's paged list for the
    // family.
    options.fillRow = [c, &f](QTableWidget *table, int row) {
        const QJsonObject json = c->list(f.family)->at(row).json;
        for (int i = 0; i < f.columns.size(); ++i) {
            const FinanceFamily::Column &col = f.columns[i];
            if (col.kind != Kind::Status) {
                fillCell(table, row, i, FinanceFamily::valueOf(json, col), col.style);
                continue;
            }
            // The status cell is a widget rather than an item, with the chip held left by a
            // stretch and 8 px of side margin.
            auto *cell = new QWidget();
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(8, 0, 8, 0);
            h->addWidget(f.statusChip(json, StatusChip::Size::Wide));
            h->addStretch(1);
            table->setCellWidget(row, i, cell);
        }
    };
    // With no controller, the panel is given no list.
    m_panel = new TablePanel(c ? c->list(f.family) : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("financePanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    // The family is captured by value, and the controller by QPointer, so refresh does nothing
    // once the controller is gone.
    connect(refresh, &QToolButton::clicked, this, [c, family = f.family] {
        if (c)
            c->list(family)->refresh();
    });
}

// --- Narrow ---

FinanceListMobile::FinanceListMobile(const FinanceFamily &f, QWidget *parent) : QWidget(parent), m_family(f)
{
    setObjectName(QStringLiteral("Manager") + f.name + QStringLiteral("Mobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(f.title, refresh));
    QPointer<ManagerFinanceController> c = financeController();
    CardList::Options options;
    options.countLine = [c, &f] { return f.summary(c); };
    // The card is built from m_family, the family this view was made with, and the row at that
    // index in the paged list.
    options.buildCard = [this, c](int index) { return buildCard(c->list(m_family.family)->at(index).json); };
    options.loaderName = f.loaderKey;
    options.emptyIcon = f.icon;
    options.emptyText = f.emptyText;
    // As in the table view, no controller means the card list is given no list.
    m_list = new CardList(c ? c->list(f.family) : nullptr, std::move(options), this);
    m_list->setObjectName(QStringLiteral("financeCards"));
    outer->addWidget(m_list, 1);
    connect(refresh, &QToolButton::clicked, this, [c, family = f.family] {
        if (c)
            c->list(family)->refresh();
    });
    if (f.openForm) {
        // Only deductions and loans create the floating button. m_fab stays null for payments.
        m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), f.addLabel, this);
        connect(m_fab, &QToolButton::clicked, this, [open = f.openForm] { open(); });
        PageWrites::markCreate(m_fab, createKind(f.family));
    }
}

void FinanceListMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Payments has no floating button, so there is nothing to place.
    if (!m_fab)
        return;
    // Keeps the button 16 px from the bottom-right corner at every size. raise keeps it above the
    // card list, which was added earlier.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

QWidget *FinanceListMobile::buildCard(const QJsonObject &row) const
{
    const FinanceFamily &f = m_family;
    QList<QWidget *> lines;
    for (const FinanceFamily::CardLine &line : f.cardLines)
        lines.append(infoRow(line.icon, line.label, FinanceFamily::valueOf(row, line.value), nullptr,
                             colorOf(line.value.style), true));
    lines.append(emphasisLine(f.emphasis.label, FinanceFamily::valueOf(row, f.emphasis.value), colorOf(f.emphasis.value.style)));
    // The record card is built from the accent gradient, the icon, the title and subtitle, one
    // narrow status chip and the info lines, with the emphasis line last.
    QWidget *card = recordCard({f.accentTop, f.accentBottom, f.icon, FinanceFamily::valueOf(row, f.cardTitle), f.cardSubtitle(row),
                                {f.statusChip(row, StatusChip::Size::Narrow)}, lines});
    card->setObjectName(QStringLiteral("financeCard"));
    return card;
}

// --- Page choosers ---

FinanceListScreen::FinanceListScreen(Family family, QWidget *parent) : QWidget(parent)
{
    const FinanceFamily &f = FinanceFamily::of(family);
    setObjectName(QStringLiteral("Manager") + f.name + QStringLiteral("Screen"));
    // The family's list on the controller is restarted each time one of these screens is built.
    if (ManagerFinanceController *c = financeController())
        c->restart(family);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_switch = new WidthSwitch(
        [&f](bool narrow) -> QWidget * {
            if (narrow)
                return new FinanceListMobile(f);
            return new FinanceListDesktop(f);
        },
        this, true);
    layout->addWidget(m_switch);
}

QWidget *FinanceListScreen::current() const
{
    return m_switch->current();
}

// Each screen only fixes which family the shared FinanceListScreen shows.
ManagerPaymentsScreen::ManagerPaymentsScreen(QWidget *parent) : FinanceListScreen(Family::Payments, parent) {}
ManagerDeductionsScreen::ManagerDeductionsScreen(QWidget *parent) : FinanceListScreen(Family::Deductions, parent) {}
ManagerLoansScreen::ManagerLoansScreen(QWidget *parent) : FinanceListScreen(Family::Loans, parent) {}

} // namespace zembora
