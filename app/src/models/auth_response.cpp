/*
 * Reads and writes the authentication answer. fromJson fills each optional field through the
 * strict fields readers and picks between two spellings for the token and the MFA flag. toJsonText
 * writes the members back in a fixed order with fields::Writer. toJson reparses that same text, so
 * the two outputs agree.
 */
#include "models/auth_response.h"

#include "models/json_fields.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

bool isMissing(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    return v.isUndefined() || v.isNull();
}

} // namespace

AuthResponse AuthResponse::fromJson(const QJsonObject &json)
{
    AuthResponse r;
    if (!isMissing(json, "user")) {
        const QJsonValue user = json.value(QLatin1String("user"));
        if (!user.isObject())
            throw TypeError("The member \"user\" is not an object");
        r.user = User::fromJson(user.toObject());
    }
    // The "token" spelling wins when it is present and not null. For example,
    // {"token":"a","accessToken":"b"} gives "a", and a null "token" falls through to
    // "accessToken".
    r.accessToken = isMissing(json, "token") ? fields::text(json, "accessToken") : fields::text(json, "token");
    r.refreshToken = fields::text(json, "refreshToken");
    r.tokenId = fields::text(json, "tokenId");
    r.expiresIn = fields::integer(json, "expiresIn");
    // The same rule applies here: "mfa_required" is read first, and "mfaRequired" only when it is
    // absent or null.
    r.mfaRequired = isMissing(json, "mfa_required") ? fields::boolean(json, "mfaRequired")
                                                    : fields::boolean(json, "mfa_required");
    r.tempToken = fields::text(json, "temp_token");
    r.userId = fields::integer(json, "userId");
    r.userType = fields::text(json, "userType");
    r.email = fields::text(json, "email");
    r.message = fields::text(json, "message");
    return r;
}

QJsonObject AuthResponse::toJson() const
{
    return fields::toObject(toJsonText());
}

QByteArray AuthResponse::toJsonText() const
{
    fields::Writer w;
    // The nested user is spliced in as its own JSON text, and no user is written as null.
    w.addRaw("user", user ? std::optional<QByteArray>(user->toJsonText()) : std::nullopt);
    w.add("accessToken", accessToken);
    w.add("refreshToken", refreshToken);
    w.add("tokenId", tokenId);
    w.add("expiresIn", expiresIn);
    w.add("mfaRequired", mfaRequired);
    // This goes out as "temp_token", the spelling fromJson reads. The MFA flag goes out as
    // "mfaRequired", which fromJson also accepts, so a written answer reads back the same.
    w.add("temp_token", tempToken);
    w.add("userId", userId);
    w.add("userType", userType);
    w.add("email", email);
    w.add("message", message);
    return w.text();
}

} // namespace zembora
