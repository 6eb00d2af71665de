/*
 * Builds the query for one page of a farmer's list and fetches it, returning the whole decoded
 * reply rather than its "data".
 */
#include "api_service/farmer_portal_api_service.h"

#include "utils/api_response_handler.h"

namespace zembora {

QueryParams farmerPageQuery(int page, const QString &startDate, const QString &endDate)
{
    // The limit is fixed at ten. Page 2 with both dates empty gives just page=2 and limit=10, in
    // that order.
    QueryParams query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("limit"), QStringLiteral("10")}};
    if (!startDate.isEmpty())
        query.append({QStringLiteral("startDate"), startDate});
    if (!endDate.isEmpty())
        query.append({QStringLiteral("endDate"), endDate});
    return query;
}

QCoro::Task<QJsonObject> getFarmerPage(HttpHelper http, QString path, int page, QString startDate, QString endDate)
{
    QCoro::Task<HttpResponse> request = http.get(path, farmerPageQuery(page, startDate, endDate));
    const HttpResponse response = co_await std::move(request);
    co_return ApiResponseHandler::handleApiResponse(response);
}

} // namespace zembora
