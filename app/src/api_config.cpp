#include "api_config.h"

#include <QByteArray>
#include <QtGlobal>

namespace zembora {

QString ApiConfig::baseUrl()
{
    const QByteArray env = qgetenv("ZEMBORA_API_BASE_URL");
    return env.isEmpty() ? QStringLiteral(ZEMBORA_API_BASE_URL) : QString::fromUtf8(env);
}

} // namespace zembora
