#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/manager/staff_model.h"

namespace zembora {

class AppButton;
class DialogRoute;
class EmployeeFormFields;
class ManagerRidersController;
class ResponsiveDialogWrapper;

// The rider form: creates a rider (the controller gives the rider role) or changes the given one (its role
// id kept). Checks only when saved; the save sends once. On success the form closes itself, reloads the
// list once more and opens "Success"; on failure it stays open under the error dialog, whose text has no
// "Exception: ". Closed while a save runs, it shows nothing when that save ends.
class AddRiderDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddRiderDialog(std::optional<StaffModel> rider, QWidget *parent = nullptr);

    // Builds the form in its frame (500 wide, full screen below 600) and opens it as the topmost dialog.
    static DialogRoute *open(std::optional<StaffModel> rider);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    EmployeeFormFields *fields() const { return m_fields; }
    AppButton *submitButton() const { return m_submit; }
    bool isEditing() const { return m_rider.has_value(); }
    bool isSubmitting() const { return m_submitting; }

    QCoro::Task<> submit();

private:
    void setSubmitting(bool submitting);

    std::optional<StaffModel> m_rider;
    QPointer<ManagerRidersController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    EmployeeFormFields *m_fields = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
