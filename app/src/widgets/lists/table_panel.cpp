/*
 * Shows a paged list in a card: a count line, a FittedTable, a spinner, an empty state and a
 * failed state, with the pager under the card. Everything is read through a Source of callbacks.
 * sourceOf builds one from a PagedListBase through a QPointer, so once the list is destroyed the
 * callbacks stop touching it. subscribe ties the list's change signals to sync(), which rebuilds
 * every row through Options::fillRow and chooses which of the spinner, empty state and failed
 * state shows. bindPager reuses the same source and pager wiring for a pager on its own.
 */
#include "widgets/lists/table_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>


#include "controllers/paged_list.h"
#include "platform/spinner.h"
#include "theme/app_theme.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/lists/failed_state.h"
#include "widgets/lists/fitted_table.h"
#include "widgets/lists/list_parts.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

// kRowHeight is the default row section height. kPadding is the left padding shared by headings
// and cells so their text lines up.
constexpr int kRowHeight = 56;
constexpr int kPadding = 16;

} // namespace

void TablePanel::setTextCell(QTableWidget *table, int row, int column, const QString &text, bool strong)
{
    // With only ItemIsEnabled the cell can be neither selected nor edited; the table takes
    // ownership of the item.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setFont(theme().font(14, strong ? QFont::Medium : QFont::Normal));
    table->setItem(row, column, item);
}

namespace {

// A null list gives a Source whose list is null, and the constructor and bindPager then wire
// nothing. Otherwise each callback holds a QPointer: after the list is gone they return 0, false
// or default Values, or do nothing.
TablePanel::Source sourceOf(PagedListBase *list)
{
    TablePanel::Source source;
    if (!list)
        return source;
    QPointer<PagedListBase> l = list;
    source.list = list;
    source.count = [l] { return l ? l->count() : 0; };
    source.isLoading = [l] { return l && l->isLoading(); };
    source.paging = [l] {
        return l ? UnifiedTablePagination::Values{l->page(), l->totalPages(), l->totalItems(), l->pageSize(), l->isLoading()}
                 : UnifiedTablePagination::Values{};
    };
    source.goToPage = [l](int page) {
        if (l)
            l->fetchPage(page);
    };
    source.setPageSize = [l](int size) {
        if (l)
            l->setPageSize(size);
    };
    // watchList fills in subscribe, failure and retry, which need the list's signals and failure
    // calls.
    TablePanel::watchList(source, l);
    return source;
}

// The pager's values; none of a load that failed while the list shows its failed state (the pager hides).
UnifiedTablePagination::Values shownPaging(const TablePanel::Source &src)
{
    UnifiedTablePagination::Values values = src.paging();
    // Only totalPages is zeroed; the page, totals and busy flag still pass through.
    if (src.failure && src.failure())
        values.totalPages = 0;
    return values;
}

// Points the pager's previous, next, page and rows-per-page actions at the source.
void drivePager(UnifiedTablePagination *pager, const TablePanel::Source &src)
{
    // The current page is read when the button is clicked, not when the pager is wired. For
    // example, on page 3 Next asks for page 4.
    const auto step = [goTo = src.goToPage, paging = src.paging](int delta) { goTo(paging().currentPage + delta); };
    pager->setOnPrevious([step] { step(-1); });
    pager->setOnNext([step] { step(1); });
    pager->setOnPageSelected(src.goToPage);
    // A source with no setPageSize hides the rows-per-page selector instead of leaving it without
    // an action.
    if (src.setPageSize)
        pager->setOnItemsPerPageChanged(src.setPageSize);
    else
        pager->setShowItemsPerPage(false);
}

} // namespace

TablePanel::TablePanel(PagedListBase *list, Options options, QWidget *parent)
    : TablePanel(sourceOf(list), std::move(options), parent)
{
}

TablePanel::TablePanel(Source source, Options options, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *card = new SurfaceCard(this);
    card->setObjectName(QStringLiteral("tableCard"));
    stylePanelCard(card);
    auto *inCard = new QVBoxLayout(card);
    // The shadow room keeps the content inside the painted card, with 18 px above the count line
    // and 12 px below the last part.
    inCard->setContentsMargins(DashboardPanel::shadowRoom() + QMargins(0, 18, 0, 12));
    inCard->setSpacing(12);
    m_count = listparts::label(QString(), QStringLiteral("countLine"), 13, QFont::Medium, true);
    m_count->setContentsMargins(20, 0, 20, 0);
    inCard->addWidget(m_count);
    auto *table = new FittedTable(int(m_options.headers.size()), card);
    m_table = table;
    m_table->setObjectName(QStringLiteral("dataTable"));
    m_table->setHorizontalHeaderLabels(m_options.headers);
    // One flag per column. For example, headers {"Name","Phone","Actions"} with freeText {"Name"}
    // give {true,false,false}. A free-text heading that matches no column only logs a warning.
    QList<bool> freeText(m_options.headers.size(), false);
    for (const QString &heading : std::as_const(m_options.freeText)) {
        const qsizetype at = m_options.headers.indexOf(heading);
        if (at < 0)
            qWarning("TablePanel: no column \"%s\" to mark as free text", qPrintable(heading));
        else
            freeText[at] = true;
    }
    table->setFreeTextColumns(freeText);
    // The column is held only when the actions heading is non-empty and names a column. The lambda
    // reads the card's fill colour each time it is called, so the colour follows the card.
    if (const qsizetype actions = m_options.headers.indexOf(m_options.actions); !m_options.actions.isEmpty() && actions >= 0)
        table->setHeldColumn(int(actions), [card] { return card->fillColor(); });
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // There is no vertical scrolling inside the table; sideways scrolling moves by pixels.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *head = m_table->horizontalHeader();
    head->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
    head->setHighlightSections(false);
    head->setFixedHeight(theme().dataTable.headingRowHeight);
    inCard->addWidget(m_table);
    m_spinner = new Spinner(card, 36);
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    inCard->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = new DashboardEmptyState(m_options.emptyIcon, m_options.emptyText, 160, card);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    inCard->addWidget(m_empty);
    // The failed state joins the card's layout after the empty state and starts hidden.
    buildFailedState(card);
    column->addWidget(card);

    // The pager sits outside the card, in a row that uses the same left and right shadow margins,
    // so it lines up with the card's painted edge.
    m_pager = new UnifiedTablePagination(this);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setPanelMargin(QMargins(0, 16, 0, 0));
    m_pager->setPanelPadding(QMargins(20, 20, 20, 20));
    const QMargins room = DashboardPanel::shadowRoom();
    auto *pagerRow = new QHBoxLayout;
    pagerRow->setContentsMargins(room.left(), 0, room.right(), 0);
    pagerRow->addWidget(m_pager);
    column->addLayout(pagerRow);
    // Styling happens before the early return, so a panel without a list is still styled.
    restyle();
    // Without a list nothing is wired, subscribed or filled.
    if (!m_source.list)
        return;

    drivePager(m_pager, m_source);
    // The panel is the connections' context object, so they are dropped when the panel is
    // destroyed.
    m_source.subscribe(this, [this] { sync(); });
    sync();
}

void TablePanel::restyle()
{
    const AppTheme &t = theme();
    // The heading background is a fixed grey for each theme, and the heading font is one pixel
    // larger than the theme's heading size.
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;color:%2;font-weight:700;font-size:%3px;"
                       "border:none;border-bottom:1px solid %4;padding-left:%5px;}")
            .arg(t.dark ? QStringLiteral("#242426") : QStringLiteral("#F8FAFC"), t.text.name())
            .arg(t.dataTable.headingFontSize + 1)
            .arg(t.divider.name())
            .arg(kPadding));
    m_table->setStyleSheet(QStringLiteral("QTableWidget{background:transparent;color:%1;}"
                                          "QTableWidget::item{padding-left:%2px;border-bottom:1px solid %3;}")
                               .arg(t.text.name())
                               .arg(kPadding)
                               .arg(t.divider.name()));
}

void TablePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange) {
        restyle();
        // The rows are rebuilt so that cells made from theme values, such as setTextCell's font,
        // pick up the new theme.
        sync();
    }
}

void TablePanel::sync()
{
    if (!m_source.list)
        return;
    const int rows = m_source.count();
    const bool loading = m_source.isLoading();
    // The spinner shows only when loading with no rows. A reload with rows already shown keeps
    // them visible with no spinner.
    const bool waiting = loading && rows == 0;
    m_count->setPlainText(m_options.countLine ? m_options.countLine() : QString());
    // clearContents drops all items and cell widgets, so each sync rebuilds the whole page through
    // fillRow.
    m_table->clearContents();
    m_table->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        m_options.fillRow(m_table, r);
    // The constructor always creates m_table as a FittedTable, so the cast holds. Column widths
    // are measured again after the new rows are in.
    static_cast<FittedTable *>(m_table)->remeasure();
    m_spinner->setVisible(waiting);
    // With rows, neither state shows; loading and empty shows the spinner; idle and empty shows
    // the empty state unless syncFailedState swaps in the failed one.
    m_empty->setVisible(rows == 0 && !loading);
    syncFailedState(rows == 0 && !loading);
    m_pager->setValues(shownPaging(m_source));
}

void TablePanel::buildFailedState(QWidget *card)
{
    // The retry callback is empty for a Source that does not supply one.
    m_failed = new ListFailedState(m_source.retry, 160, card);
    m_failed->hide();
    card->layout()->addWidget(m_failed);
}

void TablePanel::syncFailedState(bool idleAndEmpty)
{
    // The failure is only asked for while idle and empty. A source without a failure callback
    // counts as never failed.
    const std::optional<QString> failure = idleAndEmpty && m_source.failure ? m_source.failure() : std::nullopt;
    m_failed->setVisible(failure.has_value());
    if (failure) {
        m_failed->setText(*failure);
        m_empty->hide();
    }
    // The count line ("0 ... found") says nothing true about a list that did not load.
    if (failure && !m_countHiddenByFailure && m_count->isVisibleTo(this)) {
        m_countHiddenByFailure = true;
        m_count->hide();
    } else if (!failure && m_countHiddenByFailure) {
        m_countHiddenByFailure = false;
        m_count->show();
    }
}

// A null list leaves the pager untouched.
void bindPager(UnifiedTablePagination *pager, PagedListBase *list)
{
    const TablePanel::Source src = sourceOf(list);
    if (!src.list)
        return;
    drivePager(pager, src);
    // follow holds its own copy of the source's callbacks, so it outlives this call. The pager is
    // the context object, so the connections end with it.
    const auto follow = [pager, src] { pager->setValues(shownPaging(src)); };
    src.subscribe(pager, follow);
    // The first values are set at once, without waiting for a change signal.
    follow();
}

} // namespace zembora
