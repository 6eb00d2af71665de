#pragma once

#include <QPointer>

#include "screens/auth/auth_widgets.h"

namespace zembora {

class AppButton;
class AuthController;
class CustomTextField;

// Takes the reset code and the new password twice. A view over the registered AuthController's reset
// fields. Whenever it closes the two passwords are emptied.
class ResetPasswordDialog : public auth_ui::AuthDialogCard {
    Q_OBJECT
public:
    explicit ResetPasswordDialog(QWidget *parent = nullptr);

    // Opens the dialog (a tap outside does nothing).
    static DialogRoute *open();

    CustomTextField *codeField() const { return m_code; }
    CustomTextField *newPasswordField() const { return m_newPassword; }
    CustomTextField *confirmPasswordField() const { return m_confirmPassword; }

private:
    void refresh();

    QPointer<AuthController> m_auth;
    CustomTextField *m_code;
    CustomTextField *m_newPassword;
    CustomTextField *m_confirmPassword;
    AppButton *m_submit;
};

} // namespace zembora
