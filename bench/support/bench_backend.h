#pragma once

// Set-up shared by the benches that run against the development backend in-process: a temporary home,
// the offscreen platform, a connectivity checker the bench sets, the backend on a free loopback port
// (the client pointed at it), and helpers to sign a manager in and to drive the event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "controllers/auth_controller.h"
#include "dev_server.h"
#include "dev_accounts.h"
#include "models/user.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"

namespace zembora::bench {

// Runs the event loop until `done` holds (set-up and measured loops alike; 120 s at most). It sleeps while
// nothing happens: a loop that polled would take a core from the backend and the writer it waits for.
template <class Done>
void pumpUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick; // wakes the wait now and then, so the 120 s limit holds even when no event comes
    tick.start(100);
    while (!done() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The calling thread's own CPU time in nanoseconds: what another busy process takes from it is not counted.
inline qint64 threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The value below which a share `p` (0 to 1) of `values` lies.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

class Backend {
public:
    explicit Backend(bool online) : m_checker(online)
    {
        ConnectivityChecker::setInstance(&m_checker);
        m_server.start(0);
        qputenv("ZEMBORA_API_BASE_URL", m_server.baseUrl().toUtf8());
    }
    ~Backend() { ConnectivityChecker::setInstance(nullptr); }

    devserver::DevServer &server() { return m_server; }
    ManualConnectivityChecker &checker() { return m_checker; }

    // A token of the backend for its manager account (id 1), valid for ten hours.
    QByteArray managerToken() const { return bench::managerToken(m_server); }
    // Registers the sign-in controller (unless present) and signs the manager in.
    AuthController *signInManager() const
    {
        auto *auth = Registry::instance().put(std::make_unique<AuthController>());
        User user;
        user.id = 1;
        user.name = QStringLiteral("Grace Manager");
        user.userType = QStringLiteral("manager");
        auth->setSession(user, QString::fromLatin1(managerToken()));
        return auth;
    }

private:
    ManualConnectivityChecker m_checker;
    devserver::DevServer m_server;
};

// Runs the registered benchmarks inside a temporary home with an offscreen QApplication; `withApp` runs
// once the application exists and before the benchmarks (set-up that needs it).
template <class WithApp>
int runBenchmarks(int argc, char **argv, WithApp withApp)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantoc"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembora"));
    [[maybe_unused]] const auto keep = withApp(); // what the set-up returns lives until the end
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().clear();
    return 0;
}

} // namespace zembora::bench
