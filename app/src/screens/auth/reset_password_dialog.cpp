/*
 * Builds the reset-password form on an AuthDialogCard and binds its three fields to the registered
 * AuthController's reset controllers. The submit button calls submitResetPassword, and refresh
 * mirrors isResettingPassword into the button's enabled and busy states. Cancel clears all three
 * controllers and closes the route. open() attaches a finished hook that clears the two password
 * controllers whichever way the route ends; the reset code is cleared only by Cancel.
 */
#include "screens/auth/reset_password_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "lang/app_translations.h"
#include "platform/registry.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/text_binding.h"
#include "widgets/text_label.h"

namespace zembora {

// m_auth is taken once as a QPointer; the handlers check it because the controller can be
// destroyed while the dialog is open.
ResetPasswordDialog::ResetPasswordDialog(QWidget *parent)
    : AuthDialogCard(parent), m_auth(Registry::instance().find<AuthController>())
{
    setObjectName(QStringLiteral("resetPasswordDialog"));
    const QColor green(0x4C, 0xAF, 0x50);
    QVBoxLayout *column = this->column();
    column->addWidget(new auth_ui::IconBadge(QStringLiteral("shield-check"), green, 72, 32, auth_ui::IconBadge::Fill::Tint, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto *title = new TextLabel(trKey(QStringLiteral("reset_password")), this);
    title->setObjectName(QStringLiteral("resetPasswordTitle"));
    title->setTextStyle(22, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(8);
    auto *explanation = new TextLabel(trKey(QStringLiteral("enter_the_code_and_new_password")), this);
    explanation->setTextStyle(14)->setColorRole([](const AppTheme &th) { return th.secondaryText; })->setCentered(true);
    column->addWidget(explanation);
    column->addSpacing(24);

    m_code = auth_ui::labelledField(trKey(QStringLiteral("verification_code")), QStringLiteral("key"), this, true,
                                    QStringLiteral("000000"));
    m_code->setObjectName(QStringLiteral("resetCodeField"));
    m_newPassword = auth_ui::labelledField(trKey(QStringLiteral("new_password")), QStringLiteral("lock"), this, false, {}, true);
    m_newPassword->setObjectName(QStringLiteral("newPasswordField"));
    m_confirmPassword =
        auth_ui::labelledField(trKey(QStringLiteral("confirm_password")), QStringLiteral("lock"), this, false, {}, true);
    m_confirmPassword->setObjectName(QStringLiteral("confirmPasswordField"));
    // Each field is followed by 14 px, and the extra 10 after the loop gives 24 before the button.
    for (CustomTextField *field : {m_code, m_newPassword, m_confirmPassword}) {
        column->addWidget(field);
        column->addSpacing(14);
    }
    column->addSpacing(10);

    m_submit = auth_ui::primaryButton(trKey(QStringLiteral("reset_password_button")), 50, this);
    m_submit->setObjectName(QStringLiteral("resetPasswordButton"));
    column->addWidget(m_submit);
    column->addSpacing(8);
    auto *cancel = auth_ui::greyTextButton(trKey(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("resetCancelButton"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    // Without a controller the fields stay unbound, and submit and cancel touch nothing but the
    // route.
    if (AuthController *auth = m_auth) {
        bindText(m_code->lineEdit(), auth->resetCodeController());
        bindText(m_newPassword->lineEdit(), auth->newPasswordController());
        bindText(m_confirmPassword->lineEdit(), auth->confirmPasswordController());
        connect(auth, &AuthController::isResettingPasswordChanged, this, &ResetPasswordDialog::refresh);
    }
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_auth)
            m_auth->submitResetPassword();
    });
    // Also clears the reset code, which the finished hook in open leaves alone.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_auth) {
            for (TextFieldController *field : {m_auth->resetCodeController(), m_auth->newPasswordController(),
                                               m_auth->confirmPasswordController()})
                field->clear();
        }
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
    });
    refresh();
}

// Opens through DialogHost with the shared dialog options under this layer name; when no route
// comes back, no hook is attached and null is returned.
DialogRoute *ResetPasswordDialog::open()
{
    DialogRoute *route = DialogHost::open([] { return new ResetPasswordDialog(); },
                                          dialogOptions(QStringLiteral("resetPasswordDialogLayer")));
    if (route) {
        // The passwords never outlive the dialog, however it closes.
        QObject::connect(route, &DialogRoute::finished, route, [] {
            Registry &r = Registry::instance();
            if (!r.hasInstance<AuthController>())
                return;
            AuthController *auth = r.find<AuthController>();
            auth->newPasswordController()->clear();
            auth->confirmPasswordController()->clear();
        });
    }
    return route;
}

void ResetPasswordDialog::refresh()
{
    // A missing controller counts as not resetting, so the button stays enabled.
    const bool resetting = m_auth && m_auth->isResettingPassword();
    m_submit->setEnabled(!resetting);
    m_submit->setBusy(resetting);
}

} // namespace zembora
