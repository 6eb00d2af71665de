/*
 * Sends the manager's milk price requests. Each coroutine stores any caught failure in an
 * exception_ptr and leaves the catch block. It then calls rethrowWrapped, which adds that call's
 * fixed prefix, logs the message and throws. The current price is optional: an absent or null
 * "data" gives nothing rather than an error.
 */
#include "api_service/manager_pricing_api_service.h"

#include <QtDebug>

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

const QString kPricesPath = QStringLiteral("/api/staff/manager/milk-prices");

// Marked noreturn so each coroutine can end with this call and needs no co_return after it.
[[noreturn]] void rethrowWrapped(const QString &prefix, std::exception_ptr error)
{
    const AppError wrapped = AppError::wrap(prefix, error);
    qDebug().noquote() << "❌" << wrapped.message();
    throw wrapped;
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> ManagerPricingApiService::getCurrentPrice() const
{
    // Set only by the handler; wrapping and throwing happen after the try/catch, in
    // rethrowWrapped.
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = m_http.get(kPricesPath + QStringLiteral("/current"));
        const HttpResponse response = co_await std::move(request);
        const QJsonValue data = ApiResponseHandler::handleApiResponse(response).value(QLatin1String("data"));
        // nullopt here means "no current price", kept apart from a failure, which throws.
        if (data.isUndefined() || data.isNull())
            co_return std::nullopt;
        if (!data.isObject())
            throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                           0, AppError::Cause::UnexpectedFormat);
        co_return data.toObject();
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowWrapped(QStringLiteral("Failed to fetch current price: "), failure);
}

QCoro::Task<QJsonObject> ManagerPricingApiService::getPriceHistory(int limit, int page) const
{
    std::exception_ptr failure;
    try {
        QueryParams query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit}};
        QCoro::Task<HttpResponse> request = m_http.get(kPricesPath, std::move(query));
        const HttpResponse response = co_await std::move(request);
        const QJsonObject decoded = ApiResponseHandler::handleApiResponse(response);
        const QJsonValue data = decoded.value(QLatin1String("data"));
        // Falls back to the whole decoded reply when "data" is not an object, for example when it
        // is missing.
        co_return data.isObject() ? data.toObject() : decoded;
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowWrapped(QStringLiteral("Failed to fetch price history: "), failure);
}

QCoro::Task<void> ManagerPricingApiService::setNewPrice(QByteArray body) const
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = m_http.postJsonText(kPricesPath, std::move(body));
        const HttpResponse response = co_await std::move(request);
        // The decoded answer is discarded; the call is made only for its status and error check.
        ApiResponseHandler::handleApiResponse(response);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowWrapped(QStringLiteral("Failed to set new price: "), failure);
}

} // namespace zembora
