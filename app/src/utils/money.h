#pragma once

#include <QString>

#include <optional>

namespace zembora {

// Money as the client shows it: whole shillings, rounded half away from zero, with English thousands
// separators.

// Rounds half away from zero; none when the value is not finite or beyond the 64-bit range.
std::optional<qint64> roundToWhole(double value);
// "12,500", "-1,200".
QString groupedWhole(qint64 value);
// "KSh 12,500", "KSh -1,200"; a value that is not finite shows "KSh 0".
QString formatKsh(double amount);

// a × b computed exactly from the shortest decimal texts of both values (4.1 × 15 is 61.5, never the
// 61.4999… of binary floating point), then rounded half away from zero to a whole number. None when
// either value is not finite or the result leaves the 64-bit range.
std::optional<qint64> exactWholeProduct(double a, double b);

// The value in hundredths, exactly, when its shortest decimal text has at most two decimals (1234.56 gives
// 123456); none when it has more, is not finite or leaves the 64-bit range.
std::optional<qint64> exactCents(double value);

} // namespace zembora
