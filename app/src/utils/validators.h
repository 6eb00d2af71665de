#pragma once

#include <QString>

#include <optional>

namespace zembora {

// The decimal grammar of the number fields: optional blanks, an optional sign, digits with at most one
// decimal point (".5" and "5." read), an optional exponent, optional blanks; the value must be finite.
// No thousands separators, no decimal comma, no "NaN" or "Infinity". The same grammar as a number sent
// as text in a JSON reply (doubleFromJson).
std::optional<double> readDecimal(const QString &text);

// The validator of a number field: "Required" for an empty text, "Must be a number" for a text that does
// not read under readDecimal, else nothing.
std::optional<QString> numberFieldValidator(const QString &text);

} // namespace zembora
