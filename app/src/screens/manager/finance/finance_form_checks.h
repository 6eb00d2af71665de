#pragma once

#include <QString>

#include <optional>

namespace zembora::financeform {

// The number checks of the deduction and loan forms, run after a field's emptiness check (an empty text
// gives `emptyMessage`); each gives the message shown under the field, nothing when the text is fine.

// "Amount", "Principal Amount": a number above 0 with at most two decimals, below 10^13.
std::optional<QString> amountCheck(const QString &text, const QString &emptyMessage);
// "Interest Rate (%)": a number of 0 or more.
std::optional<QString> rateCheck(const QString &text, const QString &emptyMessage);
// "Number of Installments (Months)": digits between optional blanks, within 64 bits, at least 1.
std::optional<QString> installmentsCheck(const QString &text, const QString &emptyMessage);
std::optional<qint64> readInstallments(const QString &text);

// The loan's total: principal × rate ÷ 100 rounded half away from zero to cents, plus the principal,
// worked out exactly; none when the principal has more than two decimals or the total leaves the range
// a JSON number holds to the cent (15 digits).
std::optional<double> loanTotal(double principal, double ratePercent);

} // namespace zembora::financeform
