/*
 * Reads dashboard trend points and recent-activity entries. Texts use the strict fields::text, so
 * a wrong type throws TypeError, while the amount goes through doubleFromJson and falls back to 0.
 */
#include "models/data_point.h"

#include "models/json_fields.h"
#include "utils/json_readers.h"

namespace zembora {

DataPoint DataPoint::fromJson(const QJsonObject &json)
{
    DataPoint p;
    p.label = fields::text(json, "label").value_or(QString());
    p.amount = doubleFromJson(json.value(QLatin1String("amount"))).value_or(0.0);
    return p;
}

QList<DataPoint> DataPoint::listFromJson(const QJsonObject &json, const char *key)
{
    QList<DataPoint> out;
    // objectList throws when the member is not a list or holds a non-object, so one bad element
    // fails the whole list. An absent or null member gives an empty list.
    for (const QJsonObject &item : fields::objectList(json, key))
        out.append(fromJson(item));
    return out;
}

RecentActivity RecentActivity::fromJson(const QJsonObject &json)
{
    RecentActivity a;
    a.type = fields::text(json, "type").value_or(QString());
    a.description = fields::text(json, "description").value_or(QString());
    a.timestamp = fields::text(json, "timestamp").value_or(QString());
    return a;
}

QList<RecentActivity> RecentActivity::listFromJson(const QJsonObject &json, const char *key)
{
    QList<RecentActivity> out;
    for (const QJsonObject &item : fields::objectList(json, key))
        out.append(fromJson(item));
    return out;
}

} // namespace zembora
