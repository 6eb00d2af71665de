/*
 * Opens the three boxes through the BoxStore singleton and keeps their pointers in file-level
 * statics. The accessors only hand those pointers out, so each is null until init has run.
 */
#include "services/local_storage_service.h"

#include "platform/box_store.h"

namespace zembora {

namespace {

Box *g_offlineCollections = nullptr;
Box *g_lookups = nullptr;
Box *g_recorders = nullptr;

} // namespace

void LocalStorageService::init()
{
    BoxStore &store = BoxStore::instance();
    g_offlineCollections = store.openBox(QStringLiteral("offline_collections"));
    g_lookups = store.openBox(QStringLiteral("lookups"));
    g_recorders = store.openBox(QStringLiteral("offline_recorders"));
}

Box *LocalStorageService::offlineCollectionsBox()
{
    return g_offlineCollections;
}

Box *LocalStorageService::lookupsBox()
{
    return g_lookups;
}

} // namespace zembora

namespace zembora {

Box *LocalStorageService::offlineRecordersBox()
{
    return g_recorders;
}

} // namespace zembora
