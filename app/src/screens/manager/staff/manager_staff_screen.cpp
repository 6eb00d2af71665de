/*
 * Staff list screen with a wide table and a narrow card list, chosen by a WidthSwitch. Both views
 * use the controller's paged staff list, the same count line, and the same edit and delete buttons
 * from memberButtons. These buttons open AddStaffDialog or the delete confirmation and are tagged
 * for PageWrites. The screen restarts the paged list when it is built. Refresh buttons call
 * fetchStaff(true), and add buttons open an empty AddStaffDialog. Deletion runs through
 * DeleteConfirmationDialog with removeMember as its action.
 */
#include "screens/manager/staff/manager_staff_screen.h"

#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_staff_controller.h"
#include "controllers/writes_in_flight.h"
#include "screens/manager/staff/add_staff_dialog.h"
#include "screens/manager/staff/staff_page.h"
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

// Icon colors: blue for edit, red for delete.
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kRed(0xDC, 0x26, 0x26);

QCoro::Task<> removeMember(QPointer<ManagerStaffController> controller, qint64 id)
{
    // Throws rather than returning quietly, so a controller destroyed before confirmation shows up
    // as a failed delete.
    if (!controller)
        throw AppError::general(QStringLiteral("The staff page is no longer open."));
    QCoro::Task<> remove = controller->deleteStaff(id);
    co_await std::move(remove);
}

// The edit and delete buttons of a row or card (inert for a member without an id).
QList<QToolButton *> memberButtons(const StaffModel &member, QPointer<ManagerStaffController> c, bool tooltips, int size)
{
    QToolButton *edit = listparts::iconButton(QStringLiteral("pencil-square"), kBlue, QStringLiteral("editButton"),
                                              tooltips ? QStringLiteral("Edit Staff") : QString(), size);
    QToolButton *remove = listparts::iconButton(QStringLiteral("trash3"), kRed, QStringLiteral("deleteButton"),
                                                tooltips ? QStringLiteral("Delete Staff") : QString(), size);
    // An id of 0 or below disables both buttons, though their clicks are still connected.
    edit->setEnabled(member.id >= 1);
    remove->setEnabled(member.id >= 1);
    // The member is captured by value, so the dialog gets the row's data as it was when the
    // buttons were built. The connection's context is the button, so it ends when the button is
    // destroyed.
    QObject::connect(edit, &QToolButton::clicked, edit, [member] { AddStaffDialog::open(member); });
    QObject::connect(remove, &QToolButton::clicked, remove, [remove, member, c] { ManagerStaffScreen::confirmDelete(remove, member, c); });
    PageWrites::markAction(edit);
    PageWrites::markAction(remove, QString::number(member.id));
    PageWrites::markRecord(edit, writekind::kEmployee, member.id, writekind::kEdit);
    PageWrites::markRecord(remove, writekind::kEmployee, member.id, writekind::kDelete);
    return {edit, remove};
}

} // namespace

QString ManagerStaffScreen::countLine(const ManagerStaffController *c)
{
    // With no controller, the count line is empty.
    if (!c)
        return {};
    return staffrows::countLine(c->isLoading(), c->totalItems(), c->staffList().isEmpty(), QStringLiteral("Loading staff..."),
                                QStringLiteral(" staff member"));
}

void ManagerStaffScreen::confirmDelete(QAbstractButton *starter, const StaffModel &member,
                                       QPointer<ManagerStaffController> controller)
{
    // Only the id is captured for the delete action; the name is used once, in the question text.
    const qint64 id = member.id;
    DeleteConfirmationDialog::confirmAndDelete(
        starter, QStringLiteral("Are you sure you want to delete ") + member.fullName() + QStringLiteral("?"),
        [controller, id] { return removeMember(controller, id); }, QStringLiteral("Staff member deleted successfully."),
        QStringLiteral("Failed to delete staff member: "));
}

ManagerStaffScreen::ManagerStaffScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerStaffScreen"));
    PageWrites::of(this);
    // Restarting the paged list each time the screen is built means both views start from a fresh
    // list.
    if (ManagerStaffController *c = staffController())
        c->staffPagedList()->restart();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The factory builds a new view each time WidthSwitch asks, passing whether the width counts
    // as mobile.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new ManagerStaffMobile();
        return new ManagerStaffDesktop();
    }));
}

// --- Wide ---

ManagerStaffDesktop::ManagerStaffDesktop(QWidget *parent) : QWidget(parent), m_controller(staffController())
{
    // Desktop view: a header with refresh and "Add Staff", then a TablePanel over the paged staff
    // list.
    setObjectName(QStringLiteral("ManagerStaffDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    auto *add = new AppButton(QStringLiteral("Add Staff"), AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconName(QStringLiteral("plus-lg"));
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(QStringLiteral("Staff Management"),
                                                                        QStringLiteral("Manage dairy employees and roles"),
                                                                        {refresh, add}));
    QPointer<ManagerStaffController> c = m_controller;
    TablePanel::Options options;
    options.headers = staffrows::columnHeaders();
    options.freeText = staffrows::freeTextHeaders();
    // The count line is read from the controller each time the panel asks, so it follows loading
    // and total changes.
    options.countLine = [c] { return ManagerStaffScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("people");
    options.emptyText = QStringLiteral("No Staff Found");
    // Each row is filled from the paged list item at that index, with 32-pixel edit and delete
    // buttons with tooltips in the actions column.
    options.fillRow = [c](QTableWidget *table, int row) {
        const StaffModel member = c->staffPagedList()->at(row);
        staffrows::fillRow(table, row, member);
        table->setCellWidget(row, staffrows::kActionsColumn, listparts::actionCell(memberButtons(member, c, true, 32)));
    };
    // Without a controller the panel gets a null list.
    m_panel = new TablePanel(c ? c->staffPagedList() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("staffPanel"));
    column->addWidget(m_panel);
    column->addStretch(1);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchStaff(true);
    });
    connect(add, &QPushButton::clicked, this, [] { AddStaffDialog::open(std::nullopt); });
    PageWrites::markCreate(add, writekind::kStaff);
}

// --- Narrow ---

ManagerStaffMobile::ManagerStaffMobile(QWidget *parent) : QWidget(parent), m_controller(staffController())
{
    // Narrow view: a compact header with refresh, a CardList over the same paged list and a
    // floating add button over it.
    setObjectName(QStringLiteral("ManagerStaffMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // At this width the refresh button is 36 pixels and has no tooltip.
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("Staff"), refresh));
    QPointer<ManagerStaffController> c = m_controller;
    CardList::Options options;
    options.countLine = [c] { return ManagerStaffScreen::countLine(c); };
    // Cards are built on demand from the paged list entry at the given index.
    options.buildCard = [this, c](int index) { return buildCard(c->staffPagedList()->at(index)); };
    options.loaderName = QStringLiteral("staff-list-loader");
    options.emptyIcon = QStringLiteral("people");
    options.emptyText = QStringLiteral("No Staff Found");
    m_list = new CardList(c ? c->staffPagedList() : nullptr, std::move(options), this);
    outer->addWidget(m_list, 1);
    // The add button is a child of this widget, not of the layout, so resizeEvent positions it.
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), QStringLiteral("Add Staff"), this);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchStaff(true);
    });
    connect(m_fab, &QToolButton::clicked, this, [] { AddStaffDialog::open(std::nullopt); });
    PageWrites::markCreate(m_fab, writekind::kStaff);
}

void ManagerStaffMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is kept 16 pixels from the bottom-right corner on every resize. E.g. a 400x800
    // view with a 56-pixel button puts it at (328, 728). raise() keeps it above the card list it
    // overlaps.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

QWidget *ManagerStaffMobile::buildCard(const StaffModel &member)
{
    QList<QWidget *> buttons;
    // Card buttons are 30 pixels without tooltips and are copied into a QWidget list for
    // staffrows::card.
    for (QToolButton *b : memberButtons(member, m_controller, false, 30))
        buttons.append(b);
    QWidget *card = staffrows::card(member, QStringLiteral("person"), buttons, nullptr);
    card->setObjectName(QStringLiteral("staffCard"));
    return card;
}

} // namespace zembora
