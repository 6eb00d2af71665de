/*
 * Shows the collection centres held by the logistics controller, as a table on wide screens and as
 * cards on narrow ones, with a WidthSwitch choosing between the two. Both views read the
 * controller's centre list, share countLine for the header count and confirmDelete for removal,
 * and open AddCollectionCenterDialog for adding and editing. The outer screen restarts the centre
 * list once at construction, and each refresh button refetches it with true. Edit, delete and add
 * buttons are tagged through PageWrites with the centre kind, the record id and the action.
 */
#include "screens/manager/logistics/manager_centers_screen.h"

#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_logistics_controller.h"
#include "controllers/writes_in_flight.h"
#include "screens/manager/logistics/add_collection_center_dialog.h"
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

// Used as both colours of every centre card.
const QColor kOrange(0xF5, 0x9E, 0x0B);

QCoro::Task<> removeCenter(QPointer<ManagerLogisticsController> controller, qint64 id)
{
    // Throws when the controller is gone, so the delete flow reports a failure with this text
    // instead of doing nothing.
    if (!controller)
        throw AppError::general(QStringLiteral("The centers page is no longer open."));
    QCoro::Task<> remove = controller->deleteCollectionCenter(id);
    co_await std::move(remove);
}

} // namespace

QString ManagerCentersScreen::countLine(const ManagerLogisticsController *c)
{
    // A null controller gives an empty line.
    if (!c)
        return {};
    const int held = c->centersList()->count();
    // "Loading centers..." shows only while loading with nothing held yet; otherwise the count is
    // shown, e.g. 1 gives "1 center found" and 3 gives "3 centers found".
    if (c->isLoadingCenters() && held == 0)
        return QStringLiteral("Loading centers...");
    return QString::number(held) + QStringLiteral(" center") + (held == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" found");
}

void ManagerCentersScreen::confirmDelete(QAbstractButton *starter, qint64 id, const QString &name,
                                         QPointer<ManagerLogisticsController> controller)
{
    // The deletion is passed as a callable that captures the controller and id by value; success
    // and failure texts go with it.
    DeleteConfirmationDialog::confirmAndDelete(
        starter, QStringLiteral("Are you sure you want to delete center ") + name + QStringLiteral("?"),
        [controller, id] { return removeCenter(controller, id); }, QStringLiteral("Center deleted successfully."),
        QStringLiteral("Failed to delete center: "));
}

ManagerCentersScreen::ManagerCentersScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerCentersScreen"));
    PageWrites::of(this);
    // The centre list is restarted only when a controller can be obtained.
    if (ManagerLogisticsController *c = logisticsController())
        c->centersList()->restart();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch is handed a builder that returns the mobile view when true and the desktop view
    // otherwise.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerCentersMobile();
        return new ManagerCentersDesktop();
    }));
}

// --- Wide ---

ManagerCentersDesktop::ManagerCentersDesktop(QWidget *parent) : QWidget(parent), m_controller(logisticsController())
{
    setObjectName(QStringLiteral("ManagerCentersDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    auto *add = new AppButton(QStringLiteral("Add Center"), AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconName(QStringLiteral("plus-lg"), 18);
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(QStringLiteral("Collection Centers"),
                                                                          QStringLiteral("Manage physical milk collection points"),
                                                                          {refresh, add}));
    // Guarded copy captured by the row, count and refresh callbacks, so each of them reads the
    // controller's current state.
    QPointer<ManagerLogisticsController> c = m_controller;
    TablePanel::Options options;
    options.headers = {QStringLiteral("Name"), QStringLiteral("Assigned Route"), QStringLiteral("Location"), QStringLiteral("Actions")};
    options.freeText = {QStringLiteral("Name"), QStringLiteral("Assigned Route"), QStringLiteral("Location")};
    options.countLine = [c] { return ManagerCentersScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("building");
    options.emptyText = QStringLiteral("No Collection Centers Found");
    // Each row reads its centre by row index from the controller's list and fills three text
    // cells; a missing route or location shows "-".
    options.fillRow = [c](QTableWidget *table, int row) {
        const CollectionCenterModel center = c->centersList()->at(row);
        TablePanel::setTextCell(table, row, 0, center.name, true);
        TablePanel::setTextCell(table, row, 1, center.routeName.value_or(QStringLiteral("-")));
        TablePanel::setTextCell(table, row, 2, center.location.value_or(QStringLiteral("-")));
        QToolButton *edit = listparts::iconButton(QStringLiteral("pencil-square"), QColor(0x25, 0x63, 0xEB),
                                                  QStringLiteral("editButton"), QStringLiteral("Edit Center"));
        QToolButton *remove = listparts::iconButton(QStringLiteral("trash3"), QColor(0xDC, 0x26, 0x26),
                                                    QStringLiteral("deleteButton"), QStringLiteral("Delete Center"));
        // The centre is copied into the lambda, so the edit dialog opens with the values it had
        // when the row was built.
        QObject::connect(edit, &QToolButton::clicked, edit, [center] { AddCollectionCenterDialog::open(center); });
        QObject::connect(remove, &QToolButton::clicked, remove,
                         [remove, center, c] { ManagerCentersScreen::confirmDelete(remove, center.id, center.name, c); });
        PageWrites::markAction(edit);
        // Only the delete button's action mark carries the centre id; both buttons are also tagged
        // with the centre kind, the id and their action.
        PageWrites::markAction(remove, QString::number(center.id));
        PageWrites::markRecord(edit, writekind::kCenter, center.id, writekind::kEdit);
        PageWrites::markRecord(remove, writekind::kCenter, center.id, writekind::kDelete);
        table->setCellWidget(row, 3, listparts::actionCell({edit, remove}));
    };
    // With no controller, the panel is built without a list.
    m_panel = new TablePanel(c ? c->centersList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("centersPanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    // The refresh runs only while the controller exists, and it is called with true.
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchCollectionCenters(true);
    });
    // Opens the form with no centre, which puts it in create mode.
    connect(add, &QPushButton::clicked, this, [] { AddCollectionCenterDialog::open(std::nullopt); });
    PageWrites::markCreate(add, writekind::kCenter);
}

// --- Narrow ---

ManagerCentersMobile::ManagerCentersMobile(QWidget *parent) : QWidget(parent), m_controller(logisticsController())
{
    setObjectName(QStringLiteral("ManagerCentersMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The narrow refresh button is 36 and has no label, unlike the labelled wide one at 40.
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Centers"), refresh));
    QPointer<ManagerLogisticsController> c = m_controller;
    CardList::Options options;
    options.countLine = [c] { return ManagerCentersScreen::countLine(c); };
    // Cards are built on demand per list index from the controller's current centres.
    options.buildCard = [this, c](int index) { return buildCard(c->centersList()->at(index)); };
    options.loaderName = QStringLiteral("center-list-loader");
    options.emptyIcon = QStringLiteral("building");
    options.emptyText = QStringLiteral("No Centers Found");
    m_list = new CardList(c ? c->centersList() : nullptr, std::move(options), this);
    outer->addWidget(m_list, 1);
    // The floating button is a child of this view and is placed by resizeEvent rather than by the
    // layout.
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), QStringLiteral("Add Center"), this);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchCollectionCenters(true);
    });
    connect(m_fab, &QToolButton::clicked, this, [] { AddCollectionCenterDialog::open(std::nullopt); });
    PageWrites::markCreate(m_fab, writekind::kCenter);
}

void ManagerCentersMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is kept 16 px from the bottom-right corner, e.g. a 400 wide view with a 56 wide
    // button gives x = 328, and it is raised above the list.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

QWidget *ManagerCentersMobile::buildCard(const CollectionCenterModel &center)
{
    // Captured by the delete lambda, so the delete flow can report the controller's absence.
    QPointer<ManagerLogisticsController> c = m_controller;
    QToolButton *edit = listparts::iconButton(QStringLiteral("pencil-square"), QColor(0x25, 0x63, 0xEB),
                                              QStringLiteral("editButton"), QString(), 30);
    QToolButton *remove = listparts::iconButton(QStringLiteral("trash3"), QColor(0xDC, 0x26, 0x26),
                                                QStringLiteral("deleteButton"), QString(), 30);
    connect(edit, &QToolButton::clicked, edit, [center] { AddCollectionCenterDialog::open(center); });
    connect(remove, &QToolButton::clicked, remove,
            [remove, center, c] { ManagerCentersScreen::confirmDelete(remove, center.id, center.name, c); });
    PageWrites::markAction(edit);
    PageWrites::markAction(remove, QString::number(center.id));
    PageWrites::markRecord(edit, writekind::kCenter, center.id, writekind::kEdit);
    PageWrites::markRecord(remove, writekind::kCenter, center.id, writekind::kDelete);
    // The card is titled with the centre name and subtitled with its id, e.g. "ID: #12", and it
    // carries the edit and delete buttons along with rows for the route and location, each shown
    // as "-" when missing.
    QWidget *card = recordCard({kOrange, kOrange, QStringLiteral("building"), center.name,
                                QStringLiteral("ID: #") + QString::number(center.id), {edit, remove},
                                {infoRow(QStringLiteral("signpost-split"), QStringLiteral("Assigned Route"),
                                         center.routeName.value_or(QStringLiteral("-")), nullptr),
                                 infoRow(QStringLiteral("geo-alt"), QStringLiteral("Location"),
                                         center.location.value_or(QStringLiteral("-")), nullptr)}});
    card->setObjectName(QStringLiteral("centerCard"));
    return card;
}

} // namespace zembora
