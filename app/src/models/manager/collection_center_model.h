#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// A collection centre, the collection point on one route. Built only from a reply object.
struct CollectionCenterModel {
    qint64 id = 0;
    std::optional<qint64> routeId;
    std::optional<QString> routeName;
    QString name;
    std::optional<QString> location;

    // "id" must be an integer and "route_id" an integer or null; "route_name", "name" and "location" text
    // or null. Any other type throws TypeError.
    static CollectionCenterModel fromJson(const QJsonObject &json);

    bool operator==(const CollectionCenterModel &) const = default;
};

} // namespace zembora
