#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/box_value.h"

namespace zembora {

// A JSON object that keeps its members in the order they were added (QJsonObject sorts them). Records
// that are sent and stored with a fixed key order (the milk collection record) use it. Integer and real
// numbers stay apart as QJsonValue keeps them in memory.
class OrderedJsonObject {
public:
    using Member = std::pair<QString, QJsonValue>;

    OrderedJsonObject() = default;
    OrderedJsonObject(std::initializer_list<Member> members);

    bool contains(const QString &key) const;
    // Undefined when absent.
    QJsonValue value(const QString &key) const;
    // Replaces the value in place when the key is present, else appends the member.
    void insert(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);

    QStringList keys() const;
    const QList<Member> &members() const { return m_members; }
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }

    // Compact JSON text with the members in order.
    QByteArray toJsonText() const;
    QJsonObject toJsonObject() const;
    // A box map with text keys, in order.
    BoxValue toBoxValue() const;
    // From a box map whose keys are all texts; none for anything else.
    static std::optional<OrderedJsonObject> fromBoxValue(const BoxValue &value);

    friend bool operator==(const OrderedJsonObject &a, const OrderedJsonObject &b) { return a.m_members == b.m_members; }

private:
    QList<Member> m_members;
};

} // namespace zembora
