#pragma once

#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

#include "models/app_version_policy.h"
#include "utils/http_helper.h"

namespace zembora {

// Fetches the version policy of the installed build. Holds only its HttpHelper.
class AppVersionService {
public:
    explicit AppVersionService(HttpHelper http = HttpHelper()) : m_http(std::move(http)) {}

    // GET "/api/public/app-version" with "platform" = "windows", "version" and "build" (in this order).
    // Fails with "Unable to fetch app version policy." for a status outside 2xx, and on a body that is
    // not a JSON object or has members of the wrong kind.
    QCoro::Task<AppVersionPolicy> fetchVersionPolicy() const;

    // The installed product version "1.0.0+2" (the build setting the host's version data uses too).
    static QString productVersion();
    // Splits a product version at its first "+": version and build number, each "" when missing.
    static QPair<QString, QString> splitProductVersion(const QString &productVersion);

private:
    HttpHelper m_http;
};

} // namespace zembora
