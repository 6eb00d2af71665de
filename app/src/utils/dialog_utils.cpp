/*
 * Opens and closes the app's dialogs, loading overlay and snack bars through the current
 * DialogHost; calls that need a host or window return early without one. Error dialogs drop texts
 * about authentication, and result dialogs hide a running loading overlay before they open.
 * DialogFeedbackPresenter routes FeedbackPresenter calls to those result dialogs. The
 * session-expiry dialog's route is remembered so that later calls can ask whether it is open or
 * close it. Sign-out from the confirmation dialog runs under a loading overlay and only logs its
 * failure.
 */
#include "utils/dialog_utils.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "controllers/auth_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "theme/app_theme.h"
#include "theme/theme_custom_colors.h"
#include "utils/feedback_presenter.h"
#include "widgets/animated_error_dialog.h"
#include "widgets/animated_success_dialog.h"
#include "widgets/app_icon.h"
#include "widgets/loading_dialog.h"
#include "widgets/logout_confirmation_dialog.h"
#include "widgets/session_expiry_dialog.h"

namespace zembora {

namespace {

// ErrorUtils and SuccessUtils open the result dialogs through this.
class DialogFeedbackPresenter : public FeedbackPresenter {
public:
    // Forwards straight to the DialogUtils result dialogs, so the same silencing and no-host rules
    // apply to feedback.
    QCoro::Task<void> showError(QString message, QString title) override
    {
        return DialogUtils::showErrorDialog(MessageText(std::move(message)), TitleText(std::move(title)));
    }
    QCoro::Task<void> showSuccess(QString message, QString title) override
    {
        return DialogUtils::showSuccessDialog(MessageText(std::move(message)), TitleText(std::move(title)));
    }
};

// A function-local static, so every expiry call shares the remembered route. The QPointer turns
// null once the route object is destroyed.
QPointer<DialogRoute> &expiryRoute()
{
    static QPointer<DialogRoute> route;
    return route;
}

QCoro::Task<> runSignOut()
{
    DialogUtils::loadingDialog(MessageText(QStringLiteral("Signing out...")));
    // The failure is only recorded inside the handlers, so the loading overlay is hidden on every
    // path before anything is logged.
    QString failure;
    try {
        // Looked up now: ends the session and goes to "/login".
        QCoro::Task<> logout = Registry::instance().find<AuthController>()->logout();
        co_await std::move(logout);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    DialogUtils::hideLoadingDialog();
    if (!failure.isEmpty())
        qDebug().noquote() << "Error during logout:" << failure;
}

} // namespace

bool DialogUtils::canShowDialog()
{
    DialogHost *host = DialogHost::current();
    return host && host->window();
}

quint64 DialogUtils::sessionTicket()
{
    DialogHost *host = DialogHost::current();
    return host ? host->session() : 0;
}

// Ticket 0, as returned when no host existed, matches any session.
bool DialogUtils::isCurrentSession(quint64 ticket)
{
    return ticket == 0 || ticket == sessionTicket();
}

bool DialogUtils::isSilenced(const QString &message)
{
    // For example, statusText(401), "Authentication required. Please log in again.", is silenced,
    // so that text never opens an error dialog.
    const QString lower = message.toLower();
    return lower.contains(QLatin1String("session expired")) || lower.contains(QLatin1String("unauthorized"))
        || lower.contains(QLatin1String("authentication required"));
}

QCoro::Task<> DialogUtils::showErrorDialog(MessageText message, TitleText title, std::function<void()> onPressed)
{
    if (!canShowDialog() || isSilenced(message.text))
        co_return;
    if (isLoadingShown())
        hideLoadingDialog();
    // The texts are copied out so the builder lambda holds its own values.
    const QString t = title.text;
    const QString m = message.text;
    // Named locals only in co_await expressions: g++ 12 destroys some temporaries there twice.
    DialogHost::Builder build = [t, m, onPressed] { return new AnimatedErrorDialog(t, m, onPressed); };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), ResultDialog::dialogOptions());
    co_await std::move(shown);
}

QCoro::Task<> DialogUtils::showSuccessDialog(MessageText message, TitleText title)
{
    if (!canShowDialog())
        co_return;
    if (isLoadingShown())
        hideLoadingDialog();
    const QString t = title.text;
    const QString m = message.text;
    DialogHost::Builder build = [t, m] { return new AnimatedSuccessDialog(t, m); };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), ResultDialog::dialogOptions());
    co_await std::move(shown);
}

void DialogUtils::loadingDialog(MessageText message)
{
    if (!canShowDialog())
        return;
    DialogOptions options;
    options.shadow = SoftShadow{QColor(0, 0, 0, 31), QPointF(0, 10), 20, 0};
    options.cornerRadius = 20;
    DialogHost::current()->showLoadingOverlay(new CustomLoadingDialog(message.text), kLoadingLimit, options);
}

void DialogUtils::hideLoadingDialog()
{
    if (DialogHost *host = DialogHost::current())
        host->hideLoadingOverlay();
}

bool DialogUtils::isLoadingShown()
{
    DialogHost *host = DialogHost::current();
    return host && host->isLoadingOverlayShown();
}

void DialogUtils::installAsFeedbackPresenter()
{
    // A function-local static, so the installed pointer stays valid for the rest of the program.
    // Calling this again installs the same object.
    static DialogFeedbackPresenter presenter;
    FeedbackPresenter::install(&presenter);
}

QCoro::Task<> DialogUtils::showLogoutConfirmationDialog()
{
    if (!canShowDialog())
        co_return;
    // The confirm callback starts runSignOut without awaiting it, so the dialog does not wait for
    // the sign-out.
    DialogHost::Builder build = [] { return new LogoutConfirmationDialog([] { runSignOut(); }); };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), LogoutConfirmationDialog::dialogOptions());
    co_await std::move(shown);
}

QCoro::Task<> DialogUtils::showSessionExpiryDialog(std::chrono::milliseconds timeRemaining,
                                                   std::function<void()> onLogout, std::function<void()> onStay)
{
    // Returns early when nothing opened, so waitClosed is only reached with the route just stored.
    if (!openSessionExpiryDialog(timeRemaining, std::move(onLogout), std::move(onStay)))
        co_return;
    QCoro::Task<QVariant> closed = DialogHost::waitClosed(expiryRoute());
    co_await std::move(closed);
}

bool DialogUtils::openSessionExpiryDialog(std::chrono::milliseconds timeRemaining, std::function<void()> onLogout,
                                          std::function<void()> onStay)
{
    // Refused while any dialog is open, not only another expiry dialog. The caller then gets
    // false, and showSessionExpiryDialog returns at once.
    if (!canShowDialog() || DialogHost::current()->isDialogOpen())
        return false;
    DialogRoute *route = DialogHost::open(
        [timeRemaining, onStay, onLogout] { return new SessionExpiryDialog(timeRemaining, onStay, onLogout); },
        SessionExpiryDialog::dialogOptions());
    // Stored even when null, which clears the previous route.
    expiryRoute() = route;
    return route != nullptr;
}

bool DialogUtils::isSessionExpiryDialogOpen()
{
    DialogRoute *route = expiryRoute();
    // Both a destroyed route (null QPointer) and a route that is no longer open count as closed.
    return route && route->isOpen();
}

bool DialogUtils::closeSessionExpiryDialog()
{
    DialogRoute *route = expiryRoute();
    // Returns false when nothing was open to close, and true after asking the open route to close.
    if (!route || !route->isOpen())
        return false;
    route->close();
    return true;
}

AdaptiveFormDialogLayout DialogUtils::adaptiveFormLayout(const QWidget *context)
{
    return AdaptiveFormDialogLayout::forWidget(context);
}

DialogRoute *DialogUtils::openDialog(std::function<QWidget *()> build, DialogOptions options)
{
    // Returns nullptr without a host or window, so openErrorDialog and openSuccessDialog do too.
    // Unlike showErrorDialog, openErrorDialog does not silence any message.
    if (!canShowDialog())
        return nullptr;
    return DialogHost::open(std::move(build), std::move(options));
}

DialogRoute *DialogUtils::openErrorDialog(MessageText message, TitleText title)
{
    const QString t = title.text;
    const QString m = message.text;
    return openDialog([t, m] { return new AnimatedErrorDialog(t, m); }, ResultDialog::dialogOptions());
}

DialogRoute *DialogUtils::openSuccessDialog(MessageText message, TitleText title)
{
    const QString t = title.text;
    const QString m = message.text;
    return openDialog([t, m] { return new AnimatedSuccessDialog(t, m); }, ResultDialog::dialogOptions());
}

bool DialogUtils::closeTopDialog(const QString &contentName)
{
    DialogHost *host = DialogHost::current();
    DialogRoute *top = host ? host->topmost() : nullptr;
    if (!top)
        return false;
    // An empty name closes whatever dialog is on top. Otherwise the top dialog's content must
    // carry that objectName, so a dialog stacked above it blocks the close.
    if (!contentName.isEmpty() && (!top->content() || top->content()->objectName() != contentName))
        return false;
    top->close();
    return true;
}

void DialogUtils::showSnackBar(MessageText message, TitleText title, SnackTone tone)
{
    DialogHost *host = DialogHost::current();
    // Needs only a host, not a window, unlike the dialogs.
    if (!host)
        return;
    const AppTheme &t = theme();
    SnackBarOptions options;
    options.title = title.text;
    options.message = message.text;
    QString icon;
    switch (tone) {
    case SnackTone::Error:
        options.accent = t.custom.errorTextColor;
        icon = QStringLiteral("exclamation-circle");
        break;
    case SnackTone::ActionRequired:
        options.accent = t.custom.orangeTextColor;
        icon = QStringLiteral("exclamation-triangle");
        break;
    case SnackTone::Success:
        options.accent = t.custom.successTextColor;
        icon = QStringLiteral("check-circle");
        break;
    case SnackTone::Info:
        options.accent = t.custom.infoTextColor;
        icon = QStringLiteral("info-circle");
        break;
    }
    // The base is near-black in the dark theme and white in the light one. It is passed to
    // lerpColor with the accent, at 0.16 and 0.07 respectively.
    options.background = lerpColor(t.dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white), options.accent, t.dark ? 0.16 : 0.07);
    options.textColor = t.dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x42, 0x42, 0x42);
    // The icon is tinted with the same accent as the background.
    options.icon = AppIcon::icon(icon, options.accent);
    host->showSnackBar(options);
}

void DialogUtils::showErrorSnackBar(MessageText message)
{
    showSnackBar(std::move(message), TitleText(QStringLiteral("Error")), SnackTone::Error);
}

void DialogUtils::showActionRequiredSnackBar(MessageText message)
{
    showSnackBar(std::move(message), TitleText(QStringLiteral("Action Required")), SnackTone::ActionRequired);
}

} // namespace zembora
