/*
 * Sends the farmer's agro-vet requests. The two page lists and the creation go through the shared
 * apicalls helpers, and the details call reads the request's history itself. Every operation
 * passes this service's name and its own operation name, so a failure is logged under them.
 * creationBody is static and builds the body text without using the connection.
 */
#include "api_service/farmer_inventory_api_service.h"

#include "api_service/api_calls.h"
#include "platform/raw_json.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/validators.h"

namespace zembora {

namespace {

const char *const kService = "FarmerInventoryApiService";
// The list, creation and details paths all start here; request 9's details are at
// "/api/farmer/requests/9/details".
const QString kRequests = QStringLiteral("/api/farmer/requests");

[[noreturn]] void unexpectedFormat()
{
    throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."), 0,
                   AppError::Cause::UnexpectedFormat);
}

// Accepts a flat reply or one whose "data" is an object. {"data":{"history":[{...}]}} and
// {"history":[{...}]} both give the one-row list, and {"history":null} gives an empty one.
QJsonArray historyOf(const QJsonObject &reply)
{
    QJsonObject envelope = reply;
    if (const QJsonValue inner = reply.value(QLatin1String("data")); inner.isObject())
        envelope = inner.toObject();
    const QJsonValue history = envelope.value(QLatin1String("history"));
    if (history.isUndefined() || history.isNull())
        return {};
    if (!history.isArray())
        unexpectedFormat();
    // Every entry is checked before the array is returned, so one string or number in the list
    // fails the whole call.
    for (const QJsonValue &entry : history.toArray())
        if (!entry.isObject())
            unexpectedFormat();
    return history.toArray();
}

} // namespace

QCoro::Task<PageReply> FarmerInventoryApiService::getMyRequests(int page, int pageSize) const
{
    return apicalls::getPage(m_http,
                             kRequests + QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=")
                                 + QString::number(pageSize),
                             kService, "getMyRequests", &PageReply::readItems);
}

QCoro::Task<PageReply> FarmerInventoryApiService::getAvailableProducts() const
{
    return apicalls::getPage(m_http, QStringLiteral("/api/farmer/products?page=1&limit=100"), kService,
                             "getAvailableProducts", &PageReply::readItems);
}

QByteArray FarmerInventoryApiService::creationBody(qint64 productId, double quantity)
{
    // Values go in as preformatted text, in this member order. Id 7 is written as "7", and the
    // quantity is passed through shortestDecimalText.
    return rawjson::writeObject({{QStringLiteral("product_id"), QByteArray::number(productId)},
                                 {QStringLiteral("quantity"), shortestDecimalText(quantity).toLatin1()}});
}

QCoro::Task<void> FarmerInventoryApiService::createRequest(qint64 productId, double quantity) const
{
    return apicalls::write(m_http, apicalls::Write::Post, kRequests, creationBody(productId, quantity), kService,
                           "createRequest");
}

QCoro::Task<QJsonArray> FarmerInventoryApiService::getRequestDetails(qint64 requestId) const
{
    // The request runs on a copy held in the coroutine frame. A failure is kept and handed to
    // logAndRethrow after the handler.
    const HttpHelper http = m_http;
    const QString path = kRequests + QLatin1Char('/') + QString::number(requestId) + QStringLiteral("/details");
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(path);
        const HttpResponse response = co_await std::move(request);
        co_return historyOf(ApiResponseHandler::handleApiResponse(response));
    } catch (...) {
        failure = std::current_exception();
    }
    apicalls::logAndRethrow(kService, "getRequestDetails", failure);
}

} // namespace zembora
