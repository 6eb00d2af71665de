#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// The signed-in user. Every field is optional.
struct User {
    std::optional<qint64> id;         // "id": an integer
    std::optional<QString> name;      // "name": a text
    std::optional<QString> email;     // "email"
    std::optional<QString> userType;  // "user_type": decides the home route and the side-bar menu
    std::optional<QString> role;      // "role"
    std::optional<QString> dairyId;   // "dairy_id": any JSON value, kept as its text form (12 gives "12")

    // Members present and not null must have their type; otherwise throws TypeError.
    static User fromJson(const QJsonObject &json);
    // "id", "name", "email", "user_type", "role", "dairy_id" (absent fields as null).
    QJsonObject toJson() const;
    // toJson as compact text with the members in that order.
    QByteArray toJsonText() const;

    bool operator==(const User &) const = default;
};

} // namespace zembora
