#pragma once

// The development backend's manager account, as the benches sign it in.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "dev_server.h"

namespace zembora::bench {

constexpr qint64 kManagerTokenLifetimeS = 36000;

// A token of `server` for its manager account (id 1), valid for ten hours from now.
inline QByteArray managerToken(const devserver::DevServer &server)
{
    return server.makeToken(QJsonObject{{QStringLiteral("sub"), 1},
                                        {QStringLiteral("user_type"), QStringLiteral("manager")},
                                        {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + kManagerTokenLifetimeS}});
}

} // namespace zembora::bench
