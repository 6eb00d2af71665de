/*
 * Drives the session checks from two sources. One is a repeating timer that calls
 * checkTokenExpiry. The other is activity signals (navigation route changes, the application
 * returning to the foreground, direct recordActivity calls), which update the in-memory
 * last-activity time and pass it to a LastActivityWriter. checkTokenExpiry chooses between doing
 * nothing, a silent refresh, the expiry dialog and a sign-out; m_warningShown, m_refreshInProgress
 * and m_signOutsRunning are the shared flags that keep these from overlapping. Every coroutine
 * holds a QPointer to the manager and stops touching members if the manager was destroyed while it
 * was awaiting.
 */
#include "services/session_manager.h"

#include <QtDebug>

#include <exception>

#include "api_config.h"
#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/app_lifecycle.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "services/auth_storage_service.h"
#include "utils/dialog_utils.h"
#include "utils/jwt_utils.h"

namespace zembora {

namespace {

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// The AuthController is looked up once here and held through a QPointer, so each use checks it for
// null.
SessionManager::SessionManager(std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent),
      m_clock(std::move(clock)),
      m_authController(Registry::instance().find<AuthController>()),
      m_writer(m_clock)
{
    m_checkTimer.setInterval(std::chrono::milliseconds(DevConfig::sessionCheckFrequency));
    connect(&m_checkTimer, &QTimer::timeout, this, [this] { checkTokenExpiry(); });
}

SessionManager::~SessionManager() = default;

void SessionManager::onStart()
{
    AppLifecycle &lifecycle = AppLifecycle::instance();
    m_appState = lifecycle.state();
    connect(&lifecycle, &AppLifecycle::stateChanged, this, &SessionManager::didChangeAppLifecycleState);
    // The start counts as activity. The stored activity of an earlier run is read before the start time is
    // written and, when it arrives before any new activity, takes its place in memory.
    const qint64 now = m_clock->nowMs();
    m_lastActivityMs = now;
    // loadLastActivity runs until its first await and then returns; the stored value is applied
    // later, when the read completes.
    loadLastActivity();
    startExpiryCheck();
    // The start time reaches the writer after the read was issued; as this writer's first record,
    // it is written at once.
    m_writer.record(now);
    trackNavigationChanges();
}

void SessionManager::onClose()
{
    // Disconnecting stops lifecycle activity, and flushing writes any held-back activity time
    // before the run ends.
    disconnect(&AppLifecycle::instance(), nullptr, this, nullptr);
    m_checkTimer.stop();
    m_writer.flush();
}

QCoro::Task<> SessionManager::loadLastActivity()
{
    QPointer<SessionManager> self(this);
    std::optional<QDateTime> stored;
    try {
        QCoro::Task<std::optional<QDateTime>> read = AuthStorageService().getLastActivity();
        stored = co_await std::move(read);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ [SESSION] Error loading last activity:" << errorText(e);
    }
    if (!self)
        co_return;
    // Any activity recorded while the read was under way is newer than the stored value, so the
    // stored value is dropped.
    if (stored && !m_activitySinceStart) {
        m_lastActivityMs = stored->toMSecsSinceEpoch();
        qDebug().noquote() << "🕒 [SESSION] Loaded last activity:" << stored->toString(Qt::ISODate);
    }
    emit lastActivityLoaded();
}

void SessionManager::startExpiryCheck()
{
    m_checkTimer.start();
    // One check runs right away, so an expired or nearly expired token is acted on without waiting
    // a full timer period.
    checkTokenExpiry();
}

void SessionManager::trackNavigationChanges()
{
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<NavigationController>()) {
        qDebug().noquote() << "⚠️ [SESSION] NavigationController not found, activity tracking limited";
        return;
    }
    NavigationController *navigation = registry.find<NavigationController>();
    connect(navigation, &NavigationController::activeRouteChanged, this, [this](const QString &route) {
        // The same route reported again is not new activity.
        if (m_lastRoute == route)
            return;
        m_lastRoute = route;
        recordActivity();
    });
}

void SessionManager::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    // Only a transition into the active state counts: inactive then active records activity, but a
    // repeated active report does not.
    const bool resumed = state == Qt::ApplicationActive && m_appState != Qt::ApplicationActive;
    m_appState = state;
    if (resumed)
        recordActivity();
}

std::optional<QDateTime> SessionManager::lastActivity() const
{
    if (!m_lastActivityMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*m_lastActivityMs, Qt::LocalTime);
}

void SessionManager::recordActivity()
{
    const qint64 now = m_clock->nowMs();
    m_lastActivityMs = now;
    m_activitySinceStart = true;
    m_writer.record(now);
    emit activityRecorded();
    // Only the expiry dialog goes, found by its identity: a form or a snack bar on top stays as it is.
    if (m_warningShown && DialogUtils::closeSessionExpiryDialog())
        m_warningShown = false;
}

bool SessionManager::wasUserActiveWithin(std::chrono::seconds window) const
{
    if (!m_lastActivityMs)
        return false;
    // Example: with a 60 s window and the last activity 61 s ago, 61000 > 60000 ms, so the user is
    // idle; exactly 60 s ago still counts as active.
    const qint64 elapsedMs = m_clock->nowMs() - *m_lastActivityMs;
    const bool active = elapsedMs <= std::chrono::milliseconds(window).count();
    qDebug().noquote() << "🕒 [SESSION] Last activity" << elapsedMs / 1000 << "s ago, window" << window.count()
                       << "s:" << (active ? "active" : "idle");
    return active;
}

SessionManager::CheckOutcome SessionManager::checkTokenExpiry()
{
    // Without a sign-in there is nothing to check; the timer keeps ticking and later ticks check
    // again.
    if (!m_authController || !m_authController->isLoggedIn())
        return CheckOutcome::NotSignedIn;
    const QString token = m_authController->accessToken();
    if (token.isEmpty())
        return CheckOutcome::NotSignedIn;
    // An expiry dialog that went away without either of its actions no longer holds the checks back.
    if (m_warningShown && m_signOutsRunning == 0 && !DialogUtils::isSessionExpiryDialogOpen())
        m_warningShown = false;
    if (m_warningShown || m_refreshInProgress)
        return CheckOutcome::Busy;

    // No value here means expired or unreadable. A value is the time left, compared in
    // milliseconds against the warning threshold below.
    const std::optional<std::chrono::milliseconds> left = JwtUtils::getTimeUntilExpiry(token, m_clock->now());
    if (!left) {
        qDebug().noquote() << "⏰ [SESSION] Token expired or its expiry is unreadable, signing out";
        handleTokenExpired();
        return CheckOutcome::Expired;
    }
    // Only a positive amount inside the threshold leads to a refresh or a warning. More than the
    // threshold is healthy, and exactly zero is treated as expired.
    if (left->count() > 0 && *left <= DevConfig::sessionWarningThreshold) {
        if (wasUserActiveWithin(DevConfig::sessionActivityCheckWindow)) {
            qDebug().noquote() << "🔄 [SESSION] Token expires in" << left->count() / 1000 << "s, refreshing";
            autoRefreshToken();
            return CheckOutcome::RefreshStarted;
        }
        qDebug().noquote() << "⚠️ [SESSION] Token expires in" << left->count() / 1000 << "s, warning the user";
        return showExpiryWarning(*left) ? CheckOutcome::WarningShown : CheckOutcome::WarningBlocked;
    }
    if (left->count() == 0) {
        handleTokenExpired();
        return CheckOutcome::Expired;
    }
    return CheckOutcome::Healthy;
}

QCoro::Task<> SessionManager::autoRefreshToken()
{
    // A refresh already under way, silent or requested, makes this call do nothing.
    if (m_refreshInProgress)
        co_return;
    m_refreshInProgress = true;
    QPointer<SessionManager> self(this);
    bool refreshed = false;
    try {
        if (!m_authController)
            throw std::runtime_error("no sign-in controller");
        QCoro::Task<void> refresh = m_authController->refreshToken();
        co_await std::move(refresh);
        refreshed = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ [SESSION] Error auto-refreshing token:" << errorText(e);
    }
    if (!self)
        co_return;
    // A successful refresh counts as activity, which also closes an open expiry dialog. On failure
    // the flag is still cleared, and the next check retries or warns.
    if (refreshed)
        recordActivity();
    m_refreshInProgress = false;
}

bool SessionManager::showExpiryWarning(std::chrono::milliseconds timeLeft)
{
    // At most one expiry dialog: a second call while one is up returns false.
    if (m_warningShown)
        return false;
    QPointer<SessionManager> self(this);
    // The callbacks hold a QPointer, so a dialog answered after the manager is gone does nothing.
    auto onLogout = [self] {
        if (!self)
            return;
        self->m_warningShown = false;
        self->handleLogout();
    };
    auto onStay = [self] {
        if (!self)
            return;
        self->m_warningShown = false;
        // The refresh starts 100 ms later, after the dialog callback has returned.
        QTimer::singleShot(100, self, [self] {
            if (self)
                self->refreshTokenOnRequest();
        });
    };
    // The flag is set only when the dialog is up: while another dialog keeps it from showing, the next
    // check tries again.
    if (!DialogUtils::openSessionExpiryDialog(timeLeft, onLogout, onStay))
        return false;
    m_warningShown = true;
    return true;
}

QCoro::Task<> SessionManager::refreshTokenOnRequest()
{
    // Shares m_refreshInProgress with the silent refresh, so the two never run at once.
    if (m_refreshInProgress)
        co_return;
    m_refreshInProgress = true;
    DialogUtils::loadingDialog(MessageText(QStringLiteral("Refreshing session...")));
    // A refused refresh signs the user out inside the request.
    const quint64 session = DialogUtils::sessionTicket();
    QPointer<SessionManager> self(this);
    bool refreshed = false;
    try {
        if (!m_authController)
            throw std::runtime_error("no sign-in controller");
        QCoro::Task<void> refresh = m_authController->refreshToken();
        co_await std::move(refresh);
        refreshed = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ [SESSION] Error refreshing token:" << errorText(e);
    }
    if (!self)
        co_return;
    // After a sign-out meanwhile the overlay went with the session, and the result is shown to nobody.
    if (DialogUtils::isCurrentSession(session)) {
        DialogUtils::hideLoadingDialog();
        if (refreshed) {
            recordActivity();
            QCoro::Task<> shown = DialogUtils::showSuccessDialog(
                MessageText(QStringLiteral("Your session has been extended successfully.")),
                TitleText(QStringLiteral("Session Refreshed")));
            co_await std::move(shown);
        } else {
            auto signOut = [self] {
                if (self)
                    self->handleLogout();
            };
            QCoro::Task<> shown = DialogUtils::showErrorDialog(
                MessageText(QStringLiteral("Failed to refresh your session. Please log in again.")),
                TitleText(QStringLiteral("Refresh Failed")), signOut);
            co_await std::move(shown);
        }
    }
    if (!self)
        co_return;
    // Both flags are cleared only after the result dialog has been awaited, so checks stay Busy
    // while it is shown.
    m_refreshInProgress = false;
    m_warningShown = false;
}

void SessionManager::handleTokenExpired()
{
    // m_warningShown also guards against a second sign-out: it is set here, and checkTokenExpiry
    // returns Busy until handleLogout clears it.
    if (m_warningShown)
        return;
    m_warningShown = true;
    handleLogout();
}

QCoro::Task<> SessionManager::handleLogout()
{
    QPointer<SessionManager> self(this);
    // Counted so that checkTokenExpiry does not clear m_warningShown while a sign-out is still
    // running.
    ++m_signOutsRunning;
    try {
        if (!m_authController)
            throw std::runtime_error("no sign-in controller");
        QCoro::Task<void> logout = m_authController->logout();
        co_await std::move(logout);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ [SESSION] Error during logout:" << errorText(e);
        // When the controller's logout fails, the app still goes to the root route.
        Router::instance().replace(QStringLiteral("/"));
    }
    if (!self)
        co_return;
    --m_signOutsRunning;
    m_warningShown = false;
}

} // namespace zembora
