/*
 * Reads the rows of the farmer's delivery, payment, loan and deduction lists. Three local helpers
 * carry the rules: idOf and textOr use the strict fields readers, so a mistyped id or text throws
 * TypeError, while realOf turns any value into a finite double or 0. Some members are read and
 * their values dropped, only so that a wrong type still throws. FarmerLoan::repaidShare derives a
 * progress figure from the parsed loan totals.
 */
#include "models/farmer/farmer_records.h"

#include <algorithm>
#include <cmath>

#include "models/json_fields.h"
#include "utils/json_readers.h"

namespace zembora {

namespace {

// Any value through its text form; 0 when absent, null or not a finite number.
double realOf(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return 0;
    bool ok = false;
    // Parsing the text form lets "12.5" and " 12.5 " both give 12.5. A text like "abc" fails and
    // gives 0, and a value that parses to infinity or NaN is also turned into 0.
    const double d = json::valueText(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

qint64 idOf(const QJsonObject &json)
{
    return fields::integer(json, "id").value_or(0);
}

QString textOr(const QJsonObject &json, const char *key, const QString &fallback)
{
    return fields::text(json, key).value_or(fallback);
}

} // namespace

FarmerDelivery FarmerDelivery::fromJson(const QJsonObject &json)
{
    FarmerDelivery d;
    d.id = idOf(json);
    // A date-time text keeps only its part before the first "T", and a text with no "T" is kept
    // whole.
    d.collectionDate = fields::anyText(json, "collection_date").value_or(QString()).section(QLatin1Char('T'), 0, 0);
    d.session = textOr(json, "session", QString());
    d.litres = realOf(json, "litres");
    d.qualityStatus = textOr(json, "quality_status", QStringLiteral("accepted"));
    d.routeName = fields::text(json, "route_name");
    // These two are read only so that a non-text rider name or recording time throws TypeError;
    // neither value is kept.
    fields::text(json, "rider_name");
    fields::text(json, "recorded_at");
    return d;
}

FarmerPayment FarmerPayment::fromJson(const QJsonObject &json)
{
    FarmerPayment p;
    p.id = idOf(json);
    p.monthYear = textOr(json, "month_year", QString());
    p.totalLitres = realOf(json, "total_litres");
    p.grossAmount = realOf(json, "gross_amount");
    p.totalDeductions = realOf(json, "total_deductions");
    p.netPayment = realOf(json, "net_payment");
    p.paymentStatus = textOr(json, "payment_status", QStringLiteral("pending"));
    fields::text(json, "created_at");
    return p;
}

double FarmerLoan::repaidShare() const
{
    // Writing !(total > 0) also catches NaN, so a zero, negative or NaN total gives 0 instead of
    // dividing.
    if (!(totalAmount > 0))
        return 0;
    // For example, a total of 1000 with 250 outstanding gives 0.75, and 1200 outstanding gives
    // -0.2, which is clamped to 0.
    return std::clamp(1.0 - outstandingBalance / totalAmount, 0.0, 1.0);
}

FarmerLoan FarmerLoan::fromJson(const QJsonObject &json)
{
    FarmerLoan l;
    l.id = idOf(json);
    l.principalAmount = realOf(json, "principal_amount");
    l.interestRate = realOf(json, "interest_rate");
    l.totalAmount = realOf(json, "total_amount");
    l.outstandingBalance = realOf(json, "outstanding_balance");
    l.status = textOr(json, "status", QStringLiteral("active"));
    l.createdAt = textOr(json, "created_at", QString());
    // This only checks that "installments" is an integer when present; the count is not kept.
    fields::integer(json, "installments");
    return l;
}

FarmerDeduction FarmerDeduction::fromJson(const QJsonObject &json)
{
    FarmerDeduction d;
    d.id = idOf(json);
    d.deductionType = textOr(json, "deduction_type", QStringLiteral("other"));
    d.amount = realOf(json, "amount");
    d.balance = realOf(json, "balance");
    d.status = textOr(json, "status", QStringLiteral("active"));
    // The field stays optional, so a missing recovery period remains distinct from an empty text.
    d.recoveryPeriod = fields::text(json, "recovery_period");
    d.createdAt = textOr(json, "created_at", QString());
    return d;
}

} // namespace zembora
