#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "dev_server.h"

namespace devserver {

// Pieces the staff areas' endpoints share (defined in operations_endpoints.cpp).

// {"success": true, "data": data}.
QJsonObject ok(const QJsonValue &data);
// The signed-in account behind a request: its token's claims plus "user_type", "name", "account_id" and
// "record_id" (the record the account signs in as) of the account its "sub", "user_id" or "id" names.
// Null when the request carries no valid token.
std::optional<QJsonObject> caller(DevServer &server, const Request &request);
Reply unauthorized();
// One page of `items` for the query's "page" and "limit" (default `defaultLimit`):
// {"data": [...], "pagination": {"page", "limit", "total", "totalPages"}}.
QJsonObject page(const QJsonArray &items, const Request &request, int defaultLimit);
// The items whose `key` is the integer `id`.
QJsonArray withKey(const QJsonArray &items, const QString &key, qint64 id);

} // namespace devserver
