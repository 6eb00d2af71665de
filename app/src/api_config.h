#pragma once

#include <QString>

namespace zembora {

// The backend base address: the build setting ZEMBORA_API_BASE_URL, overridden at run time by the
// environment variable of the same name.
struct ApiConfig {
    static QString baseUrl();
};

} // namespace zembora
