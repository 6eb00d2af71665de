/*
 * Performs a GET and returns the decoded reply's "data" member as an object.
 */
#include "api_service/data_object_request.h"

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora::apicalls {

QCoro::Task<QJsonObject> getDataObject(HttpHelper http, QString path, QueryParams query)
{
    QCoro::Task<HttpResponse> request = http.get(path, query);
    const HttpResponse response = co_await std::move(request);
    const QJsonValue data = ApiResponseHandler::handleApiResponse(response).value(QLatin1String("data"));
    // An absent, null, array or scalar "data" fails here, and the error carries the reply's own
    // status code.
    if (!data.isObject())
        throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."),
                       response.statusCode, AppError::Cause::UnexpectedFormat);
    co_return data.toObject();
}

} // namespace zembora::apicalls
