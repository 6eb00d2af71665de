/*
 * Builds the four FarmerListLayout descriptions (deliveries, payments, deductions, loans) and the
 * page that shows one of them. Each layout sets texts, headers, accent and range style, plus a
 * fillRow lambda that writes the table cells of a row and a buildCard lambda that makes a narrow
 * card for an index. Both lambdas read the controller's rows through a QPointer captured by value.
 * FarmerListPage keeps one FarmerListView at a time and rebuilds it from a fresh layout whenever
 * the width class moves into or out of mobile. The anonymous helpers build the cells, cards,
 * labels, chips and the repaid-share bar that the lambdas share.
 */
#include "screens/farmer/farmer_lists.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controllers/farmer/farmer_list_controllers.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "utils/money.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_hero.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace fd = farmerdisplay;

namespace {

QColor red()
{
    return QColor(0xDC, 0x26, 0x26);
}

// A chip in a table cell, at the cell's left.
QWidget *chipCell(const QString &text, const QColor &color)
{
    // The chip is wrapped in a plain widget so it sits 16 in from the cell's left edge; the
    // trailing stretch keeps it at its own width instead of filling the column.
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(16, 0, 0, 0);
    auto *chip = new StatusBadge(text, color, StatusChip::Size::Narrow, cell);
    // Named "chip" like the chips from chip(), so table and card chips can be found by one name.
    chip->setObjectName(QStringLiteral("chip"));
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

void textCell(QTableWidget *table, int row, int column, const QString &text, int weight = QFont::Normal,
              const QColor &color = QColor())
{
    auto *item = new QTableWidgetItem(text);
    // Only ItemIsEnabled is set, so the cell can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    item->setFont(theme().font(14, QFont::Weight(weight)));
    // A default-constructed (invalid) colour leaves the foreground unset, so the table's own text
    // colour applies.
    if (color.isValid())
        item->setForeground(color);
    table->setItem(row, column, item);
}

// A card of a narrow list: a thin border, corners of 16.
SurfaceCard *listCard(const QString &name)
{
    auto *card = new SurfaceCard();
    card->setObjectName(name);
    card->setRadius(16);
    // Fill and border are given as roles of the theme, with one colour for dark themes and another
    // for light.
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE5, 0xE7, 0xEB); });
    return card;
}

TextLabel *text(const QString &value, const QString &name, int size, int weight, const QColor &color = QColor(),
                bool muted = false)
{
    // A valid colour replaces the label's colour role with a fixed one that ignores the theme; an
    // invalid colour keeps the role that listparts::label gave it.
    TextLabel *l = listparts::label(value, name, size, weight, muted);
    if (color.isValid())
        l->setColorRole([color](const AppTheme &) { return color; });
    return l;
}

StatusBadge *chip(const QString &value, const QColor &color)
{
    auto *c = new StatusBadge(value, color, StatusChip::Size::Narrow);
    c->setObjectName(QStringLiteral("chip"));
    return c;
}

// A line of label and value across a card.
QHBoxLayout *line(QWidget *left, QWidget *right)
{
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(left, 1);
    // A null right widget gives a line holding only the left one, which takes the whole width
    // through its stretch of 1. Otherwise the right widget keeps its natural width, centred
    // vertically.
    if (right)
        row->addWidget(right, 0, Qt::AlignVCenter);
    return row;
}

// The repaid share as a rounded bar of height 6.
class ShareBar : public QWidget {
public:
    // The share is a fraction of the width: at 0.4 on a bar 250 wide, the filled part is 100 wide.
    ShareBar(double share, QColor color) : m_share(share), m_color(color) { setFixedHeight(6); }
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xE5, 0xE7, 0xEB));
        // The track covers the whole rect, and its corner radius of 3 is half the height of 6, so
        // the ends are fully round. The fill is painted over it only for a positive share.
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        if (m_share > 0) {
            p.setBrush(m_color);
            p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 3, 3);
        }
    }

private:
    double m_share;
    QColor m_color;
};

} // namespace

// Both lambdas capture the controller as a QPointer. Once the controller is destroyed, fillRow
// leaves the row blank and buildCard returns an empty card. Rows and indexes go through at(), so
// callers must pass an index below the current size of deliveries().
FarmerListLayout deliveriesLayout(QPointer<FarmerDeliveriesController> list)
{
    FarmerListLayout s;
    s.title = QStringLiteral("My Deliveries");
    s.subtitle = QStringLiteral("View all your milk collection history");
    s.accent = fd::green();
    s.loadingLine = QStringLiteral("Loading deliveries...");
    s.wideEmpty = QStringLiteral("No deliveries found for the selected date range.");
    s.narrowEmpty = QStringLiteral("No deliveries found.");
    s.emptyIcon = QStringLiteral("droplet");
    s.wideRange = fd::RangeStyle::Days;
    s.headers = {QStringLiteral("Date"), QStringLiteral("Session"), QStringLiteral("Litres (L)"), QStringLiteral("Quality"),
                 QStringLiteral("Route")};
    s.freeText = {QStringLiteral("Route")};
    s.fillRow = [list](QTableWidget *table, int row) {
        if (!list)
            return;
        const FarmerDelivery &d = list->deliveries().at(row);
        textCell(table, row, 0, fd::deliveryDateText(d.collectionDate), QFont::Medium);
        table->setCellWidget(row, 1, chipCell(fd::capitalised(d.session), fd::sessionColor(d.session)));
        textCell(table, row, 2, fd::litresText(d.litres));
        table->setCellWidget(row, 3, chipCell(fd::capitalised(d.qualityStatus), fd::qualityColor(d.qualityStatus)));
        // A delivery without a route shows "N/A".
        textCell(table, row, 4, d.routeName.value_or(QStringLiteral("N/A")));
    };
    s.buildCard = [list](int index) -> QWidget * {
        SurfaceCard *card = listCard(QStringLiteral("deliveryCard"));
        if (!list)
            return card;
        const FarmerDelivery &d = list->deliveries().at(index);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(roundBadge(card, 44, tintedColor(fd::green(), 0.12), QStringLiteral("droplet-half"), fd::green()), 0,
                       Qt::AlignVCenter);
        auto *column = new QVBoxLayout();
        column->setSpacing(4);
        column->addLayout(line(text(fd::litresText(d.litres) + QStringLiteral(" Litres"), QStringLiteral("litres"), 15, QFont::Bold),
                               chip(fd::capitalised(d.session), fd::sessionColor(d.session))));
        // Only the exact status "accepted" gets the check icon; every other value gets the x icon.
        // The colour still comes from qualityColor for any status.
        const bool accepted = d.qualityStatus == QLatin1String("accepted");
        auto *quality = new QWidget();
        auto *q = new QHBoxLayout(quality);
        q->setContentsMargins(0, 0, 0, 0);
        q->setSpacing(4);
        const QColor qc = fd::qualityColor(d.qualityStatus);
        q->addWidget(new IconView(accepted ? QStringLiteral("check-circle") : QStringLiteral("x-circle"), 14, qc));
        q->addWidget(text(fd::capitalised(d.qualityStatus), QStringLiteral("quality"), 12, QFont::DemiBold, qc));
        column->addLayout(line(text(fd::deliveryDateText(d.collectionDate), QStringLiteral("date"), 12, QFont::Normal, {}, true), quality));
        row->addLayout(column, 1);
        return card;
    };
    return s;
}

// Payments turn off the narrow range chip and the narrow "N total records" line, and use the month
// range style in the wide view.
FarmerListLayout paymentsLayout(QPointer<FarmerPaymentsController> list)
{
    FarmerListLayout s;
    s.title = QStringLiteral("My Payments");
    s.subtitle = QStringLiteral("History of your monthly payouts");
    s.accent = fd::green();
    s.loadingLine = QStringLiteral("Loading...");
    // The chained assignment gives the wide and narrow views the same empty text.
    s.wideEmpty = s.narrowEmpty = QStringLiteral("No payments found.");
    s.emptyIcon = QStringLiteral("cash-stack");
    s.wideRange = fd::RangeStyle::Months;
    s.narrowChip = false;
    s.narrowCount = false;
    s.headers = {QStringLiteral("Month/Year"), QStringLiteral("Total Litres"), QStringLiteral("Gross Amount"),
                 QStringLiteral("Deductions"), QStringLiteral("Net Payment"), QStringLiteral("Status")};
    s.fillRow = [list](QTableWidget *table, int row) {
        if (!list)
            return;
        const FarmerPayment &p = list->payments().at(row);
        textCell(table, row, 0, p.monthYear, QFont::DemiBold);
        // The "L" suffix is added with no space, both here and on the card.
        textCell(table, row, 1, fd::litresText(p.totalLitres) + QLatin1Char('L'));
        textCell(table, row, 2, formatKsh(p.grossAmount));
        textCell(table, row, 3, formatKsh(p.totalDeductions), QFont::Normal, red());
        textCell(table, row, 4, formatKsh(p.netPayment), QFont::Bold, fd::green());
        table->setCellWidget(row, 5, chipCell(fd::capitalised(p.paymentStatus), fd::paymentStatusColor(p.paymentStatus)));
    };
    s.buildCard = [list](int index) -> QWidget * {
        SurfaceCard *card = listCard(QStringLiteral("paymentCard"));
        if (!list)
            return card;
        const FarmerPayment &p = list->payments().at(index);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 14, 16, 14);
        column->setSpacing(8);
        column->addLayout(line(text(p.monthYear, QStringLiteral("monthYear"), 16, QFont::Bold),
                               chip(p.paymentStatus.toUpper(), fd::paymentStatusColor(p.paymentStatus))));
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        // The divider colour is read from the theme once, into a fixed style sheet, when the card
        // is built.
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme().divider.name()));
        column->addWidget(divider);
        // Builds one label-and-value line: a muted 13-point label on the left and a demi-bold
        // value on the right. An empty {} colour keeps the value's default colour.
        const auto row = [](const QString &label, const QString &value, const QColor &color, const QString &name) {
            return line(text(label, QStringLiteral("rowLabel"), 13, QFont::Normal, {}, true),
                        text(value, name, 13, QFont::DemiBold, color));
        };
        column->addLayout(row(QStringLiteral("Total Litres:"), fd::litresText(p.totalLitres) + QLatin1Char('L'), {}, QStringLiteral("litres")));
        column->addLayout(row(QStringLiteral("Gross Amount:"), formatKsh(p.grossAmount), {}, QStringLiteral("gross")));
        // The card prefixes the deductions with a minus sign, while the table cell shows the bare
        // amount in the same colour.
        column->addLayout(row(QStringLiteral("Deductions:"), QLatin1Char('-') + formatKsh(p.totalDeductions), red(),
                              QStringLiteral("deductions")));
        column->addLayout(line(text(QStringLiteral("Net Payment:"), QStringLiteral("netLabel"), 14, QFont::Bold),
                               text(formatKsh(p.netPayment), QStringLiteral("net"), 16, QFont::Bold, fd::green())));
        return card;
    };
    return s;
}

// Deductions use the orange accent and the EndYear range style. The narrow chip and count keep
// their defaults, so both are shown.
FarmerListLayout deductionsLayout(QPointer<FarmerDeductionsController> list)
{
    FarmerListLayout s;
    s.title = QStringLiteral("My Deductions");
    s.subtitle = QStringLiteral("All charges applied to your account");
    s.accent = fd::orange();
    s.loadingLine = QStringLiteral("Loading...");
    s.wideEmpty = s.narrowEmpty = QStringLiteral("No deductions found.");
    s.emptyIcon = QStringLiteral("receipt");
    s.wideRange = fd::RangeStyle::EndYear;
    s.headers = {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Amount"), QStringLiteral("Balance"),
                 QStringLiteral("Recovery Period"), QStringLiteral("Status")};
    s.fillRow = [list](QTableWidget *table, int row) {
        if (!list)
            return;
        const FarmerDeduction &d = list->deductions().at(row);
        textCell(table, row, 0, fd::createdAtText(d.createdAt), QFont::Medium);
        table->setCellWidget(row, 1, chipCell(fd::deductionTypeLabel(d.deductionType), fd::deductionTypeColor(d.deductionType)));
        textCell(table, row, 2, formatKsh(d.amount), QFont::DemiBold, red());
        textCell(table, row, 3, formatKsh(d.balance));
        // A deduction without a recovery period shows "N/A".
        textCell(table, row, 4, d.recoveryPeriod.value_or(QStringLiteral("N/A")));
        table->setCellWidget(row, 5, chipCell(fd::capitalised(d.status), fd::deductionStatusColor(d.status)));
    };
    s.buildCard = [list](int index) -> QWidget * {
        SurfaceCard *card = listCard(QStringLiteral("deductionCard"));
        if (!list)
            return card;
        const FarmerDeduction &d = list->deductions().at(index);
        const QColor typeColor = fd::deductionTypeColor(d.deductionType);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        // The badge's icon and tint both follow the deduction type, using the same typeColor as
        // the type chip below.
        row->addWidget(roundBadge(card, 44, tintedColor(typeColor, 0.12), fd::deductionTypeIcon(d.deductionType), typeColor), 0,
                       Qt::AlignTop);
        auto *column = new QVBoxLayout();
        column->setSpacing(4);
        column->addLayout(line(text(formatKsh(d.amount), QStringLiteral("amount"), 16, QFont::Bold, red()),
                               chip(fd::capitalised(d.status), fd::deductionStatusColor(d.status))));
        auto *typeRow = new QHBoxLayout();
        typeRow->addWidget(chip(fd::deductionTypeLabel(d.deductionType), typeColor));
        typeRow->addStretch(1);
        typeRow->addWidget(text(fd::createdAtText(d.createdAt), QStringLiteral("date"), 12, QFont::Normal, {}, true));
        column->addLayout(typeRow);
        column->addWidget(text(QStringLiteral("Balance: ") + formatKsh(d.balance), QStringLiteral("balance"), 12, QFont::Normal, {}, true));
        row->addLayout(column, 1);
        return card;
    };
    return s;
}

FarmerListLayout loansLayout(QPointer<FarmerLoansController> list)
{
    FarmerListLayout s;
    s.title = QStringLiteral("My Loans");
    s.subtitle = QStringLiteral("Loans issued to your account");
    s.accent = fd::blue();
    s.loadingLine = QStringLiteral("Loading...");
    s.wideEmpty = s.narrowEmpty = QStringLiteral("No loans found.");
    s.emptyIcon = QStringLiteral("bank");
    s.wideRange = fd::RangeStyle::EndYear;
    s.headers = {QStringLiteral("Date"), QStringLiteral("Principal"), QStringLiteral("Interest Rate"),
                 QStringLiteral("Total Amount"), QStringLiteral("Outstanding"), QStringLiteral("Status")};
    s.fillRow = [list](QTableWidget *table, int row) {
        if (!list)
            return;
        const FarmerLoan &l = list->loans().at(row);
        textCell(table, row, 0, fd::createdAtText(l.createdAt), QFont::Medium);
        textCell(table, row, 1, formatKsh(l.principalAmount), QFont::DemiBold);
        textCell(table, row, 2, fd::rateText(l.interestRate));
        textCell(table, row, 3, formatKsh(l.totalAmount));
        textCell(table, row, 4, formatKsh(l.outstandingBalance), QFont::Bold,
                 l.outstandingBalance > 0 ? red() : fd::chipGreen());
        table->setCellWidget(row, 5, chipCell(fd::capitalised(l.status), fd::loanStatusColor(l.status)));
    };
    s.buildCard = [list](int index) -> QWidget * {
        SurfaceCard *card = listCard(QStringLiteral("loanCard"));
        if (!list)
            return card;
        const FarmerLoan &l = list->loans().at(index);
        // The card picks its colours from the status being exactly "cleared", while the table cell
        // picks them from the balance.
        const bool cleared = l.status == QLatin1String("cleared");
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 14, 16, 14);
        column->setSpacing(8);
        auto *top = new QHBoxLayout();
        top->setSpacing(12);
        top->addWidget(roundBadge(card, 40, tintedColor(fd::blue(), 0.12), QStringLiteral("bank"), fd::blue()), 0, Qt::AlignVCenter);
        auto *titles = new QVBoxLayout();
        titles->setSpacing(2);
        titles->addWidget(text(formatKsh(l.principalAmount), QStringLiteral("principal"), 16, QFont::Bold));
        titles->addWidget(text(fd::createdAtText(l.createdAt), QStringLiteral("date"), 12, QFont::Normal, {}, true));
        top->addLayout(titles, 1);
        top->addWidget(chip(fd::capitalised(l.status), fd::loanStatusColor(l.status)), 0, Qt::AlignVCenter);
        column->addLayout(top);
        column->addLayout(line(text(QStringLiteral("Outstanding"), QStringLiteral("outstandingLabel"), 13, QFont::Normal, {}, true),
                               text(formatKsh(l.outstandingBalance), QStringLiteral("outstanding"), 14, QFont::Bold,
                                    cleared ? fd::chipGreen() : red())));
        // repaidShare() feeds both the bar's filled width and the percentage text below it.
        auto *bar = new ShareBar(l.repaidShare(), cleared ? fd::chipGreen() : fd::blue());
        bar->setObjectName(QStringLiteral("repaidBar"));
        column->addWidget(bar);
        column->addLayout(line(text(fd::repaidText(l.repaidShare()), QStringLiteral("repaid"), 11, QFont::Normal, {}, true),
                               text(QString::number(l.interestRate, 'f', 1) + QStringLiteral("% interest"), QStringLiteral("interest"), 11,
                                    QFont::Normal, {}, true)));
        return card;
    };
    return s;
}

FarmerListPage::FarmerListPage(DateRangeListBase *list, LayoutFor listLayout, QWidget *parent)
    : QWidget(parent), m_list(list), m_listLayout(std::move(listLayout))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The watcher calls arrange on every width-class change. The call below builds the first view
    // from the current class, so a view exists before any change arrives.
    auto *watcher = new BreakpointWatcher(this, [this](WidthClass c) { arrange(c == WidthClass::Mobile); });
    arrange(watcher->widthClass() == WidthClass::Mobile);
}

DateRangeListBase *FarmerListPage::list() const
{
    return m_list.data();
}

void FarmerListPage::arrange(bool narrow)
{
    // A change between two non-mobile classes keeps the same narrowness, so the current view stays
    // and nothing is rebuilt.
    if (m_view && m_view->isNarrow() == narrow)
        return;
    if (m_view) {
        m_view->hide();
        // The old view is hidden at once, and deleteLater defers its destruction until control
        // returns to the event loop.
        m_view->deleteLater();
    }
    // The factory is called for every new view, so each view gets its own layout and lambdas,
    // while rows, page and filter stay in the shared list.
    m_view = new FarmerListView(m_list, m_listLayout(), narrow, this);
    layout()->addWidget(m_view);
}

// Delegates with the registered deliveries controller, which is registered first when absent.
FarmerDeliveriesScreen::FarmerDeliveriesScreen(QWidget *parent)
    : FarmerDeliveriesScreen(registeredController<FarmerDeliveriesController>(), parent)
{
}

FarmerDeliveriesScreen::FarmerDeliveriesScreen(QPointer<FarmerDeliveriesController> list, QWidget *parent)
    : FarmerListPage(list, [list] { return deliveriesLayout(list); }, parent)
{
    setObjectName(QStringLiteral("FarmerDeliveriesScreen"));
}

} // namespace zembora
