/*
 * Runs four separate flows for the farmer's product requests. The own requests are a PagedList
 * filled from getMyRequests. The catalogue is loaded by fetchAvailableProducts, and its state is
 * written only through setProducts. A creation is guarded by m_creating and a WritesInFlight
 * claim. The history of one request is tagged with a generation number. onStart starts page 1 and
 * the catalogue without waiting for them. Each coroutine holds a QPointer to the controller and a
 * copy of m_api taken before its first await, and checks the pointer after every await, because
 * the controller may be destroyed while a reply is pending.
 */
#include "controllers/farmer/farmer_inventory_controller.h"

#include <QPointer>
#include <QtDebug>

#include <QCoro/QCoroSignal>

#include "controllers/writes_in_flight.h"
#include "platform/done_task.h"
#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/error_utils.h"
#include "utils/session_outcome.h"

namespace zembora {

namespace {

// Returns the registry's service by value, so each controller works on its own copy of it.
FarmerInventoryApiService registeredApi()
{
    // The first registered service stays registered and is the one used.
    return *Registry::instance().put(std::make_unique<FarmerInventoryApiService>(HttpHelper()));
}

void showFailure(std::exception_ptr failure)
{
    ErrorUtils::showError(failure, QStringLiteral("Error"));
}

} // namespace

// The list calls its loader with (limit, page), and the lambda passes them to getMyRequests as
// (page, limit). The lambda copies m_api, which is declared before m_requests and so is already
// initialised here.
FarmerInventoryController::FarmerInventoryController(QObject *parent)
    : QObject(parent),
      m_api(registeredApi()),
      m_requests(QString(), [api = m_api](int limit, int page) { return api.getMyRequests(page, limit); }, this)
{
    // A failed page load is shown under "Error", and an already finished task is returned because
    // nothing more is awaited.
    m_requests.setErrorReport([](std::exception_ptr failure) {
        showFailure(failure);
        return doneTask();
    });
    // The list follows writes of kind kProductRequest, the same kind createRequest claims.
    m_requests.followWrites({writekind::kProductRequest});
    // Forwards the list's signals as the controller's own notify signals, so the QML properties
    // that read m_requests update.
    connect(&m_requests, &PagedListBase::isLoadingChanged, this, &FarmerInventoryController::isLoadingRequestsChanged);
    connect(&m_requests, &PagedListBase::rowsChanged, this, &FarmerInventoryController::requestsChanged);
    connect(&m_requests, &PagedListBase::pagingChanged, this, &FarmerInventoryController::requestsPagingChanged);
}

void FarmerInventoryController::onStart()
{
    fetchRequests(true);
    fetchAvailableProducts();
}

QList<QJsonObject> FarmerInventoryController::requests() const
{
    // Builds a new list on every call by copying each row's JSON.
    QList<QJsonObject> out;
    for (int i = 0; i < m_requests.count(); ++i)
        out.append(m_requests.at(i).json);
    return out;
}

QCoro::Task<> FarmerInventoryController::fetchRequests(bool refresh)
{
    // A refresh goes through reload(), which replaces the rows with page 1. Otherwise fetch(false)
    // continues from the current page.
    return refresh ? m_requests.reload() : m_requests.fetch(false);
}

QCoro::Task<> FarmerInventoryController::fetchPage(int page)
{
    // A page change while any load runs is dropped and returns a finished task.
    if (m_requests.isLoading())
        return doneTask();
    return m_requests.fetchPage(page);
}

// --- The catalogue ---

void FarmerInventoryController::setProducts(bool loading, const QList<QJsonObject> &products, std::exception_ptr error)
{
    m_productsLoading = loading;
    m_products = products;
    m_productsError = error;
    // Emits on every call, even when nothing changed, because the loading flag shares this notify
    // signal.
    emit availableProductsChanged();
}

QCoro::Task<> FarmerInventoryController::fetchAvailableProducts()
{
    QPointer<FarmerInventoryController> self(this);
    // A second caller does not start another request. It waits for availableProductsLoaded from
    // the running load and then returns.
    if (m_productsLoading) {
        co_await qCoro(this, &FarmerInventoryController::availableProductsLoaded);
        co_return;
    }
    // Sets the loading flag but keeps the old products and error, so the view keeps showing the
    // last catalogue during a reload.
    setProducts(true, m_products, m_productsError);
    const FarmerInventoryApiService api = m_api;
    std::exception_ptr failure;
    QList<QJsonObject> products;
    try {
        QCoro::Task<PageReply> request = api.getAvailableProducts();
        const PageReply reply = co_await std::move(request);
        // Items are collected locally, and one non-object item fails the whole load, so a partial
        // catalogue is never stored.
        for (const QJsonValue &item : reply.items) {
            if (!item.isObject())
                throw TypeError("A product of the catalogue is not an object");
            products.append(item.toObject());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // If the controller is gone, nothing is written and no signal is emitted.
    if (!self)
        co_return;
    if (failure) {
        qDebug().noquote() << QStringLiteral("Failed to fetch available products: ") + AppError::textOf(failure);
        // On failure the previous products stay and the error is recorded. On success the error is
        // cleared.
        self->setProducts(false, self->m_products, failure);
    } else {
        self->setProducts(false, products, nullptr);
    }
    // Emitted after both outcomes, so any caller waiting at the start of fetchAvailableProducts or
    // catalogueForNewRequest resumes.
    emit self->availableProductsLoaded();
}

QCoro::Task<FarmerInventoryController::Catalogue> FarmerInventoryController::catalogueForNewRequest()
{
    QPointer<FarmerInventoryController> self(this);
    if (m_productsLoading) {
        co_await qCoro(this, &FarmerInventoryController::availableProductsLoaded);
        if (!self)
            co_return Catalogue::Failed;
    }
    // A failed catalogue is loaded once more. For example, if the first load failed and the retry
    // fails too, m_productsError is still set and the result is Failed.
    if (self->m_productsError) {
        QCoro::Task<> retry = self->fetchAvailableProducts();
        co_await std::move(retry);
        if (!self)
            co_return Catalogue::Failed;
    }
    if (self->m_productsError)
        co_return Catalogue::Failed;
    // Empty means a successful load that returned zero products.
    co_return self->m_products.isEmpty() ? Catalogue::Empty : Catalogue::Ready;
}

// --- Creating ---

void FarmerInventoryController::setCreating(bool creating)
{
    // Emits only on a real change, so repeated clears stay silent.
    if (m_creating == creating)
        return;
    m_creating = creating;
    emit isCreatingRequestChanged();
}

QCoro::Task<bool> FarmerInventoryController::createRequest(qint64 productId, double quantity)
{
    if (m_creating)
        co_return false;
    // The claim is keyed by (kProductRequest, kCreate) rather than an id and is tied to
    // m_requests. It is held until this coroutine ends.
    WritesInFlight::Claim claim(writekind::kProductRequest, WritesInFlight::kCreate, writekind::kCreate, &m_requests);
    if (!claim.isTaken())
        co_return false; // a request of the session is still being sent (from a page that has gone)
    QPointer<FarmerInventoryController> self(this);
    // The session ticket is taken before the post, so shownOutcome can tell whether the session
    // changed while the request was away.
    const quint64 session = DialogUtils::sessionTicket();
    setCreating(true);
    const FarmerInventoryApiService api = m_api;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> post = api.createRequest(productId, quantity);
        co_await std::move(post);
        claim.succeed();
    } catch (...) {
        failure = std::current_exception();
    }
    const ShownOutcome shown = shownOutcome(session, failure, QStringLiteral("Request submitted successfully."));
    // When nothing is to be shown, or the controller is gone, only the busy flag is cleared (if
    // possible), and the result comes from successShown.
    if (shown == ShownOutcome::Nothing || !self) {
        if (self)
            self->setCreating(false);
        co_return successShown(shown);
    }
    if (shown == ShownOutcome::Failure) {
        self->setCreating(false);
        // The request may have arrived: page 1 shows whether it did before the farmer sends it again.
        if (SyncService::shouldQueue(failure))
            self->m_requests.recheckFirstPage();
        showFailure(failure);
        co_return false;
    }
    // Page 1 is reloaded and awaited first, so the success dialog only opens once the new request
    // can appear in the list.
    QCoro::Task<> reload = self->m_requests.reload();
    co_await std::move(reload);
    // If the controller is destroyed during the reload, the post still counts as sent and true is
    // returned, but no dialog opens.
    if (!self)
        co_return true;
    self->setCreating(false);
    SuccessUtils::showSuccess(QStringLiteral("Request submitted successfully."));
    co_return true;
}

// --- The history ---

QCoro::Task<> FarmerInventoryController::fetchRequestDetails(qint64 requestId)
{
    QPointer<FarmerInventoryController> self(this);
    // Each load takes a new number. For example, load A gets 1, and load B for another request
    // gets 2. When A's reply arrives, 1 ≠ 2, so it is dropped.
    const quint64 generation = ++m_historyGeneration;
    m_historyId = requestId;
    // The history is emptied before the request, so the view never shows one request's entries
    // under another request's id.
    m_history.clear();
    m_historyFailed = false;
    m_historyLoading = true;
    emit requestHistoryChanged();
    const FarmerInventoryApiService api = m_api;
    std::exception_ptr failure;
    QJsonArray entries;
    try {
        QCoro::Task<QJsonArray> request = api.getRequestDetails(requestId);
        entries = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_historyGeneration)
        co_return; // a newer load owns the history
    // Entries that are not objects are added as empty objects. After a failure `entries` is empty,
    // so the history stays empty.
    for (const QJsonValue &entry : std::as_const(entries))
        self->m_history.append(entry.toObject());
    self->m_historyFailed = bool(failure);
    self->m_historyLoading = false;
    emit self->requestHistoryChanged();
    if (failure)
        showFailure(failure);
}

} // namespace zembora
