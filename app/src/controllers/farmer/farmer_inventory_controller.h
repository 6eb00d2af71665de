#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

#include "api_service/farmer_inventory_api_service.h"
#include "controllers/paged_list.h"
#include "models/json_record.h"

namespace zembora {

// The farmer's agro-vet requests: the own requests as a paged list of plain JSON objects (page size 5),
// the catalogue of products that may be requested, the creation of a request and the status history of
// one request. Registered lazily; its start loads page 1 of the requests and the catalogue.
//  - A load's reply is read whole before anything changes; a failed load leaves rows, page and totals as
//    they were and shows the error under "Error" (nothing for a session failure).
//  - A refresh always runs and supersedes a running load; a page move or next page while a load runs does
//    nothing. `isLoadingRequests` is cleared by the newest load only.
//  - One creation at a time (`isCreatingRequest`), apart from `isLoadingRequests`.
//  - The history belongs to the request it was loaded for: a reply for an older load is dropped.
class FarmerInventoryController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingRequests READ isLoadingRequests NOTIFY isLoadingRequestsChanged)
    Q_PROPERTY(bool isLoadingAvailableProducts READ isLoadingAvailableProducts NOTIFY availableProductsChanged)
    Q_PROPERTY(bool isCreatingRequest READ isCreatingRequest NOTIFY isCreatingRequestChanged)
    Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY requestHistoryChanged)
public:
    explicit FarmerInventoryController(QObject *parent = nullptr);

    void onStart();

    // --- The requests ---
    PagedList<JsonRecord> *requestsList() { return &m_requests; }
    QList<QJsonObject> requests() const;
    bool isLoadingRequests() const { return m_requests.isLoading(); }
    int requestsPage() const { return m_requests.page(); }
    int requestsTotalPages() const { return m_requests.totalPages(); }
    int requestsTotalItems() const { return m_requests.totalItems(); }
    int requestsPageSize() const { return m_requests.pageSize(); }
    // With `refresh` page 1 replaces the rows (always runs); without, the current page is appended unless a
    // load runs.
    QCoro::Task<> fetchRequests(bool refresh);
    // Shows page `page` alone once it has arrived; nothing outside 1 to requestsTotalPages or while a load
    // runs.
    QCoro::Task<> fetchPage(int page);

    // --- The catalogue ---
    bool isLoadingAvailableProducts() const { return m_productsLoading; }
    const QList<QJsonObject> &availableProducts() const { return m_products; }
    // The failure of the latest catalogue load (null after a successful one).
    std::exception_ptr availableProductsError() const { return m_productsError; }
    // Loads the first 100 products; a call while a load runs waits for that load. A failure is only
    // written to the console.
    QCoro::Task<> fetchAvailableProducts();
    enum class Catalogue { Ready, Empty, Failed };
    // What the "New Request" action may offer: waits for a running load; after a failed load loads once
    // more. Empty only after a successful empty answer.
    QCoro::Task<Catalogue> catalogueForNewRequest();

    // --- Creating ---
    bool isCreatingRequest() const { return m_creating; }
    // Posts the request; false at once while another creation runs. On success reloads page 1, waits for
    // it, opens "Request submitted successfully." and gives true. On failure shows the error under "Error"
    // and gives false; a failure that may have reached the server also reloads page 1 (recheckFirstPage).
    QCoro::Task<bool> createRequest(qint64 productId, double quantity);

    // --- The history of one request ---
    bool isLoadingHistory() const { return m_historyLoading; }
    const QList<QJsonObject> &requestHistory() const { return m_history; }
    // The request the history belongs to (none before the first load).
    std::optional<qint64> historyRequestId() const { return m_historyId; }
    bool historyFailed() const { return m_historyFailed; }
    // Empties the history, then loads the request's; a failure is shown under "Error".
    QCoro::Task<> fetchRequestDetails(qint64 requestId);

signals:
    void isLoadingRequestsChanged();
    void requestsChanged();
    void requestsPagingChanged();
    void availableProductsChanged();
    void availableProductsLoaded();
    void isCreatingRequestChanged();
    void requestHistoryChanged();

private:
    void setProducts(bool loading, const QList<QJsonObject> &products, std::exception_ptr error);
    void setCreating(bool creating);

    FarmerInventoryApiService m_api;
    PagedList<JsonRecord> m_requests;
    QList<QJsonObject> m_products;
    bool m_productsLoading = false;
    std::exception_ptr m_productsError;
    bool m_creating = false;
    QList<QJsonObject> m_history;
    std::optional<qint64> m_historyId;
    bool m_historyLoading = false;
    bool m_historyFailed = false;
    quint64 m_historyGeneration = 0;
};

} // namespace zembora
