#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace zembora {

// Lenient number readers for dashboard records.
// intFromJson: a number gives its integer part (toward zero; none when out of range); a text gives the
// decimal integer it spells (optional sign, surrounding blanks ignored; "12.5" gives none); anything
// else, and null/undefined, gives none.
std::optional<qint64> intFromJson(const QJsonValue &value);
// doubleFromJson: a number gives its value; a text gives the finite real number it spells; else none.
std::optional<double> doubleFromJson(const QJsonValue &value);
// A received count: a number taken toward zero, or a text that spells a whole number (digits, with a power
// of ten or not: "42", "1e30"; "42.7" gives none); beyond +-kClampedWholeLimit (utils/compact_number.h),
// also past every double ("1e400"), it is held at the limit of its sign. Anything else gives none.
std::optional<qint64> heldCountFromJson(const QJsonValue &value);

namespace json {

// A JSON integer (a number without a fractional part, as the JSON reader keeps it), else none.
std::optional<qint64> strictInteger(const QJsonValue &value);
// The text form of any JSON value: a text unchanged, numbers in decimal (7 gives "7"), true/false,
// "null", lists and objects as compact JSON.
QString valueText(const QJsonValue &value);

} // namespace json

} // namespace zembora
