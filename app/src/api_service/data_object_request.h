#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "utils/http_helper.h"

namespace zembora::apicalls {

// GET of `path` with `query`: the decoded reply's "data", which must be an object (anything else fails
// with "Server returned an unexpected response format."). Other failures pass through unchanged.
QCoro::Task<QJsonObject> getDataObject(HttpHelper http, QString path, QueryParams query);

} // namespace zembora::apicalls
