#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_farmer_api_service.h"
#include "api_service/manager_logistics_api_service.h"
#include "controllers/details_load.h"
#include "controllers/paged_list.h"
#include "models/manager/collection_center_model.h"
#include "models/manager/farmer_model.h"
#include "models/manager/route_model.h"

namespace zembora {

// One farmer's agro-vet request, kept as the server sent it; `id` is its "id" when that is an integer.
struct FarmerRequestRow {
    qint64 id = 0;
    QJsonObject json;

    static FarmerRequestRow fromJson(const QJsonObject &json);
    bool operator==(const FarmerRequestRow &) const = default;
};

// The farmer pages, the farmer form and the request review: the paged farmers, one farmer's details, the
// paged agro-vet requests and the route and centre lookups of the form (page 1, at most 1000 each, through
// its own logistics service; failures only printed). One page size serves both lists. Writes reload the
// farmers from page 1; a status change reloads the requests from page 1. Registered lazily; its start loads
// farmers page 1, requests page 1 and the lookups.
class ManagerFarmerController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingDetails READ isLoadingDetails NOTIFY isLoadingDetailsChanged)
    Q_PROPERTY(bool isLoadingLookups READ isLoadingLookups NOTIFY lookupsChanged)
public:
    static constexpr int kLookupLimit = 1000;

    explicit ManagerFarmerController(QObject *parent = nullptr);

    void onStart();

    // --- Farmers ---
    PagedList<FarmerModel> *farmersList() { return &m_farmers; }
    QList<FarmerModel> farmers() const { return m_farmers.rows(); }
    bool isLoading() const { return m_farmers.isLoading(); }
    int currentPage() const { return m_farmers.page(); }
    int totalPages() const { return m_farmers.totalPages(); }
    int totalItems() const { return m_farmers.totalItems(); }
    int pageSize() const { return m_farmers.pageSize(); }
    QCoro::Task<> fetchFarmers(bool isRefresh) { return m_farmers.fetch(isRefresh); }
    QCoro::Task<> fetchPage(int page) { return m_farmers.fetchPage(page); }
    QCoro::Task<> fetchNextPage() { return m_farmers.fetchNextPage(); }
    // The shared size: the farmers reload from page 1, the requests take it at their next load.
    QCoro::Task<> setPageSize(int size) { return m_farmers.setPageSize(size); }
    // A new farmers page: page 1 at page size 5 (ignored while the farmers load).
    void restartFarmers() { m_farmers.restart(); }

    // Each completes after the reload of page 1, or fails with the server's error. A create that failed
    // in a way that may have reached the server (SyncService::shouldQueue) reloads page 1 as well. One
    // write per farmer, and one create, at a time in the session (WritesInFlight): a second fails at once.
    QCoro::Task<> createFarmer(QByteArray body);
    QCoro::Task<> updateFarmer(qint64 id, QByteArray body);
    QCoro::Task<> deleteFarmer(qint64 id);
    // deleteFarmer of a controller that may have gone with its page (then a general error).
    static QCoro::Task<> removeFarmer(QPointer<ManagerFarmerController> controller, qint64 id);

    // The write body of the farmer form, keys in this order: "farmer_number", "first_name", "middle_name",
    // "last_name" (trimmed texts), "national_id", "phone" (trimmed, null when blank), "route_id",
    // "collection_center_id".
    static QByteArray farmerBody(const QString &farmerNumber, const QString &firstName, const QString &middleName,
                                 const QString &lastName, const QString &nationalId, const QString &phone,
                                 qint64 routeId, qint64 collectionCenterId);
    static QString farmerLocation(qint64 id);

    // --- One farmer ---
    const std::optional<QJsonObject> &farmerDetails() const { return m_details.details(); }
    bool isLoadingDetails() const { return m_details.isLoading(); }
    // The latest details load failed (its short text): the page shows the failed state.
    bool farmerDetailsFailed() const { return m_details.failed(); }
    const QString &farmerDetailsFailure() const { return m_details.failureText(); }
    // Supersedes any earlier details load. A failure shows "Failed to fetch farmer details: " and the
    // error's text form.
    QCoro::Task<> fetchFarmerDetails(qint64 id) { return m_details.load(m_api.getFarmerById(id)); }
    // No farmer shown and no details load running (an id that is not a number).
    void clearFarmerDetails() { m_details.clear(); }

    // --- Agro-vet requests ---
    PagedList<FarmerRequestRow> *requestsList() { return &m_requests; }
    QList<QJsonObject> requests() const;
    bool isLoadingRequests() const { return m_requests.isLoading(); }
    int requestsPage() const { return m_requests.page(); }
    int requestsTotalPages() const { return m_requests.totalPages(); }
    int requestsTotalItems() const { return m_requests.totalItems(); }
    QCoro::Task<> fetchFarmerRequests(bool isRefresh) { return m_requests.fetch(isRefresh); }
    QCoro::Task<> fetchRequestsPage(int page) { return m_requests.fetchPage(page); }
    // The shared size, from the request review: the requests reload from page 1.
    QCoro::Task<> setRequestsPageSize(int size) { return m_requests.setPageSize(size); }
    // A new requests page: page 1 at page size 5 (ignored while the requests load).
    void restartRequests() { m_requests.restart(); }
    // Sends the change (nothing while the requests are busy); on success the requests reload from page 1;
    // a failure shows "Failed to update request status: " and the error's text form and reloads nothing.
    // One write per request, whichever session started it (WritesInFlight): while one runs, a second
    // fails at once with the held error. The requests follow the decisions that other pages ran.
    QCoro::Task<> updateRequestStatus(qint64 id, QString status, std::optional<double> approvedPrice = std::nullopt);

    // --- Lookups of the form ---
    const QList<RouteModel> &routes() const { return m_routes; }
    const QList<CollectionCenterModel> &centers() const { return m_centers; }
    bool isLoadingLookups() const { return m_loadingLookups; }
    QCoro::Task<> loadLookups();

signals:
    void farmerDetailsChanged();
    void isLoadingDetailsChanged();
    void lookupsChanged();

private:
    void setLookups(std::optional<QList<RouteModel>> routes, std::optional<QList<CollectionCenterModel>> centers,
                    bool loading);

    ManagerFarmerApiService m_api;
    ManagerLogisticsApiService m_logisticsApi;
    PagedList<FarmerModel> m_farmers;
    PagedList<FarmerRequestRow> m_requests;
    DetailsLoad m_details;
    QList<RouteModel> m_routes;
    QList<CollectionCenterModel> m_centers;
    bool m_loadingLookups = false;
};

// The registered controller (registered now when none is).
ManagerFarmerController *farmerController();

} // namespace zembora
