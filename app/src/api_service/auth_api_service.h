#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/auth_response.h"
#include "utils/http_helper.h"

namespace zembora {

// The sign-in requests under "/api/auth/". Holds only its HttpHelper. Every failure is logged with the
// operation's name and passed on unchanged unless an operation says otherwise.
class AuthApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit AuthApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // POST "/api/auth/login" {"email" (trimmed), "password"}. A status outside 2xx fails with the response
    // handler's message; an undecodable body with "Invalid response format from server"; a record that
    // cannot be built with "Login error: " + the reason. The refresh token of a completed sign-in (no
    // code asked for) is stored before returning.
    QCoro::Task<AuthResponse> login(QString email, QString password) const;
    // POST "/api/auth/verify-mfa" {"temp_token", "code"}; the refresh token of a completed sign-in is stored.
    QCoro::Task<AuthResponse> verifyMfa(QString tempToken, QString code) const;
    // POST "/api/auth/resend-mfa" {"userId", "userType"}: the answer's "data" object, else the answer.
    QCoro::Task<QJsonObject> resendMfa(qint64 userId, QString userType) const;
    // POST "/api/auth/logout" with the stored access token; nothing is sent without one. Always true.
    QCoro::Task<bool> logout() const;
    // POST "/api/auth/refresh" {"refreshToken"} with the stored refresh token (none: fails before sending).
    QCoro::Task<AuthResponse> refreshToken() const;
    // POST "/api/auth/forgot-password" {"email", "firstName", "lastName", "idNumber"}.
    QCoro::Task<QJsonObject> forgotPassword(QString email, QString firstName, QString idNumber, QString lastName) const;
    // POST "/api/auth/reset-password" {"userId", "userType", "code", "newPassword"}.
    QCoro::Task<QJsonObject> resetPassword(QString code, QString newPassword, qint64 userId, QString userType) const;

    // The "data" member when it is an object, else the object itself.
    static QJsonObject unwrap(const QJsonObject &object);
    // Whether a login or verification answer completes a sign-in: no code asked for, a user and a
    // non-empty access token. Only such an answer may leave a refresh token behind.
    static bool completesSignIn(const AuthResponse &response);

    const HttpHelper &http() const { return m_http; }

private:
    HttpHelper m_http;
};

} // namespace zembora
