#pragma once

// Set-up shared by the benches that start the real program (build/bin/zembora) and, as their reference,
// an empty Qt window (build/bin/empty_window) as separate processes.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "dev_server.h"
#include "dev_accounts.h"

namespace zembora::bench {

inline qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The environment of one run: a temporary home, offscreen, no backend, the start-up trace as `trace` says
// ("exit": the program quits after its first frame on screen), timed from now.
inline QProcessEnvironment programEnvironment(const QString &home, const QString &trace)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZEMBORA_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("ZEMBORA_STARTUP_TRACE"), trace);
    env.insert(QStringLiteral("ZEMBORA_STARTUP_T0_NS"), QString::number(monotonicNs()));
    return env;
}

// The environment of a signed-in run against `server`: the home's preferences hold the manager's session
// (the application's data folder is <home>/.local/share/<company>/<product>).
inline QProcessEnvironment signedInEnvironment(const QString &home, const devserver::DevServer &server, const QString &trace)
{
    const QString folder = home + QStringLiteral("/.local/share/Brantoc/Zembora");
    QDir().mkpath(folder);
    const QByteArray token = managerToken(server);
    const qint64 expiry = QDateTime::currentSecsSinceEpoch() + kManagerTokenLifetimeS;
    const QJsonObject user{{QStringLiteral("id"), 1},
                           {QStringLiteral("name"), QStringLiteral("Grace Manager")},
                           {QStringLiteral("email"), QStringLiteral("manager@zembora.dev")},
                           {QStringLiteral("user_type"), QStringLiteral("manager")}};
    const QJsonObject prefs{{QStringLiteral("zembora.access_token"), QString::fromLatin1(token)},
                            {QStringLiteral("zembora.user_data"),
                             QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))},
                            {QStringLiteral("zembora.is_logged_in"), true},
                            {QStringLiteral("zembora.refresh_token"), QStringLiteral("bench")},
                            {QStringLiteral("zembora.token_expiry"), expiry * 1000}};
    QFile file(folder + QStringLiteral("/zembora_preferences.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(prefs).toJson()) < 0)
        qFatal("cannot write the preferences in %s", qPrintable(folder));
    QProcessEnvironment env = programEnvironment(home, trace);
    env.insert(QStringLiteral("ZEMBORA_API_BASE_URL"), server.baseUrl());
    return env;
}

// The reference: build/bin/empty_window, a 1280 × 720 empty Qt window that reports its first paint as the
// program's trace does (a program of its own: nothing of the client or the benches is loaded into it).
inline QString emptyWindowProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/empty_window");
}

} // namespace zembora::bench
