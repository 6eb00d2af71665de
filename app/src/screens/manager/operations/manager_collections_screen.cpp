/*
 * Shows the manager's milk collections in two views built from the same
 * ManagerOperationsController, which is found through the Registry: a paged table for wide windows
 * and a card list for mobile widths. Each view connects to the controller's list, loading, page,
 * count and error signals and rebuilds itself from the controller's state on every change. The
 * desktop view replaces the shown page through the pager, while the mobile view appends the next
 * page under the cards it already shows. ManagerCollectionsScreen keeps exactly one of the two
 * views, swapping it when the width class changes, and forwards either view's recordRequested to
 * open AddCollectionDialog.
 */
#include "screens/manager/operations/manager_collections_screen.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "controllers/manager/manager_operations_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "platform/spinner.h"
#include "responsive/responsive.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/lists/collection_rows.h"
#include "widgets/lists/failed_state.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/page_writes.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

// Only the pager is told this size; no fetch in this file passes it.
constexpr int kPageSize = 5;
using collectionrows::kBlue;
using collectionrows::kIndigo;
using collectionrows::kOrange;

// Null when no controller is registered; both views then build their layout but connect nothing
// and never call refresh, which dereferences the controller unchecked.
ManagerOperationsController *controllerOf()
{
    return Registry::instance().find<ManagerOperationsController>();
}

// Rebuilds `view` whenever a field the lists show changes.
template <class View>
void connectRefresh(ManagerOperationsController *c, View *view, void (View::*refresh)())
{
    // Each of the six signals is connected on its own, so a change that emits several of them
    // rebuilds the view once per signal.
    for (auto signal : {&ManagerOperationsController::collectionsChanged, &ManagerOperationsController::isLoadingChanged,
                        &ManagerOperationsController::currentPageChanged, &ManagerOperationsController::totalPagesChanged,
                        &ManagerOperationsController::totalItemsChanged, &ManagerOperationsController::loadErrorChanged})
        QObject::connect(c, signal, view, refresh);
}

} // namespace

// --- Table ---

namespace {

// The collection table: as tall as its rows (the page scrolls, not the table). The short columns take
// what they need and the two name columns share the rest; when the names would not fit whole, every
// column keeps its full width and the table scrolls sideways.
class CollectionTable : public QTableWidget {
public:
    // Starts with no rows and five columns; fit() assumes exactly five.
    CollectionTable(QWidget *parent) : QTableWidget(0, 5, parent) {}

    // Between these two, the columns that fit their contents keep their widths and fit once at the
    // release: otherwise every cell set re-measures every cell of those columns.
    void holdFitting()
    {
        // Must be paired with releaseFitting: m_held records which columns were switched to Fixed
        // so the release can restore exactly those. A second hold before a release records
        // nothing, because those columns are already Fixed.
        QHeaderView *head = horizontalHeader();
        for (int c = 0; c < columnCount(); ++c) {
            if (head->sectionResizeMode(c) == QHeaderView::ResizeToContents) {
                m_held.append(c);
                head->setSectionResizeMode(c, QHeaderView::Fixed);
            }
        }
    }
    void releaseFitting()
    {
        // std::exchange empties m_held, so a second release does nothing.
        for (int c : std::exchange(m_held, {}))
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }

    // Sets a cell unless it shows the same already: an unchanged cell keeps its item, so nothing is
    // measured or painted again for it.
    void setCell(int row, int column, QTableWidgetItem *fresh)
    {
        // Takes ownership of `fresh` either way: it is deleted when it matches the shown item, and
        // otherwise it goes to setItem, which replaces the old item.
        const QTableWidgetItem *shown = item(row, column);
        // Only the flags and the roles in sameData count as "the same".
        if (shown && shown->flags() == fresh->flags() && sameData(*shown, *fresh)) {
            delete fresh;
            return;
        }
        setItem(row, column, fresh);
    }

    void fit()
    {
        QHeaderView *head = horizontalHeader();
        int needed = 0;
        int ideal[5];
        for (int c = 0; c < 5; ++c) {
            // The ideal width is the largest of the content hint, the header hint and the minimum
            // section size (110). For example, content 90 and header 80 give 110.
            ideal[c] = std::max({sizeHintForColumn(c), head->sectionSizeHint(c), head->minimumSectionSize()});
            needed += ideal[c];
        }
        // Ideals of 130+200+220+110+120 = 780 against a 900-wide viewport fit, so columns 1 and 2
        // stretch to share the spare 120. Against 700 they do not fit, so each keeps its ideal
        // width and the table scrolls sideways.
        const bool fits = needed <= viewport()->width();
        for (int c : {1, 2}) {
            head->setSectionResizeMode(c, fits ? QHeaderView::Stretch : QHeaderView::Interactive);
            if (!fits)
                head->resizeSection(c, ideal[c]);
        }
        // The horizontal bar appears only when the columns do not fit, so its height is added only
        // then to keep every row visible without vertical scrolling.
        const int bar = fits ? 0 : horizontalScrollBar()->sizeHint().height();
        setFixedHeight(head->height() + rowCount() * CollectionCellDelegate::kRowHeight + bar + 2);
    }

protected:
    // The fit depends on the viewport width, so every resize re-fits.
    void resizeEvent(QResizeEvent *event) override
    {
        QTableWidget::resizeEvent(event);
        fit();
    }

private:
    static bool sameData(const QTableWidgetItem &a, const QTableWidgetItem &b)
    {
        // These roles are the ones the cell helpers and delegate are compared on; a difference in
        // any of them replaces the item.
        for (int role : {int(Qt::DisplayRole), int(Qt::UserRole), int(BadgeRole), int(StrongRole), int(LineTipsRole),
                         int(MutedRole)})
            if (a.data(role) != b.data(role))
                return false;
        return true;
    }

    QList<int> m_held;
};

} // namespace

ManagerCollectionsDesktop::ManagerCollectionsDesktop(QWidget *parent) : QWidget(parent), m_controller(controllerOf())
{
    setObjectName(QStringLiteral("ManagerCollectionsDesktop"));
    QToolButton *refreshButton = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"), false);
    auto *record = new AppButton(QStringLiteral("Record Collection"), AppButton::Variant::Filled);
    record->setObjectName(QStringLiteral("recordCollectionButton"));
    record->setIconName(QStringLiteral("plus-lg"), 18);
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(QStringLiteral("Milk Collections"),
                                                                          QStringLiteral("Daily intake tracking and manual entry"),
                                                                          {refreshButton, record}));
    // widePage gives back the column inside a content widget; the card and the pager are parented
    // to that widget.
    QWidget *content = column->parentWidget();
    // The card's shadow margins, reused below so the pager row lines up with the card's visible
    // edges.
    const QMargins room = DashboardPanel::shadowRoom();

    auto *card = new SurfaceCard(content);
    card->setObjectName(QStringLiteral("collectionsCard"));
    stylePanelCard(card);
    auto *inCard = new QVBoxLayout(card);
    // Shadow room plus 18 px above the count line and 12 px below the table.
    inCard->setContentsMargins(DashboardPanel::shadowRoom() + QMargins(0, 18, 0, 12));
    inCard->setSpacing(12);
    m_count = listparts::label(QString(), QStringLiteral("countLine"), 13, QFont::Medium, true);
    m_count->setContentsMargins(20, 0, 20, 0);
    inCard->addWidget(m_count);
    m_table = new CollectionTable(card);
    m_table->setObjectName(QStringLiteral("collectionsTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Date & Session"), QStringLiteral("Farmer"),
                                        QStringLiteral("Route / Rider"), QStringLiteral("Litres"),
                                        QStringLiteral("Quality")});
    m_table->setItemDelegate(new CollectionCellDelegate(m_table));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(CollectionCellDelegate::kRowHeight);
    QHeaderView *head = m_table->horizontalHeader();
    // This minimum also enters fit()'s ideal widths.
    head->setMinimumSectionSize(110);
    // Columns 1 and 2 are left to fit(), which makes them Stretch or Interactive.
    for (int column : {0, 3, 4})
        head->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setHighlightSections(false);
    head->setFixedHeight(theme().dataTable.headingRowHeight);
    // The header stylesheet has theme colours baked in, so it is built again on palette changes.
    restyleHeader();
    m_table->setStyleSheet(QStringLiteral("QTableWidget{background:transparent;}"));
    inCard->addWidget(m_table);
    m_spinner = new Spinner(card, 36);
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    inCard->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = new DashboardEmptyState(QStringLiteral("droplet"), QStringLiteral("No Milk Collections Found"), 160, card);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    inCard->addWidget(m_empty);
    m_failed = new ListFailedState([c = m_controller] {
        if (c)
            c->fetchCollections(true);
    }, 160, card);
    m_failed->hide();
    inCard->addWidget(m_failed);
    column->addWidget(card);

    m_pager = new UnifiedTablePagination(content);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setShowItemsPerPage(false); // the page size is fixed
    m_pager->setPanelMargin(QMargins(0, 16, 0, 0));
    m_pager->setPanelPadding(QMargins(20, 20, 20, 20));
    auto *pagerRow = new QHBoxLayout;
    pagerRow->setContentsMargins(room.left(), 0, room.right(), 0);
    pagerRow->addWidget(m_pager);
    column->addLayout(pagerRow);
    column->addStretch(1);

    // Without a controller, the buttons and pager stay unconnected and refresh is never called.
    if (!m_controller)
        return;
    ManagerOperationsController *c = m_controller;
    connect(refreshButton, &QToolButton::clicked, this, [c] { c->fetchCollections(true); });
    connect(record, &QPushButton::clicked, this, &ManagerCollectionsDesktop::recordRequested);
    PageWrites::markCreate(record, writekind::kCollection);
    m_pager->setOnPageSelected([this](int page) { goToPage(page); });
    // Previous and Next go through goToPage, which ignores pages outside 1..totalPages.
    m_pager->setOnPrevious([this] { goToPage(m_controller->currentPage() - 1); });
    m_pager->setOnNext([this] { goToPage(m_controller->currentPage() + 1); });
    // The connections come first and refresh() right after, so the view shows the controller's
    // current state at once and then follows its changes.
    connectRefresh(c, this, &ManagerCollectionsDesktop::refresh);
    refresh();
}

// Uses a dark or light header background by theme. The left padding equals the delegate's padding,
// so header titles align with the cell text.
void ManagerCollectionsDesktop::restyleHeader()
{
    const AppTheme &t = theme();
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;color:%2;font-weight:700;font-size:%3px;"
                       "border:none;border-bottom:1px solid %4;padding-left:%5px;}")
            .arg(t.dark ? QStringLiteral("#242426") : QStringLiteral("#F8FAFC"), t.text.name())
            .arg(t.dataTable.headingFontSize + 1)
            .arg(t.divider.name())
            .arg(CollectionCellDelegate::kPadding));
}

void ManagerCollectionsDesktop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyleHeader();
}

void ManagerCollectionsDesktop::goToPage(int page)
{
    // On page 1, Previous asks for page 0 and is ignored; with 3 pages, Next from page 3 asks for
    // page 4 and is ignored.
    if (!m_controller || page < 1 || page > m_controller->totalPages())
        return;
    m_controller->fetchPage(page, ManagerOperationsController::PageMode::Replace);
}

void ManagerCollectionsDesktop::refresh()
{
    const ManagerOperationsController *c = m_controller;
    // Only a load with nothing shown counts as waiting; a reload keeps the current rows visible
    // and shows no spinner.
    const bool waiting = c->isLoading() && c->collections().isEmpty();
    // A list that did not load says nothing of counts or pages: "0 records found" would read as "nothing".
    const bool failed = !c->isLoading() && c->showsFailedState();
    m_count->setPlainText(waiting ? QStringLiteral("Loading collections...") : CollectionRowText::countLine(c->totalItems()));
    m_count->setVisible(!failed);
    const QList<QJsonObject> &rows = c->collections();
    auto *table = static_cast<CollectionTable *>(m_table);
    // Cell-fitting columns are frozen while the cells are set, then fitted once by releaseFitting
    // and fit().
    table->holdFitting();
    // Shrinks or grows the row count; cells of remaining rows are compared by setCell rather than
    // rebuilt.
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject &row = rows[r];
        table->setCell(r, 0, collectionrows::dateCell(row));
        // Two lines: the name or "Unknown Farmer", then the farmer number.
        table->setCell(r, 1, collectionrows::cell(CollectionRowText::orFallback(CollectionRowText::present(row, "farmer_name"), QStringLiteral("Unknown Farmer")) +
                                  QLatin1Char('\n') + CollectionRowText::present(row, "farmer_number")));
        const QString center = CollectionRowText::present(row, "collection_center_name");
        const QString route = CollectionRowText::orFallback(CollectionRowText::present(row, "route_name"), QStringLiteral("No Route"));
        // A centre "North" with route "R1" and no rider gives "North • R1\nNo Rider". With no
        // centre, the prefix is left out: "R1\nNo Rider".
        table->setCell(r, 2, collectionrows::cell((center.isEmpty() ? QString() : center + QStringLiteral(" • ")) + route + QLatin1Char('\n') +
                                  CollectionRowText::orFallback(CollectionRowText::present(row, "rider_name"), QStringLiteral("No Rider"))));
        table->setCell(r, 3, collectionrows::litresCell(row));
        table->setCell(r, 4, collectionrows::qualityCell(row));
    }
    table->releaseFitting();
    table->fit();
    m_spinner->setVisible(waiting);
    // The empty state needs no rows, no load running and no failure, so it never shows together
    // with the spinner or the failed state.
    m_empty->setVisible(rows.isEmpty() && !c->isLoading() && !failed);
    m_failed->setVisible(failed);
    if (failed)
        m_failed->setText(c->loadError());
    // In the failed state the pager gets 0 pages, so it offers no page to jump to.
    m_pager->setValues({c->currentPage(), c->showsFailedState() ? 0 : c->totalPages(), c->totalItems(), kPageSize, c->isLoading()});
}

// --- Cards ---

ManagerCollectionsMobile::ManagerCollectionsMobile(QWidget *parent) : QWidget(parent), m_controller(controllerOf())
{
    setObjectName(QStringLiteral("ManagerCollectionsMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 12, 6);
    header->addWidget(listparts::label(QStringLiteral("Daily Intake"), QStringLiteral("title"), 20, QFont::Bold), 1);
    QToolButton *refreshButton = listparts::refreshButton(QStringLiteral("refreshButton"), 34, QStringLiteral("Refresh"), false);
    header->addWidget(refreshButton);
    outer->addLayout(header);
    m_scroll = new RefreshScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cardList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(12, 4, 12, 12);
    m_list->setSpacing(10);
    m_count = listparts::label(QString(), QStringLiteral("countLine"), 13, QFont::Medium, true);
    // The list's order is the count line at index 0, then cards from index 1, then the footer,
    // then the stretch. The insert indices in refresh rely on this order.
    m_list->addWidget(m_count); // then the cards, the footer and a stretch
    m_list->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    m_fab = listparts::floatingAddButton(QStringLiteral("addCollectionFab"), QStringLiteral("Record Collection"), this);

    if (!m_controller)
        return;
    // A guarded copy, so the lambdas below check that the controller still exists before using it.
    QPointer<ManagerOperationsController> c = m_controller;
    connect(refreshButton, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchCollections(true);
    });
    // Returns the fetch task so the pull-to-refresh can wait for it to finish; doneTask stands in
    // when the controller is gone.
    m_scroll->setOnRefresh([c]() -> QCoro::Task<> { return c ? c->fetchCollections(true) : doneTask(); });
    connect(m_fab, &QToolButton::clicked, this, &ManagerCollectionsMobile::recordRequested);
    PageWrites::markCreate(m_fab, writekind::kCollection);
    connectRefresh(c, this, &ManagerCollectionsMobile::refresh);
    refresh();
}

void ManagerCollectionsMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the button 16 px from the bottom-right corner on each resize; raise keeps it above the
    // scroll area.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

void ManagerCollectionsMobile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Retiring every card and clearing m_cards makes refresh's kept count zero, so every card is
    // rebuilt with the new colours.
    if (event->type() == QEvent::ApplicationPaletteChange && m_controller) {
        // The cards' texts carry the theme's colours: build them again.
        for (const ShownCard &shown : std::as_const(m_cards))
            retire(shown.card);
        m_cards.clear();
        refresh();
    }
}

void ManagerCollectionsMobile::loadMore()
{
    ManagerOperationsController *c = m_controller;
    // A press while a load runs is ignored, so fast repeated presses do not skip pages.
    if (!c || c->isLoading())
        return;
    // The page is advanced before an Append fetch, so the next page's rows arrive after the shown
    // ones.
    c->setCurrentPage(c->currentPage() + 1);
    c->fetchCollections(false, ManagerOperationsController::PageMode::Append);
}

QWidget *ManagerCollectionsMobile::buildCard(const QJsonObject &row)
{
    const bool pending = CollectionRowText::isPending(row);
    auto *card = new CollectionCard(pending);
    card->setObjectName(QStringLiteral("collectionCard"));
    auto *v = new QVBoxLayout(card);
    // The left margin leaves room for the card's stripe.
    v->setContentsMargins(CollectionCard::kStripe + 14, 12, 14, 12);
    v->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *tile = new IconView(QStringLiteral("droplet"), 20, kBlue, card);
    tile->setFixedSize(40, 40);
    tile->setStyleSheet(QStringLiteral("background:#EFF6FF;border-radius:10px;"));
    tile->setAttribute(Qt::WA_StyledBackground);
    top->addWidget(tile, 0, Qt::AlignTop);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(listparts::label(CollectionRowText::orFallback(CollectionRowText::present(row, "farmer_name"), QStringLiteral("Unknown Farmer")),
                             QStringLiteral("farmerName"), 15, QFont::Bold));
    who->addWidget(listparts::label(CollectionRowText::orFallback(CollectionRowText::present(row, "farmer_number"), QStringLiteral("No Number")),
                             QStringLiteral("farmerNumber"), 12, QFont::Normal, true));
    top->addLayout(who, 1);
    top->addLayout(collectionrows::amountColumn(row, card));
    v->addLayout(top);
    v->addWidget(collectionrows::cardDivider(card));

    const bool morning = CollectionRowText::isMorning(row);
    const QColor sessionColor = morning ? kOrange : kIndigo;
    // A missing or null field shows "N/A"; anything else goes through json::valueText.
    auto cardValue = [&](const char *key) {
        const QJsonValue value = row.value(QLatin1String(key));
        return value.isUndefined() || value.isNull() ? QStringLiteral("N/A") : json::valueText(value);
    };
    const struct {
        const char *icon;
        QString label;
        QString value;
        QColor color;
    } rows[] = {
        {"calendar3", QStringLiteral("Date"), CollectionRowText::date(row), {}},
        {morning ? "sunrise" : "moon-stars", QStringLiteral("Session"), cardValue("session"), sessionColor},
        {"building", QStringLiteral("Center"), cardValue("collection_center_name"), {}},
        {"signpost-split", QStringLiteral("Route"), cardValue("route_name"), {}},
        {"person", QStringLiteral("Rider"), cardValue("rider_name"), {}},
    };
    // A line for which infoRow returns no widget is left out of the card.
    for (const auto &info : rows) {
        if (QWidget *line = infoRow(QString::fromLatin1(info.icon), info.label, info.value, card, info.color))
            v->addWidget(line);
    }
    card->setProperty("sessionIcon", morning ? QStringLiteral("sun") : QStringLiteral("moon"));
    return card;
}

void ManagerCollectionsMobile::refresh()
{
    const ManagerOperationsController *c = m_controller;
    const QList<QJsonObject> &rows = c->collections();
    const bool waiting = c->isLoading() && rows.isEmpty();
    const bool failed = !c->isLoading() && c->showsFailedState();
    m_count->setPlainText(waiting ? QStringLiteral("Loading collections...") : CollectionRowText::countLine(c->totalItems()));
    m_count->setVisible(!failed);

    // Cards of rows already shown stay; only the rest is built ("Load More" adds a page's cards, a flag
    // change builds none).
    qsizetype kept = 0;
    // Counts the leading cards whose row equals the new row at the same index, comparing whole
    // JSON objects. With 5 cards shown and a 10-row list from "Load More" whose first 5 rows are
    // unchanged, kept is 5 and cards 6 to 10 are built. If row 2 changed, the cards from row 2
    // onward are rebuilt.
    while (kept < m_cards.size() && kept < rows.size() && m_cards[kept].row == rows[kept])
        ++kept;
    for (qsizetype i = kept; i < m_cards.size(); ++i)
        retire(m_cards[i].card);
    m_cards.resize(kept);
    for (qsizetype i = kept; i < rows.size(); ++i) {
        QWidget *card = buildCard(rows[i]);
        // Offset by one, because index 0 holds the count line.
        m_list->insertWidget(int(1 + i), card);
        m_cards.append({rows[i], card});
    }

    // The footer is rebuilt on every refresh, since what it shows depends on the loading, paging
    // and failure state.
    retire(m_footer);
    m_footer = nullptr;
    if (waiting) {
        auto *spinner = new Spinner(nullptr, 36);
        spinner->setObjectName(QStringLiteral("loadingSpinner"));
        m_footer = spinner;
    } else if (!rows.isEmpty()) {
        m_footer = new QWidget();
        auto *column = new QVBoxLayout(m_footer);
        column->setContentsMargins(0, 0, 0, 80); // room under the floating button
        // "Load More" appears only while more pages remain.
        if (c->currentPage() < c->totalPages()) {
            auto *more = new AppButton(QStringLiteral("Load More"), AppButton::Variant::Outlined, m_footer);
            more->setObjectName(QStringLiteral("loadMoreButton"));
            connect(more, &QPushButton::clicked, this, &ManagerCollectionsMobile::loadMore);
            column->addWidget(more);
        }
    } else if (failed) {
        // The footer is owned by the list widget once inserted; it is built without a parent here.
        auto *state = new ListFailedState([c = m_controller] {
            if (c)
                c->fetchCollections(true);
        }, 200);
        state->setText(c->loadError());
        m_footer = state;
    } else {
        m_footer = new DashboardEmptyState(QStringLiteral("droplet"), QStringLiteral("No Collections Found"), 200);
        m_footer->setObjectName(QStringLiteral("emptyState"));
    }
    // Placed right after the last card and before the stretch; only the spinner is centred.
    m_list->insertWidget(int(1 + rows.size()), m_footer, 0, waiting ? Qt::AlignHCenter : Qt::Alignment());
}

// Takes a widget out of the list and hides it at once, then deletes it later.
void ManagerCollectionsMobile::retire(QWidget *widget)
{
    if (!widget)
        return;
    m_list->removeWidget(widget);
    widget->hide();
    // Cleared so lookups by object name skip the widget until its deferred deletion happens.
    widget->setObjectName(QString());
    widget->deleteLater(); // the "Load More" button may be the sender of this rebuild
}

// --- Screen ---

ManagerCollectionsScreen::ManagerCollectionsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerCollectionsScreen"));
    // A zero-margin layout holding the single current view.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // A request from either view opens the manager's form; the returned route is not kept.
    connect(this, &ManagerCollectionsScreen::recordRequested, this, [] { AddCollectionDialog::open(); });
    // The watcher calls build whenever the width class changes.
    m_watcher = new BreakpointWatcher(this, [this](WidthClass c) { build(c == WidthClass::Mobile); });
    build(m_watcher->widthClass() == WidthClass::Mobile);
}

void ManagerCollectionsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The width may differ by the time the screen is shown, so the mode is checked again.
    build(Responsive::isMobile(this));
}

void ManagerCollectionsScreen::build(bool mobile)
{
    // When the mode has not changed, nothing is rebuilt, so repeated calls such as those from
    // showEvent cost nothing.
    if (m_mode == int(mobile))
        return;
    m_mode = int(mobile);
    // Deleting the old view also drops its connections. The new view's constructor calls refresh,
    // so it opens with the controller's current data.
    delete m_current;
    if (mobile) {
        auto *w = new ManagerCollectionsMobile(this);
        connect(w, &ManagerCollectionsMobile::recordRequested, this, &ManagerCollectionsScreen::recordRequested);
        m_current = w;
    } else {
        auto *w = new ManagerCollectionsDesktop(this);
        connect(w, &ManagerCollectionsDesktop::recordRequested, this, &ManagerCollectionsScreen::recordRequested);
        m_current = w;
    }
    layout()->addWidget(m_current);
}

} // namespace zembora
