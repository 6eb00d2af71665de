#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "services/last_activity_writer.h"

namespace zembora {

class AuthController;

// Supervises the signed-in session: keeps the time of the user's last activity (in memory, and in the
// preferences store at a bounded rate), checks the access token's remaining lifetime every
// DevConfig::sessionCheckFrequency, refreshes it silently when little is left and the user was active,
// warns an idle user with the session-expiry dialog, and signs the user out when the token has expired or
// its expiry cannot be read. A service: registered once at start, never dropped with a page.
class SessionManager : public QObject {
    Q_OBJECT
public:
    static constexpr bool kRegistryService = true;

    // What one expiry check decided.
    enum class CheckOutcome {
        NotSignedIn,    // nobody signed in, or no access token
        Busy,           // a warning, a refresh or a sign-out started here is under way
        Healthy,        // more than the warning threshold left
        RefreshStarted, // little left, user active: silent refresh
        WarningShown,   // little left, user idle: the expiry dialog opened
        WarningBlocked, // little left, user idle, but another dialog is open: tried again at the next check
        Expired,        // expired or unreadable: sign-out started
    };
    Q_ENUM(CheckOutcome)

    // Looks up the registered AuthController (it must be registered before).
    explicit SessionManager(std::shared_ptr<const Clock> clock = Clock::system(), QObject *parent = nullptr);
    ~SessionManager() override;

    void onStart();
    void onClose();

    // Records activity now: the shell's taps and hovers, the application coming back to the foreground,
    // a change of the active route, a successful refresh made here. Cheap enough for pointer-event rate.
    void recordActivity();
    CheckOutcome checkTokenExpiry();
    bool wasUserActiveWithin(std::chrono::seconds window) const;
    // The application's life cycle: coming back to the foreground is activity.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    std::optional<QDateTime> lastActivity() const;
    bool isWarningShown() const { return m_warningShown; }
    bool isRefreshInProgress() const { return m_refreshInProgress; }
    bool isChecking() const { return m_checkTimer.isActive(); }
    LastActivityWriter &activityWriter() { return m_writer; }

signals:
    void activityRecorded();
    // The stored last activity of an earlier run has been read (applied or not).
    void lastActivityLoaded();

private:
    QCoro::Task<> loadLastActivity();
    void startExpiryCheck();
    void trackNavigationChanges();
    QCoro::Task<> autoRefreshToken();
    bool showExpiryWarning(std::chrono::milliseconds timeLeft);
    QCoro::Task<> refreshTokenOnRequest();
    void handleTokenExpired();
    QCoro::Task<> handleLogout();

    std::shared_ptr<const Clock> m_clock;
    QPointer<AuthController> m_authController;
    LastActivityWriter m_writer;
    QTimer m_checkTimer;
    bool m_warningShown = false;
    bool m_refreshInProgress = false;
    int m_signOutsRunning = 0;
    std::optional<qint64> m_lastActivityMs; // kept as a number: recorded at pointer-event rate
    bool m_activitySinceStart = false; // an activity after the start's own record
    std::optional<QString> m_lastRoute;
    Qt::ApplicationState m_appState = Qt::ApplicationActive;
};

} // namespace zembora
