/*
 * Checks the numbers typed into the deduction and loan forms and works out a loan's total in whole
 * cents. Each check returns the message to show under the field, or nothing when the text passes.
 * amountCheck and loanTotal share one bound, kLargestCents, so an amount that passes its check
 * also fits the cents range that loanTotal works in. readInstallments parses the installments text
 * on its own, so the loan body can reuse it after the check has passed.
 */
#include "screens/manager/finance/finance_form_checks.h"

#include <QRegularExpression>

#include "utils/money.h"
#include "utils/validators.h"

namespace zembora::financeform {

namespace {
// Up to 15 digits of cents a JSON number carries exactly in its shortest form.
constexpr qint64 kLargestCents = 999'999'999'999'999;
} // namespace

std::optional<QString> amountCheck(const QString &text, const QString &emptyMessage)
{
    if (text.isEmpty())
        return emptyMessage;
    const std::optional<double> value = readDecimal(text);
    if (!value)
        return QStringLiteral("Must be a number");
    if (*value <= 0)
        return QStringLiteral("Must be greater than 0");
    const std::optional<qint64> cents = exactCents(*value);
    // When exactCents gives nothing, a value under 1e13 is reported as having too many decimals,
    // and one at or above 1e13 falls through and is reported as too large.
    if (!cents && *value < 1e13)
        return QStringLiteral("At most 2 decimal places");
    // The largest accepted amount is 999,999,999,999,999 cents, which is 9,999,999,999,999.99.
    if (!cents || *cents > kLargestCents)
        return QStringLiteral("Amount is too large");
    return std::nullopt;
}

std::optional<QString> rateCheck(const QString &text, const QString &emptyMessage)
{
    if (text.isEmpty())
        return emptyMessage;
    const std::optional<double> value = readDecimal(text);
    if (!value)
        return QStringLiteral("Must be a number");
    if (*value < 0)
        return QStringLiteral("Must be 0 or more");
    return std::nullopt;
}

std::optional<qint64> readInstallments(const QString &text)
{
    // The pattern is anchored, so the whole text must match: blanks and tabs may surround one run
    // of digits, while signs, decimal points and inner spaces fail. It is static, so it is
    // compiled once.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[ \\t]*([0-9]+)[ \\t]*")));
    const QRegularExpressionMatch m = digits.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    // A run of digits too long for qint64, such as twenty nines, makes toLongLong fail, and the
    // result is none.
    const qint64 value = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> installmentsCheck(const QString &text, const QString &emptyMessage)
{
    if (text.isEmpty())
        return emptyMessage;
    const std::optional<qint64> value = readInstallments(text);
    if (!value)
        return QStringLiteral("Must be a whole number");
    if (*value < 1)
        return QStringLiteral("Must be at least 1");
    return std::nullopt;
}

std::optional<double> loanTotal(double principal, double ratePercent)
{
    // In cents: principal × 100 + principal × rate (the interest's cents, rounded half away from zero).
    const std::optional<qint64> principalCents = exactCents(principal);
    const std::optional<qint64> interestCents = exactWholeProduct(principal, ratePercent);
    if (!principalCents || !interestCents || *interestCents > kLargestCents || *principalCents > kLargestCents)
        return std::nullopt;
    // For principal 1000 at 12.5%, the interest is 12500 cents and the principal is 100000 cents,
    // so the total is 112500 cents, returned as 1125.0.
    const qint64 total = *principalCents + *interestCents;
    // Both signs are bounded because this function does not itself require a rate or principal of
    // 0 or more.
    if (total > kLargestCents || total < -kLargestCents)
        return std::nullopt;
    return double(total) / 100.0;
}

} // namespace zembora::financeform
