/*
 * Shows a PagedListBase as a column of cards inside a RefreshScrollArea, kept in step by sync
 * whenever the list reports a change. sync keeps the leading cards whose row identity still
 * matches, retires the rest and builds the missing ones. updateFooter then picks a footer state,
 * builds a new footer when that state changed, and always reinserts the footer after the cards.
 * Loading more goes through maybeLoadMore, reached by a zero timer or the loader's visibility
 * detector. It is gated by m_armed, which a failed load clears and a user scroll sets again.
 */
#include "widgets/lists/card_list.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "controllers/paged_list.h"
#include "platform/done_task.h"
#include "platform/spinner.h"
#include "platform/visibility_detector.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/lists/failed_state.h"
#include "widgets/lists/list_parts.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

QCoro::Task<> refreshOf(QPointer<PagedListBase> list)
{
    // A deleted list gives a task that is already done, so a pull or Retry then does nothing.
    if (!list)
        return doneTask();
    return list->refresh();
}

QWidget *spinnerRow(const QString &name, int size)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->addWidget(new Spinner(row, size, theme().primary), 0, Qt::AlignCenter);
    return row;
}

QWidget *loadMoreRow(const QString &name, const QString &text, QPointer<PagedListBase> list)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    auto *button = new AppButton(text, AppButton::Variant::Outlined, row);
    button->setObjectName(name);
    // The lambda holds a QPointer, so a press after the list is gone does nothing.
    QObject::connect(button, &QAbstractButton::clicked, row, [list] {
        if (list)
            list->fetchNextPage();
    });
    layout->addWidget(button, 0, Qt::AlignCenter);
    return row;
}

} // namespace

CardList::CardList(PagedListBase *list, Options options, QWidget *parent)
    : QWidget(parent), m_list(list), m_options(std::move(options))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new RefreshScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cardList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 4, 16, 16);
    m_column->setSpacing(12);
    // The count line is item 0 of the column, so the card of row i goes at index 1 + i and the
    // footer at 1 + the card count, with the stretch kept last.
    m_count = listparts::label(QString(), QStringLiteral("countLine"), 13, QFont::Medium, true);
    m_column->addWidget(m_count); // then the cards, the footer and a stretch
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    // Without a list only the empty column shows: no signal is connected and sync never builds.
    if (!m_list)
        return;

    QPointer<PagedListBase> l = m_list;
    m_scroll->setOnRefresh([l] { return refreshOf(l); });
    // A user's scroll or pull lets the loader ask again after a failure.
    connect(m_scroll, &RefreshScrollArea::userScrolled, this, [this] {
        m_armed = true;
        checkSoon();
    });
    // After a failed load the loader stops asking by itself until userScrolled arms it again, so a
    // spinner still on screen does not retry in a loop.
    connect(m_list, &PagedListBase::loadFailed, this, [this] { m_armed = false; });
    connect(m_list, &PagedListBase::rowsChanged, this, &CardList::sync);
    connect(m_list, &PagedListBase::isLoadingChanged, this, &CardList::sync);
    connect(m_list, &PagedListBase::pagingChanged, this, &CardList::sync);
    connect(m_list, &PagedListBase::loadErrorChanged, this, &CardList::sync);
    sync();
}

void CardList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Cards are built with the theme's colours of that moment, so a palette change rebuilds every
    // one of them.
    if (event->type() == QEvent::ApplicationPaletteChange)
        rebuildCards();
}

void CardList::rebuildCards()
{
    for (const ShownCard &shown : std::as_const(m_cards))
        retire(shown.card);
    m_cards.clear();
    sync();
}

void CardList::sync()
{
    if (!m_list)
        return;
    const int rows = m_list->count();
    m_count->setPlainText(m_options.countLine ? m_options.countLine() : QString());
    // With no countLine option the line is always hidden; otherwise it hides only while the failed
    // state shows and no load runs.
    m_count->setVisible(bool(m_options.countLine) && !(m_list->showsFailedState() && !m_list->isLoading()));
    qsizetype kept = 0;
    // Keeps the longest run of cards from the top whose identity matches the row at the same
    // index. With 20 cards and row 5 replaced, cards 0 to 4 stay and 5 to 19 are rebuilt;
    // appending a page keeps every old card.
    while (kept < m_cards.size() && kept < rows && m_cards[kept].identity == m_list->rowIdentity(int(kept)))
        ++kept;
    for (qsizetype i = kept; i < m_cards.size(); ++i)
        retire(m_cards[i].card);
    m_cards.resize(kept);
    for (int i = int(kept); i < rows; ++i) {
        QWidget *card = m_options.buildCard(i);
        // Cards go in row order right after the count line; updateFooter then moves the footer
        // behind them.
        m_column->insertWidget(1 + i, card);
        m_cards.append({m_list->rowIdentity(i), card});
    }
    updateFooter();
}

void CardList::updateFooter()
{
    const bool hasRows = m_list->count() > 0;
    const bool loading = m_list->isLoading();
    QString state;
    // Order decides the state. Rows with numbered pages or on the last page give "end", even while
    // loading, and rows on an earlier page give "loader". With no rows, loading wins over failed,
    // and failed over empty.
    if (loading && !hasRows)
        state = QStringLiteral("loading");
    else if (hasRows && (m_options.numberedPages || m_list->page() >= m_list->totalPages()))
        state = QStringLiteral("end");
    else if (hasRows)
        state = QStringLiteral("loader");
    else if (m_list->showsFailedState())
        state = QStringLiteral("failed");
    else
        state = QStringLiteral("empty");
    // The footer is rebuilt only when the state changes, so a spinner or button survives repeated
    // syncs; a retired footer leaves m_footer null, which also forces a new one.
    if (state != m_footerState || !m_footer) {
        m_footerState = state;
        retire(m_footer);
        if (state == QLatin1String("loading")) {
            m_footer = spinnerRow(QStringLiteral("listLoading"), 36);
        } else if (state == QLatin1String("loader") && !m_options.loadMoreText.isEmpty()) {
            m_footer = loadMoreRow(m_options.loaderName, m_options.loadMoreText, m_list);
        } else if (state == QLatin1String("loader")) {
            m_footer = spinnerRow(m_options.loaderName, 24);
            // m_loader is a QPointer: once this footer is deleted it reads null and maybeLoadMore
            // stops asking.
            m_loader = m_footer;
            // The detector calls back with a fraction that is ignored, because maybeLoadMore
            // measures visibility itself.
            new VisibilityDetector(m_footer, [this](double) { maybeLoadMore(); });
        } else if (state == QLatin1String("failed")) {
            // Retry starts refreshOf and drops the returned task.
            m_footer = new ListFailedState([l = m_list] { refreshOf(l); }, 200);
        } else if (state == QLatin1String("end")) {
            m_footer = new QWidget;
            m_footer->setObjectName(QStringLiteral("listEnd"));
            m_footer->setFixedHeight(80);
        } else {
            m_footer = new DashboardEmptyState(m_options.emptyIcon, m_options.emptyText, 200);
            m_footer->setObjectName(QStringLiteral("emptyState"));
        }
    }
    // The error text is set on every update, since it can change while the state stays "failed".
    if (state == QLatin1String("failed"))
        static_cast<ListFailedState *>(m_footer)->setText(m_list->loadError());
    m_column->removeWidget(m_footer); // placed again after the cards
    // Only the first-load spinner is centred horizontally.
    m_column->insertWidget(1 + int(m_cards.size()), m_footer, 0, state == QLatin1String("loading") ? Qt::AlignHCenter : Qt::Alignment());
    // While loading, the load's end reaches sync again through isLoadingChanged, which checks at
    // that point.
    if (!loading)
        checkSoon();
}

// Deferred with a zero timer so the check runs once control returns to the event loop.
void CardList::checkSoon()
{
    // After the layout has placed the new rows.
    QTimer::singleShot(0, this, &CardList::maybeLoadMore);
}

void CardList::maybeLoadMore()
{
    // No asking without a spinner loader (the button footer never sets m_loader), while disarmed
    // after a failure, while a load runs, or on the last page.
    if (!m_list || !m_loader || !m_armed || m_list->isLoading() || m_list->page() >= m_list->totalPages())
        return;
    // Cards just added may not be laid out yet: settle the layout before asking whether the loader shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Rechecked after the layout pass; only a loader with some part on screen asks for the next
    // page.
    if (!m_loader || VisibilityDetector::visibleFraction(m_loader) <= 0)
        return;
    m_list->fetchNextPage();
}

void CardList::retire(QWidget *widget)
{
    if (!widget)
        return;
    if (widget == m_footer)
        m_footer = nullptr;
    m_column->removeWidget(widget);
    widget->hide();
    // The name is cleared so lookups by objectName no longer find a widget that is still waiting
    // for deletion.
    widget->setObjectName(QString());
    widget->deleteLater(); // a button of the card may be the sender of this rebuild
}

} // namespace zembora
