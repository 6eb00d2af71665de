#include "widgets/lists/table_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "controllers/paged_list.h"
#include "platform/spinner.h"
#include "theme/app_theme.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/lists/failed_state.h"
#include "widgets/lists/list_parts.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

constexpr int kRowHeight = 56;
constexpr int kPadding = 16;

// Columns follow their content. A column of cell widgets (chips, badges, buttons) is never narrower than its
// widest widget's size hint; a text column wants its longest text, capped, so one long value is elided (its
// full text as tooltip) rather than pushing the other columns and the actions out of view. When the wants fit,
// the spare width is shared out equally; when they do not, the text columns give way, the longest first, down
// to their floors; below that the table keeps its widths and scrolls sideways. The height follows the rows.
class FittedTable : public QTableWidget {
public:
    // The most a text column asks for, and the least it gives way to (unless its header needs more).
    static constexpr int kTextCap = 280;
    static constexpr int kTextFloor = 96;
    // Room after a header's text: its left padding is in the section's size hint already.
    static constexpr int kHeaderGap = 6;

    FittedTable(int columns, QWidget *parent) : QTableWidget(0, columns, parent) { setWordWrap(false); }

    void fit()
    {
        QHeaderView *head = horizontalHeader();
        const int columns = columnCount();
        QList<int> want(columns), floor(columns);
        QList<bool> text(columns, false);
        for (int c = 0; c < columns; ++c) {
            const int header = std::max(head->sectionSizeHint(c) + kHeaderGap, head->minimumSectionSize());
            int widgets = 0;
            int texts = 0;
            for (int r = 0; r < rowCount(); ++r) {
                if (QWidget *w = cellWidget(r, c)) {
                    w->ensurePolished();
                    widgets = std::max(widgets, w->sizeHint().width() + widgetInset(r, c));
                } else if (QTableWidgetItem *it = item(r, c)) {
                    texts = std::max(texts, textWidth(it));
                }
            }
            text[c] = texts > widgets;
            if (text[c]) {
                want[c] = std::max(header, std::min(texts, kTextCap));
                floor[c] = std::max(header, std::min(texts, kTextFloor));
            } else {
                want[c] = floor[c] = std::max(header, widgets);
            }
        }
        const int room = viewport()->width();
        QList<int> width = want;
        int total = sum(width);
        if (total > room) {
            // Lower the widest text columns to a common level until the table fits or every one is at its floor.
            int low = 0;
            int high = *std::max_element(want.begin(), want.end());
            while (low < high) {
                const int level = (low + high + 1) / 2;
                if (sum(capped(want, floor, text, level)) <= room)
                    low = level;
                else
                    high = level - 1;
            }
            width = capped(want, floor, text, low);
            total = sum(width);
        }
        const bool fits = total <= room;
        if (fits && columns > 0) {
            const int spare = room - total;
            for (int c = 0; c < columns; ++c)
                width[c] += spare / columns + (c < spare % columns ? 1 : 0);
        }
        for (int c = 0; c < columns; ++c) {
            head->setSectionResizeMode(c, QHeaderView::Fixed);
            head->resizeSection(c, width[c]);
        }
        markElided();
        const int bar = fits ? 0 : horizontalScrollBar()->sizeHint().height();
        int rows = 0; // a page may set rows taller than the default
        for (int r = 0; r < rowCount(); ++r)
            rows += rowHeight(r);
        setFixedHeight(head->height() + rows + bar + 2);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTableWidget::resizeEvent(event);
        fit();
    }

private:
    mutable QWidget m_probe; // never shown: where the delegate would place a cell widget

    // Marks the tooltips this table set itself, so it can take them back.
    static constexpr int kElidedTipRole = Qt::UserRole + 0x7A1;

    static int sum(const QList<int> &values) { return std::accumulate(values.begin(), values.end(), 0); }

    // The widths with every text column held to `level`, never below its floor.
    static QList<int> capped(const QList<int> &want, const QList<int> &floor, const QList<bool> &text, int level)
    {
        QList<int> out = want;
        for (qsizetype c = 0; c < out.size(); ++c)
            if (text[c])
                out[c] = std::max(floor[c], std::min(want[c], level));
        return out;
    }

    // The width an item's text asks for, with the cell's padding.
    int textWidth(QTableWidgetItem *it) const
    {
        const QModelIndex index = indexFromItem(it);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return itemDelegateForIndex(index)->sizeHint(option, index).width() + kPadding;
    }

    // How much narrower than its cell a cell widget is placed (the cell's padding and margins).
    int widgetInset(int row, int column) const
    {
        const QModelIndex index = model()->index(row, column);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, 1000, rowHeight(row));
        itemDelegateForIndex(index)->updateEditorGeometry(&m_probe, option, index);
        return std::max(0, option.rect.width() - m_probe.width());
    }

    // A text cut short by its column shows in full as the cell's tooltip.
    void markElided()
    {
        for (int r = 0; r < rowCount(); ++r) {
            for (int c = 0; c < columnCount(); ++c) {
                QTableWidgetItem *it = item(r, c);
                if (!it || cellWidget(r, c))
                    continue;
                const bool elided = textWidth(it) > columnWidth(c);
                const bool ours = it->data(kElidedTipRole).toBool();
                if (elided && (ours || it->toolTip().isEmpty())) {
                    if (!ours || it->toolTip() != it->text()) {
                        it->setData(kElidedTipRole, true);
                        it->setToolTip(it->text());
                    }
                } else if (!elided && ours) {
                    it->setData(kElidedTipRole, QVariant());
                    it->setToolTip(QString());
                }
            }
        }
    }
};

} // namespace

void TablePanel::setTextCell(QTableWidget *table, int row, int column, const QString &text, bool strong)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setFont(theme().font(14, strong ? QFont::Medium : QFont::Normal));
    table->setItem(row, column, item);
}

namespace {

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
    TablePanel::watchList(source, l);
    return source;
}

// The pager's values; none of a load that failed while the list shows its failed state (the pager hides).
UnifiedTablePagination::Values shownPaging(const TablePanel::Source &src)
{
    UnifiedTablePagination::Values values = src.paging();
    if (src.failure && src.failure())
        values.totalPages = 0;
    return values;
}

// Points the pager's previous, next, page and rows-per-page actions at the source.
void drivePager(UnifiedTablePagination *pager, const TablePanel::Source &src)
{
    const auto step = [goTo = src.goToPage, paging = src.paging](int delta) { goTo(paging().currentPage + delta); };
    pager->setOnPrevious([step] { step(-1); });
    pager->setOnNext([step] { step(1); });
    pager->setOnPageSelected(src.goToPage);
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
    inCard->setContentsMargins(DashboardPanel::shadowRoom() + QMargins(0, 18, 0, 12));
    inCard->setSpacing(12);
    m_count = listparts::label(QString(), QStringLiteral("countLine"), 13, QFont::Medium, true);
    m_count->setContentsMargins(20, 0, 20, 0);
    inCard->addWidget(m_count);
    m_table = new FittedTable(int(m_options.headers.size()), card);
    m_table->setObjectName(QStringLiteral("dataTable"));
    m_table->setHorizontalHeaderLabels(m_options.headers);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *head = m_table->horizontalHeader();
    head->setMinimumSectionSize(90);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setHighlightSections(false);
    head->setFixedHeight(theme().dataTable.headingRowHeight);
    inCard->addWidget(m_table);
    m_spinner = new Spinner(card, 36);
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    inCard->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = new DashboardEmptyState(m_options.emptyIcon, m_options.emptyText, 160, card);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    inCard->addWidget(m_empty);
    buildFailedState(card);
    column->addWidget(card);

    m_pager = new UnifiedTablePagination(this);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setPanelMargin(QMargins(0, 16, 0, 0));
    m_pager->setPanelPadding(QMargins(20, 20, 20, 20));
    const QMargins room = DashboardPanel::shadowRoom();
    auto *pagerRow = new QHBoxLayout;
    pagerRow->setContentsMargins(room.left(), 0, room.right(), 0);
    pagerRow->addWidget(m_pager);
    column->addLayout(pagerRow);
    restyle();
    if (!m_source.list)
        return;

    drivePager(m_pager, m_source);
    m_source.subscribe(this, [this] { sync(); });
    sync();
}

void TablePanel::restyle()
{
    const AppTheme &t = theme();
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
        sync();
    }
}

void TablePanel::sync()
{
    if (!m_source.list)
        return;
    const int rows = m_source.count();
    const bool loading = m_source.isLoading();
    const bool waiting = loading && rows == 0;
    m_count->setPlainText(m_options.countLine ? m_options.countLine() : QString());
    m_table->clearContents();
    m_table->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        m_options.fillRow(m_table, r);
    static_cast<FittedTable *>(m_table)->fit();
    m_spinner->setVisible(waiting);
    m_empty->setVisible(rows == 0 && !loading);
    syncFailedState(rows == 0 && !loading);
    m_pager->setValues(shownPaging(m_source));
}

void TablePanel::buildFailedState(QWidget *card)
{
    m_failed = new ListFailedState(m_source.retry, 160, card);
    m_failed->hide();
    card->layout()->addWidget(m_failed);
}

void TablePanel::syncFailedState(bool idleAndEmpty)
{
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

void bindPager(UnifiedTablePagination *pager, PagedListBase *list)
{
    const TablePanel::Source src = sourceOf(list);
    if (!src.list)
        return;
    drivePager(pager, src);
    const auto follow = [pager, src] { pager->setValues(shownPaging(src)); };
    src.subscribe(pager, follow);
    follow();
}

} // namespace zembora
