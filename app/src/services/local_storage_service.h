#pragma once

namespace zembora {

class Box;

// The two local boxes, opened at start-up in the Documents folder: "offline_collections" (collections
// waiting to be sent) and "lookups" (the cached lookup lists).
class LocalStorageService {
public:
    // Opens "offline_collections", then "lookups" (synchronously; start-up runs it before the event loop).
    // Throws BoxLockedError when another running copy holds a box, BoxError on any other failure.
    // Calling it again returns at once.
    static void init();

    // The open boxes; null before init().
    static Box *offlineCollectionsBox();
    static Box *lookupsBox();
};

} // namespace zembora
