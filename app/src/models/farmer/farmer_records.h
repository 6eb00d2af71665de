#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zembora {

// The rows of the farmer's own lists. "id" must be a JSON integer and the texts JSON strings when present
// (another type throws TypeError and fails the page); real numbers are read through their text form (a
// number, or a text that spells one; anything else, true included, gives 0).

// One milk delivery. The reply's "rider_name" and "recorded_at" must be texts when present but are not
// kept; "temperature" and "density" are never read.
struct FarmerDelivery {
    qint64 id = 0;
    QString collectionDate;              // "collection_date", any value's text cut before "T"
    QString session;                     // "session"
    double litres = 0;                   // "litres"
    QString qualityStatus = QStringLiteral("accepted"); // "quality_status"
    std::optional<QString> routeName;    // "route_name"

    static FarmerDelivery fromJson(const QJsonObject &json);
    bool operator==(const FarmerDelivery &) const = default;
};

// One month's payout. A "created_at" must be a text when present; it is not kept.
struct FarmerPayment {
    qint64 id = 0;
    QString monthYear;                  // "month_year", shown as received
    double totalLitres = 0;             // "total_litres"
    double grossAmount = 0;             // "gross_amount"
    double totalDeductions = 0;         // "total_deductions"
    double netPayment = 0;              // "net_payment"
    QString paymentStatus = QStringLiteral("pending"); // "payment_status"

    static FarmerPayment fromJson(const QJsonObject &json);
    bool operator==(const FarmerPayment &) const = default;
};

// A loan. An "installments" must be an integer when present; it is not kept.
struct FarmerLoan {
    qint64 id = 0;
    double principalAmount = 0;    // "principal_amount"
    double interestRate = 0;       // "interest_rate", a percentage
    double totalAmount = 0;        // "total_amount"
    double outstandingBalance = 0; // "outstanding_balance"
    QString status = QStringLiteral("active"); // "status"
    QString createdAt;             // "created_at", ISO-8601

    // 1 - outstanding / total, held between 0 and 1; 0 when the total is not above 0.
    double repaidShare() const;

    static FarmerLoan fromJson(const QJsonObject &json);
    bool operator==(const FarmerLoan &) const = default;
};

struct FarmerDeduction {
    qint64 id = 0;
    QString deductionType = QStringLiteral("other"); // "deduction_type"
    double amount = 0;                      // "amount"
    double balance = 0;                     // "balance"
    QString status = QStringLiteral("active"); // "status"
    std::optional<QString> recoveryPeriod;  // "recovery_period"
    QString createdAt;                      // "created_at", ISO-8601

    static FarmerDeduction fromJson(const QJsonObject &json);
    bool operator==(const FarmerDeduction &) const = default;
};

} // namespace zembora
