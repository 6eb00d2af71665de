// Recording pointer activity over the shell: a burst of hovers through the session supervisor (the
// "last_activity" writes coalesced), against writing every hover to the preferences store, each burst
// followed by a flush to disk.
#include <QDateTime>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/preferences_store.h"
#include "platform/registry.h"
#include "services/session_manager.h"
#include "support/bench_backend.h"

using namespace zembora;

namespace {
constexpr int kHovers = 1000;
}

static void EveryHoverWritten(benchmark::State &state)
{
    PreferencesStore &store = PreferencesStore::instance();
    for (auto _ : state) {
        for (int i = 0; i < kHovers; ++i)
            store.setInt(QStringLiteral("last_activity"), QDateTime::currentMSecsSinceEpoch());
        store.drain();
    }
    state.SetItemsProcessed(state.iterations() * kHovers);
}
BENCHMARK(EveryHoverWritten)->Unit(benchmark::kMillisecond);

static void HoversThroughSessionManager(benchmark::State &state)
{
    Registry &registry = Registry::instance();
    registry.put(std::make_unique<AuthController>());
    registry.put(std::make_unique<NavigationController>());
    SessionManager *session = registry.put(std::make_unique<SessionManager>());
    PreferencesStore &store = PreferencesStore::instance();
    for (auto _ : state) {
        for (int i = 0; i < kHovers; ++i)
            session->recordActivity();
        session->activityWriter().flush();
        store.drain();
    }
    state.SetItemsProcessed(state.iterations() * kHovers);
    registry.clear();
}
BENCHMARK(HoversThroughSessionManager)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { return 0; });
}
