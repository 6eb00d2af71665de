#pragma once

// Small helpers shared by the shot groups.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

#include "controllers/auth_controller.h"
#include "dev_server.h"
#include "models/user.h"

namespace shots {

// Lets animations and loads run for `time`.
inline QCoro::Task<> settle(std::chrono::milliseconds time)
{
    co_await QCoro::sleepFor(time);
}

// Saves the view as `folder`/`name`.png and prints the file's path.
inline void save(QWidget *view, const QString &folder, const QString &name)
{
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    view->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// Signs a manager (account 1) in with a token of the backend, valid for an hour.
inline void signInManager(zembora::AuthController *auth, devserver::DevServer &server,
                          const QString &name = QStringLiteral("Grace Manager"))
{
    zembora::User manager;
    manager.id = 1;
    manager.name = name;
    manager.userType = QStringLiteral("manager");
    const QByteArray token = server.makeToken(QJsonObject{{QStringLiteral("sub"), 1},
                                                          {QStringLiteral("user_type"), QStringLiteral("manager")},
                                                          {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
    auth->setSession(manager, QString::fromLatin1(token));
}

} // namespace shots
