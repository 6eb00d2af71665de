#pragma once

namespace zembora {

// Opens the local boxes at start.
class LocalStorageService {
public:
    // Throws on failure; start-up stops.
    static void init();
};

} // namespace zembora
