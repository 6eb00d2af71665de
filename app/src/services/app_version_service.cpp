/*
 * Fetches the version policy for the installed build. productVersion joins the package version and
 * build number with "+", and splitProductVersion takes them apart again. fetchVersionPolicy sends
 * both parts as query parameters and reads the reply's "data" object into an AppVersionPolicy.
 */
#include "services/app_version_service.h"

#include "platform/package_info.h"
#include "utils/api_response_handler.h"
#include "utils/app_error.h"

namespace zembora {

QString AppVersionService::productVersion()
{
    const QString build = PackageInfo::buildNumber();
    // Without a build number, the version stands alone: "1.0.0" rather than "1.0.0+".
    return build.isEmpty() ? PackageInfo::version() : PackageInfo::version() + QLatin1Char('+') + build;
}

QPair<QString, QString> AppVersionService::splitProductVersion(const QString &productVersion)
{
    const qsizetype plus = productVersion.indexOf(QLatin1Char('+'));
    // Without a "+", the whole text is the version and the build is "".
    if (plus < 0)
        return {productVersion, QStringLiteral("")};
    return {productVersion.left(plus), productVersion.mid(plus + 1)};
}

QCoro::Task<AppVersionPolicy> AppVersionService::fetchVersionPolicy() const
{
    // The coroutine works on its own copy of the helper, so after it suspends it does not reach
    // back into this object for it.
    const HttpHelper http = m_http;
    const auto [version, build] = splitProductVersion(productVersion());
    const QueryParams query{{QStringLiteral("platform"), QStringLiteral("windows")},
                            {QStringLiteral("version"), version},
                            {QStringLiteral("build"), build}};
    QCoro::Task<HttpResponse> sent = http.get(QStringLiteral("/api/public/app-version"), query);
    const HttpResponse response = co_await std::move(sent);
    if (response.statusCode < 200 || response.statusCode > 299)
        throw AppError(AppError::Kind::Http, QStringLiteral("Unable to fetch app version policy."), response.statusCode);
    const QJsonObject body = ApiResponseHandler::parseJsonResponse(response);
    const QJsonValue data = body.value(QLatin1String("data"));
    QJsonObject object;
    // A missing or null "data" gives fromJson an empty object. Any other value that is not an
    // object throws TypeError.
    if (!data.isUndefined() && !data.isNull()) {
        if (!data.isObject())
            throw TypeError("The member \"data\" is not an object");
        object = data.toObject();
    }
    co_return AppVersionPolicy::fromJson(object, CurrentAppVersion{version});
}

} // namespace zembora
