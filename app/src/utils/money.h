#pragma once

#include <QString>

#include <optional>

namespace zembora {

// Money as the client shows it: whole shillings, rounded half away from zero, with English thousands
// separators.

// "12,500", "-1,200".
QString groupedWhole(qint64 value);
// "KSh 12,500", "KSh -1,200"; a value that is not finite shows "KSh 0", one beyond the 64-bit range is held
// at the limit (roundClamped).
QString formatKsh(double amount);

// A decimal text (readDecimal's grammar) rounded half away from zero to `places` decimals, as a count of
// 10^-places ("1250.405" at 2 gives 125041); computed on the text, never on its binary value. None when
// the text does not read or the result leaves the 64-bit range.
std::optional<qint64> roundDecimalText(const QString &text, int places);
// "KSh 1,250" from a decimal text ("1250.40"); a text that does not read shows "KSh 0".
QString formatKshText(const QString &decimalText);
// "KES 12,500.00": two decimals with English thousands separators, from a decimal text; a text that does
// not read shows "KES 0.00".
QString formatKes(const QString &decimalText);

// a × b computed exactly from the shortest decimal texts of both values (4.1 × 15 is 61.5, never the
// 61.4999… of binary floating point), then rounded half away from zero to a whole number. None when
// either value is not finite or the result leaves the 64-bit range.
std::optional<qint64> exactWholeProduct(double a, double b);

// The value in hundredths, exactly, when its shortest decimal text has at most two decimals (1234.56 gives
// 123456); none when it has more, is not finite or leaves the 64-bit range.
std::optional<qint64> exactCents(double value);

} // namespace zembora
