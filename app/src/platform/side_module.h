#pragma once

#include <QString>

namespace zembora {

// A module installed beside the application library: the address of its entry point, or null with the
// reason in `error`.
struct SideModule {
    void *entry = nullptr;
    QString error;
};

// Loads `fileName` from the application library's own folder, whatever the working folder is, and looks up
// `entryName`. A module stays loaded for the rest of the run.
SideModule openSideModule(const char *fileName, const char *entryName);

} // namespace zembora
