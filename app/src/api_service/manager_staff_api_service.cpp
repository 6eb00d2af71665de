#include "api_service/manager_staff_api_service.h"

#include <QtDebug>

#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

const QString kEmployees = QStringLiteral("/api/staff/manager/employees");

QString itemPath(qint64 id)
{
    return kEmployees + QLatin1Char('/') + QString::number(id);
}

void log(const char *operation, std::exception_ptr error)
{
    qDebug().noquote() << QStringLiteral("❌ ManagerStaffApiService.") + QLatin1String(operation)
                              + QStringLiteral(" error: ") + AppError::textOf(error);
}

[[noreturn]] void logAndRethrow(const char *operation, std::exception_ptr error)
{
    log(operation, error);
    std::rethrow_exception(error);
}

[[noreturn]] void unexpectedFormat()
{
    throw AppError(AppError::Kind::General, QStringLiteral("Server returned an unexpected response format."), 0,
                   AppError::Cause::UnexpectedFormat);
}

enum class Write { Post, Put, Delete };

QCoro::Task<void> write(HttpHelper http, Write kind, QString path, QByteArray body, const char *operation)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = kind == Write::Post  ? http.postJsonText(path, std::move(body))
                                            : kind == Write::Put ? http.putJsonText(path, std::move(body))
                                                                 : http.deleteRequest(path);
        const HttpResponse response = co_await std::move(request);
        ApiResponseHandler::handleApiResponse(response);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logAndRethrow(operation, failure);
}

} // namespace

QCoro::Task<PageReply> ManagerStaffApiService::getStaff(int page, int limit, QString roleName) const
{
    QString path = kEmployees + QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&limit=")
                   + QString::number(limit);
    if (!roleName.isEmpty())
        path += QStringLiteral("&role_name=") + roleName;
    const HttpHelper http = m_http;
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(path);
        const HttpResponse response = co_await std::move(request);
        co_return PageReply::read(ApiResponseHandler::handleApiResponse(response));
    } catch (...) {
        failure = std::current_exception();
    }
    logAndRethrow("getStaff", failure);
}

QCoro::Task<QJsonObject> ManagerStaffApiService::getStaffById(qint64 id) const
{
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
    logAndRethrow("getStaffById", failure);
}

QCoro::Task<void> ManagerStaffApiService::createStaff(QByteArray body) const
{
    return write(m_http, Write::Post, kEmployees, std::move(body), "createStaff");
}

QCoro::Task<void> ManagerStaffApiService::updateStaff(qint64 id, QByteArray body) const
{
    return write(m_http, Write::Put, itemPath(id), std::move(body), "updateStaff");
}

QCoro::Task<void> ManagerStaffApiService::deleteStaff(qint64 id) const
{
    return write(m_http, Write::Delete, itemPath(id), {}, "deleteStaff");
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
        log("getRoles", std::current_exception());
    }
    co_return QJsonArray();
}

} // namespace zembora
