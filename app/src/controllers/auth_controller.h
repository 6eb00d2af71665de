#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "models/user.h"
#include "utils/auth_session.h"
#include "utils/text_field_controller.h"

namespace zembora {

class DialogRoute;

// The single source of the signed-in state: the user, the access token, isLoggedIn and homeRoute, and
// the operations that change them: sign-in with e-mail and password, the e-mailed six-digit code and its
// resend, token refresh, logout, the restore of a saved session at start, and the forgotten-password and
// reset-password requests. Every request goes through a fresh AuthApiService.
//
// The operations that "never fail" catch everything and report to the user through the feedback dialogs;
// logout and refreshToken pass their failures on. Every observable field is a property whose change
// signal is emitted on real change only.
class AuthController : public QObject, public AuthSession {
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY sessionChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoggingOut READ isLoggingOut NOTIFY isLoggingOutChanged)
    Q_PROPERTY(bool mfaPending READ mfaPending WRITE setMfaPending NOTIFY mfaPendingChanged)
    Q_PROPERTY(bool isVerifyingMfa READ isVerifyingMfa NOTIFY isVerifyingMfaChanged)
    Q_PROPERTY(bool isResendingMfa READ isResendingMfa NOTIFY isResendingMfaChanged)
    Q_PROPERTY(QString mfaEmail READ mfaEmail NOTIFY mfaEmailChanged)
    Q_PROPERTY(std::optional<qint64> mfaUserId READ mfaUserId NOTIFY mfaUserIdChanged)
    Q_PROPERTY(std::optional<QString> mfaUserType READ mfaUserType NOTIFY mfaUserTypeChanged)
    Q_PROPERTY(std::optional<QString> tempToken READ tempToken NOTIFY tempTokenChanged)
    Q_PROPERTY(bool canResend READ canResend NOTIFY canResendChanged)
    Q_PROPERTY(int resendCountdown READ resendCountdown NOTIFY resendCountdownChanged)
    Q_PROPERTY(bool isSendingResetCode READ isSendingResetCode NOTIFY isSendingResetCodeChanged)
    Q_PROPERTY(bool isResettingPassword READ isResettingPassword NOTIFY isResettingPasswordChanged)
    Q_PROPERTY(std::optional<qint64> resetUserId READ resetUserId NOTIFY resetUserIdChanged)
    Q_PROPERTY(std::optional<QString> resetUserType READ resetUserType NOTIFY resetUserTypeChanged)
    Q_PROPERTY(zembora::TextFieldController *mfaCodeController READ mfaCodeController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *forgotFirstNameController READ forgotFirstNameController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *forgotLastNameController READ forgotLastNameController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *forgotEmailController READ forgotEmailController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *forgotIdNumberController READ forgotIdNumberController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *resetCodeController READ resetCodeController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *newPasswordController READ newPasswordController CONSTANT)
    Q_PROPERTY(zembora::TextFieldController *confirmPasswordController READ confirmPasswordController CONSTANT)
public:
    static constexpr int kResendSeconds = 120;
    // A session without a readable expiry in its token or answer lasts this long.
    static constexpr qint64 kDefaultSessionSeconds = 86400;

    explicit AuthController(QObject *parent = nullptr);
    ~AuthController() override;

    // Registry life cycle: installs the controller as the HTTP helpers' session, then starts the restore of
    // a saved session without waiting for it.
    void onStart();
    // Stops the resend countdown.
    void onClose();

    const std::optional<User> &user() const { return m_user; }
    std::optional<QString> getAccessToken() const { return m_accessToken; }

    // AuthSession
    QString accessToken() const override { return m_accessToken.value_or(QString()); }
    bool isLoggedIn() const override;
    QCoro::Task<void> signOut() override;

    QString homeRoute() const;
    static QString homeRouteFor(const std::optional<User> &user);

    // ---- Sign-in ----
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool isLoading() const { return m_isLoading; }
    // Signs in with email and password. Never fails. When the server asks for the code, opens the code
    // dialog and starts the resend countdown; nothing is stored until the code is verified.
    QCoro::Task<void> login();
    // email and password become "".
    void resetValues();

    // ---- The e-mailed code ----
    bool mfaPending() const { return m_mfaPending; }
    void setMfaPending(bool pending);
    bool isVerifyingMfa() const { return m_isVerifyingMfa; }
    bool isResendingMfa() const { return m_isResendingMfa; }
    QString mfaEmail() const { return m_mfaEmail; }
    std::optional<qint64> mfaUserId() const { return m_mfaUserId; }
    std::optional<QString> mfaUserType() const { return m_mfaUserType; }
    std::optional<QString> tempToken() const { return m_tempToken; }
    bool canResend() const { return m_canResend; }
    int resendCountdown() const { return m_resendCountdown; }
    TextFieldController *mfaCodeController() const { return m_mfaCode; }
    // Verifies the typed code. Never fails; ignored while a verification runs.
    QCoro::Task<void> verifyMfa();
    // Asks for a new code (only while canResend). Never fails.
    QCoro::Task<void> resendMfa();
    // 120 seconds until resending is allowed, one step per tick; resending becomes possible at the tick
    // after the countdown has reached 0.
    void startResendTimer();
    bool isResendTimerRunning() const { return m_resendTimer.isActive(); }
    // The countdown's step (one second); tests shorten it.
    void setResendTickInterval(std::chrono::milliseconds interval);
    // Opens the code dialog (tap outside does nothing; back is refused while a code is awaited). It clears
    // isLoading when it closes.
    DialogRoute *openMfaDialog();
    // The open code dialog, if any.
    DialogRoute *mfaDialog() const;

    // ---- Session ----
    // Signs out: tells the server (best effort), clears the stored session and the state, then goes to
    // "/login". A second call while one runs returns at once. Fails when clearing or navigating fails
    // (the session is cleared nevertheless).
    QCoro::Task<void> logout();
    bool isLoggingOut() const { return m_isLoggingOut; }
    // Single-flight token refresh: concurrent callers share one request and its outcome; fails with the
    // refresh's error and then changes nothing.
    QCoro::Task<void> refreshToken();
    bool isRefreshing() const { return m_isRefreshing; }
    // Restores a saved, unexpired session once per controller; anything unusable clears the stored session.
    QCoro::Task<void> loadSavedAuthData();
    bool savedAuthLoaded() const { return m_savedAuthLoaded; }

    // ---- Forgotten and reset password ----
    TextFieldController *forgotFirstNameController() const { return m_forgotFirstName; }
    TextFieldController *forgotLastNameController() const { return m_forgotLastName; }
    TextFieldController *forgotEmailController() const { return m_forgotEmail; }
    TextFieldController *forgotIdNumberController() const { return m_forgotIdNumber; }
    TextFieldController *resetCodeController() const { return m_resetCode; }
    TextFieldController *newPasswordController() const { return m_newPassword; }
    TextFieldController *confirmPasswordController() const { return m_confirmPassword; }
    bool isSendingResetCode() const { return m_isSendingResetCode; }
    bool isResettingPassword() const { return m_isResettingPassword; }
    std::optional<qint64> resetUserId() const { return m_resetUserId; }
    std::optional<QString> resetUserType() const { return m_resetUserType; }
    // Requests a reset code. Never fails. On success the form dialog (the topmost) closes and the success
    // dialog is shown; completes when the user has closed it.
    QCoro::Task<void> submitForgotPassword();
    // Sets the new password. Never fails. On success every reset and forgotten-password field is emptied,
    // the form dialog closes and the success dialog is shown (not awaited).
    QCoro::Task<void> submitResetPassword();

    // Sets the in-memory session (restore, sign-in; tests).
    void setSession(std::optional<User> user, std::optional<QString> accessToken);

    // The message the login shows for a failure: the login message rules. `isException` is false for
    // programming and record failures (a wrong member type), which show "invalid_credentials".
    static QString loginErrorMessage(const QString &fullText, bool isException);
    static QString loginErrorMessage(std::exception_ptr error);

signals:
    void userChanged();
    void accessTokenChanged();
    // isLoggedIn may have changed.
    void sessionChanged();
    void emailChanged();
    void passwordChanged();
    void isLoadingChanged();
    void isLoggingOutChanged();
    void mfaPendingChanged();
    void isVerifyingMfaChanged();
    void isResendingMfaChanged();
    void mfaEmailChanged();
    void mfaUserIdChanged();
    void mfaUserTypeChanged();
    void tempTokenChanged();
    void canResendChanged();
    void resendCountdownChanged();
    void isSendingResetCodeChanged();
    void isResettingPasswordChanged();
    void resetUserIdChanged();
    void resetUserTypeChanged();

private:
    struct RefreshFlight;

    void setIsLoading(bool on);
    void setIsLoggingOut(bool on);
    void setIsVerifyingMfa(bool on);
    void setIsResendingMfa(bool on);
    void setMfaEmail(const QString &email);
    void setMfaUserId(std::optional<qint64> id);
    void setMfaUserType(std::optional<QString> type);
    void setTempToken(std::optional<QString> token);
    void setCanResend(bool on);
    void setResendCountdown(int seconds);
    void setIsSendingResetCode(bool on);
    void setIsResettingPassword(bool on);
    void setResetUserId(std::optional<qint64> id);
    void setResetUserType(std::optional<QString> type);

    void resendTick();
    QCoro::Task<void> refreshTokenInternal();
    QCoro::Task<void> clearSession();

    std::optional<User> m_user;
    std::optional<QString> m_accessToken;

    QString m_email;
    QString m_password;
    bool m_isLoading = false;
    bool m_isLoggingOut = false;

    bool m_mfaPending = false;
    bool m_isVerifyingMfa = false;
    bool m_isResendingMfa = false;
    QString m_mfaEmail;
    std::optional<qint64> m_mfaUserId;
    std::optional<QString> m_mfaUserType;
    std::optional<QString> m_tempToken;
    TextFieldController *m_mfaCode;
    bool m_canResend = true;
    int m_resendCountdown = kResendSeconds;
    QTimer m_resendTimer;
    QPointer<DialogRoute> m_mfaRoute;

    TextFieldController *m_forgotFirstName;
    TextFieldController *m_forgotLastName;
    TextFieldController *m_forgotEmail;
    TextFieldController *m_forgotIdNumber;
    TextFieldController *m_resetCode;
    TextFieldController *m_newPassword;
    TextFieldController *m_confirmPassword;
    bool m_isSendingResetCode = false;
    bool m_isResettingPassword = false;
    std::optional<qint64> m_resetUserId;
    std::optional<QString> m_resetUserType;

    bool m_isRefreshing = false;
    std::shared_ptr<RefreshFlight> m_refreshFlight;
    bool m_savedAuthLoaded = false;
};

} // namespace zembora
