/*
 * Builds the finance controller: three paged lists of JSON rows fetched from the finance service,
 * a farmers lookup fetched from the operations service, and the create path for deductions and
 * loans. All three lists get the same policy, and the deduction and loan lists also follow writes
 * of their kind. The lookup stamps each load with a generation, so only the latest load sets the
 * array and the busy flag. Both creates go through record, which holds a WritesInFlight claim only
 * while sending, then shows the outcome for the session that started the write and reloads the
 * family.
 */
#include "controllers/manager/manager_finance_controller.h"

#include <QPointer>
#include <QtDebug>

#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

template <class Service>
Service registered()
{
    // The first registered service stays the one in use; any instance serves any caller.
    return *Registry::instance().put(std::make_unique<Service>(HttpHelper()));
}

// Each list gets its own copy. A refresh runs at once over the family's running loads, and a
// failed load shows the error under "Error" and completes at once, so the list never waits on the
// dialog.
PagedListBase::Policy financePolicy()
{
    PagedListBase::Policy policy;
    policy.refreshSupersedes = true;
    policy.reportFailure = [](std::exception_ptr failure) {
        ErrorUtils::showError(failure, QStringLiteral("Error"));
        return doneTask();
    };
    return policy;
}

} // namespace

// The fetch lambdas capture a copy of m_api, which is ready because it is declared before the
// lists. They receive (limit, page) and pass the values to the service as (page, limit).
ManagerFinanceController::ManagerFinanceController(QObject *parent)
    : QObject(parent),
      m_api(registered<ManagerFinanceApiService>()),
      m_operations(registered<ManagerOperationsApiService>()),
      m_payments(QString(), [api = m_api](int limit, int page) { return api.getPayments(page, limit); }, this),
      m_deductions(QString(), [api = m_api](int limit, int page) { return api.getDeductions(page, limit); }, this),
      m_loans(QString(), [api = m_api](int limit, int page) { return api.getLoans(page, limit); }, this)
{
    // Payments follow no write kind, because this controller creates only deductions and loans.
    for (PagedListBase *l : {static_cast<PagedListBase *>(&m_payments), static_cast<PagedListBase *>(&m_deductions),
                             static_cast<PagedListBase *>(&m_loans)})
        l->setPolicy(financePolicy());
    m_deductions.followWrites({writekind::kDeduction});
    m_loans.followWrites({writekind::kLoan});
}

// None of the four loads is awaited; they run side by side and the start returns at once.
void ManagerFinanceController::onStart()
{
    fetchPayments();
    fetchDeductions();
    fetchLoans();
    fetchFarmers();
}

// Payments also serve as the fallback for any value outside the enum, so the result is never null.
PagedList<JsonRow> *ManagerFinanceController::list(Family family)
{
    switch (family) {
    case Family::Deductions:
        return &m_deductions;
    case Family::Loans:
        return &m_loans;
    case Family::Payments:
        break;
    }
    return &m_payments;
}

const PagedList<JsonRow> *ManagerFinanceController::list(Family family) const
{
    return const_cast<ManagerFinanceController *>(this)->list(family);
}

// Copies each row's JSON, so the caller holds a snapshot that later loads do not change.
QList<QJsonObject> ManagerFinanceController::rowsOf(Family family) const
{
    QList<QJsonObject> out;
    const PagedList<JsonRow> *l = list(family);
    for (int i = 0; i < l->count(); ++i)
        out.append(l->at(i).json);
    return out;
}

void ManagerFinanceController::setFarmersLoading(bool loading)
{
    if (m_farmersLoading == loading)
        return;
    m_farmersLoading = loading;
    emit isLoadingFarmersChanged();
}

// Each call takes a new generation. A reply from an older call, or one arriving after the
// controller is gone, changes neither the array nor the flag. For example, if call 1 ends after
// call 2 has started, call 1 returns at the generation check and the flag stays on until call 2
// ends. A failure is only printed, and the array keeps what it held.
QCoro::Task<> ManagerFinanceController::fetchFarmers()
{
    QPointer<ManagerFinanceController> self(this);
    const quint64 generation = ++m_farmersGeneration;
    setFarmersLoading(true);
    // A local copy, so the coroutine does not reach the service through `this` after it resumes.
    const ManagerOperationsApiService operations = m_operations;
    QJsonArray farmers;
    bool loaded = false;
    try {
        QCoro::Task<QJsonArray> request = operations.getAllFarmers();
        farmers = co_await std::move(request);
        loaded = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Failed to load farmers lookup: ") + QString::fromUtf8(e.what());
    }
    if (!self || generation != self->m_farmersGeneration)
        co_return;
    // farmersChanged fires only when the received array differs from the held one.
    if (loaded && farmers != self->m_farmers) {
        self->m_farmers = farmers;
        emit self->farmersChanged();
    }
    self->setFarmersLoading(false);
}

void ManagerFinanceController::restart(Family family)
{
    if (list(family)->isLoading() || m_farmersLoading)
        return;
    list(family)->restart();
    fetchFarmers();
}

QCoro::Task<bool> ManagerFinanceController::addDeduction(OrderedJsonObject body)
{
    return record(Family::Deductions, writekind::kDeduction, [this, body] { return m_api.createDeduction(body); },
                  QStringLiteral("Deduction added successfully"));
}

QCoro::Task<bool> ManagerFinanceController::issueLoan(OrderedJsonObject body)
{
    return record(Family::Loans, writekind::kLoan, [this, body] { return m_api.createLoan(body); },
                  QStringLiteral("Loan issued successfully"));
}

QCoro::Task<bool> ManagerFinanceController::record(Family family, QString kind, std::function<QCoro::Task<void>()> request,
                                                  QString successMessage)
{
    QPointer<ManagerFinanceController> self(this);
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    {
        // The claim lives only in this block, so it is released before any dialog opens.
        WritesInFlight::Claim claim(kind, WritesInFlight::kCreate, writekind::kCreate, list(family));
        if (!claim.isTaken())
            co_return false; // the kind's create runs: nothing is sent
        try {
            QCoro::Task<> sending = request();
            co_await std::move(sending);
            claim.succeed();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The session ticket taken before sending decides whether this outcome may still be shown.
    const ShownOutcome shown = shownOutcome(session, failure, successMessage, QStringLiteral("Failed to create ") + kind + QStringLiteral(": "));
    if (shown == ShownOutcome::Nothing)
        co_return successShown(shown);
    if (shown == ShownOutcome::Success) {
        SuccessUtils::showSuccess(successMessage);
        // The refresh runs only if the controller outlived the request.
        if (self)
            self->list(family)->refresh();
        co_return true;
    }
    ErrorUtils::showError(failure, QStringLiteral("Error"));
    // A failure that may have reached the server rechecks page 1, so the list shows whether the
    // row arrived.
    if (self && SyncService::shouldQueue(failure))
        self->list(family)->recheckFirstPage();
    co_return false;
}

} // namespace zembora
