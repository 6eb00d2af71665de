/*
 * Implements the collection form's lookup helper and its guarded setters. lookupOrCache asks the
 * server only while a registered SyncService reports online, and reads that service's cache when
 * offline or after a failed request. Each setter stores a value and emits its signal only when the
 * value differs.
 */
#include "controllers/collection_form_data.h"

#include <QtDebug>

#include "platform/registry.h"
#include "services/sync_service.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

// Returns true only when the value differed and was stored, so assigning false to a flag that is
// already false emits nothing.
template <class T>
bool assign(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

SyncService *findSync()
{
    Registry &registry = Registry::instance();
    // Null when no SyncService is registered, so every caller checks it before use.
    return registry.isRegistered<SyncService>() ? registry.find<SyncService>() : nullptr;
}

} // namespace

QCoro::Task<QJsonArray> CollectionFormData::lookupOrCache(std::function<QCoro::Task<QJsonArray>()> request,
                                                          std::function<QJsonArray(const SyncService &)> cached,
                                                          QString failurePrefix)
{
    SyncService *sync = findSync();
    if (sync && sync->isOnline()) {
        try {
            QCoro::Task<QJsonArray> load = request();
            co_return co_await std::move(load);
        } catch (...) {
            qDebug().noquote() << failurePrefix + AppError::textOf(std::current_exception());
        }
        // Looked up again after the await, so the cache read uses whatever service is registered
        // now.
        sync = findSync();
    }
    // Without a service, the result is an empty array, both offline and after a failure.
    co_return sync ? cached(*sync) : QJsonArray();
}

void CollectionFormData::setRoutes(QJsonArray items)
{
    if (assign(m_routes, std::move(items)))
        emit routesChanged();
}

void CollectionFormData::setCenters(QJsonArray items)
{
    if (assign(m_centers, std::move(items)))
        emit collectionCentersChanged();
}

void CollectionFormData::setFarmers(QJsonArray items)
{
    if (assign(m_farmers, std::move(items)))
        emit farmersChanged();
}

void CollectionFormData::setLoadingRoutes(bool on)
{
    if (assign(m_isLoadingRoutes, on))
        emit isLoadingRoutesChanged();
}

void CollectionFormData::setLoadingCenters(bool on)
{
    if (assign(m_isLoadingCenters, on))
        emit isLoadingCentersChanged();
}

void CollectionFormData::setLoadingFarmers(bool on)
{
    if (assign(m_isLoadingFarmers, on))
        emit isLoadingFarmersChanged();
}

} // namespace zembora
