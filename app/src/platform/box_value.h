#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace zembora {

// The key of a box entry: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
// Order: integer keys first, by value; then text keys by their UTF-16 code units.
class BoxKey {
public:
    BoxKey() = default;
    BoxKey(quint32 value) : m_isInteger(true), m_integer(value) {}
    BoxKey(int value); // throws BoxError when negative
    BoxKey(const QString &text) : m_text(text) {}
    BoxKey(const char *text) : m_text(QString::fromUtf8(text)) {}

    bool isInteger() const { return m_isInteger; }
    bool isText() const { return !m_isInteger; }
    quint32 integer() const { return m_integer; }
    const QString &text() const { return m_text; }
    // The decimal digits of an integer key, or the text itself.
    QString toString() const;

    friend bool operator==(const BoxKey &a, const BoxKey &b)
    {
        return a.m_isInteger == b.m_isInteger && (a.m_isInteger ? a.m_integer == b.m_integer : a.m_text == b.m_text);
    }
    friend bool operator<(const BoxKey &a, const BoxKey &b);

private:
    bool m_isInteger = false;
    quint32 m_integer = 0;
    QString m_text;
};

inline size_t qHash(const BoxKey &key, size_t seed = 0) noexcept
{
    return key.isInteger() ? ::qHash(key.integer(), seed) : ::qHash(key.text(), seed ^ 0x9e3779b9u);
}

// The decimal text of a big integer: an optional '-' and 1 to 255 characters in all.
struct BoxBigInteger {
    QByteArray digits;
    friend bool operator==(const BoxBigInteger &, const BoxBigInteger &) = default;
};

// One typed value of a box. Integer and real stay apart, typed lists stay typed, and a map keeps its
// entries in the order they were given (keys and values are values themselves).
class BoxValue {
public:
    enum class Kind {
        Null,
        Integer,
        Real,
        Bool,
        Text,
        Bytes,
        IntegerList,
        RealList,
        BoolList,
        TextList,
        List,
        Map,
        DateTime,
        BigInteger,
    };
    using List = std::vector<BoxValue>;
    using Entry = std::pair<BoxValue, BoxValue>;
    using Map = std::vector<Entry>;

    BoxValue() = default;
    BoxValue(std::nullptr_t) {}
    BoxValue(bool v) : m_data(v) {}
    BoxValue(int v) : m_data(qint64(v)) {}
    BoxValue(qint64 v) : m_data(v) {}
    BoxValue(double v) : m_data(v) {}
    BoxValue(const QString &v) : m_data(v) {}
    BoxValue(const char *v) : m_data(QString::fromUtf8(v)) {}
    BoxValue(const QDateTime &v) : m_data(v) {}
    BoxValue(List v) : m_data(std::move(v)) {}
    BoxValue(Map v) : m_data(std::move(v)) {}

    static BoxValue bytes(QByteArray v);
    static BoxValue integerList(QList<qint64> v);
    static BoxValue realList(QList<double> v);
    static BoxValue boolList(QList<bool> v);
    static BoxValue textList(QStringList v);
    static BoxValue list(List v) { return BoxValue(std::move(v)); }
    static BoxValue map(Map v) { return BoxValue(std::move(v)); }
    // A map with text keys, in the order given.
    static BoxValue map(std::initializer_list<std::pair<QString, BoxValue>> entries);
    // Throws BoxError unless `digits` is an optional '-' followed by decimal digits, 255 characters at most.
    static BoxValue bigInteger(QByteArray digits);

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Each accessor answers its own kind; otherwise a neutral value (0, false, empty).
    qint64 toInteger() const;
    double toReal() const; // an integer too
    bool toBool() const;
    QString toText() const;
    QByteArray toBytes() const;
    QList<qint64> toIntegerList() const;
    QList<double> toRealList() const;
    QList<bool> toBoolList() const;
    QStringList toTextList() const;
    const List &toList() const;
    const Map &toMap() const;
    QDateTime toDateTime() const;
    QByteArray bigIntegerDigits() const;

    // The value of the first map entry whose key is this text; null when absent or not a map.
    const BoxValue *find(QStringView key) const;
    BoxValue value(QStringView key) const;

    // JSON: null, bool, integer (an integral JSON number), real, text, array (an "other" list), object
    // (a map with text keys). Qt reads 7.0 as the integer 7, so reals that must stay reals are built
    // directly. toJson writes byte lists as arrays of numbers, date-times as ISO-8601 text with
    // milliseconds, big integers as text and map keys by their text form.
    static BoxValue fromJson(const QJsonValue &json);
    QJsonValue toJson() const;

    // Deep, kind-sensitive equality (a real NaN equals NaN).
    friend bool operator==(const BoxValue &a, const BoxValue &b);
    friend bool operator!=(const BoxValue &a, const BoxValue &b) { return !(a == b); }

    // A short readable form for diagnostics and test output.
    QString debugText() const;

private:
    template <class T>
    explicit BoxValue(std::in_place_type_t<T>, T v) : m_data(std::in_place_type<T>, std::move(v))
    {
    }

    // The alternatives follow Kind.
    std::variant<std::monostate, qint64, double, bool, QString, QByteArray, QList<qint64>, QList<double>, QList<bool>,
                 QStringList, List, Map, QDateTime, BoxBigInteger>
        m_data;
};

const char *boxKindName(BoxValue::Kind kind);

} // namespace zembora
