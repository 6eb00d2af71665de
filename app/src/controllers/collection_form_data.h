#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include "utils/ordered_json.h"

namespace zembora {

class SyncService;

// What a record-collection form reads and calls on the page's controller: the route, centre and farmer
// lookups with their busy flags, the narrowing loads and the recording. The manager's and the rider's
// collection controllers provide it.
class CollectionFormData : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QJsonArray &routes() const { return m_routes; }
    const QJsonArray &collectionCenters() const { return m_centers; }
    const QJsonArray &farmers() const { return m_farmers; }
    bool isLoadingRoutes() const { return m_isLoadingRoutes; }
    bool isLoadingCenters() const { return m_isLoadingCenters; }
    bool isLoadingFarmers() const { return m_isLoadingFarmers; }

    // Loads the routes again (a form opening on an empty list asks once more).
    virtual QCoro::Task<void> reloadRoutes() = 0;
    virtual QCoro::Task<void> fetchCollectionCenters(QString routeId) = 0;
    virtual QCoro::Task<void> fetchFarmersByCenter(QString centerId) = 0;
    // Adds "uuid" and "recorded_at" to the shared map when absent; true when the collection was sent or
    // kept offline.
    virtual QCoro::Task<bool> recordCollection(std::shared_ptr<OrderedJsonObject> collection) = 0;

signals:
    void routesChanged();
    void collectionCentersChanged();
    void farmersChanged();
    void isLoadingRoutesChanged();
    void isLoadingCentersChanged();
    void isLoadingFarmersChanged();

protected:
    // A lookup from the server while SyncService is online, else from its cache; a failed request falls
    // back to the cache with one console line (the prefix and the error's text form).
    static QCoro::Task<QJsonArray> lookupOrCache(std::function<QCoro::Task<QJsonArray>()> request,
                                                 std::function<QJsonArray(const SyncService &)> cached,
                                                 QString failurePrefix);
    // Each emits its change signal on a real change only.
    void setRoutes(QJsonArray items);
    void setCenters(QJsonArray items);
    void setFarmers(QJsonArray items);
    void setLoadingRoutes(bool on);
    void setLoadingCenters(bool on);
    void setLoadingFarmers(bool on);

private:
    QJsonArray m_routes;
    QJsonArray m_centers;
    QJsonArray m_farmers;
    bool m_isLoadingRoutes = false;
    bool m_isLoadingCenters = false;
    bool m_isLoadingFarmers = false;
};

} // namespace zembora
