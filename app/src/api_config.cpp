#include "api_config.h"

#include <QByteArray>
#include <QHostAddress>
#include <QtGlobal>

namespace zembora {

namespace {

QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

QString ApiConfig::baseUrl()
{
    const QByteArray env = qgetenv("ZEMBORA_API_BASE_URL");
    return env.isEmpty() ? QStringLiteral(ZEMBORA_API_BASE_URL) : QString::fromUtf8(env);
}

bool ApiConfig::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool ApiConfig::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

QString ApiConfig::managerLookupCenters(const QString &routeId)
{
    return QStringLiteral("/api/staff/manager/lookups/routes/") + segment(routeId) + QStringLiteral("/centers");
}

QString ApiConfig::managerLookupFarmers(const QString &centerId)
{
    return QStringLiteral("/api/staff/manager/lookups/centers/") + segment(centerId) + QStringLiteral("/farmers");
}

QString ApiConfig::riderLookupCenters(const QString &routeId)
{
    return QStringLiteral("/api/staff/rider/lookups/routes/") + segment(routeId) + QStringLiteral("/centers");
}

QString ApiConfig::riderLookupFarmers(const QString &centerId)
{
    return QStringLiteral("/api/staff/rider/lookups/centers/") + segment(centerId) + QStringLiteral("/farmers");
}

} // namespace zembora
