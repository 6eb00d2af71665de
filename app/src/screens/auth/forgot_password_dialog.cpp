/*
 * Builds the forgotten-password card: a lock badge, a title, an explanation, four labelled fields
 * bound to the registered AuthController's forgotten-password text controllers, a send button and
 * Cancel. Sending starts a coroutine that keeps only a guarded pointer to the controller. The
 * coroutine awaits the request and opens the reset dialog if the controller then reports a reset
 * user id. While the controller reports that it is sending, the button is disabled and shown busy;
 * this state follows the controller's change signal. Cancel empties the four controllers and
 * closes the route hosting the card.
 */
#include "screens/auth/forgot_password_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include "controllers/auth_controller.h"
#include "lang/app_translations.h"
#include "platform/registry.h"
#include "screens/auth/reset_password_dialog.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/text_binding.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

// Runs after the dialog may be gone: it holds nothing of it.
QCoro::Task<void> submitAndContinue(QPointer<AuthController> auth)
{
    // The controller may already be destroyed when the click arrives; then nothing is sent and no
    // dialog opens.
    if (!auth)
        co_return;
    QCoro::Task<void> submitted = auth->submitForgotPassword(); // never fails
    co_await std::move(submitted);
    // The pointer is tested again because the controller can be deleted during the wait; the reset
    // dialog opens only when resetUserId() tests true after the request.
    if (auth && auth->resetUserId())
        ResetPasswordDialog::open();
}

} // namespace

// m_auth is a QPointer, so every later use checks it; with no AuthController registered the fields
// stay unbound, the button never turns busy and sending returns at once.
ForgotPasswordDialog::ForgotPasswordDialog(QWidget *parent)
    : AuthDialogCard(parent), m_auth(Registry::instance().find<AuthController>())
{
    setObjectName(QStringLiteral("forgotPasswordDialog"));
    const AppTheme &t = theme();
    QVBoxLayout *column = this->column();
    column->addWidget(new auth_ui::IconBadge(QStringLiteral("lock"), t.primary, 72, 32, auth_ui::IconBadge::Fill::Tint, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto *title = new TextLabel(trKey(QStringLiteral("forgot_password")), this);
    title->setObjectName(QStringLiteral("forgotPasswordTitle"));
    title->setTextStyle(22, QFont::Bold)->setCentered(true);
    column->addWidget(title);
    column->addSpacing(8);
    auto *explanation = new TextLabel(trKey(QStringLiteral("enter_your_details_to_reset_password")), this);
    explanation->setTextStyle(14)->setColorRole([](const AppTheme &th) { return th.secondaryText; })->setCentered(true);
    column->addWidget(explanation);
    column->addSpacing(24);

    m_firstName = auth_ui::labelledField(trKey(QStringLiteral("first_name")), QStringLiteral("person"), this);
    m_firstName->setObjectName(QStringLiteral("forgotFirstNameField"));
    m_lastName = auth_ui::labelledField(trKey(QStringLiteral("last_name")), QStringLiteral("person"), this);
    m_lastName->setObjectName(QStringLiteral("forgotLastNameField"));
    m_idNumber = auth_ui::labelledField(trKey(QStringLiteral("national_id")), QStringLiteral("person-vcard"), this);
    m_idNumber->setObjectName(QStringLiteral("forgotIdNumberField"));
    m_email = auth_ui::labelledField(trKey(QStringLiteral("email")), QStringLiteral("envelope"), this);
    m_email->setObjectName(QStringLiteral("forgotEmailField"));
    // These are only keyboard hints for the email field; nothing here checks the address.
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // Each field is followed by 14 pixels of space, and 10 more are added after the last, so 24
    // pixels separate the email field from the send button.
    for (CustomTextField *field : {m_firstName, m_lastName, m_idNumber, m_email}) {
        column->addWidget(field);
        column->addSpacing(14);
    }
    column->addSpacing(10);

    m_submit = auth_ui::primaryButton(trKey(QStringLiteral("send_reset_code")), 50, this);
    m_submit->setObjectName(QStringLiteral("sendResetCodeButton"));
    column->addWidget(m_submit);
    column->addSpacing(8);
    auto *cancel = auth_ui::greyTextButton(trKey(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("forgotCancelButton"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    // Binding happens once, at construction; a controller registered later is never picked up by
    // this dialog.
    if (AuthController *auth = m_auth) {
        bindText(m_firstName->lineEdit(), auth->forgotFirstNameController());
        bindText(m_lastName->lineEdit(), auth->forgotLastNameController());
        bindText(m_idNumber->lineEdit(), auth->forgotIdNumberController());
        bindText(m_email->lineEdit(), auth->forgotEmailController());
        // Only the sending flag drives refresh(); typing into the fields does not change the
        // button.
        connect(auth, &AuthController::isSendingResetCodeChanged, this, &ForgotPasswordDialog::refresh);
    }
    // The QPointer is copied into the coroutine, so the request and the follow-up can continue
    // after this card is deleted.
    connect(m_submit, &QPushButton::clicked, this, [this] { submitAndContinue(m_auth); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_auth) {
            // Cancel empties the shared controllers, so the next time the dialog opens its fields
            // start blank.
            for (TextFieldController *field : {m_auth->forgotFirstNameController(), m_auth->forgotLastNameController(),
                                               m_auth->forgotIdNumberController(), m_auth->forgotEmailController()})
                field->clear();
        }
        // DialogRoute::of finds the route that hosts this card; if the card is not inside a route,
        // nothing is closed.
        if (DialogRoute *route = DialogRoute::of(this))
            route->close();
    });
    // Sets the button's state once up front, since the controller may already be sending when the
    // dialog is built.
    refresh();
}

DialogRoute *ForgotPasswordDialog::open()
{
    // Each call builds a fresh dialog through the factory; the options come from
    // AuthDialogCard::dialogOptions with this dialog's own layer name.
    return DialogHost::open([] { return new ForgotPasswordDialog(); },
                            dialogOptions(QStringLiteral("forgotPasswordDialogLayer")));
}

void ForgotPasswordDialog::refresh()
{
    // Without a controller, sending is treated as false, so the button stays enabled and is never
    // busy.
    const bool sending = m_auth && m_auth->isSendingResetCode();
    m_submit->setEnabled(!sending);
    m_submit->setBusy(sending);
}

} // namespace zembora
