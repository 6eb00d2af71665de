/*
 * Drives sign-in, the e-mailed second step, token refresh, logout and password reset, keeping the
 * session (user and access token) together with the form fields and progress flags the screens
 * watch. Every setter goes through assign, so a signal fires only when its value changes. The long
 * operations are coroutines that copy their inputs and guard the object with a QPointer across
 * each await. Each either stores the answer through setSession and AuthStorageService or turns the
 * caught exception into a dialog. onStart installs the object as the current AuthSession and
 * launches the restore; refreshToken lets overlapping callers share one flight.
 */
#include "controllers/auth_controller.h"

#include <QJsonObject>
#include <QPointer>
#include <QtDebug>

#include <stdexcept>

#include "api_service/auth_api_service.h"
#include "lang/app_translations.h"
#include "platform/dialog_host.h"
#include "platform/latch.h"
#include "platform/router.h"
#include "screens/auth/mfa_verification_dialog.h"
#include "services/auth_storage_service.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/json_readers.h"
#include "utils/jwt_utils.h"

namespace zembora {

namespace {

// Compares first, so writing an equal value emits nothing; Signal is a pointer to a member signal,
// invoked on self.
template <class T, class Signal>
void assign(AuthController *self, T &field, const T &value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(self->*signal)();
}

// Result dialogs of this controller are opened without waiting for them.
void showError(const QString &message, const QString &title)
{
    DialogUtils::showErrorDialog(MessageText(message), TitleText(title));
}

void showSuccess(const QString &message, const QString &title)
{
    DialogUtils::showSuccessDialog(MessageText(message), TitleText(title));
}

// The start of the restore, as a top-level coroutine: nothing it raises crosses the event loop.
QCoro::Task<void> startRestore(QPointer<AuthController> controller)
{
    // A missing controller is a quiet no-op; any failure, including a clear failure that
    // loadSavedAuthData rethrows, is only logged.
    try {
        if (controller) {
            QCoro::Task<void> restore = controller->loadSavedAuthData();
            co_await std::move(restore);
        }
    } catch (...) {
        qDebug().noquote() << "[AUTH_CONTROLLER] Restoring the saved session failed:" << AppError::textOf(std::current_exception());
    }
}

} // namespace

// One refresh in progress: later callers wait on done and then see the same error. Shared
// ownership keeps it alive for waiters after the controller drops its reference.
struct AuthController::RefreshFlight {
    Latch done;
    std::exception_ptr error;
};

AuthController::AuthController(QObject *parent)
    : QObject(parent), m_mfaCode(new TextFieldController(this)), m_forgotFirstName(new TextFieldController(this)),
      m_forgotLastName(new TextFieldController(this)), m_forgotEmail(new TextFieldController(this)),
      m_forgotIdNumber(new TextFieldController(this)), m_resetCode(new TextFieldController(this)),
      m_newPassword(new TextFieldController(this)), m_confirmPassword(new TextFieldController(this))
{
    // One tick per second drives the countdown in resendTick; setResendTickInterval can change the
    // period.
    m_resendTimer.setInterval(1000);
    connect(&m_resendTimer, &QTimer::timeout, this, &AuthController::resendTick);
}

AuthController::~AuthController()
{
    // Clears the global pointer only while it still points here, so another controller installed
    // later is left alone; onClose does the same.
    if (AuthSession::current() == this)
        AuthSession::install(nullptr);
}

void AuthController::onStart()
{
    // Installed before the restore starts, so the session object is reachable while the restore
    // awaits storage.
    AuthSession::install(this);
    startRestore(QPointer<AuthController>(this));
}

void AuthController::onClose()
{
    m_resendTimer.stop();
    if (AuthSession::current() == this)
        AuthSession::install(nullptr);
}

bool AuthController::isLoggedIn() const
{
    // Both parts are needed: a user with a missing or empty token, or a token without a user,
    // counts as logged out.
    return m_user.has_value() && m_accessToken.has_value() && !m_accessToken->isEmpty();
}

QCoro::Task<void> AuthController::signOut()
{
    return logout();
}

QString AuthController::homeRouteFor(const std::optional<User> &user)
{
    // A missing user or type yields an empty type and therefore /login; unknown types and
    // differently cased types also land on /login.
    const QString type = user && user->userType ? *user->userType : QString();
    if (type == QLatin1String("super_admin") || type == QLatin1String("platform_admin"))
        return QStringLiteral("/admin/dashboard");
    if (type == QLatin1String("manager"))
        return QStringLiteral("/manager/dashboard");
    if (type == QLatin1String("staff"))
        return QStringLiteral("/staff/dashboard");
    if (type == QLatin1String("rider"))
        return QStringLiteral("/rider/dashboard");
    if (type == QLatin1String("farmer"))
        return QStringLiteral("/farmer/dashboard");
    if (type == QLatin1String("supplier"))
        return QStringLiteral("/supplier/dashboard");
    return QStringLiteral("/login");
}

QString AuthController::homeRoute() const
{
    return homeRouteFor(m_user);
}

void AuthController::setSession(std::optional<User> user, std::optional<QString> accessToken)
{
    const bool wasLoggedIn = isLoggedIn();
    // Both changes are worked out before the assignment; sessionChanged fires once per call at
    // most, even when user and token both change.
    const bool userChangedNow = !(m_user == user);
    const bool tokenChangedNow = m_accessToken != accessToken;
    m_user = std::move(user);
    m_accessToken = std::move(accessToken);
    if (userChangedNow)
        emit userChanged();
    if (tokenChangedNow)
        emit accessTokenChanged();
    if (wasLoggedIn != isLoggedIn() || userChangedNow || tokenChangedNow)
        emit sessionChanged();
}

// ---- Setters ----

void AuthController::setEmail(const QString &email) { assign(this, m_email, email, &AuthController::emailChanged); }
void AuthController::setPassword(const QString &password)
{
    assign(this, m_password, password, &AuthController::passwordChanged);
}
void AuthController::setIsLoading(bool on) { assign(this, m_isLoading, on, &AuthController::isLoadingChanged); }
void AuthController::setIsLoggingOut(bool on) { assign(this, m_isLoggingOut, on, &AuthController::isLoggingOutChanged); }
void AuthController::setMfaPending(bool on) { assign(this, m_mfaPending, on, &AuthController::mfaPendingChanged); }
void AuthController::setIsVerifyingMfa(bool on)
{
    assign(this, m_isVerifyingMfa, on, &AuthController::isVerifyingMfaChanged);
}
void AuthController::setIsResendingMfa(bool on)
{
    assign(this, m_isResendingMfa, on, &AuthController::isResendingMfaChanged);
}
void AuthController::setMfaEmail(const QString &email) { assign(this, m_mfaEmail, email, &AuthController::mfaEmailChanged); }
void AuthController::setMfaUserId(std::optional<qint64> id) { assign(this, m_mfaUserId, id, &AuthController::mfaUserIdChanged); }
void AuthController::setMfaUserType(std::optional<QString> type)
{
    assign(this, m_mfaUserType, type, &AuthController::mfaUserTypeChanged);
}
void AuthController::setTempToken(std::optional<QString> token)
{
    assign(this, m_tempToken, token, &AuthController::tempTokenChanged);
}
void AuthController::setCanResend(bool on) { assign(this, m_canResend, on, &AuthController::canResendChanged); }
void AuthController::setResendCountdown(int seconds)
{
    assign(this, m_resendCountdown, seconds, &AuthController::resendCountdownChanged);
}
void AuthController::setIsSendingResetCode(bool on)
{
    assign(this, m_isSendingResetCode, on, &AuthController::isSendingResetCodeChanged);
}
void AuthController::setIsResettingPassword(bool on)
{
    assign(this, m_isResettingPassword, on, &AuthController::isResettingPasswordChanged);
}
void AuthController::setResetUserId(std::optional<qint64> id)
{
    assign(this, m_resetUserId, id, &AuthController::resetUserIdChanged);
}
void AuthController::setResetUserType(std::optional<QString> type)
{
    assign(this, m_resetUserType, type, &AuthController::resetUserTypeChanged);
}

// Only the login form is cleared; the MFA and reset fields keep their text.
void AuthController::resetValues()
{
    setEmail(QString());
    setPassword(QString());
}

// ---- Login message rules ----

QString AuthController::loginErrorMessage(const QString &fullText, bool isException)
{
    // Failures that are not exceptions always give the invalid-credentials text; only exception
    // text is inspected further.
    const QString invalid = trKey(QStringLiteral("invalid_credentials"));
    if (!isException)
        return invalid;
    const QString t = fullText;
    QString m;
    const QLatin1String marker("Exception: ");
    // Keeps the text after the first "Exception: " up to the next one. For example,
    // "SocketException: Failed host lookup" leaves m as "Failed host lookup", while t keeps the
    // class name for the checks below.
    if (t.contains(QLatin1String("Exception:"))) {
        qsizetype start = t.indexOf(marker);
        start = start >= 0 ? start + marker.size() : t.indexOf(QLatin1String("Exception:")) + 10;
        const qsizetype end = t.indexOf(marker, start);
        m = (end < 0 ? t.mid(start) : t.mid(start, end - start)).trimmed();
    } else if (t.contains(QLatin1String("Exception"))) {
        m = t;
        m.remove(m.indexOf(QLatin1String("Exception")), 9);
        m = m.trimmed();
    } else {
        m = t;
    }
    const QString lower = m.toLower();
    auto lowerHasAny = [&lower](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (lower.contains(QLatin1String(w)))
                return true;
        return false;
    };
    auto hasAny = [&m](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (m.contains(QLatin1String(w)))
                return true;
        return false;
    };
    // The checks run from connection problems to credential problems and the first match wins. For
    // example, "Account locked, try again in 5 minutes" is returned as written before the
    // credential checks are reached.
    if (lowerHasAny({"no internet connection"}))
        return AppError::noInternetMessage();
    // These class names are looked for in t, the full text, because the extraction above may have
    // cut them off.
    if (t.contains(QLatin1String("TimeoutException")) || lowerHasAny({"timed out"}))
        return QStringLiteral("The request timed out while waiting for the server. Please try again.");
    if (t.contains(QLatin1String("SocketException")) || t.contains(QLatin1String("Failed host lookup"))
        || lowerHasAny({"failed host lookup"}))
        return QStringLiteral("The server address could not be reached. Please confirm the server is available and try again.");
    if (lowerHasAny({"connection refused"}))
        return QStringLiteral("The server refused the connection. It may be down or not accepting requests right now.");
    if (lowerHasAny({"unable to reach the server"}))
        return m;
    if (lowerHasAny({"unable to connect"}))
        return QStringLiteral("Unable to connect to the server. Please try again shortly.");
    if (lowerHasAny({"too many", "rate limit", "try again in", "locked"}))
        return m;
    if (lowerHasAny({"invalid credentials", "invalid email", "invalid password", "authentication failed", "unauthorized"}))
        return invalid;
    // Case-sensitive, and digits match anywhere: any text containing 401, 403 or 500, even inside
    // a longer number, gives the invalid-credentials text.
    if (hasAny({"statusCode", "401", "403", "500", "Login request failed", "request failed"}))
        return invalid;
    // Any remaining text containing "(" is replaced by the invalid-credentials text, as is empty
    // text.
    if (m.isEmpty() || m.contains(QLatin1Char('(')))
        return invalid;
    return m;
}

QString AuthController::loginErrorMessage(std::exception_ptr error)
{
    // AppError is caught first, so its text() is used rather than what(). Any other
    // std::exception, anything not derived from it, and a null pointer all end with the
    // invalid-credentials text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        return loginErrorMessage(e.text(), true);
    } catch (const std::runtime_error &e) {
        return loginErrorMessage(QString::fromUtf8(e.what()), true);
    } catch (const std::exception &e) {
        return loginErrorMessage(QString::fromUtf8(e.what()), false);
    } catch (...) {
    }
    return loginErrorMessage(QString(), false);
}

// ---- Sign-in ----

QCoro::Task<void> AuthController::login()
{
    // A second call while one runs returns at once; the flag is also cleared when the MFA dialog
    // finishes.
    if (m_isLoading)
        co_return;
    setIsLoading(true);
    QPointer<AuthController> self(this);
    // Copies, so edits to the form during the await do not change what is sent.
    const QString email = m_email;
    const QString password = m_password;
    qDebug().noquote() << "[LOGIN] Signing in" << email.trimmed();
    std::exception_ptr failure;
    try {
        AuthApiService api;
        QCoro::Task<AuthResponse> call = api.login(email, password);
        const AuthResponse answer = co_await std::move(call);
        if (!self)
            co_return;
        // The second step ends this call with loading cleared. verifyMfa continues from the temp
        // token, and resendMfa from the user id and type stored here.
        if (answer.mfaRequired == true) {
            qDebug().noquote() << "[LOGIN] The server asks for the e-mailed code; user" << answer.userId.value_or(-1);
            setMfaUserId(answer.userId);
            setMfaUserType(answer.userType);
            setTempToken(answer.tempToken);
            setMfaEmail(answer.email.value_or(QString()));
            setMfaPending(true);
            openMfaDialog();
            startResendTimer();
            setIsLoading(false);
            co_return;
        }
        // A reply counts as a sign-in only with a user and a non-empty token; anything else stores
        // nothing and shows an invalid-data error.
        if (answer.user && answer.accessToken && !answer.accessToken->isEmpty()) {
            const QString token = *answer.accessToken;
            setSession(answer.user, token);
            setPassword(QString());
            // Expiry falls back in order: the token's own claim, then expiresIn seconds from now,
            // then kDefaultSessionSeconds. For example, a token without a claim and expiresIn 3600
            // is saved as expiring an hour from now.
            std::optional<QDateTime> expiry = JwtUtils::getTokenExpiry(token);
            if (!expiry && answer.expiresIn)
                expiry = QDateTime::currentDateTime().addSecs(*answer.expiresIn);
            if (!expiry)
                expiry = QDateTime::currentDateTime().addSecs(kDefaultSessionSeconds);
            qDebug().noquote() << "[LOGIN] Signed in: user" << answer.user->id.value_or(-1) << "type"
                               << answer.user->userType.value_or(QString());
            // The session is already set in memory here; if saving throws, the catch below shows
            // an error while the in-memory session stays set.
            QCoro::Task<void> saved = AuthStorageService().saveLoginData(token, answer.refreshToken, expiry, *answer.user);
            co_await std::move(saved);
            if (!self)
                co_return;
            // Loading stays true until saving finishes.
            setIsLoading(false);
            co_return;
        }
        setIsLoading(false);
        showError(QStringLiteral("Invalid response data received"), trKey(QStringLiteral("login_failed")));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A controller destroyed during the call shows nothing.
    if (!self)
        co_return;
    setIsLoading(false);
    const QString message = loginErrorMessage(failure);
    qDebug().noquote() << "Login error (technical):" << AppError::textOf(failure);
    showError(message, trKey(QStringLiteral("login_failed")));
}

DialogRoute *AuthController::openMfaDialog()
{
    QPointer<AuthController> self(this);
    DialogOptions options = MfaVerificationDialog::dialogOptions();
    // The dialog can be dismissed only once the step is no longer pending, or when the controller
    // is gone.
    options.canPop = [self] { return !self || !self->mfaPending(); };
    DialogRoute *route = DialogUtils::openDialog([] { return new MfaVerificationDialog(); }, options);
    m_mfaRoute = route;
    // However the dialog ends, the loading flag of login is cleared.
    if (route)
        connect(route, &DialogRoute::finished, this, [this] { setIsLoading(false); });
    return route;
}

DialogRoute *AuthController::mfaDialog() const
{
    return m_mfaRoute.data();
}

// ---- The e-mailed code ----

QCoro::Task<void> AuthController::verifyMfa()
{
    if (m_isVerifyingMfa)
        co_return;
    const QString code = m_mfaCode->text();
    const QString title = trKey(QStringLiteral("verification_failed"));
    // Only the length is checked here: "12345" is refused locally, while any text of six or more
    // characters goes to the server.
    if (code.size() < 6) {
        showError(QStringLiteral("Please enter the 6-digit code sent to your email"), title);
        co_return;
    }
    setIsVerifyingMfa(true);
    QPointer<AuthController> self(this);
    std::exception_ptr failure;
    try {
        AuthApiService api;
        // A missing temp token is sent as empty text.
        QCoro::Task<AuthResponse> call = api.verifyMfa(m_tempToken.value_or(QString()), code);
        const AuthResponse answer = co_await std::move(call);
        if (!self)
            co_return;
        if (answer.user && answer.accessToken && !answer.accessToken->isEmpty()) {
            const QString token = *answer.accessToken;
            setSession(answer.user, token);
            setPassword(QString());
            // mfaPending goes false before the close, so the dialog's canPop lets it close.
            setMfaPending(false);
            m_mfaCode->clear();
            if (m_mfaRoute)
                m_mfaRoute->close();
            // Unlike login there is no default duration here, so the saved expiry can stay empty.
            std::optional<QDateTime> expiry = JwtUtils::getTokenExpiry(token);
            if (!expiry && answer.expiresIn)
                expiry = QDateTime::currentDateTime().addSecs(*answer.expiresIn);
            qDebug().noquote() << "[AUTH_CONTROLLER] Code accepted: user" << answer.user->id.value_or(-1) << "type"
                               << answer.user->userType.value_or(QString());
            QCoro::Task<void> saved = AuthStorageService().saveLoginData(token, answer.refreshToken, expiry, *answer.user);
            co_await std::move(saved);
            if (!self)
                co_return;
        } else {
            // Nothing is stored and the dialog stays open, with a message instead of silence.
            showError(QStringLiteral("Invalid response data received"), title);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(ErrorUtils::getErrorMessage(failure), title);
    // The flag is cleared on every path except a destroyed controller, including after an invalid
    // reply.
    setIsVerifyingMfa(false);
}

QCoro::Task<void> AuthController::resendMfa()
{
    // Blocked until resendTick has counted down to zero.
    if (!m_canResend)
        co_return;
    setIsResendingMfa(true);
    QPointer<AuthController> self(this);
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so it reaches the same error dialog as a server failure.
        if (!m_mfaUserId || !m_mfaUserType)
            throw AppError::general(QStringLiteral("The verification has ended. Please log in again."));
        AuthApiService api;
        QCoro::Task<QJsonObject> call = api.resendMfa(*m_mfaUserId, *m_mfaUserType);
        const QJsonObject result = co_await std::move(call);
        if (!self)
            co_return;
        const QJsonValue temp = result.value(QLatin1String("temp_token"));
        // Only a present, non-null temp_token replaces the stored one; otherwise verifyMfa keeps
        // using the old token.
        if (!temp.isUndefined() && !temp.isNull())
            setTempToken(json::valueText(temp));
        // A successful resend restarts the countdown, disabling resend again.
        startResendTimer();
        showSuccess(QStringLiteral("A new verification code has been sent to your email. It expires in 2 minutes."),
                    trKey(QStringLiteral("code_resent")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(ErrorUtils::getErrorMessage(failure), trKey(QStringLiteral("resend_failed")));
    setIsResendingMfa(false);
}

void AuthController::startResendTimer()
{
    setCanResend(false);
    setResendCountdown(kResendSeconds);
    // Stopping first makes a running timer start over from a full interval.
    m_resendTimer.stop();
    m_resendTimer.start();
}

void AuthController::setResendTickInterval(std::chrono::milliseconds interval)
{
    m_resendTimer.setInterval(interval);
}

void AuthController::resendTick()
{
    // The countdown runs to zero before resend is enabled: from 3 the ticks show 2, 1 and 0, and
    // the fourth tick enables resend and stops the timer.
    if (m_resendCountdown <= 0) {
        setCanResend(true);
        m_resendTimer.stop();
        return;
    }
    setResendCountdown(m_resendCountdown - 1);
}

// ---- Session ----

QCoro::Task<void> AuthController::clearSession()
{
    QPointer<AuthController> self(this);
    std::exception_ptr storageFailure;
    try {
        QCoro::Task<void> cleared = AuthStorageService().clearAuthData();
        co_await std::move(cleared);
    } catch (...) {
        storageFailure = std::current_exception();
    }
    // The session in memory ends whatever the storage did.
    if (self) {
        setSession(std::nullopt, std::nullopt);
        resetValues();
    }
    // The storage failure still reaches the caller, but only after the in-memory session is gone.
    if (storageFailure)
        std::rethrow_exception(storageFailure);
}

QCoro::Task<void> AuthController::logout()
{
    if (m_isLoggingOut)
        co_return;
    setIsLoggingOut(true);
    QPointer<AuthController> self(this);
    {
        // The bool the server call answers is not used; only its completion is awaited.
        AuthApiService api;
        QCoro::Task<bool> told = api.logout();
        co_await std::move(told);
    }
    if (!self)
        co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> cleared = clearSession();
        co_await std::move(cleared);
        if (!self)
            co_return;
        // The login route replaces the current one only after a clear that did not throw.
        Router::instance().replace(QStringLiteral("/login"));
    } catch (...) {
        failure = std::current_exception();
    }
    // On failure the clear is tried once more and any second error is dropped; the first failure
    // is rethrown after the flag is reset.
    if (failure) {
        qDebug().noquote() << "❌ Logout error:" << AppError::textOf(failure);
        try {
            if (self) {
                QCoro::Task<void> again = clearSession();
                co_await std::move(again);
            }
        } catch (...) {
        }
    }
    if (self)
        setIsLoggingOut(false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AuthController::refreshToken()
{
    // A caller arriving during a flight waits on its latch and gets the same outcome instead of
    // sending a second request.
    if (m_isRefreshing && m_refreshFlight) {
        const std::shared_ptr<RefreshFlight> flight = m_refreshFlight;
        QCoro::Task<void> finished = flight->done.wait();
        co_await std::move(finished);
        if (flight->error)
            std::rethrow_exception(flight->error);
        co_return;
    }
    m_isRefreshing = true;
    const auto flight = std::make_shared<RefreshFlight>();
    m_refreshFlight = flight;
    QPointer<AuthController> self(this);
    try {
        QCoro::Task<void> run = refreshTokenInternal();
        co_await std::move(run);
    } catch (...) {
        flight->error = std::current_exception();
    }
    // Only the flight that is still current resets the state, so a newer flight stored meanwhile
    // is left untouched.
    if (self && m_refreshFlight == flight) {
        m_isRefreshing = false;
        m_refreshFlight.reset();
    }
    // Opened on failure as well, so waiters always resume; each then rethrows the shared error.
    flight->done.open();
    if (flight->error)
        std::rethrow_exception(flight->error);
}

QCoro::Task<void> AuthController::refreshTokenInternal()
{
    QPointer<AuthController> self(this);
    std::exception_ptr failure;
    try {
        AuthApiService api;
        QCoro::Task<AuthResponse> call = api.refreshToken();
        const AuthResponse answer = co_await std::move(call);
        // A controller destroyed during the call is turned into an error, which waiters of the
        // flight also receive.
        if (!self)
            throw AppError::general(QStringLiteral("The session ended during the refresh."));
        if (!answer.accessToken || answer.accessToken->isEmpty())
            throw AppError::general(QStringLiteral("Invalid token in refresh response"));
        const QString token = *answer.accessToken;
        // A reply without a user keeps the current one; only the token is replaced.
        setSession(answer.user ? answer.user : m_user, token);
        // Storage is written only when a user is known, with the expiry taken from the token
        // alone, which may be empty.
        if (m_user) {
            const std::optional<QDateTime> expiry = JwtUtils::getTokenExpiry(token);
            QCoro::Task<void> saved = AuthStorageService().saveLoginData(token, answer.refreshToken, expiry, *m_user);
            co_await std::move(saved);
        }
        qDebug().noquote() << "[AUTH_CONTROLLER] Token refreshed successfully";
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qDebug().noquote() << "[AUTH_CONTROLLER] Error refreshing token:" << AppError::textOf(failure);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AuthController::loadSavedAuthData()
{
    // Runs at most once per controller; later calls return immediately.
    if (m_savedAuthLoaded)
        co_return;
    QPointer<AuthController> self(this);
    bool clear = false;
    try {
        AuthStorageService storage;
        QCoro::Task<bool> flag = storage.isLoggedIn();
        const bool loggedIn = co_await std::move(flag);
        // If storage reports no login, the session stays empty and nothing is cleared.
        if (loggedIn) {
            QCoro::Task<std::optional<QString>> readToken = storage.getAccessToken();
            const std::optional<QString> token = co_await std::move(readToken);
            QCoro::Task<std::optional<User>> readUser = storage.getUser();
            const std::optional<User> user = co_await std::move(readUser);
            if (!self)
                co_return;
            // Restoring needs a non-empty token, a user and that user's id; anything less clears
            // storage.
            if (token && !token->isEmpty() && user && user->id) {
                if (JwtUtils::isTokenExpired(*token)) {
                    qDebug().noquote() << "[AUTH_CONTROLLER] Saved session token is expired. Clearing auth data.";
                    clear = true;
                } else {
                    setSession(user, token);
                    qDebug().noquote() << "[AUTH_CONTROLLER] Session restored: user" << *user->id << "type"
                                       << user->userType.value_or(QString());
                }
            } else {
                qDebug().noquote() << "[AUTH_CONTROLLER] The saved session is incomplete. Clearing auth data.";
                clear = true;
            }
        }
    } catch (...) {
        qDebug().noquote() << "[AUTH_CONTROLLER] Error loading saved auth data:" << AppError::textOf(std::current_exception());
        // A failure while reading also clears the stored data, so the next start begins logged
        // out.
        clear = true;
    }
    std::exception_ptr clearFailure;
    if (clear) {
        try {
            QCoro::Task<void> cleared = AuthStorageService().clearAuthData();
            co_await std::move(cleared);
        } catch (...) {
            clearFailure = std::current_exception();
        }
    }
    // Marked loaded even when clearing failed, so the restore is not run again; the clear failure
    // still reaches the caller, which startRestore logs.
    if (self)
        m_savedAuthLoaded = true;
    if (clearFailure)
        std::rethrow_exception(clearFailure);
}

// ---- Forgotten and reset password ----

QCoro::Task<void> AuthController::submitForgotPassword()
{
    const QString email = m_forgotEmail->text();
    const QString firstName = m_forgotFirstName->text();
    const QString lastName = m_forgotLastName->text();
    const QString idNumber = m_forgotIdNumber->text();
    // The id number is optional. Only emptiness is checked, so fields of spaces pass and are then
    // sent trimmed to empty.
    if (email.isEmpty() || firstName.isEmpty() || lastName.isEmpty()) {
        showError(QStringLiteral("Please fill in all required fields"), trKey(QStringLiteral("error")));
        co_return;
    }
    // A later failure must never open the reset dialog for the user of an earlier answer.
    setResetUserId(std::nullopt);
    setResetUserType(std::nullopt);
    setIsSendingResetCode(true);
    QPointer<AuthController> self(this);
    QString message = QStringLiteral("Reset code sent to your email");
    std::exception_ptr failure;
    try {
        AuthApiService api;
        QCoro::Task<QJsonObject> call = api.forgotPassword(email.trimmed(), firstName.trimmed(), idNumber.trimmed(),
                                                           lastName.trimmed());
        const QJsonObject result = co_await std::move(call);
        if (!self)
            co_return;
        // The reset needs both userId and userType; an absent or null type leaves it empty, and
        // submitResetPassword then refuses to send.
        setResetUserId(intFromJson(result.value(QLatin1String("userId"))));
        const QJsonValue type = result.value(QLatin1String("userType"));
        setResetUserType(type.isUndefined() || type.isNull() ? std::nullopt
                                                             : std::optional<QString>(json::valueText(type)));
        const QJsonValue text = result.value(QLatin1String("message"));
        // A present server message replaces the default success text.
        if (!text.isUndefined() && !text.isNull())
            message = json::valueText(text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setIsSendingResetCode(false);
    if (failure) {
        showError(ErrorUtils::getErrorMessage(failure), trKey(QStringLiteral("failed")));
        co_return;
    }
    // The form closes; the message stays until the user closes it.
    DialogUtils::closeTopDialog(QStringLiteral("forgotPasswordDialog"));
    QCoro::Task<> shown = DialogUtils::showSuccessDialog(MessageText(message), TitleText(trKey(QStringLiteral("code_sent"))));
    co_await std::move(shown);
}

QCoro::Task<void> AuthController::submitResetPassword()
{
    const QString code = m_resetCode->text();
    const QString newPassword = m_newPassword->text();
    const QString confirmation = m_confirmPassword->text();
    const QString errorTitle = trKey(QStringLiteral("error"));
    // Checks run in order: empty fields, mismatch, then length; e.g. "abc12" typed twice is
    // refused as shorter than 6.
    if (code.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty()) {
        showError(QStringLiteral("Please fill in all fields"), errorTitle);
        co_return;
    }
    if (newPassword != confirmation) {
        showError(QStringLiteral("Passwords do not match"), errorTitle);
        co_return;
    }
    if (newPassword.size() < 6) {
        showError(QStringLiteral("Password must be at least 6 characters"), errorTitle);
        co_return;
    }
    setIsResettingPassword(true);
    QPointer<AuthController> self(this);
    std::exception_ptr failure;
    try {
        if (!m_resetUserId || !m_resetUserType)
            throw AppError::general(QStringLiteral("Please request a new reset code."));
        AuthApiService api;
        // The code is trimmed but the new password is sent exactly as typed.
        QCoro::Task<QJsonObject> call = api.resetPassword(code.trimmed(), newPassword, *m_resetUserId, *m_resetUserType);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setIsResettingPassword(false);
    if (failure) {
        showError(ErrorUtils::getErrorMessage(failure), trKey(QStringLiteral("failed")));
        co_return;
    }
    // Both forms are cleared only on success; after a failure the fields keep what was typed.
    for (TextFieldController *field : {m_resetCode, m_newPassword, m_confirmPassword, m_forgotFirstName,
                                       m_forgotLastName, m_forgotEmail, m_forgotIdNumber})
        field->clear();
    // Unlike the forgot-password path, the success dialog here is not awaited.
    DialogUtils::closeTopDialog(QStringLiteral("resetPasswordDialog"));
    showSuccess(QStringLiteral("Password reset successful. You can now login."), trKey(QStringLiteral("success")));
}

} // namespace zembora
