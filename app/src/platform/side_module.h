#pragma once

#include <QString>

namespace zembora {

// The modules installed beside the application library.
inline constexpr const char *kNetworkModule = "network.so";
inline constexpr const char *kChartModule = "charts.so";

// A module installed beside the application library: the address of its entry point, or null with the
// reason in `error`.
struct SideModule {
    void *entry = nullptr;
    QString error;
};

// Loads `fileName` from the application library's own folder, whatever the working folder is, and looks up
// `entryName`. The file is checked first (as sideModuleProblem does): a damaged file is never mapped. A
// module stays loaded for the rest of the run.
SideModule openSideModule(const char *fileName, const char *entryName);

// Why the module `fileName` beside the application library cannot be loaded, read from its headers without
// loading it ("Cannot load the module <path>: <cause>"), or empty when it can.
QString sideModuleProblem(const char *fileName);
// The first problem of every module the application loads, or empty: checked at start, before the first
// frame, so a missing or damaged module ends the start instead of a later page.
QString sideModulesProblem();

} // namespace zembora
