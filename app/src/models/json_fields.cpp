/*
 * Provides strict JSON member readers and an ordered object writer for the record types. Each
 * reader treats an absent member and a null member alike, and throws TypeError through wrongType
 * when the type is wrong. Writer collects each member as ready-made JSON text in call order and
 * hands the list to rawjson::writeObject, so the output keeps the order in which members were
 * added.
 */
#include "models/json_fields.h"

#include "utils/app_error.h"
#include "utils/json_readers.h"

namespace zembora::fields {

namespace {

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw TypeError(std::string("The member \"") + key + "\" is not " + expected);
}

} // namespace

std::optional<QString> text(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongType(key, "a text");
    return v.toString();
}

std::optional<qint64> integer(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Whatever json::strictInteger rejects throws here rather than being converted.
    const std::optional<qint64> i = json::strictInteger(v);
    if (!i)
        wrongType(key, "an integer");
    return i;
}

std::optional<bool> boolean(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool())
        wrongType(key, "true or false");
    return v.toBool();
}

std::optional<QString> anyText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // There is no type check here: any present value is turned into text by json::valueText.
    return json::valueText(v);
}

QJsonObject object(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        wrongType(key, "an object");
    return v.toObject();
}

QList<QJsonObject> objectList(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        wrongType(key, "a list");
    QList<QJsonObject> out;
    const QJsonArray items = v.toArray();
    // The first element that is not an object throws, so a list is returned only when every
    // element passed.
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            throw TypeError(std::string("An element of \"") + key + "\" is not an object");
        out.append(item.toObject());
    }
    return out;
}

void Writer::add(const char *key, const std::optional<QString> &v)
{
    // Texts go through rawjson::quote, so the stored raw value is a quoted JSON string, while
    // integers use QByteArray::number, so 42 is stored as 42.
    addRaw(key, v ? std::optional<QByteArray>(rawjson::quote(*v)) : std::nullopt);
}

void Writer::add(const char *key, const std::optional<qint64> &v)
{
    addRaw(key, v ? std::optional<QByteArray>(QByteArray::number(*v)) : std::nullopt);
}

void Writer::add(const char *key, const std::optional<bool> &v)
{
    addRaw(key, v ? std::optional<QByteArray>(*v ? "true" : "false") : std::nullopt);
}

void Writer::addRaw(const char *key, const std::optional<QByteArray> &rawJson)
{
    // An absent value becomes the literal null, so every added key still appears in the output, in
    // the position it was added.
    m_members.append({QString::fromLatin1(key), rawJson.value_or(QByteArray("null"))});
}

} // namespace zembora::fields
