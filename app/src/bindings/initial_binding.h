#pragma once

namespace zembora {

// The start-up registration, run once per run before the first frame.
class InitialBinding {
public:
    void dependencies();
};

} // namespace zembora
