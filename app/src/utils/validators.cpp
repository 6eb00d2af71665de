/*
 * Form validators return an error message or translation key, or nothing when the text passes, and
 * each checks emptiness first so an empty field gets its own message. Every number check goes
 * through readDecimal, which hands the text to the JSON number reader, so a field accepts what a
 * server reply may send as a number. The sign checks run numberFieldValidator first and then read
 * the value again. Each pattern is a function-local static, compiled on the first call.
 */
#include "utils/validators.h"

#include <QDate>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

#include "utils/json_readers.h"

namespace zembora {

bool Validators::isEmail(const QString &text)
{
    // UseUnicodePropertiesOption makes \s match Unicode white space, so a non-breaking space
    // cannot sit in the local part.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral(R"((?:[^\s@"<>()\[\]\\.,;:]+(?:\.[^\s@"<>()\[\]\\.,;:]+)*|".+")@)"
                           R"((?:\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\]|(?:[a-zA-Z0-9-]+\.)+[a-zA-Z]{2,}))")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

std::optional<QString> Validators::loginEmailErrorKey(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("please_enter_your_email");
    if (!isEmail(text))
        return QStringLiteral("please_enter_a_valid_email");
    return std::nullopt;
}

std::optional<QString> Validators::loginPasswordErrorKey(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("please_enter_your_password");
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
    // two; "12345" gets the length key.
    if (text.size() < 6)
        return QStringLiteral("password_must_be_at_least_6_characters");
    return std::nullopt;
}

std::optional<double> readDecimal(const QString &text)
{
    return doubleFromJson(QJsonValue(text));
}

std::optional<QString> numberFieldValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Required");
    if (!readDecimal(text))
        return QStringLiteral("Must be a number");
    return std::nullopt;
}

std::optional<QString> nonNegativeNumberFieldValidator(const QString &text)
{
    if (std::optional<QString> message = numberFieldValidator(text))
        return message;
    // numberFieldValidator has already returned for an empty or unreadable text, so the reading
    // holds a value here; -0.5 gives the message, 0 does not.
    if (*readDecimal(text) < 0)
        return QStringLiteral("Must not be negative");
    return std::nullopt;
}

std::optional<QString> optionalNumberFieldValidator(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (!readDecimal(text))
        return QStringLiteral("Must be a number");
    return std::nullopt;
}

std::optional<QString> requiredChoiceValidator(const std::optional<QString> &value)
{
    if (!value)
        return QStringLiteral("Required");
    return std::nullopt;
}

QString shortestDecimalText(double value)
{
    // Plain digits between 1e-6 and 1e21, exponent form outside.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    // 'f' with FloatingPointShortest prints the fewest digits that read back the same, with no
    // exponent: 12 gives "12", then ".0" is appended; 1e21 falls to 'g' and gives "1e+21" with
    // nothing appended.
    QString text = QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    if (plain && !text.contains(QLatin1Char('.')) && std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

std::optional<QString> requiredFieldValidator(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

std::optional<QString> phoneNumberValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Required");
    // No Unicode property option: [0-9] and the anchors take ASCII digits and the whole text only.
    static const QRegularExpression phone(QRegularExpression::anchoredPattern(QStringLiteral("0[0-9]{9}")));
    if (!phone.match(text).hasMatch())
        return QStringLiteral("Must be 10 digits starting with 0");
    return std::nullopt;
}

std::optional<QString> emailValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Required");
    if (!Validators::isEmail(text))
        return QStringLiteral("Invalid email");
    return std::nullopt;
}

std::optional<QString> positiveNumberFieldValidator(const QString &text)
{
    if (auto message = numberFieldValidator(text))
        return message;
    // Written as !(x > 0) so that 0 and -0 both give the message, since -0 compares equal to 0.
    if (!(*readDecimal(text) > 0))
        return QStringLiteral("Must be greater than 0");
    return std::nullopt;
}

std::optional<QString> optionalIsoDateValidator(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern pins the shape to four, two and two ASCII digits; fromString then rejects days
    // that do not exist, so "2023-02-30" passes the pattern and still gives the message.
    if (!pattern.match(text).hasMatch() || !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
        return QStringLiteral("Enter a date as YYYY-MM-DD");
    return std::nullopt;
}

} // namespace zembora
