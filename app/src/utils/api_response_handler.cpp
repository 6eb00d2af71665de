/*
 * Turns an HTTP answer into a JSON object, or throws an AppError that carries the answer's status
 * and a sentence for the user. handleApiResponse rejects HTML first and reads any server message
 * from the body. validateStatusCode then fails non-2xx answers, and parseJsonResponse decodes the
 * body; any AppError from those two steps goes through mapNetworkError before it leaves. A 401 may
 * also start a sign-out of the installed AuthSession. The extractErrorMessage overloads reduce any
 * caught failure to display text, with the caller's fallback.
 */
#include "utils/api_response_handler.h"

#include <QJsonDocument>

#include <QCoro/QCoroTask>

#include "platform/raw_json.h"
#include "utils/auth_session.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

// Gives kind General rather than Http, so these body failures always have a general text form and
// mapNetworkError skips its time-out and socket branches for them.
AppError withStatus(AppError::Cause cause, const QString &message, int status)
{
    return AppError(AppError::Kind::General, message, status, cause);
}

// Fire and forget; a failing sign-out is not the caller's concern here.
QCoro::Task<void> startSignOut(AuthSession *session)
{
    try {
        co_await session->signOut();
    } catch (...) {
    }
}

bool aboutSession(const AuthSession &session, const HttpResponse &response)
{
    // True when the request recorded no Authorization value at all, or exactly "Bearer " plus the
    // current token. A header with any other token counts as another session's.
    return !response.sentAuthorization || *response.sentAuthorization == QStringLiteral("Bearer ") + session.accessToken();
}

QString removeFirstException(QString text)
{
    // Only the first occurrence is removed, wherever it sits. 11 is the length of "Exception: ",
    // so "Exception: Save failed" becomes "Save failed".
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

} // namespace

QString ApiResponseHandler::statusText(int status)
{
    switch (status) {
    case 400: return QStringLiteral("Bad request. Please check your input and try again.");
    case 401: return QStringLiteral("Authentication required. Please log in again.");
    case 403: return QStringLiteral("Access forbidden. You do not have permission for this action.");
    case 404: return QStringLiteral("Requested resource not found.");
    case 422: return QStringLiteral("Validation error. Please review your input.");
    case 429: return QStringLiteral("Too many requests. Please wait and try again.");
    case 500: return QStringLiteral("Server error. Please try again later.");
    case 502:
    case 503:
    case 504: return QStringLiteral("Server temporarily unavailable. Please try again later.");
    default: return QStringLiteral("Request failed with status %1.").arg(status);
    }
}

std::optional<QString> ApiResponseHandler::serverMessage(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<QJsonValue> value = rawjson::parse(text.toUtf8());
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonObject object = value->toObject();

    std::optional<QString> message;
    const QJsonValue m = object.value(QLatin1String("message"));
    // A "message" that is present but not a string, such as {"message":5,"error":"e"}, gives no
    // message at all, because this returns before "error" is read.
    if (!m.isUndefined() && !m.isNull()) {
        if (!m.isString())
            return std::nullopt;
        message = m.toString();
    }

    QString detail;
    const QJsonValue e = object.value(QLatin1String("error"));
    if (e.isString()) {
        detail = e.toString();
    } else if (e.isObject()) {
        const QJsonValue inner = e.toObject().value(QLatin1String("message"));
        if (!inner.isUndefined() && !inner.isNull())
            detail = json::valueText(inner);
    }
    // Worked cases: {"message":"Bad input","error":"name missing"} gives "Bad input: name
    // missing"; {"error":"x"} gives "x"; {"message":""} gives an empty string rather than nullopt,
    // and validateStatusCode then shows that as is.
    if (!detail.isEmpty()) {
        if (message && !message->isEmpty())
            return *message + QStringLiteral(": ") + detail;
        return detail;
    }
    return message;
}

QJsonObject ApiResponseHandler::handleApiResponse(const HttpResponse &response)
{
    const QString text = response.bodyText();
    // Checked before the status, so an HTML page at any status, even 200, is reported as
    // HtmlAnswer rather than with its status text.
    if (text.trimmed().startsWith(QLatin1Char('<')))
        throw withStatus(AppError::Cause::HtmlAnswer,
                         QStringLiteral("Server appears offline or unreachable (HTML response received)."),
                         response.statusCode);
    // Read before validation so that a failing status can carry the server's own words instead of
    // the fixed status text.
    const std::optional<QString> message = serverMessage(text);
    try {
        validateStatusCode(response, message);
        return parseJsonResponse(response);
    } catch (const AppError &e) {
        // Errors raised above already have a general text form, so only the text rules of
        // mapNetworkError apply. A server message mentioning "handshake" or "no internet
        // connection" is replaced by the matching fixed sentence; exceptions that are not AppError
        // pass through unmapped.
        handleNetworkError(e);
    }
}

void ApiResponseHandler::validateStatusCode(const HttpResponse &response, const std::optional<QString> &serverMessage)
{
    const int status = response.statusCode;
    if (status >= 200 && status <= 299)
        return;
    if (status == 401) {
        // A 401 while signed in ends the session; the answer is still a failure, never data. A late answer
        // to a request sent without the token of the session signed in now (before the sign-in, or in an
        // earlier session) says nothing about that session and leaves it.
        try {
            // Kept inside the try so that nothing from the session lookup or its checks can take
            // the place of the HTTP error thrown below.
            AuthSession *session = AuthSession::current();
            if (session && session->isLoggedIn() && aboutSession(*session, response))
                startSignOut(session);
        } catch (...) {
        }
    }
    // An empty server message still wins over statusText. A 404 with no body gives "Requested
    // resource not found."
    throw AppError::http(status, serverMessage ? *serverMessage : statusText(status));
}

QJsonObject ApiResponseHandler::parseJsonResponse(const HttpResponse &response)
{
    const QString text = response.bodyText();
    const int status = response.statusCode;
    if (text.isEmpty())
        throw withStatus(AppError::Cause::EmptyAnswer,
                         QStringLiteral("Server returned an empty response. Please try again."), status);
    if (text.trimmed().startsWith(QLatin1Char('<')))
        throw withStatus(AppError::Cause::HtmlAnswer,
                         QStringLiteral("Server appears offline or unreachable. Please check your connection and try again."),
                         status);
    const std::optional<QJsonValue> value = rawjson::parse(text.toUtf8());
    if (!value)
        throw withStatus(AppError::Cause::InvalidJson,
                         QStringLiteral("Server returned invalid response format. Please try again later."), status);
    if (!value->isObject())
        throw withStatus(AppError::Cause::UnexpectedFormat, QStringLiteral("Server returned an unexpected response format."),
                         status);
    return value->toObject();
}

AppError ApiResponseHandler::mapNetworkError(const AppError &error)
{
    // Both kind branches require a text form that is not yet general. withMessage marks its result
    // general, so mapping an already mapped error leaves only the text rules.
    if (!error.hasGeneralText() && error.kind() == AppError::Kind::Timeout)
        return error.withMessage(QStringLiteral("The request timed out while waiting for the server. Please try again."));
    if (!error.hasGeneralText() && error.kind() == AppError::Kind::Socket) {
        const QString system = error.message();
        const QString lower = system.toLower();
        // Matched against the lowercased system message; "Connection refused", for example, picks
        // the refused sentence. An unmatched message is kept behind "Unable to reach the server:
        // ".
        if (lower.contains(QLatin1String("failed host lookup")))
            return error.withMessage(
                QStringLiteral("The server address could not be reached. Please confirm the server is available and try again."));
        if (lower.contains(QLatin1String("connection refused")))
            return error.withMessage(
                QStringLiteral("The server refused the connection. It may be down or not accepting requests right now."));
        if (lower.contains(QLatin1String("network is unreachable")) || lower.contains(QLatin1String("no route to host")))
            return error.withMessage(
                QStringLiteral("The server is unreachable from this network. Please check your connection and try again."));
        return error.withMessage(QStringLiteral("Unable to reach the server: ") + system);
    }
    // Matches the whole text form, prefix included. A Handshake error ("HandshakeException: ...")
    // therefore gets the TLS sentence here. Format errors and any others without these words
    // return unchanged.
    const QString lower = error.text().toLower();
    if (lower.contains(QLatin1String("no internet connection")))
        return error.withMessage(AppError::noInternetMessage());
    if (lower.contains(QLatin1String("handshake")))
        return error.withMessage(QStringLiteral("A secure connection to the server could not be established. Please try again."));
    return error;
}

void ApiResponseHandler::handleNetworkError(const AppError &error)
{
    throw mapNetworkError(error);
}

void ApiResponseHandler::handleNetworkError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        handleNetworkError(e);
    } catch (const std::exception &e) {
        // Errors that are not AppError are judged by what() alone. With no match, the original
        // exception object is rethrown; exceptions not derived from std::exception leave
        // rethrow_exception untouched.
        const QString lower = QString::fromUtf8(e.what()).toLower();
        if (lower.contains(QLatin1String("no internet connection")))
            throw AppError::noInternet();
        if (lower.contains(QLatin1String("handshake")))
            throw AppError::general(
                QStringLiteral("A secure connection to the server could not be established. Please try again."));
        throw;
    }
}

QString ApiResponseHandler::extractErrorMessage(const std::exception &error, const QString &fallback)
{
    // A wrapped error lands here. A time-out wrapped with "Save: " has the text "Exception: Save:
    // TimeoutException: Request timed out after 30 seconds" and is shown as "Save:
    // TimeoutException: Request timed out after 30 seconds".
    if (const auto *app = dynamic_cast<const AppError *>(&error)) {
        if (app->hasGeneralText()) {
            const QString text = removeFirstException(app->text()).trimmed();
            return text.isEmpty() ? fallback : text;
        }
        // The kinds left here are Timeout, Socket, Handshake and Format. Format hides its decoder
        // message behind the fallback; the others take the sentence from mapNetworkError.
        if (app->kind() == AppError::Kind::Format)
            return fallback;
        const AppError mapped = mapNetworkError(*app);
        const QString text = mapped.message().trimmed();
        return text.isEmpty() ? fallback : text;
    }
    return extractErrorMessage(QString::fromUtf8(error.what()), fallback);
}

QString ApiResponseHandler::extractErrorMessage(std::exception_ptr error, const QString &fallback)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return extractErrorMessage(e, fallback);
    } catch (...) {
    }
    return fallback;
}

QString ApiResponseHandler::extractErrorMessage(const QString &plainText, const QString &fallback)
{
    const QString trimmed = plainText.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    return removeFirstException(trimmed);
}

} // namespace zembora
