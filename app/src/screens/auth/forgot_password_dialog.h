#pragma once

#include <QPointer>

#include "screens/auth/auth_widgets.h"

namespace zembora {

class AppButton;
class AuthController;
class CustomTextField;

// Asks for the identity details of a user who forgot the password and requests a reset code. A view over
// the registered AuthController's forgotten-password fields. When the request has returned a user id the
// reset dialog opens (after the success message has been closed).
class ForgotPasswordDialog : public auth_ui::AuthDialogCard {
    Q_OBJECT
public:
    explicit ForgotPasswordDialog(QWidget *parent = nullptr);

    // Opens the dialog (a tap outside does nothing).
    static DialogRoute *open();

    CustomTextField *firstNameField() const { return m_firstName; }
    CustomTextField *lastNameField() const { return m_lastName; }
    CustomTextField *idNumberField() const { return m_idNumber; }
    CustomTextField *emailField() const { return m_email; }

private:
    void refresh();

    QPointer<AuthController> m_auth;
    CustomTextField *m_firstName;
    CustomTextField *m_lastName;
    CustomTextField *m_idNumber;
    CustomTextField *m_email;
    AppButton *m_submit;
};

} // namespace zembora
