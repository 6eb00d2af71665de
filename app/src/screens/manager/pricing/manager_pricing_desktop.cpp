/*
 * Desktop layout of the milk pricing page: a scrollable column with a title and refresh button,
 * the current-price card, and a price history table with a pager below it. PriceHistoryModel holds
 * the controller's current history page as JSON rows in four columns, and StatusDelegate paints
 * the status column as a coloured badge. The constructor connects the controller's change signals
 * to updateCurrent, updateHistory and updatePager, which re-read the controller's whole state each
 * time, then calls all three once so the page starts in step. Retry, refresh and pager actions
 * only call the controller; the view changes when its signals come back.
 */
#include "screens/manager/pricing/manager_pricing_desktop.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "controllers/manager/manager_pricing_controller.h"
#include "platform/registry.h"
#include "platform/spinner.h"
#include "screens/manager/pricing/manager_pricing_screen.h"
#include "screens/manager/pricing/pricing_format.h"
#include "screens/manager/pricing/pricing_widgets.h"
#include "screens/manager/pricing/update_price_dialog.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/lists/failed_state.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

// Used both for the table's header and row sizes and for its fixed height in updateHistory, so the
// two must stay in step.
constexpr int kHeaderHeight = 52;
constexpr int kRowHeight = 52;

// Leaves every column but the status column to the default painting.
class StatusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != PriceHistoryModel::kStatusColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell itself (its divider) without text, then the badge.
        QStyleOptionViewItem cell(option);
        // initStyleOption copies the model's display text into the option; clearing it stops the
        // style drawing the status text under the badge.
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget *view = option.widget;
        // Falls back to the application style when the option carries no widget.
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        const QString text = index.data().toString();
        // The 20 px inset lines the badge up with the padding-left that tableStyle gives every
        // item; the badge colour is chosen from the status text.
        PriceStatusBadge::paint(*painter, option.rect.adjusted(20, 0, 0, 0), text, PricingFormat::statusColor(text));
    }
};

// Builds the table's stylesheet from the theme at call time: %1 is the row text (also the
// selection colour, so selection leaves no mark), %2 the heading colour, %3 the divider, %4 the
// header fill. Grid lines are transparent because each item draws its own bottom border as the
// divider.
QString tableStyle()
{
    const AppTheme &t = theme();
    const QString text = t.dataTable.rowColor.name();
    const QString heading = t.dataTable.headingColor.name();
    const QString divider = t.dark ? QStringLiteral("#2C2C2E") : QStringLiteral("#EEF0F4");
    const QString headerFill = t.dark ? QStringLiteral("#202022") : QStringLiteral("#F8FAFC");
    return QStringLiteral("QTableView { background: transparent; border: none; color: %1; font-size: 13px;"
                          " font-weight: 500; gridline-color: transparent; selection-background-color: transparent;"
                          " selection-color: %1; outline: none; }"
                          "QTableView::item { border-bottom: 1px solid %3; padding-left: 20px; }"
                          "QHeaderView::section { background: %4; color: %2; border: none; border-bottom: 1px solid %3;"
                          " font-size: 11px; font-weight: 600; padding-left: 20px; letter-spacing: 0.5px; }")
        .arg(text, heading, divider, headerFill);
}

} // namespace

// A full reset suits a page that is replaced as a whole, since the view re-queries every row and
// column.
void PriceHistoryModel::setRows(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int PriceHistoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant PriceHistoryModel::data(const QModelIndex &index, int role) const
{
    // Guards against a view asking for a row past the current page.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject &row = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return PricingFormat::priceValue(row.value(QLatin1String("price_per_litre")));
        case 1:
            // "-" when PricingFormat::date yields no text for the field.
            return PricingFormat::date(row.value(QLatin1String("effective_from"))).value_or(QStringLiteral("-"));
        case 2:
            return PricingFormat::date(row.value(QLatin1String("effective_to"))).value_or(QStringLiteral("-"));
        case kStatusColumn:
            // The status comes from the whole row, not from a single field.
            return PricingFormat::statusText(row);
        }
    }
    if (role == Qt::FontRole)
        return theme().font(13, index.column() == 0 ? QFont::DemiBold : QFont::Medium);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant PriceHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char *titles[] = {"Price (KES)", "Effective From", "Effective To", "Status"};
        // Sections outside 0 to 3 get no title.
        return section >= 0 && section < 4 ? QString::fromLatin1(titles[section]) : QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::FontRole)
        return theme().font(11, QFont::DemiBold);
    return {};
}

ManagerPricingDesktop::ManagerPricingDesktop(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("managerPricingDesktop"));
    m_controller = Registry::instance().find<ManagerPricingController>();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pricingDesktopScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    // The page has no parent until scroll->setWidget takes it at the end of the constructor.
    auto *page = new QWidget();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 28, 32, 32);
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout();
    auto *titles = new QVBoxLayout();
    titles->setSpacing(4);
    auto *title = new TextLabel(QStringLiteral("Milk Pricing"), page);
    title->setObjectName(QStringLiteral("pricingTitle"));
    title->setTextStyle(26, QFont::Bold);
    titles->addWidget(title);
    auto *subtitle = new TextLabel(QStringLiteral("Manage the dairy's global milk price per litre"), page);
    subtitle->setTextStyle(14)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    AppButton *refresh = pricingRefreshButton(page);
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { ManagerPricingScreen::refresh(m_controller); });
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(24);

    // Current price.
    auto *card = new CurrentPriceCard(false, page);
    m_card = card;
    // The card's retry re-fetches only the current price, not the history.
    connect(card, &CurrentPriceCard::retryRequested, this, [this] {
        if (m_controller)
            m_controller->fetchCurrentPrice();
    });
    // The card's inner widgets are kept so updateCurrent can fill them without going through the
    // card.
    m_currentStack = card->stack();
    m_price = card->price();
    m_effective = card->effective();
    connect(card->updateButton(), &QPushButton::clicked, this, [] { UpdatePriceDialog::open(); });
    column->addWidget(card);
    column->addSpacing(32);

    auto *historyTitle = new TextLabel(QStringLiteral("Price History"), page);
    historyTitle->setTextStyle(18, QFont::DemiBold);
    column->addWidget(historyTitle);
    column->addSpacing(14);

    // History table.
    auto *panel = new SurfaceCard(page);
    panel->setObjectName(QStringLiteral("priceHistoryPanel"));
    panel->setRadius(16);
    panel->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    panel->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE5, 0xE7, 0xEB); });
    auto *panelColumn = new QVBoxLayout(panel);
    // The 1 px margin keeps the table inside the card's border.
    panelColumn->setContentsMargins(1, 1, 1, 1);
    panelColumn->setSpacing(0);
    m_model = new PriceHistoryModel(this);
    m_table = new QTableView(panel);
    m_table->setObjectName(QStringLiteral("priceHistoryTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new StatusDelegate(m_table));
    m_table->setStyleSheet(tableStyle());
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->horizontalHeader()->setFixedHeight(kHeaderHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setMinimumSectionSize(140);
    m_table->horizontalHeader()->setHighlightSections(false);
    // The table is sized to exactly its rows in updateHistory, so it never scrolls vertically; the
    // outer scroll area scrolls the whole page instead.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panelColumn->addWidget(m_table);
    // The loading, empty and failed widgets sit under the table in the same column; updateHistory
    // decides which of them show.
    m_historyLoading = new QWidget(panel);
    m_historyLoading->setObjectName(QStringLiteral("historyLoading"));
    auto *loadingRow = new QHBoxLayout(m_historyLoading);
    loadingRow->setContentsMargins(0, 32, 0, 32);
    loadingRow->addWidget(new Spinner(m_historyLoading, 36, theme().primary), 0, Qt::AlignCenter);
    panelColumn->addWidget(m_historyLoading);
    m_historyEmpty = new DashboardEmptyState(QStringLiteral("clock-history"), QStringLiteral("No Price History"), 180, panel);
    m_historyEmpty->setObjectName(QStringLiteral("historyEmpty"));
    panelColumn->addWidget(m_historyEmpty);
    // Passes true to fetchHistory when retrying a failed history load.
    m_historyFailed = new ListFailedState([this] {
        if (m_controller)
            m_controller->fetchHistory(true);
    }, 180, panel);
    // Starts hidden; updateHistory shows it only for a failure.
    m_historyFailed->hide();
    panelColumn->addWidget(m_historyFailed);
    column->addWidget(panel);

    m_pager = new UnifiedTablePagination(page);
    m_pager->setObjectName(QStringLiteral("priceHistoryPager"));
    m_pager->setShowItemsPerPage(true);
    m_pager->setPanelMargin(QMargins(0, 16, 0, 0));
    // Previous and next are worked out from the controller's current page at click time, e.g. page
    // 3 asks for 2 or 4.
    m_pager->setOnPrevious([this] {
        if (m_controller)
            m_controller->fetchPage(m_controller->currentPage() - 1);
    });
    m_pager->setOnNext([this] {
        if (m_controller)
            m_controller->fetchPage(m_controller->currentPage() + 1);
    });
    m_pager->setOnPageSelected([this](int pageNumber) {
        if (m_controller)
            m_controller->fetchPage(pageNumber);
    });
    m_pager->setOnItemsPerPageChanged([this](int size) {
        if (m_controller)
            m_controller->setPageSize(size);
    });
    column->addWidget(m_pager);
    column->addStretch(1);
    scroll->setWidget(page);

    // Several signals feed one slot, since each update method re-reads all it needs; a history
    // loading or error change updates both the table and the pager.
    connect(m_controller, &ManagerPricingController::currentPriceChanged, this, &ManagerPricingDesktop::updateCurrent);
    connect(m_controller, &ManagerPricingController::isLoadingCurrentChanged, this, &ManagerPricingDesktop::updateCurrent);
    connect(m_controller, &ManagerPricingController::priceHistoryChanged, this, &ManagerPricingDesktop::updateHistory);
    connect(m_controller, &ManagerPricingController::isLoadingHistoryChanged, this, &ManagerPricingDesktop::updateHistory);
    connect(m_controller, &ManagerPricingController::isLoadingHistoryChanged, this, &ManagerPricingDesktop::updatePager);
    connect(m_controller, &ManagerPricingController::pagingChanged, this, &ManagerPricingDesktop::updatePager);
    connect(m_controller, &ManagerPricingController::currentPriceErrorChanged, this, &ManagerPricingDesktop::updateCurrent);
    connect(m_controller, &ManagerPricingController::historyErrorChanged, this, &ManagerPricingDesktop::updateHistory);
    connect(m_controller, &ManagerPricingController::historyErrorChanged, this, &ManagerPricingDesktop::updatePager);
    // The first pass fills the page from whatever the controller already holds.
    updateCurrent();
    updateHistory();
    updatePager();
}

void ManagerPricingDesktop::updateCurrent()
{
    if (!m_controller)
        return;
    const auto &current = m_controller->currentPrice();
    // The spinner shows only while loading with no price yet; a price already shown stays up
    // during a reload.
    const bool loading = m_controller->isLoadingCurrent() && !current;
    m_currentStack->setCurrentIndex(loading ? 0 : 1);
    // The failure text is passed only when the controller says to show it; nullopt clears any
    // earlier failure.
    m_card->setFailure(m_controller->showsCurrentPriceFailure() ? std::optional<QString>(m_controller->currentPriceError())
                                                                : std::nullopt);
    m_price->setPlainText(PricingFormat::currentPriceText(current));
    // "N/A" when there is no current price or its "effective_from" yields no date.
    const std::optional<QString> from = current ? PricingFormat::date(current->value(QLatin1String("effective_from")))
                                                : std::nullopt;
    m_effective->setPlainText(QStringLiteral("Effective from: ") + from.value_or(QStringLiteral("N/A")));
}

void ManagerPricingDesktop::updateHistory()
{
    if (!m_controller)
        return;
    const QList<QJsonObject> &rows = m_controller->priceHistory();
    m_model->setRows(rows);
    // Header plus one row height per row plus 2 px, e.g. 3 rows give 52 + 3 × 52 + 2 = 210, and an
    // empty page gives 54, only the header.
    m_table->setFixedHeight(kHeaderHeight + kRowHeight * int(rows.size()) + 2);
    const bool loading = m_controller->isLoadingHistory();
    // A load in progress hides the failure, so a retry swaps it for the spinner or the table.
    const bool failed = !loading && m_controller->showsHistoryFailure();
    // With no rows, loading shows the spinner, and otherwise the empty state shows unless the
    // failed state does.
    m_historyLoading->setVisible(rows.isEmpty() && loading);
    m_historyEmpty->setVisible(rows.isEmpty() && !loading && !failed);
    m_historyFailed->setVisible(failed);
    if (failed)
        m_historyFailed->setText(m_controller->historyError());
    // A page being replaced stays visible, dimmed, until the new one arrives.
    m_table->setEnabled(!loading || rows.isEmpty());
}

void ManagerPricingDesktop::updatePager()
{
    if (!m_controller)
        return;
    // No pages of a history that did not load.
    m_pager->setValues({m_controller->currentPage(), m_controller->showsHistoryFailure() ? 0 : m_controller->totalPages(),
                        m_controller->totalItems(), m_controller->pageSize(), m_controller->isLoadingHistory()});
}

} // namespace zembora
