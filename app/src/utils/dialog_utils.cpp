#include "utils/dialog_utils.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

#include "platform/dialog_host.h"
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

std::function<QCoro::Task<>()> &signOutAction()
{
    static std::function<QCoro::Task<>()> action;
    return action;
}

QPointer<DialogRoute> &expiryRoute()
{
    static QPointer<DialogRoute> route;
    return route;
}

QCoro::Task<> runSignOut()
{
    DialogUtils::loadingDialog(MessageText(QStringLiteral("Signing out...")));
    QString failure;
    try {
        if (!signOutAction())
            throw std::runtime_error("no sign-out action is registered");
        QCoro::Task<> signOut = signOutAction()();
        co_await std::move(signOut);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    DialogUtils::hideLoadingDialog();
    if (!failure.isEmpty())
        qDebug().noquote() << "Error during logout:" << failure;
}

// ErrorUtils and SuccessUtils show their dialogs through this adapter, installed when the library loads;
// without a window (before the root view exists) a console line stands in.
class DialogFeedbackPresenter : public FeedbackPresenter {
public:
    DialogFeedbackPresenter() { FeedbackPresenter::install(this); }
    QCoro::Task<void> showError(QString message, QString title) override
    {
        if (!DialogUtils::canShowDialog()) {
            qInfo().noquote() << title + QStringLiteral(": ") + message;
            co_return;
        }
        QCoro::Task<> shown = DialogUtils::showErrorDialog(MessageText(message), TitleText(title));
        co_await std::move(shown);
    }
    QCoro::Task<void> showSuccess(QString message, QString title) override
    {
        if (!DialogUtils::canShowDialog()) {
            qInfo().noquote() << title + QStringLiteral(": ") + message;
            co_return;
        }
        QCoro::Task<> shown = DialogUtils::showSuccessDialog(MessageText(message), TitleText(title));
        co_await std::move(shown);
    }
};

DialogFeedbackPresenter g_dialogPresenter;

} // namespace

bool DialogUtils::canShowDialog()
{
    DialogHost *host = DialogHost::current();
    return host && host->window();
}

bool DialogUtils::isSilenced(const QString &message)
{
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

void DialogUtils::setSignOutAction(std::function<QCoro::Task<>()> action)
{
    signOutAction() = std::move(action);
}

QCoro::Task<> DialogUtils::showLogoutConfirmationDialog()
{
    if (!canShowDialog())
        co_return;
    DialogHost::Builder build = [] { return new LogoutConfirmationDialog([] { runSignOut(); }); };
    QCoro::Task<QVariant> shown = DialogHost::show(std::move(build), LogoutConfirmationDialog::dialogOptions());
    co_await std::move(shown);
}

QCoro::Task<> DialogUtils::showSessionExpiryDialog(std::chrono::milliseconds timeRemaining,
                                                   std::function<void()> onLogout, std::function<void()> onStay)
{
    if (!canShowDialog() || DialogHost::current()->isDialogOpen())
        co_return;
    DialogRoute *route = DialogHost::open(
        [timeRemaining, onStay, onLogout] { return new SessionExpiryDialog(timeRemaining, onStay, onLogout); },
        SessionExpiryDialog::dialogOptions());
    expiryRoute() = route;
    QCoro::Task<QVariant> closed = DialogHost::waitClosed(route);
    co_await std::move(closed);
}

bool DialogUtils::closeSessionExpiryDialog()
{
    DialogRoute *route = expiryRoute();
    if (!route || !route->isOpen())
        return false;
    route->close();
    return true;
}

AdaptiveFormDialogLayout DialogUtils::adaptiveFormLayout(const QWidget *context)
{
    return AdaptiveFormDialogLayout::forWidget(context);
}

void DialogUtils::showSnackBar(MessageText message, TitleText title, SnackTone tone)
{
    DialogHost *host = DialogHost::current();
    if (!host)
        return;
    const AppTheme &t = theme();
    SnackBarSpec spec;
    spec.title = title.text;
    spec.message = message.text;
    QString icon;
    switch (tone) {
    case SnackTone::Error:
        spec.accent = t.custom.errorTextColor;
        icon = QStringLiteral("exclamation-circle");
        break;
    case SnackTone::ActionRequired:
        spec.accent = t.custom.orangeTextColor;
        icon = QStringLiteral("exclamation-triangle");
        break;
    case SnackTone::Success:
        spec.accent = t.custom.successTextColor;
        icon = QStringLiteral("check-circle");
        break;
    case SnackTone::Info:
        spec.accent = t.custom.infoTextColor;
        icon = QStringLiteral("info-circle");
        break;
    }
    spec.background = lerpColor(t.dark ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white), spec.accent, t.dark ? 0.16 : 0.07);
    spec.textColor = t.dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x42, 0x42, 0x42);
    spec.icon = AppIcon::icon(icon, spec.accent);
    host->showSnackBar(spec);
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
