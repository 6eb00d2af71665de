#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

#include "utils/app_error.h"
#include "utils/http_response.h"

namespace zembora {

// Turns a raw response into its JSON object or an AppError whose message is the text for the user.
// Every failure carries the response's status (httpStatus()); status failures are of kind Http.
class ApiResponseHandler {
public:
    // The decoded JSON object of a 2xx answer. Fails on every other status with the server's message
    // ("message" and "error" joined by ": ") or the fixed text for the status, on an HTML page, an empty
    // body and on a body that is not a JSON object. A 401 while signed in also starts the sign-out (not
    // awaited) and still fails.
    static QJsonObject handleApiResponse(const HttpResponse &response);
    // The body as a JSON object, or the failure for an empty, HTML, non-JSON or non-object body.
    static QJsonObject parseJsonResponse(const HttpResponse &response);
    // Passes for 200-299; otherwise fails with `serverMessage` when given (an empty text counts), else
    // the fixed text for the status.
    static void validateStatusCode(const HttpResponse &response, const std::optional<QString> &serverMessage);
    // The server's message of an error body, if it has one.
    static std::optional<QString> serverMessage(const QString &bodyText);
    // The user-facing error for a time-out, a socket error, a missing connection or a TLS failure; any
    // other error unchanged. handleNetworkError throws it.
    static AppError mapNetworkError(const AppError &error);
    [[noreturn]] static void handleNetworkError(const AppError &error);
    // The same for any caught failure: other exceptions are mapped by their text, else rethrown.
    [[noreturn]] static void handleNetworkError(std::exception_ptr error);
    // The text for the user: a general error's message (its text form without the first "Exception: ",
    // trimmed); for a time-out, socket or TLS error the mapped text; for a format error the fallback;
    // for any other exception or a plain text, its text trimmed with its first "Exception: " removed.
    // Empty results give the fallback.
    static QString extractErrorMessage(const std::exception &error, const QString &fallback);
    static QString extractErrorMessage(std::exception_ptr error, const QString &fallback);
    static QString extractErrorMessage(const QString &plainText, const QString &fallback);
    static QString statusText(int status);
};

} // namespace zembora
