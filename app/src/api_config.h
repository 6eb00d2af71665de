#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace zembora {

// The backend base address and the lookup path builders.
struct ApiConfig {
    // The build setting ZEMBORA_API_BASE_URL, overridden at run time by the environment variable of the
    // same name.
    static QString baseUrl();

    // Whether requests may go to this address: https, or plain http only to a loopback host
    // (127.0.0.0/8, ::1, localhost). TLS is always verified.
    static bool isAllowedAddress(const QUrl &url);
    static bool isLoopbackHost(const QString &host);

    // Whether `id` may stand in a request path: a positive decimal integer written plainly ("7"; not "07",
    // "-2", "+7", "7.0", "1e+30", "null" or "abc").
    static bool isPathId(const QString &id);
    // The id a lookup row's "id" gives for a path: a positive JSON integer, or a text that isPathId; none
    // for anything else (null, absent, negative, fractional, out of range, other texts).
    static std::optional<QString> pathIdOf(const QJsonValue &id);

    // Lookup paths; the id is one path segment (characters that would leave it are escaped). Callers send
    // nothing for an id that is not isPathId.
    static QString managerLookupCenters(const QString &routeId);
    static QString managerLookupFarmers(const QString &centerId);
    static QString riderLookupCenters(const QString &routeId);
    static QString riderLookupFarmers(const QString &centerId);
};

// The session supervisor's timings.
struct DevConfig {
    // Period of the access token's expiry check.
    static constexpr std::chrono::seconds sessionCheckFrequency{10};
    // At or below this remaining lifetime (and above zero) the session is refreshed or the warning shown.
    static constexpr std::chrono::seconds sessionWarningThreshold{60};
    // A user whose last activity lies at most this far back counts as active.
    static constexpr std::chrono::seconds sessionActivityCheckWindow{300};
};

} // namespace zembora
