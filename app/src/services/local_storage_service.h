#pragma once

namespace zembora {

class Box;

// The local boxes, opened at start-up in the Documents folder: "offline_collections" (collections
// waiting to be sent), "lookups" (the cached lookup lists) and "offline_recorders" (beside a queued
// collection, under the same key: the id of the user who recorded it).
class LocalStorageService {
public:
    // Opens "offline_collections", "lookups", then "offline_recorders" (synchronously; start-up runs it before the event loop).
    // Throws BoxLockedError when another running copy holds a box, BoxError on any other failure.
    // Calling it again returns at once.
    static void init();

    // The open boxes; null before init().
    static Box *offlineCollectionsBox();
    static Box *lookupsBox();
    static Box *offlineRecordersBox();
};

} // namespace zembora
