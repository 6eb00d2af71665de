/*
 * Resolves the backend base address, decides which URLs requests may go to, checks ids before they
 * enter a request path, and builds the lookup paths. isAllowedAddress relies on isLoopbackHost for
 * plain http, pathIdOf relies on isPathId for text ids, and every path builder escapes its id
 * through segment. No state is kept between calls.
 */
#include "api_config.h"

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>

namespace zembora {

namespace {

QString segment(const QString &id)
{
    // toPercentEncoding escapes every byte outside letters, digits and -._~, so a "/" or "?" in an
    // id becomes %2F or %3F and cannot add a segment or start a query.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

QString ApiConfig::baseUrl()
{
    const QByteArray env = qgetenv("ZEMBORA_API_BASE_URL");
    // An empty variable counts as unset, so the build's value is used.
    return env.isEmpty() ? QStringLiteral(ZEMBORA_API_BASE_URL) : QString::fromUtf8(env);
}

bool ApiConfig::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // An address in any of the forms the system reads (127.1 included): 127.0.0.0/8, ::1, or a 127 address
    // mapped into IPv6.
    const auto addressChar = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F') || u == '.' || u == ':'
               || u == 'x' || u == 'X';
    };
    // Names with letters beyond a-f (other than x) fail here before reaching the parsers. The hex
    // digits and x let inet_aton's hexadecimal forms through, such as 0x7f.1.
    if (host.isEmpty() || !std::all_of(host.begin(), host.end(), addressChar))
        return false;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_aton(text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

bool ApiConfig::isAllowedAddress(const QUrl &url)
{
    // An invalid URL, or one with no host (a relative path), is refused before the scheme is
    // looked at.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Any other scheme, or http to a non-loopback host, is refused.
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

bool ApiConfig::isPathId(const QString &id)
{
    // Rejecting a leading zero rules out both "0" and "07". Allowing only ASCII digits rules out
    // signs, points and exponents.
    if (id.isEmpty() || id.front() == QLatin1Char('0')
        || !std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    bool fits = false;
    // toLongLong reports failure past 9223372036854775807, so a 20-digit id is refused.
    id.toLongLong(&fits);
    return fits;
}

std::optional<QString> ApiConfig::pathIdOf(const QJsonValue &id)
{
    if (id.isString())
        return isPathId(id.toString()) ? std::optional(id.toString()) : std::nullopt;
    // toInteger gives 0 for a fraction and for a number beyond 64 bits (1e30).
    const qint64 number = id.isDouble() ? id.toInteger(0) : 0;
    // Zero, negatives, fractions, numbers past 64 bits and non-numbers all arrive here below 1.
    if (number < 1)
        return std::nullopt;
    // The number 7 and the text "7" give the same path id "7".
    return QString::number(number);
}

QString ApiConfig::managerLookupCenters(const QString &routeId)
{
    // For example, route id 12 gives /api/staff/manager/lookups/routes/12/centers.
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
