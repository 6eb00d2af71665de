#include "utils/validators.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace zembora {

std::optional<double> readDecimalNumber(const QString &text)
{
    static const QRegularExpression grammar(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!grammar.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> requiredChoiceValidator(const std::optional<QString> &value)
{
    if (!value)
        return QStringLiteral("Required");
    return std::nullopt;
}

std::optional<QString> numberFieldValidator(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("Required");
    if (!readDecimalNumber(*text))
        return QStringLiteral("Must be a number");
    return std::nullopt;
}

std::optional<QString> optionalNumberFieldValidator(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (!readDecimalNumber(*text))
        return QStringLiteral("Must be a number");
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
