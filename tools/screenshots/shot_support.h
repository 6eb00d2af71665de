#pragma once

// Small helpers shared by the shot groups.
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

#include "controllers/auth_controller.h"
#include "dev_server.h"
#include "models/user.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "theme/app_theme.h"
#include "zembora_app.h"

namespace shots {

// A shown window of the given size holding `page`, with a dialog host over it.
inline QWidget *pageWindow(int width, int height, QWidget *page)
{
    auto *window = new QWidget();
    window->setAttribute(Qt::WA_StyledBackground);
    window->setAutoFillBackground(true);
    window->resize(width, height);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    new zembora::DialogHost(window);
    window->show();
    return window;
}

// Lets animations and loads run for `time`.
inline QCoro::Task<> settle(std::chrono::milliseconds time)
{
    co_await QCoro::sleepFor(time);
}

// Each shot has this long to be written, counted from the previous one (or the start): a wait that never
// resumes ends the run instead of keeping it alive.
inline constexpr std::chrono::seconds shotTimeLimit{90};

struct RunState {
    QString group;     // the group being taken ("" for all of them)
    QString lastShot;  // the name of the last picture written
    int shotsTaken = 0;
    bool failed = false;
    QTimer *watchdog = nullptr;
};

inline RunState &runState()
{
    static RunState state;
    return state;
}

// Ends the run with exit code 1 and a line on standard error.
inline void fail(const QString &message)
{
    if (runState().failed)
        return;
    runState().failed = true;
    std::fflush(stdout);
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(message));
    QCoreApplication::exit(1);
}

// The shot that is being taken now, for messages: its number and the picture before it.
inline QString currentShot()
{
    const RunState &state = runState();
    QString text = QStringLiteral("shot %1").arg(state.shotsTaken + 1);
    if (!state.group.isEmpty())
        text += QStringLiteral(" of group \"%1\"").arg(state.group);
    return text + (state.lastShot.isEmpty() ? QStringLiteral(" (the first)")
                                            : QStringLiteral(" (the one after %1)").arg(state.lastShot));
}

// (Re)starts the time limit of the next shot.
inline void armWatchdog()
{
    RunState &state = runState();
    if (!state.watchdog) {
        state.watchdog = new QTimer(QCoreApplication::instance());
        state.watchdog->setSingleShot(true);
        QObject::connect(state.watchdog, &QTimer::timeout, [] {
            fail(QStringLiteral("%1 was not taken within %2 s").arg(currentShot()).arg(shotTimeLimit.count()));
        });
    }
    state.watchdog->start(shotTimeLimit);
}

// Ends the run: exit code 0 once every picture is written.
inline void finish()
{
    if (QTimer *watchdog = runState().watchdog)
        watchdog->stop();
    std::fflush(stdout);
    QCoreApplication::exit(runState().failed ? 1 : 0);
}

// Saves the view as `folder`/`name`.png and prints the file's path; a picture that cannot be written ends the run.
inline void save(QWidget *view, const QString &folder, const QString &name)
{
    if (runState().failed)
        return;
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!view->grab().save(file)) {
        fail(QStringLiteral("%1 could not be written to %2").arg(name, file));
        return;
    }
    std::printf("%s\n", qPrintable(file));
    RunState &state = runState();
    state.lastShot = name;
    ++state.shotsTaken;
    armWatchdog();
}

// A root view started afresh: the registry and the router start over, so its start-up registration runs again
// whatever views the shots before it made.
inline zembora::ZemboraApp *freshApp()
{
    zembora::Registry::instance().clear();
    zembora::Router::instance().reset();
    return new zembora::ZemboraApp();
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

// A shot group's world: the light theme, an empty registry, the development backend in-process as the base
// address, a connectivity checker that reports online and a signed-in manager. All of it is undone at the end.
class ManagerBackend {
public:
    ManagerBackend() : m_previousBase(qgetenv("ZEMBORA_API_BASE_URL"))
    {
        zembora::AppTheme::apply(zembora::AppTheme::makeLight());
        zembora::Registry &registry = zembora::Registry::instance();
        registry.clear();
        server.start(0);
        qputenv("ZEMBORA_API_BASE_URL", server.baseUrl().toUtf8());
        zembora::ConnectivityChecker::setInstance(&checker);
        signInManager(registry.put(std::make_unique<zembora::AuthController>()), server);
    }
    ~ManagerBackend()
    {
        zembora::Registry::instance().clear();
        zembora::ConnectivityChecker::setInstance(nullptr);
        if (m_previousBase.isEmpty())
            qunsetenv("ZEMBORA_API_BASE_URL");
        else
            qputenv("ZEMBORA_API_BASE_URL", m_previousBase);
    }
    ManagerBackend(const ManagerBackend &) = delete;
    ManagerBackend &operator=(const ManagerBackend &) = delete;

    devserver::DevServer server;
    zembora::ManualConnectivityChecker checker{true};

private:
    QByteArray m_previousBase;
};

} // namespace shots
