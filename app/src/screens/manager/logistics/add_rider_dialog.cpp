/*
 * Builds the rider form from an EmployeeFormFields block and a submit button inside a
 * ResponsiveDialogWrapper, and saves through the riders controller captured at construction.
 * submit validates every CustomTextField, marks the form busy, builds the request body from the
 * fields together with a role id, and starts either the create or the update. The task then goes
 * to EmployeeFormFields::finishSave, together with a callback that refetches the riders.
 */
#include "screens/manager/logistics/add_rider_dialog.h"

#include <QVBoxLayout>

#include "controllers/manager/manager_riders_controller.h"
#include "platform/dialog_host.h"
#include "screens/manager/logistics/riders_page.h"
#include "screens/manager/staff/employee_form_fields.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/forms/form_save.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

AddRiderDialog::AddRiderDialog(std::optional<StaffModel> rider, QWidget *parent)
    : QWidget(parent), m_rider(std::move(rider)), m_controller(ridersController())
{
    setObjectName(QStringLiteral("addRiderDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The fields receive the optional rider, so an edit starts from its values; the intro text is
    // passed in both modes.
    m_fields = new EmployeeFormFields(
        m_rider, QStringLiteral("Enter the details of the new Rider. Temporary credentials will be emailed to them."), this);
    column->addWidget(m_fields);

    m_submit = new AppButton(m_rider ? QStringLiteral("Save Changes") : QStringLiteral("Add Rider"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback may outlive the form, so it reaches the wrapper through this guarded
    // pointer.
    QPointer<AddRiderDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_rider ? QStringLiteral("Edit Rider") : QStringLiteral("Add Rider"), this,
                                            {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            });
}

DialogRoute *AddRiderDialog::open(std::optional<StaffModel> rider)
{
    auto *dialog = new AddRiderDialog(std::move(rider));
    // Returns the DialogRoute opened by the wrapper; the form is created without a parent.
    return dialog->m_wrapper->open();
}

void AddRiderDialog::setSubmitting(bool submitting)
{
    // m_submitting makes a second submit do nothing until a failed save clears it.
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> AddRiderDialog::submit()
{
    // Nothing is sent while a save is running or any field fails its check.
    if (m_submitting || !CustomTextField::validateAll(this))
        co_return;
    setSubmitting(true);
    // Creating: "role_id" null, which the controller fills with the rider role. Editing: the rider's own.
    const QByteArray body = m_fields->body(m_rider ? m_rider->roleId : std::nullopt);
    const bool editing = m_rider.has_value();
    QPointer<AddRiderDialog> self(this);
    // Copied by value so that the refresh callback can check it after the save, when the form may
    // already be gone.
    QPointer<ManagerRidersController> controller = m_controller;
    // A missing controller becomes a failedSave task, so its message reaches the user through the
    // normal failure path.
    QCoro::Task<> saving = controller ? (editing ? controller->updateRider(m_rider->id, body) : controller->createRider(body))
                                      : failedSave(QStringLiteral("The riders page is no longer open."));
    QCoro::Task<bool> finishing = EmployeeFormFields::finishSave(
        std::move(saving), DialogRoute::of(m_wrapper),
        editing ? QStringLiteral("Rider updated successfully.") : QStringLiteral("Rider created successfully."),
        [controller] {
            // The list is refetched with true only while the controller still exists.
            if (controller)
                controller->fetchRiders(true);
        },
        editing ? QStringLiteral("Failed to update rider: ") : QStringLiteral("Failed to create rider: "));
    const bool saved = co_await std::move(finishing);
    // Only a failed save on a live form re-enables the button.
    if (self && !saved)
        self->setSubmitting(false);
}

} // namespace zembora
