/*
 * Builds the add and edit staff form from the shared employee fields plus a role dropdown, and
 * saves it through ManagerStaffController. The role area is a two-page stack, with the spinner at
 * 0 and the dropdown at 1. syncRoles picks the page from the controller's loading state and
 * rebuilds the items each time the role list signals. m_roleId holds the chosen role: it is seeded
 * from the member when editing, updated by the dropdown's chosen signal and put into the body on
 * submit. submit validates, starts a create or an update, and leaves closing and reporting to
 * EmployeeFormFields::finishSave.
 */
#include "screens/manager/staff/add_staff_dialog.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "controllers/manager/manager_staff_controller.h"
#include "platform/dialog_host.h"
#include "platform/spinner.h"
#include "screens/manager/staff/employee_form_fields.h"
#include "screens/manager/staff/staff_page.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/forms/form_save.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

AddStaffDialog::AddStaffDialog(std::optional<StaffModel> member, QWidget *parent)
    : QWidget(parent), m_member(std::move(member)), m_controller(staffController())
{
    setObjectName(QStringLiteral("addStaffDialog"));
    // Seeding from the member lets syncRoles preselect the current role, or list it as an entry of
    // its own.
    if (m_member)
        m_roleId = m_member->roleId;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_fields = new EmployeeFormFields(
        m_member, QStringLiteral("Enter the details of the new staff member. Temporary credentials will be emailed to them."), this);
    column->addWidget(m_fields);

    m_roleArea = new QStackedWidget(this);
    m_roleArea->setObjectName(QStringLiteral("roleArea"));
    auto *spinner = new Spinner(nullptr, 28);
    spinner->setObjectName(QStringLiteral("roleSpinner"));
    auto *spinnerBox = new QWidget();
    auto *spinnerColumn = new QVBoxLayout(spinnerBox);
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_roleArea->addWidget(spinnerBox);
    m_role = new FormDropdown(QStringLiteral("Staff Role"), QStringLiteral("person-badge"));
    m_role->setObjectName(QStringLiteral("roleField"));
    m_role->setValidator([](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value)
            return QStringLiteral("Please select a role");
        return std::nullopt;
    });
    // A nullopt choice is ignored, so the previous role stays. The value is the role id as text,
    // written by syncRoles with QString::number, so toLongLong reads it back; e.g. "7" becomes 7.
    // Clearing the error removes "Please select a role" once a choice is made.
    connect(m_role, &FormDropdown::chosen, this, [this](std::optional<QString> value) {
        if (!value)
            return;
        m_roleId = value->toLongLong();
        m_role->setValue(value);
        m_role->clearError();
    });
    m_roleArea->addWidget(m_role);
    // The role area goes into the employee fields' column, so it sits after the phone or password
    // field.
    m_fields->column()->addWidget(m_roleArea);

    if (m_controller) {
        RoleList *roles = m_controller->roleList();
        connect(roles, &RoleList::rolesChanged, this, [this] { syncRoles(); });
        connect(roles, &RoleList::isLoadingChanged, this, [this] { syncRoles(); });
        // Loading starts only when no roles are held and none are loading, so opening the form
        // never sends a second request.
        if (roles->roles().isEmpty() && !roles->isLoading())
            roles->load();
    }
    // Also runs with no controller. loading is then false, so the dropdown page shows with at most
    // the member's own role.
    syncRoles();

    m_submit = new AppButton(m_member ? QStringLiteral("Save Changes") : QStringLiteral("Add Staff"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    QPointer<AddStaffDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_member ? QStringLiteral("Edit Staff Member") : QStringLiteral("Add Staff Member"),
                                            this, {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            });
}

DialogRoute *AddStaffDialog::open(std::optional<StaffModel> member)
{
    auto *dialog = new AddStaffDialog(std::move(member));
    return dialog->m_wrapper->open();
}

void AddStaffDialog::syncRoles()
{
    const bool loading = m_controller && m_controller->isLoadingRoles();
    // The spinner shows while the controller reports roles loading; otherwise the dropdown shows.
    m_roleArea->setCurrentIndex(loading ? 0 : 1);
    QList<FormDropdown::Item> items;
    bool listed = false;
    if (m_controller)
        for (const RoleModel &role : m_controller->roles()) {
            items.append({role.name, QString::number(role.id)});
            listed = listed || (m_roleId && role.id == *m_roleId);
        }
    // The member's own role, when the list lacks it, stands for its id.
    if (m_roleId && !listed) {
        const QString name = m_member && m_member->roleId == m_roleId && !m_member->roleName.isEmpty()
            ? m_member->roleName
            : QStringLiteral("Role #") + QString::number(*m_roleId);
        items.append({name, QString::number(*m_roleId)});
    }
    m_role->setItems(items);
    // The value is set again after setItems, so the choice survives every rebuild; with no
    // m_roleId the dropdown is left empty.
    m_role->setValue(m_roleId ? std::optional<QString>(QString::number(*m_roleId)) : std::nullopt);
}

void AddStaffDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> AddStaffDialog::submit()
{
    // Both checks run before the busy test, so every click shows any field and role errors. A
    // click while saving still returns without a second request.
    const bool fieldsValid = CustomTextField::validateAll(this);
    const bool roleValid = m_role->validate();
    if (m_submitting || !fieldsValid || !roleValid)
        co_return;
    setSubmitting(true);
    // The body is built now, so edits made during the save do not change what is sent.
    const QByteArray body = m_fields->body(m_roleId);
    const bool editing = m_member.has_value();
    QPointer<AddStaffDialog> self(this);
    QPointer<ManagerStaffController> controller = m_controller;
    // With no controller, failedSave makes a task carrying the "no longer open" message, so that
    // case goes through the same finishSave reporting as a failed request.
    QCoro::Task<> saving = controller ? (editing ? controller->updateStaff(m_member->id, body) : controller->createStaff(body))
                                      : failedSave(QStringLiteral("The staff page is no longer open."));
    QCoro::Task<bool> finishing = EmployeeFormFields::finishSave(
        std::move(saving), DialogRoute::of(m_wrapper),
        editing ? QStringLiteral("Staff member updated successfully.") : QStringLiteral("Staff member created successfully."),
        [controller] {
            if (controller)
                controller->fetchStaff(true);
        },
        editing ? QStringLiteral("Failed to update staff member: ") : QStringLiteral("Failed to create staff member: "));
    const bool saved = co_await std::move(finishing);
    // On success finishSave closes the form, so busy is reset only after a failure and only while
    // the dialog still exists.
    if (self && !saved)
        self->setSubmitting(false);
}

} // namespace zembora
