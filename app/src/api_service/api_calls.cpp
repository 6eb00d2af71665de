/*
 * Shared request shapes for the register services. Each awaits an HttpHelper call, passes the
 * response through ApiResponseHandler::handleApiResponse, and then either returns what it read or
 * fails. getPage and write catch any exception, keep it as an exception_ptr and call logAndRethrow
 * after the try block. getDataObject lets failures propagate with no console line.
 */
#include "api_service/api_calls.h"

#include <QtDebug>

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora::apicalls {

void logFailure(const char *service, const char *operation, std::exception_ptr error)
{
    // AppError::textOf gives the text form of whichever exception was captured.
    qDebug().noquote() << QStringLiteral("❌ ") + QLatin1String(service) + QLatin1Char('.') + QLatin1String(operation)
                              + QStringLiteral(" error: ") + AppError::textOf(error);
}

void logAndRethrow(const char *service, const char *operation, std::exception_ptr error)
{
    logFailure(service, operation, error);
    std::rethrow_exception(error);
}

QCoro::Task<PageReply> getPage(HttpHelper http, QString path, const char *service, const char *operation,
                               PageReply (*read)(const QJsonObject &))
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(path);
        const HttpResponse response = co_await std::move(request);
        // `read` chooses which JSON shape the page is taken from; by default this is
        // PageReply::read.
        co_return read(ApiResponseHandler::handleApiResponse(response));
    } catch (...) {
        failure = std::current_exception();
    }
    // logAndRethrow never returns, so control never falls off the end of this value-returning
    // coroutine.
    logAndRethrow(service, operation, failure);
}

QCoro::Task<void> write(HttpHelper http, Write kind, QString path, QByteArray body, const char *service,
                        const char *operation)
{
    std::exception_ptr failure;
    try {
        // Any kind other than Post or Put is sent as a DELETE, and `body` is then not used.
        QCoro::Task<HttpResponse> request = kind == Write::Post  ? http.postJsonText(path, std::move(body))
                                            : kind == Write::Put ? http.putJsonText(path, std::move(body))
                                                                 : http.deleteRequest(path);
        const HttpResponse response = co_await std::move(request);
        ApiResponseHandler::handleApiResponse(response);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only reached from the catch block, so `failure` always holds an exception here.
    logAndRethrow(service, operation, failure);
}

QCoro::Task<QJsonObject> getDataObject(HttpHelper http, QString path, QueryParams query)
{
    QCoro::Task<HttpResponse> request = http.get(path, std::move(query));
    const HttpResponse response = co_await std::move(request);
    const QJsonObject decoded = ApiResponseHandler::handleApiResponse(response);
    const QJsonValue data = decoded.value(QLatin1String("data"));
    // A missing, null, array or scalar "data" ends here with status 0 and the UnexpectedFormat
    // cause.
    if (!data.isObject())
        throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                       0, AppError::Cause::UnexpectedFormat);
    co_return data.toObject();
}

} // namespace zembora::apicalls
