#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// One employee of the dairy, office staff or rider. Built only from a reply object; never changed
// afterwards.
struct StaffModel {
    qint64 id = 0;                 // 0 when absent
    std::optional<qint64> roleId;
    QString firstName;
    QString lastName;
    QString email;
    std::optional<QString> phone;  // any JSON value in its text form (a number as its digits)
    QString status = QStringLiteral("Pending");
    QString createdAt;             // as sent
    QString roleName = QStringLiteral("Staff");

    // "id" and "role_id" integers, the texts texts (absent or null take the defaults above); "phone" any
    // value. Any other type throws TypeError naming the member.
    static StaffModel fromJson(const QJsonObject &json);

    // First and last name joined by a blank, outer blanks removed.
    QString fullName() const;

    bool operator==(const StaffModel &) const = default;
};

// One role of the system.
struct RoleModel {
    qint64 id = 0;
    QString name;

    // "id" an integer and "name" a text (absent or null give 0 and ""); any other type throws TypeError.
    static RoleModel fromJson(const QJsonObject &json);

    bool operator==(const RoleModel &) const = default;
};

} // namespace zembora
