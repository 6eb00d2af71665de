/*
 * Implements the key and value types that boxes store: key construction and ordering, typed value
 * factories, lenient accessors, map lookup, JSON conversion both ways, equality and debug text.
 * Each value holds one alternative in the variant `m_data`. The accessors shown never throw: asked
 * for a kind the value does not hold, they return zero, false or an empty value. JSON conversion
 * is lossy: bytes become arrays of numbers, date-times and big integers become strings, and every
 * map key becomes text.
 */
#include "platform/box_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>

#include "platform/box_error.h"

namespace zembora {

// The cast to quint32 runs before the check, but a negative value throws BoxError, so the integer
// keys that are kept lie in 0..INT_MAX.
BoxKey::BoxKey(int value) : m_isInteger(true), m_integer(quint32(value))
{
    if (value < 0)
        throw BoxError(QStringLiteral("A box key must not be negative: %1").arg(value));
}

QString BoxKey::toString() const
{
    return m_isInteger ? QString::number(m_integer) : m_text;
}

// Integer keys sort before all text keys, integers by value and text by code unit: 2 < 10 < "10" <
// "2".
bool operator<(const BoxKey &a, const BoxKey &b)
{
    if (a.m_isInteger != b.m_isInteger)
        return a.m_isInteger;
    if (a.m_isInteger)
        return a.m_integer < b.m_integer;
    // QString compares by UTF-16 code units, which is the order of text keys.
    return a.m_text < b.m_text;
}

BoxValue BoxValue::bytes(QByteArray v)
{
    return BoxValue(std::in_place_type<QByteArray>, std::move(v));
}

BoxValue BoxValue::integerList(QList<qint64> v)
{
    return BoxValue(std::in_place_type<QList<qint64>>, std::move(v));
}

BoxValue BoxValue::realList(QList<double> v)
{
    return BoxValue(std::in_place_type<QList<double>>, std::move(v));
}

BoxValue BoxValue::boolList(QList<bool> v)
{
    return BoxValue(std::in_place_type<QList<bool>>, std::move(v));
}

BoxValue BoxValue::textList(QStringList v)
{
    return BoxValue(std::in_place_type<QStringList>, std::move(v));
}

// Entries keep the given order and every key becomes a text value; a repeated key is stored twice,
// and find() returns the first.
BoxValue BoxValue::map(std::initializer_list<std::pair<QString, BoxValue>> entries)
{
    Map m;
    m.reserve(entries.size());
    for (const auto &e : entries)
        m.emplace_back(BoxValue(e.first), e.second);
    return BoxValue(std::move(m));
}

// Accepts an optional leading minus and then only ASCII digits, 1 to 255 bytes in all counting the
// sign. "-" fails because its size 1 is not above start 1, and "007" passes because leading zeros
// are allowed. The error quotes at most the first 40 bytes.
BoxValue BoxValue::bigInteger(QByteArray digits)
{
    const qsizetype start = digits.startsWith('-') ? 1 : 0;
    bool valid = digits.size() > start && digits.size() <= 255;
    for (qsizetype i = start; valid && i < digits.size(); ++i)
        valid = digits[i] >= '0' && digits[i] <= '9';
    if (!valid)
        throw BoxError(QStringLiteral("Not a big integer: %1").arg(QString::fromLatin1(digits.left(40))));
    return BoxValue(std::in_place_type<BoxBigInteger>, BoxBigInteger{std::move(digits)});
}

qint64 BoxValue::toInteger() const
{
    if (const auto *v = std::get_if<qint64>(&m_data))
        return *v;
    return 0;
}

// Integers widen, so 3 gives 3.0; any other kind gives 0.
double BoxValue::toReal() const
{
    if (const auto *v = std::get_if<double>(&m_data))
        return *v;
    if (const auto *v = std::get_if<qint64>(&m_data))
        return double(*v);
    return 0;
}

bool BoxValue::toBool() const
{
    const auto *v = std::get_if<bool>(&m_data);
    return v && *v;
}

QString BoxValue::toText() const
{
    const auto *v = std::get_if<QString>(&m_data);
    return v ? *v : QString();
}

QByteArray BoxValue::toBytes() const
{
    const auto *v = std::get_if<QByteArray>(&m_data);
    return v ? *v : QByteArray();
}

QList<qint64> BoxValue::toIntegerList() const
{
    const auto *v = std::get_if<QList<qint64>>(&m_data);
    return v ? *v : QList<qint64>();
}

QList<double> BoxValue::toRealList() const
{
    const auto *v = std::get_if<QList<double>>(&m_data);
    return v ? *v : QList<double>();
}

QList<bool> BoxValue::toBoolList() const
{
    const auto *v = std::get_if<QList<bool>>(&m_data);
    return v ? *v : QList<bool>();
}

QStringList BoxValue::toTextList() const
{
    const auto *v = std::get_if<QStringList>(&m_data);
    return v ? *v : QStringList();
}

// Mismatched kinds get a reference to a function-local static empty list, so the returned
// reference stays valid either way.
const BoxValue::List &BoxValue::toList() const
{
    static const List empty;
    const auto *v = std::get_if<List>(&m_data);
    return v ? *v : empty;
}

const BoxValue::Map &BoxValue::toMap() const
{
    static const Map empty;
    const auto *v = std::get_if<Map>(&m_data);
    return v ? *v : empty;
}

QDateTime BoxValue::toDateTime() const
{
    const auto *v = std::get_if<QDateTime>(&m_data);
    return v ? *v : QDateTime();
}

QByteArray BoxValue::bigIntegerDigits() const
{
    const auto *v = std::get_if<BoxBigInteger>(&m_data);
    return v ? v->digits : QByteArray();
}

// Linear scan over the entries; only text keys match, so integer key 1 is not found by "1", and
// with repeated keys the first one wins.
const BoxValue *BoxValue::find(QStringView key) const
{
    const auto *m = std::get_if<Map>(&m_data);
    if (!m)
        return nullptr;
    for (const auto &e : *m) {
        if (const auto *k = std::get_if<QString>(&e.first.m_data); k && *k == key)
            return &e.second;
    }
    return nullptr;
}

BoxValue BoxValue::value(QStringView key) const
{
    const BoxValue *v = find(key);
    return v ? *v : BoxValue();
}

// A JSON number becomes an Integer when Qt reports it as a 64-bit integer, else a Real; null and
// undefined give a null value. Object entries come in QJsonObject's iteration order, sorted by
// key.
BoxValue BoxValue::fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return BoxValue(json.toBool());
    case QJsonValue::Double: {
        const QVariant v = json.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return BoxValue(v.toLongLong());
        return BoxValue(json.toDouble());
    }
    case QJsonValue::String:
        return BoxValue(json.toString());
    case QJsonValue::Array: {
        const QJsonArray a = json.toArray();
        List list;
        list.reserve(a.size());
        for (const QJsonValue &e : a)
            list.push_back(fromJson(e));
        return BoxValue(std::move(list));
    }
    case QJsonValue::Object: {
        const QJsonObject o = json.toObject();
        Map map;
        map.reserve(o.size());
        for (auto it = o.begin(); it != o.end(); ++it)
            map.emplace_back(BoxValue(it.key()), fromJson(it.value()));
        return BoxValue(std::move(map));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return BoxValue();
}

namespace {

// JSON object keys must be strings: integer 7 becomes "7", null becomes "null", and other kinds
// their debug text. Text "7" and integer 7 thus share a name, and QJsonObject::insert keeps the
// later entry.
QString jsonKeyText(const BoxValue &key)
{
    switch (key.kind()) {
    case BoxValue::Kind::Text:
        return key.toText();
    case BoxValue::Kind::Integer:
        return QString::number(key.toInteger());
    case BoxValue::Kind::Null:
        return QStringLiteral("null");
    default:
        return key.debugText();
    }
}

// Works for every typed list because QJsonValue has constructors for qint64, double, bool and
// QString elements.
template <class L>
QJsonArray jsonArray(const L &list)
{
    QJsonArray a;
    for (const auto &e : list)
        a.append(QJsonValue(e));
    return a;
}

} // namespace

QJsonValue BoxValue::toJson() const
{
    switch (kind()) {
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Integer:
        return QJsonValue(toInteger());
    case Kind::Real:
        return QJsonValue(toReal());
    case Kind::Bool:
        return QJsonValue(toBool());
    case Kind::Text:
        return QJsonValue(toText());
    // Each byte goes out unsigned, so 0xFF is written as 255, not -1.
    case Kind::Bytes: {
        QJsonArray a;
        for (char c : std::get<QByteArray>(m_data))
            a.append(int(static_cast<unsigned char>(c)));
        return a;
    }
    case Kind::IntegerList:
        return jsonArray(std::get<QList<qint64>>(m_data));
    case Kind::RealList:
        return jsonArray(std::get<QList<double>>(m_data));
    case Kind::BoolList:
        return jsonArray(std::get<QList<bool>>(m_data));
    case Kind::TextList:
        return jsonArray(std::get<QStringList>(m_data));
    case Kind::List: {
        QJsonArray a;
        for (const BoxValue &e : std::get<List>(m_data))
            a.append(e.toJson());
        return a;
    }
    case Kind::Map: {
        QJsonObject o;
        for (const Entry &e : std::get<Map>(m_data))
            o.insert(jsonKeyText(e.first), e.second.toJson());
        return o;
    }
    // Written as ISO text with milliseconds; fromJson reads it back as plain text, not as a
    // date-time.
    case Kind::DateTime:
        return QJsonValue(std::get<QDateTime>(m_data).toString(Qt::ISODateWithMs));
    case Kind::BigInteger:
        return QJsonValue(QString::fromLatin1(std::get<BoxBigInteger>(m_data).digits));
    }
    return QJsonValue();
}

namespace {

// Unlike ==, 0.0 and -0.0 differ and NaN equals NaN, so every value equals itself and signed zeros
// stay distinct.
bool sameReal(double a, double b)
{
    return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

} // namespace

// Differing alternatives are unequal before any comparison, so integer 1 is not equal to real 1.0.
bool operator==(const BoxValue &a, const BoxValue &b)
{
    if (a.m_data.index() != b.m_data.index())
        return false;
    switch (a.kind()) {
    case BoxValue::Kind::Real:
        return sameReal(std::get<double>(a.m_data), std::get<double>(b.m_data));
    case BoxValue::Kind::RealList: {
        const auto &x = std::get<QList<double>>(a.m_data);
        const auto &y = std::get<QList<double>>(b.m_data);
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameReal(x[i], y[i]))
                return false;
        return true;
    }
    case BoxValue::Kind::DateTime: {
        const auto &x = std::get<QDateTime>(a.m_data);
        const auto &y = std::get<QDateTime>(b.m_data);
        // Needs the same instant and the same UTC-ness: 12:00 UTC and 13:00 at offset +01:00 name
        // the same instant but compare unequal.
        return x == y && (x.timeSpec() == Qt::UTC) == (y.timeSpec() == Qt::UTC);
    }
    default:
        return a.m_data == b.m_data;
    }
}

// The table is indexed by the integer value of Kind, so its 14 names must follow the order of the
// enum.
const char *boxKindName(BoxValue::Kind kind)
{
    static const char *const names[] = {"null",      "integer",   "real", "bool", "text",     "bytes",    "integer list",
                                        "real list", "bool list", "text list", "list", "map", "date-time", "big integer"};
    return names[int(kind)];
}

// Reals carry an "r" suffix and 17 significant digits, and big integers an "n" suffix, so 1, 1r
// and 1n read differently.
QString BoxValue::debugText() const
{
    switch (kind()) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Integer:
        return QString::number(toInteger());
    case Kind::Real:
        return QString::number(toReal(), 'g', 17) + QStringLiteral("r");
    case Kind::Bool:
        return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Text:
        return QLatin1Char('"') + toText() + QLatin1Char('"');
    case Kind::DateTime:
        return toDateTime().toString(Qt::ISODateWithMs);
    case Kind::BigInteger:
        return QString::fromLatin1(bigIntegerDigits()) + QLatin1Char('n');
    case Kind::List: {
        QStringList parts;
        for (const BoxValue &e : toList())
            parts << e.debugText();
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Kind::Map: {
        QStringList parts;
        for (const Entry &e : toMap())
            parts << e.first.debugText() + QStringLiteral(": ") + e.second.debugText();
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Kind::Bytes:
        return QStringLiteral("bytes(") + QString::fromLatin1(toBytes().toHex(' ')) + QLatin1Char(')');
    // Reached by the four typed lists only; integer list {1, 2} prints as "integer list([1,2])".
    default:
        return QString::fromLatin1(boxKindName(kind())) + QLatin1Char('(')
               + QString::fromUtf8(QJsonDocument(toJson().toArray()).toJson(QJsonDocument::Compact))
               + QLatin1Char(')');
    }
}

} // namespace zembora
