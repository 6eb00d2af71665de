// The start of the real program, phase by phase: build/bin/zembora started offscreen with its start-up
// trace (timed from just before the process is started), against an empty Qt window started the same way
// (build/bin/empty_window), in interleaved pairs. Two starts: a fresh one at the login page
// (ZEMBORA_STARTUP_TRACE=exit), and a signed-in one (the manager's saved session, the development backend
// in this process) up to the dashboard painted with its data (ZEMBORA_STARTUP_TRACE=data). Prints the
// median and slowest time of every phase and the ratio of the measured frame to the empty window's first
// paint.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "support/program_runs.h"

using namespace zembora::bench;

namespace {

constexpr int kPairs = 9;

// Runs `program` once; the phases it printed, in order, with their times in ms.
QList<QPair<QString, double>> runOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    QList<QPair<QString, double>> phases;
    for (const QByteArray &line : process.readAllStandardError().split('\n')) {
        if (!line.startsWith("[startup] "))
            continue;
        const QByteArray rest = line.mid(10);
        const int space = rest.indexOf(' ');
        phases.append({QString::fromUtf8(rest.mid(space + 1)), rest.left(space).toDouble()});
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return phases;
}

// Runs the program and the empty window in `kPairs` interleaved pairs and prints the phase table and the
// ratio of `frame` to the empty window's first paint. `prepare` gives each run of the program its
// environment in the table's home.
template <class Prepare>
void phaseTable(const char *title, const QString &frame, Prepare prepare)
{
    const QString zembora = QCoreApplication::applicationDirPath() + QStringLiteral("/zembora");
    QStringList order;
    QMap<QString, std::vector<double>> phases;
    std::vector<double> empty;
    QTemporaryDir home;
    QTemporaryDir emptyHome;
    for (int i = 0; i < kPairs; ++i) {
        for (const auto &[name, ms] : runOnce(zembora, {}, prepare(home.path()))) {
            if (!phases.contains(name))
                order.append(name);
            // A phase seen twice (the first frame painted again) keeps its first time.
            if (int(phases[name].size()) <= i)
                phases[name].push_back(ms);
        }
        for (const auto &[name, ms] : runOnce(emptyWindowProgram(), {},
                                              programEnvironment(emptyHome.path(), QStringLiteral("exit"))))
            empty.push_back(ms);
    }
    std::printf("%s, offscreen, %d runs (ms since the start)\n", title, kPairs);
    std::printf("%-34s %9s %9s\n", "phase", "median", "slowest");
    for (const QString &name : order) {
        const std::vector<double> &v = phases[name];
        std::printf("%-34s %9.1f %9.1f\n", qPrintable(name), median(v), *std::max_element(v.begin(), v.end()));
    }
    const std::vector<double> frames = phases.value(frame);
    const double reference = median(empty);
    std::printf("%-34s %9.1f %9.1f\n", "empty window: first paint", reference,
                empty.empty() ? 0.0 : *std::max_element(empty.begin(), empty.end()));
    if (int(frames.size()) < kPairs)
        std::printf("\"%s\" was reached in %d of %d runs\n", qPrintable(frame), int(frames.size()), kPairs);
    std::printf("ratio, %s / empty window's first paint: %.2fx\n\n", qPrintable(frame),
                reference > 0 ? median(frames) / reference : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    phaseTable("start-up phases of build/bin/zembora at the login page", QStringLiteral("root view painted on screen"),
               [](const QString &home) { return programEnvironment(home, QStringLiteral("exit")); });

    devserver::DevServer server;
    server.start(0);
    phaseTable("signed-in start of build/bin/zembora at the manager's dashboard",
               QStringLiteral("dashboard painted with its data"), [&server](const QString &home) {
                   return signedInEnvironment(home, server, QStringLiteral("data"));
               });
    return 0;
}
