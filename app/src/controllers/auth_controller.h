#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/user.h"
#include "utils/auth_session.h"

namespace zembora {

// The single source of the signed-in state: the user, the access token, isLoggedIn and homeRoute, and
// the operations that change them.
class AuthController : public QObject, public AuthSession {
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY sessionChanged)
public:
    explicit AuthController(QObject *parent = nullptr);
    ~AuthController() override;

    void onStart();
    void onClose();

    const std::optional<User> &user() const { return m_user; }
    std::optional<QString> getAccessToken() const { return m_accessToken; }

    // AuthSession
    QString accessToken() const override { return m_accessToken.value_or(QString()); }
    bool isLoggedIn() const override;
    QCoro::Task<void> signOut() override;

    QString homeRoute() const;
    static QString homeRouteFor(const std::optional<User> &user);

    // Signs out: clears the stored session and the state, then goes to "/login". A second call while one
    // runs returns at once.
    QCoro::Task<void> logout();
    // Single-flight token refresh; fails with the refresh's error.
    QCoro::Task<void> refreshToken();

    // Sets the in-memory session (restore, sign-in; tests).
    void setSession(std::optional<User> user, std::optional<QString> accessToken);

signals:
    void userChanged();
    void accessTokenChanged();
    // isLoggedIn may have changed.
    void sessionChanged();

private:
    std::optional<User> m_user;
    std::optional<QString> m_accessToken;
    bool m_isLoggingOut = false;
};

} // namespace zembora
