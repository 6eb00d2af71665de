#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// One registered farmer. Built only from a reply object; never changed afterwards.
struct FarmerModel {
    qint64 id = 0;
    QString farmerNumber;
    QString firstName;
    std::optional<QString> middleName;
    QString lastName;
    std::optional<QString> nationalId;
    std::optional<QString> phone;
    std::optional<qint64> routeId;
    std::optional<QString> routeName;
    std::optional<qint64> collectionCenterId;
    std::optional<QString> collectionCenterName;
    std::optional<QString> status;

    // Strict: "id" must be an integer; the other members may be absent or null, else of their own type
    // (texts, or integers for the two ids). "bank_account" and "mpesa_number" must be texts when present and
    // are not kept. Any other type throws TypeError naming the member, never its value.
    static FarmerModel fromJson(const QJsonObject &json);

    // First, middle (when present and not empty) and last name joined by single blanks; nothing trimmed.
    QString fullName() const;

    bool operator==(const FarmerModel &) const = default;
};

} // namespace zembora
