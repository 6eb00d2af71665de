/*
 * Builds the farmer's agrovet request list in a wide table form and a narrow card form, chosen by
 * WidthSwitch; both read one FarmerInventoryController from the registry. Both forms send refresh,
 * paging and New Request through shared helpers. The pager moves by the controller's page numbers,
 * refresh refetches, and New Request runs showNewRequestDialog, which awaits the catalogue before
 * opening NewProductRequestDialog or an error. The wide form fills TablePanel rows through a
 * fillRow callback, while the narrow form rebuilds its rows, spinner, empty and failed states and
 * pager in sync on each controller change. View buttons open a full-screen details page.
 */
#include "screens/farmer/agrovet/farmer_agrovet_products_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/farmer/farmer_inventory_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/spinner.h"
#include "screens/farmer/agrovet/agrovet_request_values.h"
#include "screens/farmer/agrovet/farmer_agrovet_request_details_screen.h"
#include "screens/farmer/agrovet/new_product_request_dialog.h"
#include "theme/app_theme.h"
#include "utils/error_utils.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dashboard/dashboard_panel.h"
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

// Accent blue for the New Request button, cost lines and view icons.
const QColor kBlue(0x25, 0x63, 0xEB);

// The view button of a row: opens the request's details page.
QToolButton *viewButton(const QJsonObject &request, bool tooltip, int size)
{
    // Narrow rows pass false and get no tooltip.
    QToolButton *b = listparts::iconButton(QStringLiteral("eye"), kBlue, QStringLiteral("viewButton"),
                                           tooltip ? QStringLiteral("View Details") : QString(), size);
    // The request is captured by value, so the details page gets the row's data as it was when the
    // button was built.
    QObject::connect(b, &QToolButton::clicked, b, [request] { FarmerAgrovetProductsScreen::openDetails(request); });
    return b;
}

// The pager's actions move through the controller: previous, next and the page numbers.
void wirePager(UnifiedTablePagination *pager, QPointer<FarmerInventoryController> c)
{
    pager->setShowItemsPerPage(false);
    pager->setOnPrevious([c] {
        if (c)
            c->fetchPage(c->requestsPage() - 1);
    });
    pager->setOnNext([c] {
        if (c)
            c->fetchPage(c->requestsPage() + 1);
    });
    pager->setOnPageSelected([c](int page) {
        if (c)
            c->fetchPage(page);
    });
    // An empty callback drops any page-size handler; page size stays the controller's.
    pager->setOnItemsPerPageChanged({});
}

void startNewRequest(QPointer<FarmerInventoryController> c)
{
    FarmerAgrovetProductsScreen::showNewRequestDialog(std::move(c));
}

void refreshRequests(QPointer<FarmerInventoryController> c)
{
    if (c)
        c->fetchRequests(true);
}

// Scans every route of the current host for open content named newRequestDialog; false when there
// is no host.
bool newRequestDialogOpen()
{
    if (DialogHost *host = DialogHost::current())
        for (DialogRoute *route : host->routes())
            if (route->isOpen() && route->content() && route->content()->objectName() == QLatin1String("newRequestDialog"))
                return true;
    return false;
}

// One row of the narrow list: the product and the status chip, the quantity, the cost when approved, the
// date; the view button at the right.
QWidget *narrowRow(const QJsonObject &request)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("requestRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 8, 12);
    h->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    TextLabel *name = listparts::label(agrovet::productName(request, QStringLiteral("Unknown Product")),
                                       QStringLiteral("productName"), 15, QFont::Bold);
    name->setElideMode(Qt::ElideRight);
    top->addWidget(name, 1);
    top->addWidget(requestStatusBadge(agrovet::statusOf(request), StatusChip::Size::Narrow));
    column->addLayout(top);
    column->addWidget(listparts::label(QStringLiteral("Quantity: ") + agrovet::quantityText(request),
                                       QStringLiteral("quantityLine"), 13, QFont::Normal, true));
    if (agrovet::isApproved(agrovet::statusOf(request))) {
        TextLabel *cost = listparts::label(QStringLiteral("Total Cost: ") + agrovet::costText(request),
                                           QStringLiteral("costLine"), 13, QFont::DemiBold);
        cost->setColorRole([](const AppTheme &) { return kBlue; });
        column->addWidget(cost);
    }
    column->addWidget(listparts::label(agrovet::dateText(request), QStringLiteral("dateLine"), 12, QFont::Normal, true));
    h->addLayout(column, 1);
    h->addWidget(viewButton(request, false, 36), 0, Qt::AlignVCenter);
    return row;
}

// The colour is read from the theme once, when the divider is created; sync rebuilds dividers
// together with the rows.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("rowDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame{border:none;background:%1;}").arg(theme().divider.name()));
    return line;
}

} // namespace

// Both forms and the screen call this, so they share whatever the registry returns for
// FarmerInventoryController.
FarmerInventoryController *farmerInventoryController()
{
    Registry &registry = Registry::instance();
    registry.lazyPut<FarmerInventoryController>([] { return std::make_unique<FarmerInventoryController>(); });
    return registry.find<FarmerInventoryController>();
}

// Checks the controller and the open-dialog test twice, before and after awaiting the catalogue,
// since either can change while waiting. The catalogue outcome then picks an error message or the
// dialog.
QCoro::Task<> FarmerAgrovetProductsScreen::showNewRequestDialog(QPointer<FarmerInventoryController> controller)
{
    if (!controller || newRequestDialogOpen())
        co_return;
    QCoro::Task<FarmerInventoryController::Catalogue> waiting = controller->catalogueForNewRequest();
    const FarmerInventoryController::Catalogue catalogue = co_await std::move(waiting);
    if (!controller || newRequestDialogOpen())
        co_return;
    switch (catalogue) {
    case FarmerInventoryController::Catalogue::Failed:
        ErrorUtils::showError(controller->availableProductsError(), QStringLiteral("Error"));
        break;
    case FarmerInventoryController::Catalogue::Empty:
        ErrorUtils::showError(QStringLiteral("There are currently no products available to request."),
                              QStringLiteral("No Products"));
        break;
    case FarmerInventoryController::Catalogue::Ready:
        NewProductRequestDialog::open(controller->availableProducts(), controller);
        break;
    }
}

// Full-screen and not dismissed by a tap outside; the request is copied into the factory lambda.
DialogRoute *FarmerAgrovetProductsScreen::openDetails(const QJsonObject &request)
{
    DialogOptions options;
    options.fullScreen = true;
    options.barrierDismissible = false;
    options.name = QStringLiteral("requestDetailsLayer");
    return DialogHost::open([request] { return new FarmerAgrovetRequestDetailsScreen(request); }, options);
}

FarmerAgrovetProductsScreen::FarmerAgrovetProductsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FarmerAgrovetProductsScreen"));
    // Called only for its effect on the registry; the result is discarded.
    farmerInventoryController();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch calls this factory with mobile true or false to build the matching form.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new FarmerAgrovetProductsMobile();
        return new FarmerAgrovetProductsDesktop();
    }));
}

// --- Wide ---

FarmerAgrovetProductsDesktop::FarmerAgrovetProductsDesktop(QWidget *parent)
    : QWidget(parent), m_controller(farmerInventoryController())
{
    setObjectName(QStringLiteral("FarmerAgrovetProductsDesktop"));
    auto *add = new AppButton(QStringLiteral("New Request"), AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("newRequestButton"));
    add->setColors(kBlue, Qt::white);
    add->setIconName(QStringLiteral("plus-lg"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    QVBoxLayout *column = listparts::widePage(
        this, listparts::pageHeader(QStringLiteral("Agrovet Products"), QStringLiteral("Request products and track your history"),
                                    {add, refresh}));
    // A QPointer copy lets the lambdas below notice a destroyed controller.
    QPointer<FarmerInventoryController> c = m_controller;
    TablePanel::Options options;
    options.headers = {QStringLiteral("Date"), QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Cost"),
                       QStringLiteral("Status"),  QStringLiteral("Actions")};
    options.freeText = {QStringLiteral("Product")};
    options.emptyIcon = QStringLiteral("inbox");
    options.emptyText = QStringLiteral("No requests found");
    // Builds row `row` from the controller's requests list, the same list the panel was given.
    options.fillRow = [c](QTableWidget *table, int row) {
        const QJsonObject request = c->requestsList()->at(row).json;
        const QString status = agrovet::statusOf(request);
        TablePanel::setTextCell(table, row, 0, agrovet::dateText(request));
        TablePanel::setTextCell(table, row, 1, agrovet::productName(request, QStringLiteral("Unknown")), true);
        TablePanel::setTextCell(table, row, 2, agrovet::quantityText(request));
        // Cost shows only for approved or issued statuses, otherwise a dash.
        TablePanel::setTextCell(table, row, 3, agrovet::isApproved(status) ? agrovet::costText(request) : QStringLiteral("-"));
        // The chip is wrapped with side padding and a trailing stretch, so it sits at the left of
        // its cell instead of filling it.
        auto *chip = new QWidget();
        auto *h = new QHBoxLayout(chip);
        h->setContentsMargins(8, 0, 8, 0);
        h->addWidget(requestStatusBadge(status, StatusChip::Size::Wide));
        h->addStretch(1);
        table->setCellWidget(row, 4, chip);
        table->setCellWidget(row, 5, listparts::actionCell({viewButton(request, true, 32)}));
    };
    // With no controller the panel is given a null list.
    m_panel = new TablePanel(c ? c->requestsList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("requestsPanel"));
    m_panel->countLine()->hide();
    wirePager(m_panel->pager(), c);
    column->addWidget(m_panel);
    column->addStretch(1);
    connect(refresh, &QToolButton::clicked, this, [c] { refreshRequests(c); });
    connect(add, &QPushButton::clicked, this, [c] { startNewRequest(c); });
    PageWrites::markCreate(add, writekind::kProductRequest);
}

// --- Narrow ---

FarmerAgrovetProductsMobile::FarmerAgrovetProductsMobile(QWidget *parent)
    : QWidget(parent), m_controller(farmerInventoryController())
{
    setObjectName(QStringLiteral("FarmerAgrovetProductsMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Agrovet Products"), refresh));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 88); // room for the floating button under the last row
    column->setSpacing(0);
    auto *card = new SurfaceCard(content);
    card->setObjectName(QStringLiteral("requestsCard"));
    stylePanelCard(card);
    auto *inCard = new QVBoxLayout(card);
    // DashboardPanel's shadow room plus 4 px at top and bottom.
    inCard->setContentsMargins(DashboardPanel::shadowRoom() + QMargins(0, 4, 0, 4));
    inCard->setSpacing(0);
    m_spinner = new Spinner(card, 36);
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    inCard->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = new DashboardEmptyState(QStringLiteral("inbox"), QStringLiteral("No requests found"), 160, card);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    inCard->addWidget(m_empty);
    // The retry action refetches through the same helper as the refresh button.
    m_failed = new ListFailedState([c = m_controller] { refreshRequests(c); }, 160, card);
    m_failed->hide();
    inCard->addWidget(m_failed);
    m_rows = new QWidget(card);
    m_rows->setObjectName(QStringLiteral("requestRows"));
    m_rowsColumn = new QVBoxLayout(m_rows);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(0);
    inCard->addWidget(m_rows);
    column->addWidget(card);
    m_pager = new UnifiedTablePagination(content);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setPanelMargin(QMargins(12, 8, 12, 0));
    m_pager->setPanelPadding(QMargins(12, 12, 12, 12));
    column->addWidget(m_pager);
    column->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    // Neither the content nor the viewport fills its background, so the page background shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    // The floating button is a direct child outside the layout; resizeEvent positions it.
    m_fab = listparts::floatingAddButton(QStringLiteral("newRequestButton"), QStringLiteral("New Request"), this);
    QPointer<FarmerInventoryController> c = m_controller;
    wirePager(m_pager, c);
    connect(refresh, &QToolButton::clicked, this, [c] { refreshRequests(c); });
    connect(m_fab, &QToolButton::clicked, this, [c] { startNewRequest(c); });
    PageWrites::markCreate(m_fab, writekind::kProductRequest);
    // These four signals cover the rows, the loading flag, the page numbers and the list's load
    // error, and each triggers a full sync.
    if (c) {
        connect(c, &FarmerInventoryController::requestsChanged, this, &FarmerAgrovetProductsMobile::sync);
        connect(c, &FarmerInventoryController::isLoadingRequestsChanged, this, &FarmerAgrovetProductsMobile::sync);
        connect(c, &FarmerInventoryController::requestsPagingChanged, this, &FarmerAgrovetProductsMobile::sync);
        connect(c->requestsList(), &PagedListBase::loadErrorChanged, this, &FarmerAgrovetProductsMobile::sync);
    }
    sync();
}

// Rebuilds the row list, then sets which of the spinner, empty state, failed state and rows show.
// Example: loading with zero rows shows only the spinner. Loaded with zero rows and no error shows
// the empty state. A failed load shows the failed state and gives the pager 0 total pages.
void FarmerAgrovetProductsMobile::sync()
{
    const QList<QJsonObject> requests = m_controller ? m_controller->requests() : QList<QJsonObject>();
    const bool loading = m_controller && m_controller->isLoadingRequests();
    // Old rows and dividers are hidden so they vanish at once, and deleted later so one whose
    // signal is still running is not destroyed under it.
    while (QLayoutItem *item = m_rowsColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (qsizetype i = 0; i < requests.size(); ++i) {
        // Dividers go only between rows, so n rows get n - 1 dividers.
        if (i > 0)
            m_rowsColumn->addWidget(divider());
        m_rowsColumn->addWidget(narrowRow(requests[i]));
    }
    // A list that did not load says so, not "No requests found", and shows no pages.
    const bool failed = m_controller && m_controller->requestsList()->showsFailedState();
    // The spinner shows only when no rows exist yet; a reload that already has rows keeps them
    // visible instead.
    m_spinner->setVisible(loading && requests.isEmpty());
    m_empty->setVisible(!loading && requests.isEmpty() && !failed);
    m_failed->setVisible(!loading && failed);
    if (failed)
        m_failed->setText(m_controller->requestsList()->loadError());
    m_rows->setVisible(!requests.isEmpty());
    // The pager gets the page, total pages, total items, page size and the loading flag.
    if (m_controller)
        m_pager->setValues({m_controller->requestsPage(), failed ? 0 : m_controller->requestsTotalPages(),
                            m_controller->requestsTotalItems(), m_controller->requestsPageSize(), loading});
}

void FarmerAgrovetProductsMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the button 16 px from the bottom-right corner; raise keeps it above its siblings.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

} // namespace zembora
