#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// A version of the program: the installed one, or the latest one the server names.
struct CurrentAppVersion {
    QString version;

    // "version" as text; "" when absent or null.
    static CurrentAppVersion fromJson(const QJsonObject &json);
    bool operator==(const CurrentAppVersion &) const = default;
};

// What the server says about the installed build. Every member of the answer is optional.
struct VersionPolicy {
    QString status = QStringLiteral("ok"); // "ok", "update_available", "warning", "blocked", "expired", ...
    bool forceUpdate = false;              // only JSON true sets it
    bool allowLogin = true;                // only JSON false clears it
    bool showDialog = false;               // only JSON true sets it
    std::optional<qint64> daysToExpiry;    // a decimal integer (12 or "12"); 12.5 gives none
    std::optional<QString> supportExpiresAt;
    QString message;

    static VersionPolicy fromJson(const QJsonObject &json);
    bool operator==(const VersionPolicy &) const = default;
};

// The answer's "data" object together with the installed version.
struct AppVersionPolicy {
    CurrentAppVersion currentVersion;
    std::optional<CurrentAppVersion> latestVersion;
    VersionPolicy policy;
    std::optional<QString> downloadUrl;

    // "latestVersion" and "policy" must be objects when present and not null; otherwise throws TypeError.
    static AppVersionPolicy fromJson(const QJsonObject &data, const CurrentAppVersion &installed);
    bool operator==(const AppVersionPolicy &) const = default;
};

} // namespace zembora
