#pragma once

#include <QString>

#include <optional>

namespace zembora {

struct Validators {
    // A well-formed e-mail address, matched on the whole text as given (no trimming, case-sensitive):
    // a local part (runs of characters other than white space, @, " and <>()[]\.,;: joined by single dots,
    // or a quoted string of at least one character), "@", then a domain (a bracketed dotted address of
    // four groups of one to three digits, or labels of letters, digits and hyphens each followed by a dot,
    // then a last label of at least two letters).
    static bool isEmail(const QString &text);

    // The login page's checks: the translation key of the message, none when valid.
    static std::optional<QString> loginEmailErrorKey(const QString &text);
    static std::optional<QString> loginPasswordErrorKey(const QString &text);
};

// The decimal grammar of the number fields: optional blanks, an optional sign, digits with at most one
// decimal point (".5" and "5." read), an optional exponent, optional blanks; the value must be finite.
// No thousands separators, no decimal comma, no "NaN" or "Infinity". The same grammar as a number sent
// as text in a JSON reply (doubleFromJson).
std::optional<double> readDecimal(const QString &text);

// The validator of a number field: "Required" for an empty text, "Must be a number" for a text that does
// not read under readDecimal, else nothing.
std::optional<QString> numberFieldValidator(const QString &text);
// A number field that refuses negatives: as numberFieldValidator, then "Must not be negative" below 0.
std::optional<QString> nonNegativeNumberFieldValidator(const QString &text);
// An optional number field: an empty text is fine; anything else must read under readDecimal.
std::optional<QString> optionalNumberFieldValidator(const QString &text);
// The validator of a form dropdown: "Required" without a value.
std::optional<QString> requiredChoiceValidator(const std::optional<QString> &value);

// The register forms' checks, on the text exactly as typed:
// "Required" when the text has no character other than white space.
std::optional<QString> requiredFieldValidator(const QString &text);
// "Required" when empty; "Must be 10 digits starting with 0" unless the whole text is "0" and nine ASCII
// digits.
std::optional<QString> phoneNumberValidator(const QString &text);
// "Required" when empty; "Invalid email" unless Validators::isEmail holds.
std::optional<QString> emailValidator(const QString &text);

// The shortest text that reads back as the same number, with at least one decimal (12 gives "12.0",
// 12.50 gives "12.5").
QString shortestDecimalText(double value);

// A number field that must be above 0: as numberFieldValidator, then "Must be greater than 0".
std::optional<QString> positiveNumberFieldValidator(const QString &text);
// An optional calendar day typed as "yyyy-MM-dd": empty is fine; anything else must be exactly that
// pattern and a real day, else "Enter a date as YYYY-MM-DD".
std::optional<QString> optionalIsoDateValidator(const QString &text);

} // namespace zembora
