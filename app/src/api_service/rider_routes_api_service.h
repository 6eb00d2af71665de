#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora {

// The routes assigned to the signed-in rider.
class RiderRoutesApiService {
public:
    static QString myRoutesPath() { return QStringLiteral("/api/staff/rider/my-routes"); }

    explicit RiderRoutesApiService(HttpHelper http = HttpHelper());

    // GET my-routes?page=&limit=: the reply's "data" object (anything else fails).
    QCoro::Task<QJsonObject> getRoutes(int pageSize, int page) const;

private:
    HttpHelper m_http;
};

} // namespace zembora
