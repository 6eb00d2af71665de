/*
 * Sends the manager's farmer-register and farmer-request calls. Lists go through
 * apicalls::getPage, while creates, updates, deletes and the status change go through
 * apicalls::write. The two reads that need their own handling of the reply keep a local try, store
 * and logAndRethrow pattern. Paths are built from the two base constants; farmer 12, for example,
 * is "/api/staff/manager/farmers/12".
 */
#include "api_service/manager_farmer_api_service.h"

#include "api_service/api_calls.h"
#include "models/json_fields.h"
#include "platform/registry.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/validators.h"

namespace zembora {

namespace {

const QString kFarmers = QStringLiteral("/api/staff/manager/farmers");
const QString kRequests = QStringLiteral("/api/staff/manager/farmer-requests");
const char *const kService = "ManagerFarmerApiService";
using apicalls::Write;

QString farmerPath(qint64 id)
{
    return kFarmers + QLatin1Char('/') + QString::number(id);
}

// Page and limit are written into the path text: page 1 with limit 20 gives "?page=1&limit=20".
QString pageQuery(int page, int limit)
{
    return QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=") + QString::number(limit);
}

} // namespace

// Hands a fresh service with a default HttpHelper to the registry and returns a copy of what put
// gives back.
ManagerFarmerApiService registeredFarmerApi()
{
    return *Registry::instance().put(std::make_unique<ManagerFarmerApiService>(HttpHelper()));
}

QCoro::Task<PageReply> ManagerFarmerApiService::getFarmers(int page, int limit) const
{
    return apicalls::getPage(m_http, kFarmers + pageQuery(page, limit), kService, "getFarmers");
}

QCoro::Task<QJsonObject> ManagerFarmerApiService::getFarmerById(qint64 id) const
{
    const HttpHelper http = m_http;
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(farmerPath(id));
        const HttpResponse response = co_await std::move(request);
        const QJsonValue data = ApiResponseHandler::handleApiResponse(response).value(QLatin1String("data"));
        // Unlike getDataObject, an absent or null "data" is not an error here and yields an empty
        // object. Only a present non-object fails, with status 0.
        if (data.isUndefined() || data.isNull())
            co_return QJsonObject();
        if (!data.isObject())
            throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."), 0,
                           AppError::Cause::UnexpectedFormat);
        co_return data.toObject();
    } catch (...) {
        failure = std::current_exception();
    }
    apicalls::logAndRethrow(kService, "getFarmerById", failure);
}

QCoro::Task<void> ManagerFarmerApiService::createFarmer(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kFarmers, std::move(body), kService, "createFarmer");
}

QCoro::Task<void> ManagerFarmerApiService::updateFarmer(qint64 id, QByteArray body) const
{
    return apicalls::write(m_http, Write::Put, farmerPath(id), std::move(body), kService, "updateFarmer");
}

QCoro::Task<void> ManagerFarmerApiService::deleteFarmer(qint64 id) const
{
    // A delete sends an empty body.
    return apicalls::write(m_http, Write::Delete, farmerPath(id), {}, kService, "deleteFarmer");
}

QCoro::Task<PageReply> ManagerFarmerApiService::getFarmerRequests(int page, int limit) const
{
    const HttpHelper http = m_http;
    const QString path = kRequests + pageQuery(page, limit);
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(path);
        const HttpResponse response = co_await std::move(request);
        // Items are read straight from the decoded reply with readItems. A failure at any step is
        // caught and logged under getFarmerRequests.
        co_return PageReply::readItems(ApiResponseHandler::handleApiResponse(response));
    } catch (...) {
        failure = std::current_exception();
    }
    apicalls::logAndRethrow(kService, "getFarmerRequests", failure);
}

QByteArray ManagerFarmerApiService::statusBody(const QString &status, std::optional<double> approvedPrice)
{
    // Members are written in call order, status first. approved_price is added only when a price
    // is given, so no price means a status-only body.
    fields::Writer w;
    w.add("status", std::optional<QString>(status));
    if (approvedPrice)
        w.add("approved_price", std::optional<QString>(shortestDecimalText(*approvedPrice)));
    return w.text();
}

QCoro::Task<void> ManagerFarmerApiService::updateFarmerRequestStatus(qint64 id, QString status,
                                                                     std::optional<double> approvedPrice) const
{
    return apicalls::write(m_http, Write::Put, kRequests + QLatin1Char('/') + QString::number(id) + QStringLiteral("/status"),
                           statusBody(status, approvedPrice), kService, "updateFarmerRequestStatus");
}

} // namespace zembora
