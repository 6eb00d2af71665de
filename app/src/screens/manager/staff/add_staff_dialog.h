#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/manager/staff_model.h"

class QStackedWidget;

namespace zembora {

class AppButton;
class DialogRoute;
class EmployeeFormFields;
class FormDropdown;
class ManagerStaffController;
class ResponsiveDialogWrapper;

// The staff form: the employee fields and "Staff Role" (a spinner while the roles load; "Please select a
// role" without a choice). A member's role that is not among the roles is offered as one entry of its own
// standing for that id, so an edit keeps it unless another is chosen. Opened while no roles are held and
// none load, it loads them. Saving behaves as the rider form's.
class AddStaffDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddStaffDialog(std::optional<StaffModel> member, QWidget *parent = nullptr);

    static DialogRoute *open(std::optional<StaffModel> member);

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    EmployeeFormFields *fields() const { return m_fields; }
    FormDropdown *roleField() const { return m_role; }
    QStackedWidget *roleArea() const { return m_roleArea; }
    AppButton *submitButton() const { return m_submit; }
    bool isEditing() const { return m_member.has_value(); }
    std::optional<qint64> selectedRoleId() const { return m_roleId; }

    QCoro::Task<> submit();

private:
    void syncRoles();
    void setSubmitting(bool submitting);

    std::optional<StaffModel> m_member;
    std::optional<qint64> m_roleId;
    QPointer<ManagerStaffController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    EmployeeFormFields *m_fields = nullptr;
    QStackedWidget *m_roleArea = nullptr;
    FormDropdown *m_role = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
