/*
 * Serves the app-version policy from the server's shared DevData and lets tests change which
 * status that policy reports. The GET route builds the policy from DevData::versionStatus, so
 * every caller sees the status the POST route last set, whatever version it sends. The requested
 * version only fills in the message text. The POST route accepts only the five names in kStatuses,
 * as checked by isVersionStatus.
 */
#include "endpoints.h"

#include <QDateTime>
#include <QJsonObject>

#include "dev_data.h"
#include "dev_server.h"

namespace devserver {

namespace {

// These are the accepted statuses. "ok" has no branch in policyFor, so it gets the defaults built
// there.
const QStringList kStatuses{QStringLiteral("ok"), QStringLiteral("update_available"), QStringLiteral("warning"),
                            QStringLiteral("blocked"), QStringLiteral("expired")};

QJsonObject policyFor(const DevData &data, const QString &version)
{
    const QString status = data.versionStatus;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The defaults describe an allowed, silent policy with null expiry fields. Each branch below
    // overrides only the keys it needs.
    QJsonObject p{{QStringLiteral("status"), status},
                  {QStringLiteral("forceUpdate"), false},
                  {QStringLiteral("allowLogin"), true},
                  {QStringLiteral("showDialog"), false},
                  {QStringLiteral("daysToExpiry"), QJsonValue()},
                  {QStringLiteral("supportExpiresAt"), QJsonValue()},
                  {QStringLiteral("expired"), false},
                  {QStringLiteral("message"), QString()}};
    if (status == QLatin1String("update_available")) {
        p[QStringLiteral("showDialog")] = true;
        p[QStringLiteral("message")] = QStringLiteral("Version %1 is available with improvements and fixes.").arg(data.latestVersion);
    } else if (status == QLatin1String("warning")) {
        p[QStringLiteral("showDialog")] = true;
        p[QStringLiteral("daysToExpiry")] = 14;
        // The expiry is always 14 days after the request time, in UTC, in ISO form.
        p[QStringLiteral("supportExpiresAt")] = now.addDays(14).toString(Qt::ISODate);
        p[QStringLiteral("message")] = QStringLiteral("Version %1 will stop being supported in 14 days. Please update soon.").arg(version);
    } else if (status == QLatin1String("blocked")) {
        p[QStringLiteral("forceUpdate")] = true;
        p[QStringLiteral("allowLogin")] = false;
        p[QStringLiteral("message")] = QStringLiteral("Version %1 can no longer be used.").arg(version);
    } else if (status == QLatin1String("expired")) {
        p[QStringLiteral("forceUpdate")] = true;
        p[QStringLiteral("allowLogin")] = false;
        p[QStringLiteral("expired")] = true;
        p[QStringLiteral("daysToExpiry")] = 0;
        // An expired version reports a support end three days before the request time and zero
        // days left.
        p[QStringLiteral("supportExpiresAt")] = now.addDays(-3).toString(Qt::ISODate);
        p[QStringLiteral("message")] = QStringLiteral("Support for version %1 has ended.").arg(version);
    }
    return p;
}

} // namespace

bool isVersionStatus(const QString &status)
{
    return kStatuses.contains(status);
}

// GET /api/public/app-version: the policy of the status in DevData::versionStatus.
// POST /api/test/app-version {"status": ...}: switches that status (tests and demos).
void installVersionEndpoints(DevServer &server)
{
    // Both handlers keep a reference to server, so the server must outlive its routes.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/public/app-version"), [&server](Request &request) {
        const DevData &data = server.data();
        const QString version = request.query.queryItemValue(QStringLiteral("version"));
        // For ?version=1.0 with status "blocked", the policy has forceUpdate true, allowLogin
        // false and the message "Version 1.0 can no longer be used.". The build number is always
        // 5.
        return Reply::json(QJsonObject{
            {QStringLiteral("success"), true},
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("platform"), request.query.queryItemValue(QStringLiteral("platform"))},
                         {QStringLiteral("latestVersion"),
                          QJsonObject{{QStringLiteral("version"), data.latestVersion}, {QStringLiteral("build"), 5}}},
                         {QStringLiteral("policy"), policyFor(data, version)},
                         {QStringLiteral("downloadUrl"), data.downloadUrl}}}});
    });
    server.route(QStringLiteral("POST"), QStringLiteral("/api/test/app-version"), [&server](Request &request) {
        // A missing or non-string status reads as an empty string, which is not in kStatuses and
        // so gets a 400 reply.
        const QString status = request.jsonObject().value(QStringLiteral("status")).toString();
        if (!isVersionStatus(status))
            return Reply::error(400, QStringLiteral("Unknown status"));
        server.data().versionStatus = status;
        return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("status"), status}});
    });
}

} // namespace devserver
