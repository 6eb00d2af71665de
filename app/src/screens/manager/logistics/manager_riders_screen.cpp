/*
 * Lists the riders of the riders controller as a table at wide widths or as cards at narrow ones.
 * ManagerRidersScreen restarts the controller's riders list on construction and lets WidthSwitch
 * build either ManagerRidersDesktop or ManagerRidersMobile. Both views read their rows from the
 * same ridersList and share countLine and openRider. Per-rider actions are enabled only for an id
 * of 1 or more, and the card's edit and delete buttons are marked with PageWrites for the rider's
 * employee record.
 */
#include "screens/manager/logistics/manager_riders_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_riders_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/router.h"
#include "screens/manager/logistics/add_rider_dialog.h"
#include "screens/manager/logistics/riders_page.h"
#include "screens/manager/staff/staff_rows.h"
#include "utils/app_error.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

void confirmDelete(QAbstractButton *starter, const StaffModel &rider, QPointer<ManagerRidersController> controller)
{
    // The id is copied out so the remove call captures only the id and the controller pointer, not
    // the whole StaffModel.
    const qint64 id = rider.id;
    // No location is passed, unlike the details page's delete.
    DeleteConfirmationDialog::confirmAndDelete(
        starter, QStringLiteral("Are you sure you want to delete ") + rider.fullName() + QStringLiteral("?"),
        [controller, id] { return ManagerRidersController::removeRider(controller, id); }, QStringLiteral("rider deleted successfully."),
        QStringLiteral("Failed to delete rider: "));
}

} // namespace

QString ManagerRidersScreen::countLine(const ManagerRidersController *c)
{
    // Without a controller the count line is empty.
    if (!c)
        return {};
    return staffrows::countLine(c->isLoading(), c->totalItems(), c->riders().isEmpty(), QStringLiteral("Loading riders..."),
                                QStringLiteral(" rider"));
}

void ManagerRidersScreen::openRider(qint64 id)
{
    Router::instance().push(ManagerRidersController::riderLocation(id));
}

ManagerRidersScreen::ManagerRidersScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerRidersScreen"));
    // Calls PageWrites::of for this page before either width view marks its buttons.
    PageWrites::of(this);
    // Every new riders page restarts the list; with no controller nothing is restarted.
    if (ManagerRidersController *c = ridersController())
        c->ridersList()->restart();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch passes true for narrow widths, which get the cards.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerRidersMobile();
        return new ManagerRidersDesktop();
    }));
}

// --- Wide ---

ManagerRidersDesktop::ManagerRidersDesktop(QWidget *parent) : QWidget(parent), m_controller(ridersController())
{
    setObjectName(QStringLiteral("ManagerRidersDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    auto *add = new AppButton(QStringLiteral("Add Rider"), AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconName(QStringLiteral("plus-lg"));
    QVBoxLayout *column = listparts::widePage(
        this, listparts::pageHeader(QStringLiteral("Riders Management"), QStringLiteral("Manage logistics riders"), {refresh, add}));
    // The lambdas capture this QPointer copy of the controller, not the view.
    QPointer<ManagerRidersController> c = m_controller;
    TablePanel::Options options;
    options.headers = staffrows::columnHeaders();
    options.freeText = staffrows::freeTextHeaders();
    options.countLine = [c] { return ManagerRidersScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("bicycle");
    options.emptyText = QStringLiteral("No Riders Found");
    options.fillRow = [c](QTableWidget *table, int row) {
        // Table rows and list entries share the same index.
        const StaffModel rider = c->ridersList()->at(row);
        staffrows::fillRow(table, row, rider);
        QToolButton *view = listparts::iconButton(QStringLiteral("eye"), QColor(0x25, 0x63, 0xEB),
                                                  QStringLiteral("viewButton"), QStringLiteral("View Details"));
        // A rider without a positive id gets a disabled view button.
        view->setEnabled(rider.id >= 1);
        const qint64 id = rider.id;
        // The view button is the connection context, so the connection ends with the cell widget.
        QObject::connect(view, &QToolButton::clicked, view, [id] { ManagerRidersScreen::openRider(id); });
        table->setCellWidget(row, staffrows::kActionsColumn, listparts::actionCell({view}));
    };
    // Without a controller the panel gets no list.
    m_panel = new TablePanel(c ? c->ridersList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("ridersPanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchRiders(true);
    });
    // Opening with no rider starts a new one; PageWrites marks the button as a rider create.
    connect(add, &QPushButton::clicked, this, [] { AddRiderDialog::open(std::nullopt); });
    PageWrites::markCreate(add, writekind::kRider);
}

// --- Narrow ---

ManagerRidersMobile::ManagerRidersMobile(QWidget *parent) : QWidget(parent), m_controller(ridersController())
{
    setObjectName(QStringLiteral("ManagerRidersMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Riders"), refresh));
    QPointer<ManagerRidersController> c = m_controller;
    CardList::Options options;
    options.countLine = [c] { return ManagerRidersScreen::countLine(c); };
    // Captures this so each card is built by buildCard.
    options.buildCard = [this, c](int index) { return buildCard(c->ridersList()->at(index)); };
    options.loaderName = QStringLiteral("rider-list-loader");
    options.emptyIcon = QStringLiteral("bicycle");
    options.emptyText = QStringLiteral("No Riders Found");
    m_list = new CardList(c ? c->ridersList() : nullptr, std::move(options), this);
    outer->addWidget(m_list, 1);
    // The floating button is a child of the view, not of the layout; resizeEvent places it.
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), QStringLiteral("Add Rider"), this);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchRiders(true);
    });
    connect(m_fab, &QToolButton::clicked, this, [] { AddRiderDialog::open(std::nullopt); });
    PageWrites::markCreate(m_fab, writekind::kRider);
}

void ManagerRidersMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the button 16 from the bottom-right corner: at width 400 with a 56 wide button it sits
    // at x 344.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    // Raised so the card list never covers it.
    m_fab->raise();
}

QWidget *ManagerRidersMobile::buildCard(const StaffModel &rider)
{
    QPointer<ManagerRidersController> c = m_controller;
    const bool hasId = rider.id >= 1;
    const qint64 id = rider.id;
    const auto textButton = [hasId](const QString &text, const QString &name, const QColor &color) {
        auto *b = new AppButton(text, AppButton::Variant::Text);
        b->setObjectName(name);
        b->setColors(QColor(), color);
        // Without a positive id all three buttons are disabled.
        b->setEnabled(hasId);
        return b;
    };
    AppButton *view = textButton(QStringLiteral("View"), QStringLiteral("viewButton"), QColor(0x25, 0x63, 0xEB));
    AppButton *edit = textButton(QStringLiteral("Edit"), QStringLiteral("editButton"), QColor(0x25, 0x63, 0xEB));
    AppButton *remove = textButton(QStringLiteral("Delete"), QStringLiteral("deleteButton"), QColor(0xDC, 0x26, 0x26));
    connect(view, &QPushButton::clicked, view, [id] { ManagerRidersScreen::openRider(id); });
    // The edit dialog gets the rider as it was when the card was built.
    connect(edit, &QPushButton::clicked, edit, [rider] { AddRiderDialog::open(rider); });
    // The delete button passes itself to the confirmation as its starter.
    connect(remove, &QPushButton::clicked, remove, [remove, rider, c] { confirmDelete(remove, rider, c); });
    PageWrites::markAction(edit);
    // The delete action is marked with the rider's id as text.
    PageWrites::markAction(remove, QString::number(id));
    PageWrites::markRecord(edit, writekind::kEmployee, id, writekind::kEdit);
    PageWrites::markRecord(remove, writekind::kEmployee, id, writekind::kDelete);
    auto *actions = new QWidget();
    actions->setObjectName(QStringLiteral("cardActions"));
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    for (QWidget *b : {static_cast<QWidget *>(view), static_cast<QWidget *>(edit), static_cast<QWidget *>(remove)})
        row->addWidget(b);
    QWidget *card = staffrows::card(rider, QStringLiteral("bicycle"), {}, actions);
    card->setObjectName(QStringLiteral("riderCard"));
    // Only a card with a positive id opens the rider on tap.
    if (hasId)
        staffrows::onCardTap(card, [id] { ManagerRidersScreen::openRider(id); });
    return card;
}

} // namespace zembora
