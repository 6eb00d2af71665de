#pragma once

#include "platform/platform.h"

namespace zembora::host {

// The process's one platform layer over the Windows API.
Platform &win32Platform();

} // namespace zembora::host
