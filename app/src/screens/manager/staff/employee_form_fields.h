#pragma once

#include <QByteArray>
#include <QString>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zembora {

class CustomTextField;
class DialogRoute;
struct StaffModel;

// The fields the staff and rider forms share, in order: when adding, the grey note; "First Name" and
// "Last Name" side by side (required), "Email Address" (e-mail check), "Phone Number" (phone check), and
// when adding "Initial Password" (required, masked). Editing pre-fills names, e-mail and phone (empty
// without one) from the employee and has neither the note nor the password.
class EmployeeFormFields : public QWidget {
    Q_OBJECT
public:
    EmployeeFormFields(const std::optional<StaffModel> &employee, const QString &note, QWidget *parent = nullptr);

    bool isEditing() const { return m_password == nullptr; }
    CustomTextField *firstName() const { return m_first; }
    CustomTextField *lastName() const { return m_last; }
    CustomTextField *email() const { return m_email; }
    CustomTextField *phone() const { return m_phone; }
    CustomTextField *password() const { return m_password; }
    // Where a form adds its own fields after these.
    QVBoxLayout *column() const { return m_column; }

    // The body to send: trimmed texts, "initial_password" only when adding, then "role_id".
    QByteArray body(std::optional<qint64> roleId) const;

    // The end of a staff or rider form's save: as every register form (the form's own route closed on
    // success, then "Success"; nothing shown when it was closed meanwhile), with the error shown without
    // its "Exception: " prefixes, and behind `failedPrefix` when the form was closed meanwhile; and when the
    // form was still open at success, `reloadAgain` runs once more.
    static QCoro::Task<bool> finishSave(QCoro::Task<> saving, QPointer<DialogRoute> route, QString successMessage,
                                        std::function<void()> reloadAgain, QString failedPrefix);

private:
    QVBoxLayout *m_column = nullptr;
    CustomTextField *m_first = nullptr;
    CustomTextField *m_last = nullptr;
    CustomTextField *m_email = nullptr;
    CustomTextField *m_phone = nullptr;
    CustomTextField *m_password = nullptr;
};

} // namespace zembora
