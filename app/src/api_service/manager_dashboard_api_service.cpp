#include "api_service/manager_dashboard_api_service.h"

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

QCoro::Task<QJsonObject> ManagerDashboardApiService::getDashboard(QueryParams query) const
{
    QCoro::Task<HttpResponse> request = m_http.get(QStringLiteral("/api/staff/manager/dashboard"), std::move(query));
    const HttpResponse response = co_await std::move(request);
    const QJsonObject decoded = ApiResponseHandler::handleApiResponse(response);
    const QJsonValue data = decoded.value(QLatin1String("data"));
    if (!data.isObject())
        throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                       0, AppError::Cause::UnexpectedFormat);
    co_return data.toObject();
}

} // namespace zembora
