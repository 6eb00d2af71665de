#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

#include "api_service/rider_collections_api_service.h"
#include "controllers/collection_form_data.h"
#include "controllers/paged_list.h"

namespace zembora {

class SyncService;

// The rider's own collections, ten to a page; page 1 starts with the records still waiting in the offline
// queue (newest key first, "status" "pending"). Without a network page 1 shows the queued records alone,
// counted as one page of them, and nothing is said; any other failure shows "Error loading collections". Rows are JSON maps as the
// server sent them.
class RiderCollectionList : public PagedListBase {
    Q_OBJECT
public:
    explicit RiderCollectionList(RiderCollectionsApiService api, QObject *parent = nullptr);

    int count() const override { return int(m_rows.size()); }
    const void *rowIdentity(int index) const override { return m_rows.at(index).get(); }
    const QJsonObject &at(int index) const { return *m_rows.at(index); }
    QList<QJsonObject> rows() const;
    // A pull or the refresh button: page 1 at once (reload).
    QCoro::Task<> refresh() override { return reload(); }
    // Removes the queued rows of these records (sent meanwhile); true when any was shown.
    bool dropQueued(const QStringList &uuids);

protected:
    std::function<bool()> prepareRows(const QJsonArray &items, Mode mode) override;
    bool clearRows() override;
    QCoro::Task<> reportLoadFailure(std::exception_ptr error, int page) override;

private:
    QList<std::shared_ptr<const QJsonObject>> m_rows;
};

// The data of the rider's collection page and its form: the list above, the route, centre and farmer
// lookups (from the server while online, the cache when offline or when a request fails; a reply for an
// earlier route or centre is dropped), and recording one collection. Registered lazily; one instance
// serves the page and its form and is dropped with the page.
class RiderCollectionsController : public CollectionFormData {
    Q_OBJECT
public:
    // Whenever a replay pass has sent records, their waiting rows go and page 1 reloads.
    explicit RiderCollectionsController(QObject *parent = nullptr);
    ~RiderCollectionsController() override;

    // Starts the load of page 1 and of the routes, without waiting.
    void onStart();

    RiderCollectionList *list() { return &m_list; }
    QList<QJsonObject> collections() const { return m_list.rows(); }
    bool isLoading() const { return m_list.isLoading(); }
    int currentPage() const { return m_list.page(); }
    int totalPages() const { return m_list.totalPages(); }
    int totalItems() const { return m_list.totalItems(); }

    // `isRefresh`: page 1 at once, superseding a running load (the rows stay until the reply). Otherwise
    // the current page is loaded again and merged, unless a load runs. Never fails.
    QCoro::Task<void> fetchCollections(bool isRefresh = false);

    // The lookups: the server's while online, else (or when the request fails) the cache's.
    QCoro::Task<void> fetchRoutes();
    QCoro::Task<void> reloadRoutes() override { return fetchRoutes(); }
    QCoro::Task<void> fetchCollectionCenters(QString routeId) override;
    QCoro::Task<void> fetchFarmersByCenter(QString centerId) override;

    // Adds "uuid" and "recorded_at" when absent (so a resubmission keeps them). Offline, or when the post
    // may not have reached the server (SyncService::shouldQueue), the record goes to the offline queue and
    // "Saved Offline" shows once it is on disk. Online and accepted ("success" true), "Success" shows. Either
    // way page 1 reloads and the answer is true once the notice is closed. A refusal, an answer whose
    // "success" is not true, or a failed offline save shows "Failed to record collection" and gives false;
    // nothing is queued. Once the post has started nothing depends on this controller.
    QCoro::Task<bool> recordCollection(std::shared_ptr<OrderedJsonObject> collection) override;

    RiderCollectionsApiService &api() { return m_api; }

signals:
    void collectionsChanged();
    void isLoadingChanged();
    void pagingChanged();

private:
    static SyncService *syncService();

    RiderCollectionsApiService m_api;
    RiderCollectionList m_list;
    quint64 m_routesGeneration = 0;
    quint64 m_centersGeneration = 0;
    quint64 m_farmersGeneration = 0;
};

} // namespace zembora
