#pragma once

#include <QString>

namespace zembora {

// Opens a module installed beside the application library, whatever the working folder is: its handle,
// or null with the reason in `error`. A module stays loaded for the rest of the run.
void *openSideModule(const char *fileName, QString &error);

} // namespace zembora
