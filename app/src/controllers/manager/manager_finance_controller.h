#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

#include "api_service/manager_finance_api_service.h"
#include "api_service/manager_operations_api_service.h"
#include "controllers/paged_list.h"
#include "models/json_row.h"
#include "utils/ordered_json.h"

namespace zembora {

// The finance section: the farmers' payments, deductions and loans as three paged lists of JSON rows
// (page size 5 at first), the farmers lookup of the two forms, and recording a deduction or a loan.
//  - The page is always the one asked for; a missing total counts the rows held.
//  - A refresh runs at once and supersedes the family's running loads (their replies change nothing and
//    open no dialog); the busy flag follows the latest load.
//  - A failed load shows "Error" with the error's text less its first "Exception: " (silent for session
//    and authorisation failures): "Failed to fetch loans: Exception: <message>".
// Registered lazily; its start loads page 1 of each list and the lookup, waiting for none of them.
class ManagerFinanceController : public QObject {
    Q_OBJECT
public:
    enum class Family { Payments, Deductions, Loans };

    explicit ManagerFinanceController(QObject *parent = nullptr);

    void onStart();

    PagedList<JsonRow> *list(Family family);
    const PagedList<JsonRow> *list(Family family) const;

    // --- Payments ---
    QList<QJsonObject> payments() const { return rowsOf(Family::Payments); }
    bool isLoadingPayments() const { return m_payments.isLoading(); }
    int paymentsPage() const { return m_payments.page(); }
    int paymentsTotalPages() const { return m_payments.totalPages(); }
    int paymentsTotalItems() const { return m_payments.totalItems(); }
    int paymentsPageSize() const { return m_payments.pageSize(); }
    QCoro::Task<> fetchPayments(bool isRefresh = false) { return m_payments.fetch(isRefresh); }
    QCoro::Task<> fetchPaymentsPage(int page) { return m_payments.fetchPage(page); }
    QCoro::Task<> fetchNextPaymentsPage() { return m_payments.fetchNextPage(); }
    QCoro::Task<> setPaymentsPageSize(int size) { return m_payments.setPageSize(size); }

    // --- Deductions ---
    QList<QJsonObject> deductions() const { return rowsOf(Family::Deductions); }
    bool isLoadingDeductions() const { return m_deductions.isLoading(); }
    int deductionsPage() const { return m_deductions.page(); }
    int deductionsTotalPages() const { return m_deductions.totalPages(); }
    int deductionsTotalItems() const { return m_deductions.totalItems(); }
    int deductionsPageSize() const { return m_deductions.pageSize(); }
    QCoro::Task<> fetchDeductions(bool isRefresh = false) { return m_deductions.fetch(isRefresh); }
    QCoro::Task<> fetchDeductionsPage(int page) { return m_deductions.fetchPage(page); }
    QCoro::Task<> fetchNextDeductionsPage() { return m_deductions.fetchNextPage(); }
    QCoro::Task<> setDeductionsPageSize(int size) { return m_deductions.setPageSize(size); }

    // --- Loans ---
    QList<QJsonObject> loans() const { return rowsOf(Family::Loans); }
    bool isLoadingLoans() const { return m_loans.isLoading(); }
    int loansPage() const { return m_loans.page(); }
    int loansTotalPages() const { return m_loans.totalPages(); }
    int loansTotalItems() const { return m_loans.totalItems(); }
    int loansPageSize() const { return m_loans.pageSize(); }
    QCoro::Task<> fetchLoans(bool isRefresh = false) { return m_loans.fetch(isRefresh); }
    QCoro::Task<> fetchLoansPage(int page) { return m_loans.fetchPage(page); }
    QCoro::Task<> fetchNextLoansPage() { return m_loans.fetchNextPage(); }
    QCoro::Task<> setLoansPageSize(int size) { return m_loans.setPageSize(size); }

    // --- Farmers lookup ---
    // The "data" of "/api/staff/manager/farmers?limit=1000" as received; empty after a failure.
    QJsonArray farmers() const { return m_farmers; }
    bool isLoadingFarmers() const { return m_farmersLoading; }
    QCoro::Task<> fetchFarmers();

    // A new section page showing `family`: that list from page 1 at page size 5, and the lookup again.
    // Ignored while that list or the lookup loads.
    void restart(Family family);

    // --- Writes ---
    // Sends the body as given. On success opens "Success" (not awaited), refreshes the family from page 1
    // and gives true. On failure shows the error and gives false; a failure that may have reached the
    // server (SyncService::shouldQueue) reloads the family's page 1 too (recheckFirstPage), so the list
    // shows whether it arrived.
    // One create of each kind at a time in the session (WritesInFlight): a second gives false at once,
    // sending nothing. A write that ends after its session shows nothing.
    QCoro::Task<bool> addDeduction(OrderedJsonObject body);
    QCoro::Task<bool> issueLoan(OrderedJsonObject body);

signals:
    void farmersChanged();
    void isLoadingFarmersChanged();

private:
    QList<QJsonObject> rowsOf(Family family) const;
    QCoro::Task<bool> record(Family family, QString kind, std::function<QCoro::Task<void>()> request, QString successMessage);
    void setFarmersLoading(bool loading);

    ManagerFinanceApiService m_api;
    ManagerOperationsApiService m_operations;
    PagedList<JsonRow> m_payments;
    PagedList<JsonRow> m_deductions;
    PagedList<JsonRow> m_loans;
    QJsonArray m_farmers;
    bool m_farmersLoading = false;
    quint64 m_farmersGeneration = 0;
};

} // namespace zembora
