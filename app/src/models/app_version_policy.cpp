/*
 * Builds the version-policy records from the server's JSON. AppVersionPolicy::fromJson pairs the
 * installed version with the answer's optional "latestVersion" and "policy" objects and hands each
 * to its own fromJson. The local helpers treat absent and null members alike, read scalars through
 * json::valueText, and throw TypeError only when a nested member is present but is not an object.
 */
#include "models/app_version_policy.h"

#include "utils/app_error.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

bool isMissing(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

std::optional<QString> textForm(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (isMissing(v))
        return std::nullopt;
    return json::valueText(v);
}

// A member that must be an object when it is there at all.
std::optional<QJsonObject> optionalObject(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (isMissing(v))
        return std::nullopt;
    if (!v.isObject())
        throw TypeError(std::string("The member \"") + key + "\" is not an object");
    return v.toObject();
}

} // namespace

CurrentAppVersion CurrentAppVersion::fromJson(const QJsonObject &json)
{
    return {textForm(json, "version").value_or(QString())};
}

VersionPolicy VersionPolicy::fromJson(const QJsonObject &json)
{
    VersionPolicy p;
    p.status = textForm(json, "status").value_or(QStringLiteral("ok"));
    // Comparing with QJsonValue(true) means only a JSON true sets the flag; a string "true" or the
    // number 1 leaves it false.
    p.forceUpdate = json.value(QLatin1String("forceUpdate")) == QJsonValue(true);
    // Using != false means an absent, null or non-boolean value keeps login allowed.
    p.allowLogin = json.value(QLatin1String("allowLogin")) != QJsonValue(false);
    p.showDialog = json.value(QLatin1String("showDialog")) == QJsonValue(true);
    if (const std::optional<QString> days = textForm(json, "daysToExpiry")) {
        bool ok = false;
        // A text such as " 12 " is trimmed and gives 12, while "12.5" fails toLongLong and leaves
        // daysToExpiry empty.
        const qint64 n = days->trimmed().toLongLong(&ok, 10);
        if (ok)
            p.daysToExpiry = n;
    }
    p.supportExpiresAt = textForm(json, "supportExpiresAt");
    p.message = textForm(json, "message").value_or(QString());
    return p;
}

AppVersionPolicy AppVersionPolicy::fromJson(const QJsonObject &data, const CurrentAppVersion &installed)
{
    AppVersionPolicy p;
    p.currentVersion = installed;
    if (const std::optional<QJsonObject> latest = optionalObject(data, "latestVersion"))
        p.latestVersion = CurrentAppVersion::fromJson(*latest);
    // A missing or null policy reads as an empty object, so every VersionPolicy default applies:
    // status "ok" and login allowed.
    p.policy = VersionPolicy::fromJson(optionalObject(data, "policy").value_or(QJsonObject()));
    p.downloadUrl = textForm(data, "downloadUrl");
    return p;
}

} // namespace zembora
