#pragma once

#include <QJsonObject>
#include <QList>

#include "models/manager/route_model.h"

namespace zembora {

// One page of the rider's routes: "data" (routes) and "pagination" ("total", "page", "limit",
// "totalPages"; a missing object counts as all missing). Strict: a value of another JSON type anywhere,
// "page" and "limit" included although they are not kept, throws TypeError.
struct RiderRoutesResponse {
    QList<RouteModel> data;
    qint64 total = 0;
    qint64 totalPages = 1;

    static RiderRoutesResponse fromJson(const QJsonObject &json);
};

} // namespace zembora
