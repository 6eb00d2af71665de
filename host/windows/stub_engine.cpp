// Stands in for the engine in the Windows cross build, which has no Qt: its view creation fails, so the
// program ends with exit code 1 after opening nothing.
#include "engine/engine.h"

namespace zembora::host {

namespace {

class StubEngineLibrary final : public EngineLibrary {
public:
    std::unique_ptr<ViewController> createViewController(int, int, const ProjectSettings &, NativeWindow) override
    {
        return nullptr;
    }
    void resyncOutputStreams() override {}
};

} // namespace

EngineLibrary &windowsEngineLibrary()
{
    static StubEngineLibrary engine;
    return engine;
}

} // namespace zembora::host
