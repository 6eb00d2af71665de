/*
 * Fetches the manager's payment, deduction and loan pages and posts deductions and loans, each
 * through one of two local coroutines. Neither logs. Any failure, whether from the connection, the
 * response handler or the checks on the page, is caught and rethrown through AppError::wrap with
 * the operation's prefix, such as "Failed to fetch loans: ".
 */
#include "api_service/manager_finance_api_service.h"

#include "utils/api_response_handler.h"
#include "utils/app_error.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

const QString kBase = QStringLiteral("/api/staff/manager/");

// Reads the reply with PageReply::read, then normalizes the counters before checking them. A null
// "totalItems" in the pagination becomes undefined, and currentPage is always set to null.
QCoro::Task<PageReply> getPage(HttpHelper http, QString path, int page, int limit, QString prefix)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> request = http.get(kBase + path + QStringLiteral("?page=") + QString::number(page)
                                                     + QStringLiteral("&limit=") + QString::number(limit));
        const HttpResponse response = co_await std::move(request);
        PageReply reply = PageReply::read(ApiResponseHandler::handleApiResponse(response));
        const QJsonValue total = reply.pagination.value(QLatin1String("totalItems"));
        reply.totalItems = total.isNull() ? QJsonValue(QJsonValue::Undefined) : total;
        reply.currentPage = QJsonValue::Null;
        // A missing totalItems passes, but a present one and totalPages must both satisfy
        // json::strictInteger, and every row must be an object. Otherwise a TypeError is thrown,
        // which the wrap below still prefixes.
        if ((!reply.totalItems.isUndefined() && !json::strictInteger(reply.totalItems))
            || !json::strictInteger(reply.totalPages))
            throw TypeError("The page counters are not integers");
        for (const QJsonValue &item : std::as_const(reply.items))
            if (!item.isObject())
                throw TypeError("A row of the page is not an object");
        co_return reply;
    } catch (...) {
        failure = std::current_exception();
    }
    throw AppError::wrap(prefix, failure);
}

QCoro::Task<void> post(HttpHelper http, QString path, OrderedJsonObject body, QString prefix)
{
    std::exception_ptr failure;
    try {
        // The body is sent as its ordered JSON text, so keys reach the server in the order the
        // caller inserted them. The reply is only checked.
        QCoro::Task<HttpResponse> request = http.postJsonText(kBase + path, body.toJsonText());
        const HttpResponse response = co_await std::move(request);
        ApiResponseHandler::handleApiResponse(response);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw AppError::wrap(prefix, failure);
}

} // namespace

QCoro::Task<PageReply> ManagerFinanceApiService::getPayments(int page, int limit) const
{
    return getPage(m_http, QStringLiteral("payments"), page, limit, QStringLiteral("Failed to fetch payments: "));
}

QCoro::Task<PageReply> ManagerFinanceApiService::getDeductions(int page, int limit) const
{
    return getPage(m_http, QStringLiteral("deductions"), page, limit, QStringLiteral("Failed to fetch deductions: "));
}

QCoro::Task<PageReply> ManagerFinanceApiService::getLoans(int page, int limit) const
{
    return getPage(m_http, QStringLiteral("loans"), page, limit, QStringLiteral("Failed to fetch loans: "));
}

QCoro::Task<void> ManagerFinanceApiService::createDeduction(OrderedJsonObject body) const
{
    return post(m_http, QStringLiteral("deductions"), std::move(body), QStringLiteral("Failed to create deduction: "));
}

QCoro::Task<void> ManagerFinanceApiService::createLoan(OrderedJsonObject body) const
{
    return post(m_http, QStringLiteral("loans"), std::move(body), QStringLiteral("Failed to create loan: "));
}

} // namespace zembora
