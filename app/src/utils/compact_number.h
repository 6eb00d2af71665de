#pragma once

#include <QString>

namespace zembora {

// The numbers the figures, axes and counters show: their short and grouped forms, and how a received
// number is held to a whole one.

// The short English form of a number for figures and chart axes: thousands as K, millions as M and
// billions as B, with one decimal below ten of the unit and none from ten up, a trailing ".0" dropped,
// and a value that rounds up to the next unit written in that unit (999,950 gives "1M"). From a million
// billions on, a power of ten takes the place of the digits, with the same decimals ("1.5e18", "1e30").
//   999 -> "999"   1,234 -> "1.2K"   12,345 -> "12K"   123,456 -> "123K"   1,500,000 -> "1.5M"
//   -1,500 -> "-1.5K"   0 -> "0"   2.5 -> "2.5"   1e30 -> "1e30"   NaN and infinities -> "0"
QString compactNumber(double value);

// A number from an answer as a whole number: halves away from zero; a value beyond what the figures hold
// is held at +-9,000,000,000,000,000,000 (never wrapped round to the other sign); NaN and infinities give
// 0. Every rounding of a received number to an integer goes through this.
qint64 roundClamped(double value);
// The largest magnitude roundClamped gives.
inline constexpr double kClampedWholeLimit = 9.0e18;
// A received count as an int: held at the int range's ends, never wrapped round to the other sign.
int clampedInt(qint64 value);

// A whole number with its thousands grouped by commas: 1234567 -> "1,234,567", -1500 -> "-1,500".
QString groupedNumber(qint64 value);

} // namespace zembora
