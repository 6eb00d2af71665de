#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

#include "platform/dialog_host.h"
#include "widgets/adaptive_form_dialog_layout.h"

class QWidget;

namespace zembora {

// The two texts of a feedback operation. Operations take the message first and the title second; the two
// types make a swapped call fail to compile: showErrorDialog(MessageText(e.text()), TitleText("Error")).
struct MessageText {
    explicit MessageText(QString value) : text(std::move(value)) {}
    QString text;
};
struct TitleText {
    explicit TitleText(QString value) : text(std::move(value)) {}
    QString text;
};

enum class SnackTone {
    Error,          // red tint; form problems titled "Error"
    ActionRequired, // orange tint; titled "Action Required"
    Success,        // green tint
    Info,           // blue tint
};

// The shared feedback operations, over the window's dialog host. Before the root view exists (no host)
// every operation does nothing and fails in no way.
class DialogUtils {
public:
    // The error dialog; completes when it has been closed, or at once when nothing was shown. A message
    // that speaks of an expired session or missing authorisation is never shown (see isSilenced); any
    // other removes a loading overlay that is still shown. "OK" closes the dialog, then runs onPressed.
    static QCoro::Task<> showErrorDialog(MessageText message, TitleText title, std::function<void()> onPressed = {});
    // The success dialog; completes when it has been closed, or at once when nothing was shown.
    static QCoro::Task<> showSuccessDialog(MessageText message, TitleText title);

    // One loading overlay at a time: a second call replaces the first; it goes by itself after 30 s.
    static void loadingDialog(MessageText message);
    static void hideLoadingDialog();
    static bool isLoadingShown();

    // "Log Out" / "Cancel". Log Out shows "Signing out..." while the registered AuthController's logout
    // runs; a failure goes to the console only.
    static QCoro::Task<> showLogoutConfirmationDialog();

    // The countdown dialog; shows nothing and runs no action while another dialog is open.
    static QCoro::Task<> showSessionExpiryDialog(std::chrono::milliseconds timeRemaining, std::function<void()> onLogout,
                                                 std::function<void()> onStay);
    // Opens the countdown dialog as showSessionExpiryDialog does, without waiting; tells whether it showed.
    static bool openSessionExpiryDialog(std::chrono::milliseconds timeRemaining, std::function<void()> onLogout,
                                        std::function<void()> onStay);
    static bool isSessionExpiryDialogOpen();
    // Closes a showing session-expiry dialog without running either action; false when none is open.
    static bool closeSessionExpiryDialog();

    static AdaptiveFormDialogLayout adaptiveFormLayout(const QWidget *context);

    // Opens a dialog as the topmost route without waiting for it (null without a dialog host).
    static DialogRoute *openDialog(std::function<QWidget *()> build, DialogOptions options);
    // The result dialogs opened directly, not awaited and without the silence rule (every message shows).
    static DialogRoute *openErrorDialog(MessageText message, TitleText title);
    static DialogRoute *openSuccessDialog(MessageText message, TitleText title);
    // Closes the topmost dialog (not a snack bar); with a name, only when the dialog's content has that
    // objectName. False when nothing was closed.
    static bool closeTopDialog(const QString &contentName = {});

    // Snack bars float at the bottom of the window for 3 seconds.
    static void showSnackBar(MessageText message, TitleText title, SnackTone tone);
    static void showErrorSnackBar(MessageText message);          // "Error"
    static void showActionRequiredSnackBar(MessageText message); // "Action Required"

    // The signed-in session that work begins in (0 for none). Work that may outlive its session (a save
    // that runs on after its form closed) takes it when it starts and shows its result only while
    // isCurrentSession holds: after a sign-out it ends quietly.
    static quint64 sessionTicket();
    static bool isCurrentSession(quint64 ticket);

    // May a dialog be shown now (the window's dialog host exists).
    static bool canShowDialog();
    // The silence rule: the lower-cased message holds "session expired", "unauthorized" or
    // "authentication required".
    static bool isSilenced(const QString &message);

    // Makes ErrorUtils and SuccessUtils open these dialogs (the root view does so at start).
    static void installAsFeedbackPresenter();

    static constexpr std::chrono::milliseconds kLoadingLimit{30000};
};

} // namespace zembora
