/*
 * Shows a DateRangeListBase page in one of two forms, chosen once at construction. The wide form
 * has a header with refresh, date filter and clear buttons over a TablePanel that has its own
 * pager. The narrow form is a pull-to-refresh scroll with a title, an optional count line and
 * range chip, a spinner, empty text, a failed state, the cards and a pager. In both forms the
 * list's five change signals call sync; the narrow form also rebuilds its cards on rowsChanged.
 * Every callback holds the list in a QPointer and checks it before use, and the filter buttons
 * open pickDateRange, which applies the chosen range.
 */
#include "screens/farmer/farmer_list_view.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/farmer/date_range_list.h"
#include "platform/done_task.h"
#include "platform/spinner.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/lists/failed_state.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/table_panel.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

// Packs the list's paging state for the pager, with the fixed page size of DateRangeListBase.
UnifiedTablePagination::Values pagingOf(const DateRangeListBase *l)
{
    return {l->currentPage(), l->totalPages(), l->totalItems(), DateRangeListBase::pageSize, l->isLoading()};
}

// The pager's actions on the list: previous from page 2, next before the last page, a chosen page.
void drivePager(UnifiedTablePagination *pager, QPointer<DateRangeListBase> l)
{
    pager->setShowItemsPerPage(false);
    // On page 1 a press of previous does nothing.
    pager->setOnPrevious([l] {
        if (l && l->currentPage() >= 2)
            l->setPage(l->currentPage() - 1);
    });
    pager->setOnNext([l] {
        // Next is ignored on the last page; for example, page 3 of 3 stays at 3.
        if (l && l->currentPage() < l->totalPages())
            l->setPage(l->currentPage() + 1);
    });
    pager->setOnPageSelected([l](int page) {
        if (l)
            l->setPage(page);
    });
}

// A 42-pixel square with a 21-pixel radius draws as a circle; the border is the accent at 40%
// opacity.
QToolButton *roundRefresh(const QColor &accent)
{
    auto *b = new QToolButton;
    b->setObjectName(QStringLiteral("refreshButton"));
    b->setToolTip(QStringLiteral("Refresh"));
    b->setIcon(AppIcon::icon(QStringLiteral("arrow-clockwise"), accent));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(42, 42);
    b->setCursor(Qt::PointingHandCursor);
    QColor border = accent;
    border.setAlphaF(0.4);
    b->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:1px solid %1;border-radius:21px;}")
                         .arg(border.name(QColor::HexArgb)));
    return b;
}

// countText(12, " records found") gives "12 records found".
QString countText(int n, const char *suffix)
{
    return QString::number(n) + QLatin1String(suffix);
}

} // namespace

// The picker is seeded only when both dates are set, and picks are bounded from 2000-01-01 to
// today. The list is checked again after the await, because it can be destroyed while the dialog
// is open; a cancelled pick (no value) leaves the filter unchanged.
QCoro::Task<> pickDateRange(QPointer<DateRangeListBase> list, QColor accent)
{
    if (!list)
        co_return;
    std::optional<DateRange> initial;
    if (list->startDate() && list->endDate())
        initial = DateRange{*list->startDate(), *list->endDate()};
    QCoro::Task<std::optional<DateRange>> picking =
        DateRangePickerDialog::pick(initial, QDate(2000, 1, 1), QDate::currentDate(), accent);
    const std::optional<DateRange> chosen = co_await std::move(picking);
    if (!list || !chosen)
        co_return;
    list->applyDateRange(chosen->first, chosen->second);
}

FarmerListView::FarmerListView(DateRangeListBase *list, FarmerListLayout listLayout, bool narrow, QWidget *parent)
    : QWidget(parent), m_list(list), m_listLayout(std::move(listLayout)), m_narrow(narrow)
{
    // The object name records which form was built.
    setObjectName(narrow ? QStringLiteral("narrowList") : QStringLiteral("wideList"));
    if (narrow)
        buildNarrow();
    else
        buildWide();
    // Without a list the widgets are built but nothing is connected, so they keep their initial
    // state.
    if (!m_list)
        return;
    connect(m_list, &DateRangeListBase::rowsChanged, this, &FarmerListView::sync);
    connect(m_list, &DateRangeListBase::isLoadingChanged, this, &FarmerListView::sync);
    connect(m_list, &DateRangeListBase::pagingChanged, this, &FarmerListView::sync);
    connect(m_list, &DateRangeListBase::filterChanged, this, &FarmerListView::sync);
    connect(m_list, &DateRangeListBase::loadErrorChanged, this, &FarmerListView::sync);
    // In the narrow form the cards are built before the first sync.
    if (narrow) {
        connect(m_list, &DateRangeListBase::rowsChanged, this, &FarmerListView::syncNarrowRows);
        syncNarrowRows();
    }
    sync();
}

UnifiedTablePagination *FarmerListView::pager() const
{
    // The wide form's pager belongs to the TablePanel; the narrow form has its own m_pager.
    return m_panel ? m_panel->pager() : m_pager;
}

void FarmerListView::buildWide()
{
    QPointer<DateRangeListBase> l = m_list;
    const QColor accent = m_listLayout.accent;
    QToolButton *refresh = roundRefresh(accent);
    // A press of refresh calls fetchData(true) on the list, if it still exists.
    connect(refresh, &QToolButton::clicked, this, [l] {
        if (l)
            l->fetchData(true);
    });
    auto *filter = new AppButton(QStringLiteral("Filter by Date"), AppButton::Variant::Filled);
    filter->setObjectName(QStringLiteral("filterButton"));
    filter->setColors(accent, Qt::white);
    filter->setIconName(QStringLiteral("calendar"), 16);
    // The click starts the pickDateRange task and does not wait for it.
    connect(filter, &QPushButton::clicked, this, [l, accent] { pickDateRange(l, accent); });
    m_filterButton = filter;
    QToolButton *clear = listparts::iconButton(QStringLiteral("x-lg"), QColor(0xDC, 0x26, 0x26), QStringLiteral("clearFilterButton"),
                                               QStringLiteral("Clear Filter"), 40);
    connect(clear, &QToolButton::clicked, this, [l] {
        if (l)
            l->clearDateFilter();
    });
    m_clearButton = clear;
    // widePage lays out the page with a header holding the title, the subtitle and the three
    // buttons.
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(m_listLayout.title, m_listLayout.subtitle, {refresh, filter, clear}));

    // When there is no list the Source stays default-constructed.
    TablePanel::Source source;
    if (l) {
        source.list = l.data();
        source.count = [l] { return l ? l->count() : 0; };
        source.isLoading = [l] { return l && l->isLoading(); };
        source.paging = [l] { return l ? pagingOf(l) : UnifiedTablePagination::Values{}; };
        source.goToPage = [l](int page) {
            if (l)
                l->setPage(page);
        };
        TablePanel::watchList(source, l);
    }
    const QString loadingLine = m_listLayout.loadingLine;
    // The count line shows the layout's loading text only while a load runs with no rows;
    // otherwise it shows the total, for example 57 gives "57 records found".
    TablePanel::Options options{m_listLayout.headers,
                                [l, loadingLine] {
                                    if (!l)
                                        return QString();
                                    if (l->isLoading() && l->count() == 0)
                                        return loadingLine;
                                    return countText(l->totalItems(), " records found");
                                },
                                m_listLayout.fillRow, m_listLayout.emptyIcon, m_listLayout.wideEmpty, m_listLayout.freeText};
    m_panel = new TablePanel(std::move(source), std::move(options), this);
    column->addWidget(m_panel);
    column->addStretch(1);
}

void FarmerListView::buildNarrow()
{
    QPointer<DateRangeListBase> l = m_list;
    const QColor accent = m_listLayout.accent;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new RefreshScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area always gets a task to await: the list's refresh, or an already finished task
    // once the list is gone.
    scroll->setOnRefresh([l]() -> QCoro::Task<> { return l ? l->refresh() : doneTask(); });
    outer->addWidget(scroll);
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);

    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("pageHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(listparts::label(m_listLayout.title, QStringLiteral("title"), 22, QFont::Bold));
    // The count line exists only when the layout asks for it; sync checks m_count before using it.
    if (m_listLayout.narrowCount) {
        m_count = listparts::label(QString(), QStringLiteral("countLine"), 14, QFont::Normal, true);
        titles->addWidget(m_count);
    }
    headerRow->addLayout(titles, 1);
    QToolButton *calendar = listparts::iconButton(QStringLiteral("calendar"), accent, QStringLiteral("filterButton"),
                                                  QStringLiteral("Filter by Date"), 40);
    connect(calendar, &QToolButton::clicked, this, [l, accent] { pickDateRange(l, accent); });
    m_filterButton = calendar;
    headerRow->addWidget(calendar, 0, Qt::AlignVCenter);
    column->addWidget(header);

    // The range chip is a tinted pill holding the range text and a small clear button; sync shows
    // it only while a range is set.
    if (m_listLayout.narrowChip) {
        m_chip = new QWidget(content);
        m_chip->setObjectName(QStringLiteral("rangeChip"));
        QColor tint = accent;
        tint.setAlphaF(0.1);
        m_chip->setAttribute(Qt::WA_StyledBackground);
        m_chip->setStyleSheet(QStringLiteral("#rangeChip{background:%1;border-radius:14px;}").arg(tint.name(QColor::HexArgb)));
        auto *chipRow = new QHBoxLayout(m_chip);
        chipRow->setContentsMargins(12, 4, 4, 4);
        chipRow->setSpacing(4);
        m_chipText = new TextLabel(QString(), m_chip);
        m_chipText->setObjectName(QStringLiteral("rangeChipText"));
        m_chipText->setTextStyle(12, QFont::Bold)->setColorRole([accent](const AppTheme &) { return accent; });
        chipRow->addWidget(m_chipText);
        QToolButton *clear = listparts::iconButton(QStringLiteral("x-lg"), QColor(0xDC, 0x26, 0x26),
                                                   QStringLiteral("clearFilterButton"), QStringLiteral("Clear Filter"), 24);
        connect(clear, &QToolButton::clicked, this, [l] {
            if (l)
                l->clearDateFilter();
        });
        m_clearButton = clear;
        chipRow->addWidget(clear);
        column->addWidget(m_chip, 0, Qt::AlignLeft);
    }

    // The spinner, empty text, failed state and cards are stacked in one column, and sync decides
    // which of them are visible.
    m_spinner = new Spinner(content, 36, accent);
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = listparts::label(m_listLayout.narrowEmpty, QStringLiteral("emptyText"), 16, QFont::Normal, true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(200);
    column->addWidget(m_empty);
    // The failed state's retry button calls refresh on the list.
    m_failed = new ListFailedState([l] {
        if (l)
            l->refresh();
    }, 200, content);
    m_failed->hide();
    column->addWidget(m_failed);
    m_rows = new QWidget(content);
    m_rows->setObjectName(QStringLiteral("cards"));
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    column->addWidget(m_rows);
    // The pager hides itself at one page; its holder hides it while there are no rows.
    m_pagerHolder = new QWidget(content);
    auto *holder = new QVBoxLayout(m_pagerHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_pager = new UnifiedTablePagination(m_pagerHolder);
    m_pager->setObjectName(QStringLiteral("pager"));
    drivePager(m_pager, l);
    holder->addWidget(m_pager);
    column->addWidget(m_pagerHolder);
    column->addStretch(1);
    scroll->setWidget(content);
}

void FarmerListView::syncNarrowRows()
{
    QLayout *rows = m_rows->layout();
    // Every item is taken out of the layout; the card widgets are left to deleteLater, so they are
    // destroyed from the event loop rather than in the middle of this call.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // One card per row, built by the layout's buildCard with the row index and reparented into
    // m_rows.
    for (int i = 0; i < m_list->count(); ++i) {
        QWidget *card = m_listLayout.buildCard(i);
        card->setParent(m_rows);
        rows->addWidget(card);
    }
}

void FarmerListView::sync()
{
    if (!m_list)
        return;
    // A range counts as set only when both the start and end dates are present.
    const bool ranged = m_list->startDate() && m_list->endDate();
    // The wide form only updates its buttons: the filter label shows the range in the layout's
    // wideRange style, or "Filter by Date". The clear button shows whenever a start date is set.
    // The static_cast holds because buildWide stored an AppButton in m_filterButton.
    if (!m_narrow) {
        auto *filter = static_cast<AppButton *>(m_filterButton);
        filter->setText(ranged ? farmerdisplay::rangeText(*m_list->startDate(), *m_list->endDate(), m_listLayout.wideRange)
                               : QStringLiteral("Filter by Date"));
        m_clearButton->setVisible(m_list->startDate().has_value());
        return;
    }
    const int rows = m_list->count();
    const bool loading = m_list->isLoading();
    if (m_count)
        m_count->setPlainText(countText(m_list->totalItems(), " total records"));
    if (m_chip) {
        m_chip->setVisible(ranged);
        if (ranged)
            m_chipText->setPlainText(
                farmerdisplay::rangeText(*m_list->startDate(), *m_list->endDate(), farmerdisplay::RangeStyle::ShortDays));
    }
    // The failed state shows only when no load is running and the list reports a failure; the
    // count line hides while it shows.
    const bool failed = !loading && m_list->showsFailedState();
    if (m_count)
        m_count->setVisible(!failed);
    // With no rows, a running load shows the spinner, and a finished load shows the empty text
    // unless the failed state shows. When rows already exist, a reload keeps them visible with no
    // spinner.
    m_spinner->setVisible(loading && rows == 0);
    m_empty->setVisible(!loading && rows == 0 && !failed);
    m_failed->setVisible(failed);
    if (failed)
        m_failed->setText(m_list->loadError());
    // The pager's holder hides while there are no rows; the pager still gets the latest values
    // every time.
    m_pagerHolder->setVisible(rows > 0);
    m_pager->setValues(pagingOf(m_list));
}

} // namespace zembora
