/*
 * Calls the backend's sign-in endpoints: login, code verification and resend, logout, token
 * refresh, and the password reset pair. Each method copies the HttpHelper and posts JSON built
 * with fields::Writer (logout sends no body), then reads the answer through ApiResponseHandler.
 * login, verifyMfa and refreshToken build an AuthResponse and save a new refresh token through
 * AuthStorageService when the answer carries one. Failures are caught as exception_ptr, logged
 * under [AUTH_API] and rethrown after the try block. login and refreshToken pass them through
 * rethrowAsException. logout reports true whatever happens.
 */
#include "api_service/auth_api_service.h"

#include <QtDebug>

#include <exception>
#include <stdexcept>

#include "models/json_fields.h"
#include "services/auth_storage_service.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

const QString kLogin = QStringLiteral("/api/auth/login");
const QString kVerify = QStringLiteral("/api/auth/verify-mfa");
const QString kResend = QStringLiteral("/api/auth/resend-mfa");
const QString kLogout = QStringLiteral("/api/auth/logout");
const QString kRefresh = QStringLiteral("/api/auth/refresh");
const QString kForgot = QStringLiteral("/api/auth/forgot-password");
const QString kReset = QStringLiteral("/api/auth/reset-password");

void logFailure(const char *operation, std::exception_ptr error)
{
    // Anything thrown that is not a std::exception keeps this text.
    QString text = QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    qDebug().noquote() << "❌ [AUTH_API]" << operation << "failed:" << text;
}

// Failures the client raises on purpose (AppError) and run-time failures (storage) pass unchanged; a
// programming or record failure (a wrong member type) becomes a general error behind `prefix`.
[[noreturn]] void rethrowAsException(std::exception_ptr error, const QString &prefix)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &) {
        throw;
    } catch (const std::runtime_error &) {
        throw;
    } catch (const std::exception &e) {
        // Any other std::exception becomes a general AppError whose text is the prefix followed by
        // what(), for example "Token refresh error: " plus that text.
        throw AppError::general(prefix + QString::fromUtf8(e.what()));
    } catch (...) {
        throw AppError::general(prefix + QStringLiteral("Unknown error"));
    }
}

// The "data" member when present and not null (it must then be an object), else the whole object.
QJsonObject dataOrWhole(const QJsonObject &object)
{
    const QJsonValue data = object.value(QLatin1String("data"));
    // An absent or null "data" falls back to the whole object. A string, number or array "data"
    // throws instead of being used.
    if (data.isUndefined() || data.isNull())
        return object;
    if (!data.isObject())
        throw TypeError("The member \"data\" is not an object");
    return data.toObject();
}

// Posts a body and returns the answer's "data" object, or the whole answer; a failure is logged and passed on.
QCoro::Task<QJsonObject> postForData(HttpHelper http, QString path, QByteArray body, const char *operation,
                                     const char *answer)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> sent = http.postJsonText(path, body);
        const HttpResponse response = co_await std::move(sent);
        qDebug().noquote() << "[AUTH_API]" << answer << "answer: status" << response.statusCode;
        // handleApiResponse both checks the status and decodes the object that dataOrWhole then
        // unwraps.
        co_return dataOrWhole(ApiResponseHandler::handleApiResponse(response));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is logged once here and rethrown with its type unchanged, for resendMfa,
    // forgotPassword and resetPassword alike.
    logFailure(operation, failure);
    std::rethrow_exception(failure);
}


std::optional<QString> nonEmptyText(const QJsonObject &object, const char *key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    // An empty string counts as absent, so an answer with "refreshToken": "" leaves the stored
    // token as it was.
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

} // namespace

QJsonObject AuthApiService::unwrap(const QJsonObject &object)
{
    const QJsonValue data = object.value(QLatin1String("data"));
    // Unlike dataOrWhole, a "data" that is not an object is ignored rather than thrown on; the
    // whole object is used.
    return data.isObject() ? data.toObject() : object;
}

bool AuthApiService::completesSignIn(const AuthResponse &response)
{
    // A missing or false mfaRequired passes. An answer with mfaRequired true, or one lacking the
    // user or a non-empty access token, does not complete a sign-in.
    return response.mfaRequired != true && response.user && response.accessToken && !response.accessToken->isEmpty();
}

namespace {

// Stores the refresh token of an answer that completes a sign-in, when it carries one.
QCoro::Task<void> keepRefreshToken(AuthResponse record, QJsonObject data)
{
    // login and verifyMfa both come through here, so an answer that only starts the code step
    // stores no refresh token.
    if (!AuthApiService::completesSignIn(record))
        co_return;
    if (const std::optional<QString> refresh = nonEmptyText(data, "refreshToken")) {
        QCoro::Task<void> saved = AuthStorageService().saveRefreshToken(*refresh);
        co_await std::move(saved);
    }
}

} // namespace

QCoro::Task<AuthResponse> AuthApiService::login(QString email, QString password) const
{
    const HttpHelper http = m_http;
    // Only the trimmed email is logged and sent; the password goes as given.
    const QString trimmed = email.trimmed();
    qDebug().noquote() << "🔐 [AUTH_API] Login request for" << trimmed;
    std::exception_ptr failure;
    try {
        fields::Writer body;
        body.add("email", std::optional<QString>(trimmed));
        body.add("password", std::optional<QString>(password));
        QCoro::Task<HttpResponse> sent = http.postJsonText(kLogin, body.text());
        const HttpResponse response = co_await std::move(sent);
        qDebug().noquote() << "[AUTH_API] Login answer: status" << response.statusCode << "length" << response.body.size();
        // For a status outside 200-299 handleApiResponse throws, so the parsing below runs only
        // for a success answer.
        if (response.statusCode < 200 || response.statusCode > 299)
            ApiResponseHandler::handleApiResponse(response); // throws the message for the status
        QJsonObject object;
        try {
            object = ApiResponseHandler::parseJsonResponse(response);
        } catch (...) {
            throw AppError::general(QStringLiteral("Invalid response format from server"));
        }
        const QJsonObject data = unwrap(object);
        const AuthResponse record = AuthResponse::fromJson(data);
        // The token is saved before the record is returned, so a storage failure fails the login
        // even though the server accepted it.
        QCoro::Task<void> kept = keepRefreshToken(record, data);
        co_await std::move(kept);
        co_return record;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure("login", failure);
    // The "Login error: " prefix is added only to failures that are neither AppError nor
    // runtime_error.
    rethrowAsException(failure, QStringLiteral("Login error: "));
}

QCoro::Task<AuthResponse> AuthApiService::verifyMfa(QString tempToken, QString code) const
{
    const HttpHelper http = m_http;
    std::exception_ptr failure;
    try {
        fields::Writer body;
        body.add("temp_token", std::optional<QString>(tempToken));
        body.add("code", std::optional<QString>(code));
        QCoro::Task<HttpResponse> sent = http.postJsonText(kVerify, body.text());
        const HttpResponse response = co_await std::move(sent);
        qDebug().noquote() << "[AUTH_API] Code verification answer: status" << response.statusCode << "length"
                           << response.body.size();
        // Unlike login, handleApiResponse here both checks the status and decodes, so every status
        // failure carries its message.
        const QJsonObject data = unwrap(ApiResponseHandler::handleApiResponse(response));
        const AuthResponse record = AuthResponse::fromJson(data);
        QCoro::Task<void> kept = keepRefreshToken(record, data);
        co_await std::move(kept);
        co_return record;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure("verifyMfa", failure);
    // Rethrown untouched, without rethrowAsException's wrapping.
    std::rethrow_exception(failure);
}

QCoro::Task<QJsonObject> AuthApiService::resendMfa(qint64 userId, QString userType) const
{
    fields::Writer body;
    body.add("userId", std::optional<qint64>(userId));
    body.add("userType", std::optional<QString>(userType));
    // userId goes as a JSON number and userType as text.
    QCoro::Task<QJsonObject> answer = postForData(m_http, kResend, body.text(), "resendMfa", "Code resend");
    co_return co_await std::move(answer);
}

QCoro::Task<bool> AuthApiService::logout() const
{
    const HttpHelper http = m_http;
    try {
        QCoro::Task<std::optional<QString>> read = AuthStorageService().getAccessToken();
        const std::optional<QString> token = co_await std::move(read);
        // With no stored access token, no request is made and logout still reports true.
        if (!token || token->isEmpty()) {
            qDebug().noquote() << "[AUTH_API] Logout: no stored session, nothing sent";
            co_return true;
        }
        const HeaderMap headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                                {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token}};
        // The bearer header is built from the stored token, and the request has no body.
        QCoro::Task<HttpResponse> sent = http.post(kLogout, std::nullopt, headers);
        const HttpResponse response = co_await std::move(sent);
        // The status is only logged; an error answer does not change the result.
        qDebug().noquote() << "[AUTH_API] Logout answer: status" << response.statusCode;
    } catch (...) {
        // Any failure, from storage or the network, is logged and swallowed, and the method
        // returns true either way.
        logFailure("logout", std::current_exception());
    }
    co_return true;
}

QCoro::Task<AuthResponse> AuthApiService::refreshToken() const
{
    const HttpHelper http = m_http;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> read = AuthStorageService().getRefreshToken();
        const std::optional<QString> stored = co_await std::move(read);
        // Thrown inside the try, so it is logged too and, being an AppError, passes
        // rethrowAsException unchanged.
        if (!stored || stored->isEmpty())
            throw AppError::general(QStringLiteral("No refresh token available. Please log in again."));
        fields::Writer body;
        body.add("refreshToken", stored);
        const HeaderMap headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        QCoro::Task<HttpResponse> sent = http.postJsonText(kRefresh, body.text(), headers);
        const HttpResponse response = co_await std::move(sent);
        qDebug().noquote() << "[AUTH_API] Refresh answer: status" << response.statusCode << "length" << response.body.size();
        QJsonObject object;
        try {
            object = ApiResponseHandler::parseJsonResponse(response);
        } catch (...) {
            throw AppError::general(QStringLiteral("Invalid response format from server"));
        }
        // Parsing comes before the status check, so a non-JSON error answer ends as "Invalid
        // response format from server" and not as an HTTP error.
        const QJsonObject data = unwrap(object);
        const AuthResponse record = AuthResponse::fromJson(data);
        const int status = response.statusCode;
        if (status >= 200 && status <= 299) {
            // Unlike keepRefreshToken, a new refresh token here is saved whether or not the answer
            // completes a sign-in.
            if (const std::optional<QString> refresh = nonEmptyText(data, "refreshToken")) {
                QCoro::Task<void> saved = AuthStorageService().saveRefreshToken(*refresh);
                co_await std::move(saved);
            }
            co_return record;
        }
        std::optional<QString> message;
        // A top-level message takes precedence over one inside "data".
        if (object.value(QLatin1String("message")).isString())
            message = object.value(QLatin1String("message")).toString();
        else if (data.value(QLatin1String("message")).isString())
            message = data.value(QLatin1String("message")).toString();
        // A 401 always gives the session-expired text, whatever message came with it.
        if (status == 401)
            throw AppError(AppError::Kind::Http, QStringLiteral("Session expired. Please login again."), status);
        static const char *const kTechnical[] = {"statusCode", "401", "403", "500", "failed"};
        bool technical = !message;
        // Once technical is true, || skips the dereference, so a missing message is never read.
        // For example, status 403 with "403 Forbidden" gives "Token refresh request failed (403)".
        for (const char *word : kTechnical)
            technical = technical || message->contains(QLatin1String(word));
        // A message free of those words is shown as the server wrote it, with the status kept.
        if (!technical)
            throw AppError(AppError::Kind::Http, *message, status);
        throw AppError(AppError::Kind::Http, QStringLiteral("Token refresh request failed (%1)").arg(status), status);
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure("refreshToken", failure);
    rethrowAsException(failure, QStringLiteral("Token refresh error: "));
}

QCoro::Task<QJsonObject> AuthApiService::forgotPassword(QString email, QString firstName, QString idNumber,
                                                       QString lastName) const
{
    // The email is logged and sent as given, without trimming.
    qDebug().noquote() << "[AUTH_API] Reset code request for" << email;
    fields::Writer body;
    body.add("email", std::optional<QString>(email));
    body.add("firstName", std::optional<QString>(firstName));
    body.add("lastName", std::optional<QString>(lastName));
    body.add("idNumber", std::optional<QString>(idNumber));
    QCoro::Task<QJsonObject> answer = postForData(m_http, kForgot, body.text(), "forgotPassword", "Reset code");
    co_return co_await std::move(answer);
}

QCoro::Task<QJsonObject> AuthApiService::resetPassword(QString code, QString newPassword, qint64 userId,
                                                      QString userType) const
{
    fields::Writer body;
    body.add("userId", std::optional<qint64>(userId));
    // The reset sends four members: userId as a number, and userType, code and newPassword as
    // text.
    body.add("userType", std::optional<QString>(userType));
    body.add("code", std::optional<QString>(code));
    body.add("newPassword", std::optional<QString>(newPassword));
    QCoro::Task<QJsonObject> answer = postForData(m_http, kReset, body.text(), "resetPassword", "Password reset");
    co_return co_await std::move(answer);
}

} // namespace zembora
