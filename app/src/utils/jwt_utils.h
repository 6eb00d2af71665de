#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace zembora {

// Reads the expiry out of an access token (three "."-separated segments, the middle one a base64url JSON
// object). Never fails on a bad token: it gives nothing (or "expired").
class JwtUtils {
public:
    static std::optional<QJsonObject> decodeToken(const QString &token);
    // "exp" (seconds since the epoch, a JSON integer or a text of decimal digits) in local time.
    static std::optional<QDateTime> getTokenExpiry(const QString &token);
    // Nothing when the expiry is unreadable or already past; zero when it is now.
    static std::optional<std::chrono::milliseconds> getTimeUntilExpiry(
        const QString &token, const QDateTime &now = QDateTime::currentDateTime());
    // True when the expiry is unreadable or now is after it (equal is not expired).
    static bool isTokenExpired(const QString &token, const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace zembora
