/*
 * Builds the routes page of the logistics section. The screen restarts the logistics controller's
 * routes list and lets a WidthSwitch choose between a wide table view and a narrow card view. Both
 * views read their rows from that list and their count from countLine. Each route gets an edit
 * button that opens AddRouteDialog with the route, and a delete button that goes through
 * confirmDelete. Every button is tagged through PageWrites with the route id and the kind of write
 * it starts.
 */
#include "screens/manager/logistics/manager_routes_screen.h"

#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_logistics_controller.h"
#include "controllers/writes_in_flight.h"
#include "screens/manager/logistics/add_route_dialog.h"
#include "screens/manager/logistics/logistics_page.h"
#include "utils/app_error.h"
#include "widgets/app_button.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/record_card.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

// The accent pair passed as the first two colours of every route card built in
// ManagerRoutesMobile::buildCard.
const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kGreenDark(0x05, 0x96, 0x69);

// Takes the controller as a QPointer because the confirmation can outlive the page. When the
// controller is gone it throws an AppError with a readable text instead of returning, so the
// delete never looks done.
QCoro::Task<> removeRoute(QPointer<ManagerLogisticsController> controller, qint64 id)
{
    if (!controller)
        throw AppError::general(QStringLiteral("The routes page is no longer open."));
    QCoro::Task<> remove = controller->deleteRoute(id);
    co_await std::move(remove);
}

} // namespace

// Shows the loading text only while the first load runs with no rows yet; a reload over existing
// rows keeps the server's total. For example, a total of 1 gives "1 route found", 0 gives "0
// routes found" and 3 gives "3 routes found". Returns an empty string when there is no controller.
QString ManagerRoutesScreen::countLine(const ManagerLogisticsController *c)
{
    if (!c)
        return {};
    if (c->isLoadingRoutes() && c->routesList()->count() == 0)
        return QStringLiteral("Loading routes...");
    const int total = c->routesTotalItems();
    return QString::number(total) + QStringLiteral(" route") + (total == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" found");
}

// The delete lambda captures only the controller pointer and the id, so removeRoute runs only
// after the user confirms. The two trailing texts are the success message and the prefix of the
// failure message.
void ManagerRoutesScreen::confirmDelete(QAbstractButton *starter, qint64 id, const QString &name,
                                        QPointer<ManagerLogisticsController> controller)
{
    DeleteConfirmationDialog::confirmAndDelete(
        starter, QStringLiteral("Are you sure you want to delete route ") + name + QStringLiteral("?"),
        [controller, id] { return removeRoute(controller, id); }, QStringLiteral("Route deleted successfully."),
        QStringLiteral("Failed to delete route: "));
}

ManagerRoutesScreen::ManagerRoutesScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerRoutesScreen"));
    // Sets up the page's write tracking before any child view exists, so the buttons marked below
    // belong to this page.
    PageWrites::of(this);
    ManagerLogisticsController *c = logisticsController();
    // Runs before the views are built, so both views start from page 1 of a fresh list.
    if (c)
        c->routesList()->restart();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambda runs with the current width class and may run again; each call builds a new view
    // of the right kind.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerRoutesMobile();
        return new ManagerRoutesDesktop();
    }));
}

// --- Wide ---

ManagerRoutesDesktop::ManagerRoutesDesktop(QWidget *parent) : QWidget(parent), m_controller(logisticsController())
{
    setObjectName(QStringLiteral("ManagerRoutesDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    auto *add = new AppButton(QStringLiteral("Add Route"), AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconName(QStringLiteral("plus-lg"), 18);
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(QStringLiteral("Routes Management"),
                                                                        QStringLiteral("Manage milk collection routes"),
                                                                        {refresh, add}));
    // Copied into a QPointer so that every lambda below holds a guarded pointer rather than the
    // member.
    QPointer<ManagerLogisticsController> c = m_controller;
    TablePanel::Options options;
    options.headers = {QStringLiteral("ID"), QStringLiteral("Route Name"), QStringLiteral("Route Code"), QStringLiteral("Actions")};
    options.freeText = {QStringLiteral("Route Name")};
    options.countLine = [c] { return ManagerRoutesScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("signpost-split");
    options.emptyText = QStringLiteral("No Routes Found");
    // Called for each visible row. It reads the route at that row index, shows its id as "#12" in
    // bold, and shows "-" when the route has no code. Column 3 gets an action cell with the edit
    // and delete buttons.
    options.fillRow = [c](QTableWidget *table, int row) {
        const RouteModel route = c->routesList()->at(row);
        TablePanel::setTextCell(table, row, 0, QStringLiteral("#") + QString::number(route.id), true);
        TablePanel::setTextCell(table, row, 1, route.name);
        TablePanel::setTextCell(table, row, 2, route.code.value_or(QStringLiteral("-")));
        QToolButton *edit = listparts::iconButton(QStringLiteral("pencil-square"), QColor(0x25, 0x63, 0xEB),
                                                  QStringLiteral("editButton"), QStringLiteral("Edit Route"));
        QToolButton *remove = listparts::iconButton(QStringLiteral("trash3"), QColor(0xDC, 0x26, 0x26),
                                                    QStringLiteral("deleteButton"), QStringLiteral("Delete Route"));
        // Captures the route by value, so each button keeps the route as it was when the row was
        // filled.
        QObject::connect(edit, &QToolButton::clicked, edit, [route] { AddRouteDialog::open(route); });
        QObject::connect(remove, &QToolButton::clicked, remove,
                         [remove, route, c] { ManagerRoutesScreen::confirmDelete(remove, route.id, route.name, c); });
        PageWrites::markAction(edit);
        PageWrites::markAction(remove, QString::number(route.id));
        PageWrites::markRecord(edit, writekind::kRoute, route.id, writekind::kEdit);
        PageWrites::markRecord(remove, writekind::kRoute, route.id, writekind::kDelete);
        table->setCellWidget(row, 3, listparts::actionCell({edit, remove}));
    };
    // With no controller the panel gets a null list.
    m_panel = new TablePanel(c ? c->routesList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("routesPanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    // Refreshing does nothing once the controller is gone; true is passed through to fetchRoutes
    // unchanged.
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchRoutes(true);
    });
    // nullopt opens the dialog for a new route rather than an edit.
    connect(add, &QPushButton::clicked, this, [] { AddRouteDialog::open(std::nullopt); });
    PageWrites::markCreate(add, writekind::kRoute);
}

// --- Narrow ---

ManagerRoutesMobile::ManagerRoutesMobile(QWidget *parent) : QWidget(parent), m_controller(logisticsController())
{
    setObjectName(QStringLiteral("ManagerRoutesMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Narrow header: a 36 px refresh button with no label.
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Routes"), refresh));
    QPointer<ManagerLogisticsController> c = m_controller;
    CardList::Options options;
    options.countLine = [c] { return ManagerRoutesScreen::countLine(c); };
    // Captures this, so each card is built by this view from the route at the list index the
    // CardList asks for.
    options.buildCard = [this, c](int index) { return buildCard(c->routesList()->at(index)); };
    options.loaderName = QStringLiteral("route-list-loader");
    options.emptyIcon = QStringLiteral("signpost-split");
    options.emptyText = QStringLiteral("No Routes Found");
    m_list = new CardList(c ? c->routesList() : nullptr, std::move(options), this);
    outer->addWidget(m_list, 1);
    // A child of this view rather than of the layout, so it floats over the list and is placed by
    // resizeEvent.
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), QStringLiteral("Add Route"), this);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchRoutes(true);
    });
    connect(m_fab, &QToolButton::clicked, this, [] { AddRouteDialog::open(std::nullopt); });
    PageWrites::markCreate(m_fab, writekind::kRoute);
}

void ManagerRoutesMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the button 16 px from the right and bottom edges. For example, a 56 px button in a 400
    // x 800 view lands at (328, 728). raise keeps it above the list, which was added earlier.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

QWidget *ManagerRoutesMobile::buildCard(const RouteModel &route)
{
    QPointer<ManagerLogisticsController> c = m_controller;
    QToolButton *edit = listparts::iconButton(QStringLiteral("pencil-square"), QColor(0x25, 0x63, 0xEB),
                                              QStringLiteral("editButton"), QString(), 30);
    QToolButton *remove = listparts::iconButton(QStringLiteral("trash3"), QColor(0xDC, 0x26, 0x26),
                                                QStringLiteral("deleteButton"), QString(), 30);
    connect(edit, &QToolButton::clicked, edit, [route] { AddRouteDialog::open(route); });
    connect(remove, &QToolButton::clicked, remove,
            [remove, route, c] { ManagerRoutesScreen::confirmDelete(remove, route.id, route.name, c); });
    PageWrites::markAction(edit);
    PageWrites::markAction(remove, QString::number(route.id));
    PageWrites::markRecord(edit, writekind::kRoute, route.id, writekind::kEdit);
    PageWrites::markRecord(remove, writekind::kRoute, route.id, writekind::kDelete);
    // The card shows the route name as its title and "ID: #7" as its subtitle, with edit and
    // delete as its actions and one info row with the code, or "-" when there is none.
    QWidget *card = recordCard({kGreen, kGreenDark, QStringLiteral("signpost-split"), route.name,
                                QStringLiteral("ID: #") + QString::number(route.id), {edit, remove},
                                {infoRow(QStringLiteral("code-slash"), QStringLiteral("Route Code"),
                                         route.code.value_or(QStringLiteral("-")), nullptr)}});
    card->setObjectName(QStringLiteral("routeCard"));
    return card;
}

} // namespace zembora
