#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora {

// The rider's dashboard request. A call keeps its own copy of the HttpHelper.
class RiderDashboardApiService {
public:
    static QString dashboardPath() { return QStringLiteral("/api/staff/rider/dashboard"); }

    explicit RiderDashboardApiService(HttpHelper http = HttpHelper());

    // GET dashboard?range=<activitiesRange>&collectionRange=<collectionRange>: the reply's "data" object
    // (anything else fails). Errors pass through unchanged.
    QCoro::Task<QJsonObject> getDashboard(QString collectionRange, QString activitiesRange) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
