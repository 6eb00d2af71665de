#pragma once

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"
#include "utils/ordered_json.h"
#include "utils/page_reply.h"

namespace zembora {

// The farmers' payments, deductions and loans as the manager sees them, and the two writes. Holds only its
// HttpHelper and writes no log lines. Every failure is rethrown wrapped behind the operation's prefix
// ("Failed to fetch payments: " and so on).
//
// The lists read the envelope of PageReply with the counters "totalItems" and "totalPages" (integers
// when sent); the reply's page is never read (currentPage is null) and a missing "totalItems" stays
// undefined, so the list counts the rows it holds.
class ManagerFinanceApiService {
public:
    static constexpr bool kRegistryService = true;

    explicit ManagerFinanceApiService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET /api/staff/manager/payments?page=<page>&limit=<limit>
    QCoro::Task<PageReply> getPayments(int page, int limit) const;
    // GET /api/staff/manager/deductions?page=<page>&limit=<limit>
    QCoro::Task<PageReply> getDeductions(int page, int limit) const;
    // GET /api/staff/manager/loans?page=<page>&limit=<limit>
    QCoro::Task<PageReply> getLoans(int page, int limit) const;
    // POST the body with its keys in order.
    QCoro::Task<void> createDeduction(OrderedJsonObject body) const;
    QCoro::Task<void> createLoan(OrderedJsonObject body) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
