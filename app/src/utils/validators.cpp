#include "utils/validators.h"

#include <QJsonValue>
#include <QLocale>

#include <cmath>

#include "utils/json_readers.h"

namespace zembora {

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
    QString text = QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    if (plain && !text.contains(QLatin1Char('.')) && std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

} // namespace zembora
