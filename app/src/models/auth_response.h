#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "models/user.h"

namespace zembora {

// The answer of the login, code-verification and refresh requests (already taken out of its "data"
// member by the caller). Every field is optional; there are no defaults.
struct AuthResponse {
    std::optional<User> user;            // "user": null/absent gives none; otherwise an object
    std::optional<QString> accessToken;  // "token"; only when that is absent or null, "accessToken"
    std::optional<QString> refreshToken; // "refreshToken"
    std::optional<QString> tokenId;      // "tokenId"
    std::optional<qint64> expiresIn;     // "expiresIn", seconds
    std::optional<bool> mfaRequired;     // "mfa_required"; only when that is absent or null, "mfaRequired"
    std::optional<QString> tempToken;    // "temp_token"
    std::optional<qint64> userId;        // "userId"
    std::optional<QString> userType;     // "userType"
    std::optional<QString> email;        // "email"
    std::optional<QString> message;      // "message"

    // Members present and not null must have their type; otherwise throws TypeError.
    static AuthResponse fromJson(const QJsonObject &json);
    // "user", "accessToken", "refreshToken", "tokenId", "expiresIn", "mfaRequired", "temp_token",
    // "userId", "userType", "email", "message" (absent fields as null).
    QJsonObject toJson() const;
    // toJson as compact text with the members in that order.
    QByteArray toJsonText() const;

    bool operator==(const AuthResponse &) const = default;
};

} // namespace zembora
