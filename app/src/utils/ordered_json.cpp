/*
 * Implements OrderedJsonObject as a list of key/value pairs searched linearly. Members keep the
 * order of their first insertion, and insert overwrites a key in place, so each key appears at
 * most once. The list converts to compact JSON text through rawjson, to an unordered QJsonObject,
 * and to and from an ordered BoxValue map.
 */
#include "utils/ordered_json.h"

#include "platform/raw_json.h"

namespace zembora {

// Goes through insert, so a repeated key in the list keeps its first position and its last value.
OrderedJsonObject::OrderedJsonObject(std::initializer_list<Member> members)
{
    for (const Member &m : members)
        insert(m.first, m.second);
}

bool OrderedJsonObject::contains(const QString &key) const
{
    for (const Member &m : m_members)
        if (m.first == key)
            return true;
    return false;
}

QJsonValue OrderedJsonObject::value(const QString &key) const
{
    for (const Member &m : m_members)
        if (m.first == key)
            return m.second;
    // Gives undefined rather than null, so a caller can tell an absent key from one that holds
    // null.
    return QJsonValue(QJsonValue::Undefined);
}

void OrderedJsonObject::insert(const QString &key, const QJsonValue &value)
{
    for (Member &m : m_members) {
        if (m.first == key) {
            // Updating in place keeps the member at its original position.
            m.second = value;
            return;
        }
    }
    m_members.append({key, value});
}

bool OrderedJsonObject::remove(const QString &key)
{
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (m_members[i].first == key) {
            m_members.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList OrderedJsonObject::keys() const
{
    QStringList out;
    out.reserve(m_members.size());
    for (const Member &m : m_members)
        out.append(m.first);
    return out;
}

QByteArray OrderedJsonObject::toJsonText() const
{
    QList<rawjson::Member> members;
    members.reserve(m_members.size());
    for (const Member &m : m_members)
        members.append({m.first, rawjson::serialize(m.second.isUndefined() ? QJsonValue(QJsonValue::Null) : m.second)});
    return rawjson::writeObject(members);
}

QJsonObject OrderedJsonObject::toJsonObject() const
{
    QJsonObject out;
    // QJsonObject orders keys itself, so the member order is lost here.
    for (const Member &m : m_members)
        out.insert(m.first, m.second);
    return out;
}

BoxValue OrderedJsonObject::toBoxValue() const
{
    BoxValue::Map map;
    map.reserve(size_t(m_members.size()));
    for (const Member &m : m_members)
        map.emplace_back(BoxValue(m.first), BoxValue::fromJson(m.second));
    return BoxValue(std::move(map));
}

std::optional<OrderedJsonObject> OrderedJsonObject::fromBoxValue(const BoxValue &value)
{
    if (value.kind() != BoxValue::Kind::Map)
        return std::nullopt;
    OrderedJsonObject out;
    // A non-text key anywhere rejects the whole map. Duplicate keys collapse through insert,
    // keeping the first position and the last value.
    for (const BoxValue::Entry &e : value.toMap()) {
        if (e.first.kind() != BoxValue::Kind::Text)
            return std::nullopt;
        out.insert(e.first.toText(), e.second.toJson());
    }
    return out;
}

} // namespace zembora
