/*
 * Builds the narrow pricing page and keeps it in step with the ManagerPricingController found in
 * the Registry. Controller signals drive three refreshers: updateCurrent fills the current price
 * card, updateHistory rebuilds one card per history row and then calls updateClosing, and
 * updateClosing picks the closing entry and schedules a check. maybeLoadMore, reached through
 * checkSoon or the loader's VisibilityDetector, asks for the next page only while m_armed is set,
 * no history load runs, pages remain and the loader is on screen. A history failure clears
 * m_armed, and a user scroll or pull sets it again.
 */
#include "screens/manager/pricing/manager_pricing_mobile.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "controllers/manager/manager_pricing_controller.h"
#include "platform/registry.h"
#include "platform/spinner.h"
#include "platform/visibility_detector.h"
#include "screens/manager/pricing/manager_pricing_screen.h"
#include "screens/manager/pricing/pricing_format.h"
#include "screens/manager/pricing/pricing_widgets.h"
#include "screens/manager/pricing/update_price_dialog.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/lists/failed_state.h"
#include "widgets/refresh_scroll_area.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Pull-to-refresh starts the loads and ends at once.
QCoro::Task<> startRefresh(QPointer<ManagerPricingController> controller)
{
    // A null controller is handled inside refresh, which then starts nothing.
    ManagerPricingScreen::refresh(controller);
    co_return;
}

// Builds one history card from a row: an icon tile, the price, a From line, a To line only when
// effective_to gives a date, and the status badge at the right. The card is named
// "priceHistoryCard" so that historyCardCount can find it among the direct children of m_cards.
QWidget *historyCard(const QJsonObject &row, QWidget *parent)
{
    auto *card = new SurfaceCard(parent);
    card->setObjectName(QStringLiteral("priceHistoryCard"));
    card->setRadius(16);
    // Fill and border are given as functions of the theme, so the card picks its colours from the
    // theme's dark flag.
    card->setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    card->setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEC, 0xEE, 0xF2); });
    auto *row_ = new QHBoxLayout(card);
    row_->setContentsMargins(16, 14, 16, 14);
    row_->setSpacing(14);
    auto *tile = new QWidget(card);
    tile->setObjectName(QStringLiteral("priceCardTile"));
    tile->setFixedSize(44, 44);
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("#priceCardTile { background: rgba(16, 185, 129, 30); border-radius: 12px; }"));
    // The icon is placed by hand: 12 + 20 + 12 = 44 centres the 20-pixel icon in the fixed tile.
    auto *icon = new IconView(QStringLiteral("cash-stack"), 20, QColor(0x05, 0x96, 0x69), tile);
    icon->move(12, 12);
    row_->addWidget(tile, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout();
    texts->setSpacing(3);
    // A string price is shown as written; an absent or null price shows as "KES -".
    auto *price = new TextLabel(QStringLiteral("KES ") + PricingFormat::priceValue(row.value(QLatin1String("price_per_litre"))), card);
    price->setObjectName(QStringLiteral("priceCardValue"));
    price->setTextStyle(16, QFont::Bold);
    texts->addWidget(price);
    // An absent or null effective_from shows as "From: -"; a text that is not a date shows
    // unchanged.
    auto *from = new TextLabel(QStringLiteral("From: ")
                                   + PricingFormat::date(row.value(QLatin1String("effective_from"))).value_or(QStringLiteral("-")),
                               card);
    from->setObjectName(QStringLiteral("priceCardFrom"));
    from->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    texts->addWidget(from);
    // An absent or null effective_to gives no value, so a price with no end date has no To line at
    // all.
    if (const std::optional<QString> to = PricingFormat::date(row.value(QLatin1String("effective_to")))) {
        auto *toLabel = new TextLabel(QStringLiteral("To: ") + *to, card);
        toLabel->setObjectName(QStringLiteral("priceCardTo"));
        toLabel->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
        texts->addWidget(toLabel);
    }
    row_->addLayout(texts, 1);
    // A row with no status shows ACTIVE.
    row_->addWidget(new PriceStatusBadge(PricingFormat::statusText(row), card), 0, Qt::AlignTop);
    return card;
}

// A centred 30-pixel spinner with 16 pixels above and below. The object name tells the first-load
// row apart from the paging loader.
QWidget *spinnerRow(QWidget *parent, const QString &name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->addWidget(new Spinner(row, 30, theme().primary), 0, Qt::AlignCenter);
    return row;
}

} // namespace

// Looks the controller up rather than creating it; ManagerPricingScreen registers it before
// building either layout. The content column holds the current card, the heading, the history
// cards and the closing entry, in that order.
ManagerPricingMobile::ManagerPricingMobile(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("managerPricingMobile"));
    // Kept as a QPointer so that each refresher returns early once the controller is gone.
    m_controller = Registry::instance().find<ManagerPricingController>();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new QHBoxLayout();
    header->setContentsMargins(16, 16, 16, 8);
    auto *title = new TextLabel(QStringLiteral("Milk Pricing"), this);
    title->setObjectName(QStringLiteral("pricingTitle"));
    title->setTextStyle(22, QFont::Bold);
    header->addWidget(title, 1, Qt::AlignVCenter);
    AppButton *refresh = pricingRefreshButton(this);
    connect(refresh, &QPushButton::clicked, this, [this] { ManagerPricingScreen::refresh(m_controller); });
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    outer->addLayout(header);

    m_list = new RefreshScrollArea(this);
    m_list->setObjectName(QStringLiteral("pricingList"));
    // The callback captures the controller QPointer by value, so it does not reach through this
    // widget.
    m_list->setOnRefresh([c = m_controller] { return startRefresh(c); });
    outer->addWidget(m_list, 1);
    auto *content = new QWidget();
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 8, 16, 24);
    m_column->setSpacing(12);
    m_current = new CurrentPriceCard(true, content);
    // Update opens the dialog on its own. Retry fetches only the current price and leaves the
    // history untouched.
    connect(m_current->updateButton(), &QPushButton::clicked, this, [] { UpdatePriceDialog::open(); });
    connect(m_current, &CurrentPriceCard::retryRequested, this, [this] {
        if (m_controller)
            m_controller->fetchCurrentPrice();
    });
    m_column->addWidget(m_current);
    auto *heading = new TextLabel(QStringLiteral("Price History"), content);
    heading->setTextStyle(16, QFont::DemiBold);
    m_column->addSpacing(8);
    m_column->addWidget(heading);
    m_cards = new QWidget(content);
    m_cards->setObjectName(QStringLiteral("priceHistoryCards"));
    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    m_column->addWidget(m_cards);
    // m_closing holds one entry at a time, and updateClosing replaces it whenever the state or the
    // failure text changes.
    m_closing = new QWidget(content);
    m_closing->setObjectName(QStringLiteral("pricingListClosing"));
    auto *closing = new QVBoxLayout(m_closing);
    closing->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_closing);
    // The stretch keeps the cards at the top when the list is shorter than the view.
    m_column->addStretch(1);
    m_list->setWidget(content);

    // A user's scroll or pull lets the loader ask again after a failure.
    connect(m_list, &RefreshScrollArea::userScrolled, this, [this] {
        m_armed = true;
        checkSoon();
    });
    // A failed page clears the flag, so a loader that stays visible does not request the same page
    // again and again; only a new scroll or pull re-arms it.
    connect(m_controller, &ManagerPricingController::historyLoadFailed, this, [this] { m_armed = false; });
    connect(m_controller, &ManagerPricingController::currentPriceChanged, this, &ManagerPricingMobile::updateCurrent);
    connect(m_controller, &ManagerPricingController::isLoadingCurrentChanged, this, &ManagerPricingMobile::updateCurrent);
    connect(m_controller, &ManagerPricingController::priceHistoryChanged, this, &ManagerPricingMobile::updateHistory);
    // Loading, paging and history-error changes affect only the closing entry, so the cards are
    // not rebuilt for them.
    connect(m_controller, &ManagerPricingController::isLoadingHistoryChanged, this, &ManagerPricingMobile::updateClosing);
    connect(m_controller, &ManagerPricingController::pagingChanged, this, &ManagerPricingMobile::updateClosing);
    connect(m_controller, &ManagerPricingController::currentPriceErrorChanged, this, &ManagerPricingMobile::updateCurrent);
    connect(m_controller, &ManagerPricingController::historyErrorChanged, this, &ManagerPricingMobile::updateClosing);
    // The first fill uses whatever the controller already holds; updateHistory also sets the
    // closing entry.
    updateCurrent();
    updateHistory();
}

int ManagerPricingMobile::historyCardCount() const
{
    // Cards are deleted at once in updateHistory, so this count always matches the rows shown.
    return int(m_cards->findChildren<QWidget *>(QStringLiteral("priceHistoryCard"), Qt::FindDirectChildrenOnly).size());
}

void ManagerPricingMobile::updateCurrent()
{
    if (!m_controller)
        return;
    const auto &current = m_controller->currentPrice();
    // The spinner page shows only while loading with no price held, so a reload keeps a price that
    // is already shown. Example: isLoadingCurrent true with no current price gives page 0; with a
    // price it gives page 1.
    m_current->stack()->setCurrentIndex(m_controller->isLoadingCurrent() && !current ? 0 : 1);
    m_current->setFailure(m_controller->showsCurrentPriceFailure() ? std::optional<QString>(m_controller->currentPriceError())
                                                                   : std::nullopt);
    // The text is set even while the spinner shows, so moving to page 1 needs no further update.
    m_current->price()->setPlainText(PricingFormat::currentPriceText(current));
    const std::optional<QString> from = current ? PricingFormat::date(current->value(QLatin1String("effective_from")))
                                                : std::nullopt;
    // Without a price or a readable date, the line reads "Effective from: N/A".
    m_current->effective()->setPlainText(QStringLiteral("Effective from: ") + from.value_or(QStringLiteral("N/A")));
}

void ManagerPricingMobile::updateHistory()
{
    if (!m_controller)
        return;
    QLayout *cards = m_cards->layout();
    // Each card is deleted immediately rather than later. The whole list is rebuilt on every
    // priceHistoryChanged.
    while (QLayoutItem *item = cards->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        delete item;
    }
    for (const QJsonObject &row : m_controller->priceHistory())
        cards->addWidget(historyCard(row, m_cards));
    // The closing entry depends on whether any row exists, so it follows every rebuild.
    updateClosing();
}

void ManagerPricingMobile::updateClosing()
{
    if (!m_controller)
        return;
    const bool hasRows = !m_controller->priceHistory().isEmpty();
    const bool loading = m_controller->isLoadingHistory();
    QString state;
    // The order of the tests matters. Rows win over a failure, so a failed next page keeps the
    // loader rather than the failed state, and "end" needs rows. Example: page 3 of 3 with rows
    // gives "end", and page 2 of 3 gives "loader".
    if (loading && !hasRows)
        state = QStringLiteral("loading");
    else if (hasRows && m_controller->currentPage() >= m_controller->totalPages())
        state = QStringLiteral("end");
    else if (hasRows)
        state = QStringLiteral("loader");
    else if (m_controller->showsHistoryFailure())
        state = QStringLiteral("failed");
    else
        state = QStringLiteral("empty");
    // A failure of another text builds the failed state again.
    const QString failure = state == QLatin1String("failed") ? m_controller->historyError() : QString();
    // Rebuilding only on a change keeps the same loader and detector alive across repeated
    // signals, instead of creating a new pair on every paging or loading change.
    if (state != m_closingState || failure != m_closingFailure) {
        m_closingState = state;
        m_closingFailure = failure;
        QLayout *closing = m_closing->layout();
        // Deleting the old loader clears m_loader, a QPointer, so maybeLoadMore stops once the
        // state leaves "loader".
        while (QLayoutItem *item = closing->takeAt(0)) {
            if (QWidget *w = item->widget())
                delete w;
            delete item;
        }
        if (state == QLatin1String("loading")) {
            closing->addWidget(spinnerRow(m_closing, QStringLiteral("pricingListLoading")));
        } else if (state == QLatin1String("loader")) {
            QWidget *loader = spinnerRow(m_closing, QStringLiteral("pricing-list-loader"));
            m_loader = loader;
            // Any visibility callback leads to maybeLoadMore. That method ignores the fraction
            // passed in and measures the loader itself.
            new VisibilityDetector(loader, [this](double) { maybeLoadMore(); });
            closing->addWidget(loader);
        } else if (state == QLatin1String("failed")) {
            // Retry reloads the history from page 1.
            auto *failed = new ListFailedState([c = m_controller] {
                if (c)
                    c->fetchHistory(true);
            }, 180, m_closing);
            failed->setText(failure);
            closing->addWidget(failed);
        } else if (state == QLatin1String("end")) {
            auto *space = new QWidget(m_closing);
            space->setObjectName(QStringLiteral("pricingListEnd"));
            space->setFixedHeight(16);
            closing->addWidget(space);
        } else {
            auto *empty = new DashboardEmptyState(QStringLiteral("clock-history"), QStringLiteral("No Price History"), 180, m_closing);
            empty->setObjectName(QStringLiteral("historyEmpty"));
            closing->addWidget(empty);
        }
    }
    // Once no load runs, check again. The loader may already be on screen, for example when one
    // page does not fill the view, and then no scroll would come to trigger it.
    if (!loading)
        checkSoon();
}

// The single shot is bound to this, so it is dropped if the widget is destroyed first.
void ManagerPricingMobile::checkSoon()
{
    // After the layout has placed the new rows.
    QTimer::singleShot(0, this, &ManagerPricingMobile::maybeLoadMore);
}

void ManagerPricingMobile::maybeLoadMore()
{
    // A request needs a controller, a live loader, the armed flag and no history load in flight.
    // The last test keeps the same page from being asked for twice.
    if (!m_controller || !m_loader || !m_armed || m_controller->isLoadingHistory())
        return;
    // Example: with currentPage 3 and totalPages 3, nothing is requested.
    if (m_controller->currentPage() >= m_controller->totalPages())
        return;
    // Rows just added may not be laid out yet (the list grows on pending layout requests): settle the
    // layout before asking whether the loader shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Checked again after the events are processed, because m_loader is a QPointer that clears if
    // the loader was destroyed meanwhile.
    if (!m_loader)
        return;
    // Any visible part counts. A loader that is fully off screen gives 0 and waits for the next
    // scroll or visibility callback.
    if (VisibilityDetector::visibleFraction(m_loader) <= 0)
        return;
    // m_armed stays set here; only historyLoadFailed clears it.
    m_controller->fetchNextPage();
}

} // namespace zembora
