#include "controllers/auth_controller.h"

#include <QPointer>

#include "platform/router.h"
#include "services/auth_storage_service.h"
#include "utils/app_error.h"

namespace zembora {

AuthController::AuthController(QObject *parent) : QObject(parent) {}

AuthController::~AuthController()
{
    if (AuthSession::current() == this)
        AuthSession::install(nullptr);
}

void AuthController::onStart()
{
    AuthSession::install(this);
}

void AuthController::onClose()
{
    if (AuthSession::current() == this)
        AuthSession::install(nullptr);
}

bool AuthController::isLoggedIn() const
{
    return m_user.has_value() && m_accessToken.has_value() && !m_accessToken->isEmpty();
}

QCoro::Task<void> AuthController::signOut()
{
    return logout();
}

QString AuthController::homeRouteFor(const std::optional<User> &user)
{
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

QCoro::Task<void> AuthController::logout()
{
    if (m_isLoggingOut)
        co_return;
    m_isLoggingOut = true;
    QPointer<AuthController> self(this);
    co_await AuthStorageService().clearAuthData();
    if (!self)
        co_return;
    setSession(std::nullopt, std::nullopt);
    Router::instance().replace(QStringLiteral("/login"));
    m_isLoggingOut = false;
}

QCoro::Task<void> AuthController::refreshToken()
{
    throw AppError::general(QStringLiteral("No refresh token available. Please log in again."));
    co_return;
}

} // namespace zembora
