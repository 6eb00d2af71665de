#pragma once

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/user.h"

namespace zembora {

// Reads and writes the session keys of the preferences store. Stateless: any number may be built and all
// see the same values.
class AuthStorageService {
public:
    static constexpr const char *kAccessToken = "access_token";
    static constexpr const char *kRefreshToken = "refresh_token";
    static constexpr const char *kTokenExpiry = "token_expiry";
    static constexpr const char *kUserData = "user_data";
    static constexpr const char *kIsLoggedIn = "is_logged_in";
    static constexpr const char *kLastActivity = "last_activity";

    QCoro::Task<void> saveAccessToken(QString token);
    QCoro::Task<void> saveRefreshToken(QString token);
    QCoro::Task<void> saveTokenExpiry(QDateTime time);
    QCoro::Task<void> saveUser(User user);
    QCoro::Task<void> setLoggedIn();
    // Starts the writes in this order without waiting between them (access token, user, logged-in flag,
    // then refresh token and expiry when given) and completes when all are done. A refresh token or an
    // expiry that is not given leaves the stored value as it was.
    QCoro::Task<void> saveLoginData(QString accessToken, std::optional<QString> refreshToken,
                                    std::optional<QDateTime> tokenExpiry, User user);
    QCoro::Task<void> saveLastActivity(QDateTime time);

    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    // Nothing when missing or when the stored text is not a JSON object that reads as a user.
    QCoro::Task<std::optional<User>> getUser();
    QCoro::Task<bool> isLoggedIn();
    // Start-up, once the preferences are read: whether a session was saved.
    static bool savedSessionNow();
    QCoro::Task<std::optional<QDateTime>> getLastActivity();

    // Removes the six session keys one after the other; "selected_language" and "theme_mode" stay. A
    // "last_activity" write held back by a LastActivityWriter is dropped.
    QCoro::Task<void> clearAuthData();
};

} // namespace zembora
