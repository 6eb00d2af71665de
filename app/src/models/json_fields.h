#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "platform/raw_json.h"

namespace zembora::fields {

// Strict readers of record members: absent or null gives nothing; any other type throws TypeError
// naming the member (never its value).
std::optional<QString> text(const QJsonObject &json, const char *key);
std::optional<qint64> integer(const QJsonObject &json, const char *key);
std::optional<bool> boolean(const QJsonObject &json, const char *key);
// Any value as its text form; absent or null gives nothing.
std::optional<QString> anyText(const QJsonObject &json, const char *key);
// A nested object: absent or null gives an empty object; any other type throws TypeError.
QJsonObject object(const QJsonObject &json, const char *key);
// A list of objects: absent or null gives an empty list; a member that is not a list, or an element that is
// not an object, throws TypeError.
QList<QJsonObject> objectList(const QJsonObject &json, const char *key);

// Writes members in the order added, absent values as null.
class Writer {
public:
    void add(const char *key, const std::optional<QString> &v);
    void add(const char *key, const std::optional<qint64> &v);
    void add(const char *key, const std::optional<bool> &v);
    void addRaw(const char *key, const std::optional<QByteArray> &rawJson);
    QByteArray text() const { return rawjson::writeObject(m_members); }

private:
    QList<rawjson::Member> m_members;
};

inline QList<rawjson::Member> toMembers(const QByteArray &objectText)
{
    return rawjson::objectMembers(objectText).value_or(QList<rawjson::Member>());
}

// The object a writer produced, as a QJsonObject.
inline QJsonObject toObject(const QByteArray &objectText)
{
    QJsonObject o;
    for (const rawjson::Member &m : toMembers(objectText))
        o.insert(m.name, rawjson::parse(m.value).value_or(QJsonValue()));
    return o;
}

} // namespace zembora::fields
