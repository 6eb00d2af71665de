#include "utils/validators.h"

#include <QJsonValue>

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

} // namespace zembora
