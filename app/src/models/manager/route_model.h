#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// A milk collection route. Built only from a reply object; never changed afterwards.
struct RouteModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> code;

    // "id" must be an integer; "name" and "code" text or null; "zone_id", "assigned_rider_id" and
    // "supervisor_id" integers or null and "zone_name", "rider_name" and "supervisor_name" text or null
    // (checked, not kept). Any other type throws TypeError.
    static RouteModel fromJson(const QJsonObject &json);

    bool operator==(const RouteModel &) const = default;
};

} // namespace zembora
