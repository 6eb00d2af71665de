/*
 * Builds the employee fields shared by the staff and rider forms, and gives both forms their
 * request body and the end of their save. Whether an employee is passed sets the mode: without one
 * the note and a masked password field are added; with one the four fields are pre-filled and
 * m_password stays null, which isEditing and body read as edit mode. Forms add their own fields
 * through column() after construction. finishSave only forwards to finishFormSave, asking for the
 * error text without its exception prefixes.
 */
#include "screens/manager/staff/employee_form_fields.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controllers/manager/manager_staff_controller.h"
#include "models/manager/staff_model.h"
#include "platform/dialog_host.h"
#include "theme/app_theme.h"
#include "utils/validators.h"
#include "widgets/custom_text_field.h"
#include "widgets/forms/form_save.h"
#include "widgets/text_label.h"

namespace zembora {

EmployeeFormFields::EmployeeFormFields(const std::optional<StaffModel> &employee, const QString &note, QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    if (!employee) {
        auto *hint = new TextLabel(note, this);
        hint->setObjectName(QStringLiteral("formNote"));
        hint->setTextStyle(13)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
        hint->setWordWrap(true);
        m_column->addWidget(hint);
    }
    // Each field uses the text keyboard and gets an object name so it can be found by name.
    const auto field = [this](const QString &label, CustomTextField::Validator validator, const QString &icon,
                              const QString &name) {
        auto *f = new CustomTextField(label, CustomTextField::KeyboardType::Text, std::move(validator), icon, 1, this);
        f->setObjectName(name);
        return f;
    };
    m_first = field(QStringLiteral("First Name"), requiredFieldValidator, QStringLiteral("person"), QStringLiteral("firstNameField"));
    m_last = field(QStringLiteral("Last Name"), requiredFieldValidator, QStringLiteral("person"), QStringLiteral("lastNameField"));
    auto *names = new QHBoxLayout();
    names->setSpacing(12);
    names->addWidget(m_first, 1);
    names->addWidget(m_last, 1);
    m_column->addLayout(names);
    m_email = field(QStringLiteral("Email Address"), emailValidator, QStringLiteral("envelope"), QStringLiteral("emailField"));
    // Input method hints ask on-screen keyboards for e-mail or dial characters; they do not change
    // validation.
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_column->addWidget(m_email);
    m_phone = field(QStringLiteral("Phone Number"), phoneNumberValidator, QStringLiteral("telephone"), QStringLiteral("phoneField"));
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_column->addWidget(m_phone);
    if (employee) {
        m_first->setText(employee->firstName);
        m_last->setText(employee->lastName);
        m_email->setText(employee->email);
        // A missing phone becomes an empty field, so an edit without one shows blank.
        m_phone->setText(employee->phone.value_or(QString()));
    } else {
        m_password = field(QStringLiteral("Initial Password"), requiredFieldValidator, QStringLiteral("lock"),
                           QStringLiteral("passwordField"));
        m_password->setMasked(true);
        m_column->addWidget(m_password);
    }
}

QByteArray EmployeeFormFields::body(std::optional<qint64> roleId) const
{
    // A password is passed only when its field exists, so edits never send one. The role id goes
    // in as given, and may be nullopt.
    return ManagerStaffController::staffBody(m_first->text(), m_last->text(), m_email->text(), m_phone->text(),
                                             m_password ? std::optional<QString>(m_password->text()) : std::nullopt, roleId);
}

QCoro::Task<bool> EmployeeFormFields::finishSave(QCoro::Task<> saving, QPointer<DialogRoute> route, QString successMessage,
                                                 std::function<void()> reloadAgain, QString failedPrefix)
{
    // The stripping of exception prefixes, SaveErrorText::WithoutExceptionPrefix, is the only
    // thing this adds to finishFormSave; all other arguments pass through unchanged.
    return finishFormSave(std::move(saving), std::move(route), std::move(successMessage),
                          SaveErrorText::WithoutExceptionPrefix, std::move(reloadAgain), std::move(failedPrefix));
}

} // namespace zembora
