/*
 * Sends the manager's employee and role requests. The list and write calls delegate to the
 * apicalls helpers with kService and an operation name. getStaffById reads one "data" object and
 * passes any failure to apicalls::logAndRethrow after the catch block. getRoles logs its failures
 * through apicalls::logFailure and returns an empty list instead of failing.
 */
#include "api_service/manager_staff_api_service.h"

#include "api_service/api_calls.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

const QString kEmployees = QStringLiteral("/api/staff/manager/employees");

// itemPath(7) gives "/api/staff/manager/employees/7".
QString itemPath(qint64 id)
{
    return kEmployees + QLatin1Char('/') + QString::number(id);
}

const char *const kService = "ManagerStaffApiService";
using apicalls::Write;

// Status 0 is used because this helper has no reply to take a status from.
[[noreturn]] void unexpectedFormat()
{
    throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."), 0,
                   AppError::Cause::UnexpectedFormat);
}

} // namespace

QCoro::Task<PageReply> ManagerStaffApiService::getStaff(int page, int limit, QString roleName) const
{
    // The page comes before the limit: page 2, limit 10 gives "...employees?page=2&limit=10".
    QString path = kEmployees + QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=")
                   + QString::number(limit);
    // An empty role name adds no filter, so all roles are listed.
    if (!roleName.isEmpty())
        path += QStringLiteral("&role_name=") + roleName;
    return apicalls::getPage(m_http, path, kService, "getStaff");
}

QCoro::Task<QJsonObject> ManagerStaffApiService::getStaffById(qint64 id) const
{
    // A local copy, so the request does not depend on the service after the first suspension.
    const HttpHelper http = m_http;
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(itemPath(id));
        const HttpResponse response = co_await std::move(request);
        const QJsonValue data = ApiResponseHandler::handleApiResponse(response).value(QLatin1String("data"));
        if (data.isUndefined() || data.isNull())
            co_return QJsonObject();
        if (!data.isObject())
            unexpectedFormat();
        co_return data.toObject();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only when the try block did not return, so the stored failure is set here.
    apicalls::logAndRethrow(kService, "getStaffById", failure);
}

QCoro::Task<void> ManagerStaffApiService::createStaff(QByteArray body) const
{
    return apicalls::write(m_http, Write::Post, kEmployees, std::move(body), kService, "createStaff");
}

QCoro::Task<void> ManagerStaffApiService::updateStaff(qint64 id, QByteArray body) const
{
    return apicalls::write(m_http, Write::Put, itemPath(id), std::move(body), kService, "updateStaff");
}

QCoro::Task<void> ManagerStaffApiService::deleteStaff(qint64 id) const
{
    return apicalls::write(m_http, Write::Delete, itemPath(id), {}, kService, "deleteStaff");
}

QCoro::Task<QJsonArray> ManagerStaffApiService::getRoles() const
{
    const HttpHelper http = m_http;
    try {
        QCoro::Task<HttpResponse> request = http.get(QStringLiteral("/api/global/roles"));
        const HttpResponse response = co_await std::move(request);
        const QJsonValue data = ApiResponseHandler::handleApiResponse(response).value(QLatin1String("data"));
        if (data.isUndefined() || data.isNull())
            co_return QJsonArray();
        if (!data.isArray())
            unexpectedFormat();
        co_return data.toArray();
    } catch (...) {
        // Logged only; control then falls to the empty list below, so the caller never sees this
        // failure.
        apicalls::logFailure(kService, "getRoles", std::current_exception());
    }
    co_return QJsonArray();
}

} // namespace zembora
