/*
 * Shows the farmers' product requests in one of two layouts picked by width: a paged table on wide
 * screens and a list of cards with its own pager on narrow ones. Both read the same paged request
 * list from the farmer controller, which the screen restarts once when it is created. Rows and
 * cards share the request text helpers, the status badge and updateButton. The Update button opens
 * the review of a request and stays disabled while the list loads or while a decision on that
 * request is in progress. The narrow layout rebuilds all its cards whenever the list's rows,
 * paging, loading state or error change.
 */
#include "screens/manager/farmers/manager_farmer_requests_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_farmer_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/spinner.h"
#include "screens/manager/farmers/request_rows.h"
#include "screens/manager/farmers/request_status_dialogs.h"
#include "screens/manager/staff/staff_rows.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/lists/failed_state.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

const QColor kBlue(0x25, 0x63, 0xEB);

// Builds a named label. Muted labels take the theme's secondary text colour.
TextLabel *plain(const QString &text, const QString &name, int size, QFont::Weight weight, bool muted = false)
{
    auto *label = new TextLabel(text);
    label->setObjectName(name);
    label->setTextStyle(size, weight);
    if (muted)
        label->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    return label;
}

// The badge sits at the left of its cell, held there by a trailing stretch, with 8-pixel margins
// on each side.
QWidget *badgeCell(const QJsonObject &request, StatusChip::Size size)
{
    auto *cell = new QWidget();
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(8, 0, 8, 0);
    StatusBadge *badge = requestStatusBadge(requestrows::badgeStatus(request), size);
    badge->setObjectName(QStringLiteral("statusBadge"));
    h->addWidget(badge);
    h->addStretch(1);
    return cell;
}

} // namespace

QString ManagerFarmerRequestsScreen::countLine(const ManagerFarmerController *c)
{
    // No controller gives an empty line. Otherwise the shared staff helper builds the line from
    // the loading flag, the total item count and whether the current page is empty.
    if (!c)
        return {};
    return staffrows::countLine(c->isLoadingRequests(), c->requestsTotalItems(), c->requests().isEmpty(),
                                QStringLiteral("Loading requests..."), QStringLiteral(" request"));
}

QWidget *ManagerFarmerRequestsScreen::updateButton(const QJsonObject &request, QPointer<ManagerFarmerController> c, bool compact)
{
    auto *button = new AppButton(QStringLiteral("Update"), AppButton::Variant::Filled);
    button->setObjectName(QStringLiteral("updateButton"));
    button->setIconName(QStringLiteral("pencil-square"));
    button->setColors(kBlue, Qt::white);
    // The compact button is capped at 32 pixels high so it fits in a table row or a card's bottom
    // line.
    if (compact)
        button->setMaximumHeight(32);
    // One status change at a time: no Update while the requests are busy, nor while a decision on this
    // request runs, whichever page or session started it (marked first, so that the state it gives back
    // at the outcome is corrected by sync).
    if (const std::optional<qint64> id = json::strictInteger(request.value(QLatin1String("id"))))
        PageWrites::markRecord(button, writekind::kProductRequest, *id);
    // sync changes the button only when its record is not held. In that case Update is enabled
    // just while a controller exists and its requests are not loading.
    const auto sync = [button, c] {
        if (!PageWrites::isRecordHeld(button))
            button->setEnabled(c && !c->isLoadingRequests());
    };
    sync();
    // Both connections use the button as context, so they end when the button is deleted along
    // with its row or card.
    if (c)
        QObject::connect(c->requestsList(), &PagedListBase::isLoadingChanged, button, sync);
    QObject::connect(WritesInFlight::instance(), &WritesInFlight::changed, button, sync);
    // The request is captured by value, so the review gets the row as it was when the button was
    // built, even after the list reloads.
    QObject::connect(button, &QPushButton::clicked, button, [request, c] { reviewRequest(request, c); });
    return button;
}

ManagerFarmerRequestsScreen::ManagerFarmerRequestsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerFarmerRequestsScreen"));
    // The request list is restarted once here, before the width switch builds either layout. A
    // switch of layout later does not restart it.
    if (ManagerFarmerController *c = farmerController())
        c->restartRequests();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch builds the narrow or the wide layout on demand. Each layout fetches the
    // controller for itself.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerFarmerRequestsMobile();
        return new ManagerFarmerRequestsDesktop();
    }));
}

// --- Wide ---

ManagerFarmerRequestsDesktop::ManagerFarmerRequestsDesktop(QWidget *parent)
    : QWidget(parent), m_controller(farmerController())
{
    setObjectName(QStringLiteral("ManagerFarmerRequestsDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    QVBoxLayout *column = listparts::widePage(
        this, listparts::pageHeader(QStringLiteral("Agrovet Requests"),
                                    QStringLiteral("Manage farmer product requests and fulfillment"), {refresh}));
    QPointer<ManagerFarmerController> c = m_controller;
    TablePanel::Options options;
    options.headers = {QStringLiteral("Date"),        QStringLiteral("Farmer"), QStringLiteral("Product"), QStringLiteral("Qty"),
                       QStringLiteral("Total Value"), QStringLiteral("Status"), QStringLiteral("Actions")};
    options.freeText = {QStringLiteral("Product")};
    options.countLine = [c] { return ManagerFarmerRequestsScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("inbox");
    options.emptyText = QStringLiteral("No Requests Found");
    // fillRow runs for each table row and reads that row's JSON from the controller's request
    // list. Column 1 holds the farmer's name above a muted "ID: " line.
    options.fillRow = [c](QTableWidget *table, int row) {
        const QJsonObject r = c->requestsList()->at(row).json;
        TablePanel::setTextCell(table, row, 0, requestrows::dateText(r));
        auto *farmer = new QWidget();
        auto *lines = new QVBoxLayout(farmer);
        lines->setContentsMargins(12, 2, 8, 2);
        lines->setSpacing(0);
        lines->addWidget(plain(requestrows::farmerName(r), QStringLiteral("farmerName"), 14, QFont::Medium));
        lines->addWidget(plain(QStringLiteral("ID: ") + requestrows::farmerNumber(r), QStringLiteral("farmerNumber"), 12,
                               QFont::Normal, true));
        table->setCellWidget(row, 1, farmer);
        TablePanel::setTextCell(table, row, 2, requestrows::productName(r));
        TablePanel::setTextCell(table, row, 3, requestrows::quantityText(r));
        TablePanel::setTextCell(table, row, 4, requestrows::totalText(r), true);
        table->setCellWidget(row, 5, badgeCell(r, StatusChip::Size::Wide));
        // Requests that canUpdate rejects show "-" in the Actions column instead of a button.
        if (requestrows::canUpdate(r)) {
            auto *cell = new QWidget();
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(8, 0, 8, 0);
            h->addWidget(ManagerFarmerRequestsScreen::updateButton(r, c, true));
            h->addStretch(1);
            table->setCellWidget(row, 6, cell);
        } else {
            TablePanel::setTextCell(table, row, 6, QStringLiteral("-"));
        }
    };
    // Without a controller the panel is given no list.
    m_panel = new TablePanel(c ? c->requestsList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("requestsPanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    // Refresh fetches the requests again and does nothing once the controller is gone.
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchFarmerRequests(true);
    });
}

// --- Narrow ---

ManagerFarmerRequestsMobile::ManagerFarmerRequestsMobile(QWidget *parent) : QWidget(parent), m_controller(farmerController())
{
    setObjectName(QStringLiteral("ManagerFarmerRequestsMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Agrovet Requests"), refresh));
    QPointer<ManagerFarmerController> c = m_controller;
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchFarmerRequests(true);
    });

    // The stack's pages are added in a fixed order that sync and state rely on: 0 is the spinner,
    // 1 the scrolling cards, 2 the empty message and 3 the failed state.
    m_stack = new QStackedWidget();
    m_stack->setObjectName(QStringLiteral("requestsStack"));
    auto *loading = new QWidget();
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Spinner(loading, 36), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("requestsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget();
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 8, 16, 16);
    contentColumn->setSpacing(12);
    m_cards = new QVBoxLayout();
    m_cards->setSpacing(12);
    contentColumn->addLayout(m_cards);
    // The pager offers no items-per-page choice. Previous and next fetch the page one below or one
    // above the controller's current page.
    m_pager = new UnifiedTablePagination(content);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setShowItemsPerPage(false);
    m_pager->setOnPrevious([c] {
        if (c)
            c->fetchRequestsPage(c->requestsPage() - 1);
    });
    m_pager->setOnNext([c] {
        if (c)
            c->fetchRequestsPage(c->requestsPage() + 1);
    });
    contentColumn->addWidget(m_pager);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);

    auto *empty = new QWidget();
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new IconView(QStringLiteral("inbox"), 56, QColor(0x9E, 0x9E, 0x9E)), 0, Qt::AlignHCenter);
    TextLabel *emptyText = plain(QStringLiteral("No requests found"), QStringLiteral("emptyText"), 16, QFont::Medium, true);
    emptyText->setCentered(true);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);
    // Retry fetches the requests again in the same way as the refresh button.
    m_failed = new ListFailedState([c] {
        if (c)
            c->fetchFarmerRequests(true);
    }, 200);
    m_stack->addWidget(m_failed);
    outer->addWidget(m_stack, 1);

    // Each change to the list's error, rows, loading flag or paging rebuilds the cards and picks
    // the stack page again.
    if (c) {
        connect(c->requestsList(), &PagedListBase::loadErrorChanged, this, &ManagerFarmerRequestsMobile::sync);
        connect(c->requestsList(), &PagedListBase::rowsChanged, this, &ManagerFarmerRequestsMobile::sync);
        connect(c->requestsList(), &PagedListBase::isLoadingChanged, this, &ManagerFarmerRequestsMobile::sync);
        connect(c->requestsList(), &PagedListBase::pagingChanged, this, &ManagerFarmerRequestsMobile::sync);
    }
    // A first sync shows whatever the list already holds when the layout is built.
    sync();
}

QString ManagerFarmerRequestsMobile::state() const
{
    // Index 2, the empty page, is reported through the default case.
    switch (m_stack->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("cards");
    case 3:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("empty");
    }
}

QList<QWidget *> ManagerFarmerRequestsMobile::cards() const
{
    QList<QWidget *> out;
    // Only widget items are listed; sync puts nothing else into the card layout.
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget *w = m_cards->itemAt(i)->widget())
            out.append(w);
    return out;
}

void ManagerFarmerRequestsMobile::sync()
{
    const QList<QJsonObject> rows = m_controller ? m_controller->requests() : QList<QJsonObject>();
    const bool busy = m_controller && m_controller->isLoadingRequests();
    // Every sync removes all cards and builds them again from the current rows. The old card
    // widgets are deleted later, and their layout items are deleted at once.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const QJsonObject &r : rows)
        m_cards->addWidget(buildCard(r));
    // The pager gets the page, the total pages, the total items, the page size and the busy flag,
    // in that order.
    if (m_controller)
        m_pager->setValues({m_controller->requestsPage(), m_controller->requestsTotalPages(), m_controller->requestsTotalItems(),
                            m_controller->pageSize(), busy});
    // A list that did not load says so, not "No requests found".
    const bool failed = !busy && m_controller && m_controller->requestsList()->showsFailedState();
    if (failed)
        m_failed->setText(m_controller->requestsList()->loadError());
    // Rows take priority over every other state, so a reload of a non-empty page keeps the cards
    // on screen while busy. With no rows, a busy list shows the spinner, a failed load shows the
    // failed page, and anything else shows the empty message.
    m_stack->setCurrentIndex(!rows.isEmpty() ? 1 : busy ? 0 : failed ? 3 : 2);
}

QWidget *ManagerFarmerRequestsMobile::buildCard(const QJsonObject &r)
{
    // Each card has three lines. The first holds the farmer's name and number with the status
    // badge. The second holds the product and quantity beside the total value in blue. The third
    // holds the date, with Update when the request allows it.
    auto *card = new SurfaceCard();
    card->setObjectName(QStringLiteral("requestCard"));
    card->setRadius(12);
    card->setBorderRole([](const AppTheme &t) { return t.divider; });
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto *top = new QHBoxLayout();
    TextLabel *who = plain(requestrows::farmerName(r) + QStringLiteral(" (ID: ") + requestrows::farmerNumber(r) + QStringLiteral(")"),
                           QStringLiteral("farmerLine"), 15, QFont::Bold);
    // Long names are cut at the right, so the badge keeps its space on the same line.
    who->setElideMode(Qt::ElideRight);
    top->addWidget(who, 1);
    StatusBadge *badge = requestStatusBadge(requestrows::badgeStatus(r), StatusChip::Size::Narrow);
    badge->setObjectName(QStringLiteral("statusBadge"));
    top->addWidget(badge);
    column->addLayout(top);

    auto *middle = new QHBoxLayout();
    auto *what = new QVBoxLayout();
    what->setSpacing(2);
    what->addWidget(plain(QStringLiteral("Product: ") + requestrows::productName(r), QStringLiteral("productLine"), 13, QFont::Normal));
    what->addWidget(plain(QStringLiteral("Qty: ") + requestrows::quantityText(r), QStringLiteral("quantityLine"), 13, QFont::Normal));
    middle->addLayout(what, 1);
    auto *value = new QVBoxLayout();
    value->setSpacing(2);
    value->addWidget(plain(QStringLiteral("Total Value"), QStringLiteral("totalLabel"), 11, QFont::Normal, true), 0, Qt::AlignRight);
    TextLabel *total = plain(requestrows::totalText(r), QStringLiteral("totalValue"), 15, QFont::Bold);
    total->setColorRole([](const AppTheme &) { return kBlue; });
    value->addWidget(total, 0, Qt::AlignRight);
    middle->addLayout(value);
    column->addLayout(middle);

    auto *bottom = new QHBoxLayout();
    bottom->addWidget(plain(requestrows::dateText(r), QStringLiteral("dateLine"), 12, QFont::Normal, true), 1);
    // The card uses the same compact Update button as the table, tied to this layout's controller.
    if (requestrows::canUpdate(r))
        bottom->addWidget(ManagerFarmerRequestsScreen::updateButton(r, m_controller, true));
    column->addLayout(bottom);
    return card;
}

} // namespace zembora
