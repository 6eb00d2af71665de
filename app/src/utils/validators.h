#pragma once

#include <QString>

#include <optional>

namespace zembora {

// The number grammar of the forms: blanks around it aside, an optionally signed decimal number with an
// optional exponent ("12", "-3.5", ".5", "7.", "1e3"). The value must be finite: "inf", "nan", hexadecimal
// and "1e999" are refused. None when the text does not read as such a number.
std::optional<double> readDecimalNumber(const QString &text);

// The validator of a form dropdown: "Required" without a value.
std::optional<QString> requiredChoiceValidator(const std::optional<QString> &value);
// The validator of a required number field: "Required" for no or an empty text, "Must be a number" when
// the text does not read as a number.
std::optional<QString> numberFieldValidator(const std::optional<QString> &text);
// An optional number field: an empty text is fine; anything else must read as a number.
std::optional<QString> optionalNumberFieldValidator(const std::optional<QString> &text);

// The shortest text that reads back as the same number, with at least one decimal (12 gives "12.0",
// 12.50 gives "12.5").
QString shortestDecimalText(double value);

} // namespace zembora
