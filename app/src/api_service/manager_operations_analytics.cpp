/*
 * Implements the analytics call of ManagerOperationsApiService. It copies at most the two date
 * filters into a query and sends one GET. The reply's "data" object is returned, or an empty
 * object when "data" is absent or null. Every failure, the format check's included, leaves wrapped
 * behind the "Failed to fetch analytics: " prefix.
 */
#include "api_service/manager_operations_api_service.h"

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

QCoro::Task<QJsonObject> ManagerOperationsApiService::getCollectionsAnalytics(QMap<QString, QString> filters) const
{
    // Copied before the first co_await so the coroutine frame owns its helper and does not read
    // the member after suspending.
    const HttpHelper http = m_http;
    try {
        QueryParams query;
        // Only these two keys are read, always in this order; other keys in `filters` are ignored
        // and a missing one is simply left out.
        for (const char *key : {"startDate", "endDate"}) {
            const QString name = QString::fromLatin1(key);
            if (filters.contains(name))
                query.append({name, filters.value(name)});
        }
        QCoro::Task<HttpResponse> request = http.get(QStringLiteral("/api/staff/manager/collections/analytics"), query);
        const HttpResponse response = co_await std::move(request);
        const QJsonObject answer = ApiResponseHandler::handleApiResponse(response);
        const QJsonValue data = answer.value(QLatin1String("data"));
        if (data.isUndefined() || data.isNull())
            co_return QJsonObject();
        if (!data.isObject())
            throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                           response.statusCode, AppError::Cause::UnexpectedFormat);
        co_return data.toObject();
    } catch (...) {
        // The format error thrown inside the try lands here too, so it also carries the prefix.
        throw AppError::wrap(QStringLiteral("Failed to fetch analytics: "), std::current_exception());
    }
}

} // namespace zembora
