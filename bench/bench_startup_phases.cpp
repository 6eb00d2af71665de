// The start of the real program, phase by phase: build/bin/zembora started offscreen with its start-up
// trace (ZEMBORA_STARTUP_TRACE=exit, timed from just before the process is started), against an empty Qt
// window started the same way (this program run with --empty-window), in interleaved pairs. Prints the
// median and slowest time of every phase and the ratio of the first frame on screen to the empty
// window's first paint.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "support/program_runs.h"

using namespace zembora::bench;

namespace {

constexpr int kPairs = 9;

// Runs `program` once; the phases it printed, in order, with their times in ms.
QList<QPair<QString, double>> runOnce(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home, QStringLiteral("exit")));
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
    return phases;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--empty-window")
        return runEmptyWindow(argc, argv);
    QCoreApplication app(argc, argv);
    const QString zembora = QCoreApplication::applicationDirPath() + QStringLiteral("/zembora");
    QTemporaryDir home;
    QStringList order;
    QMap<QString, std::vector<double>> phases;
    std::vector<double> empty;
    for (int i = 0; i < kPairs; ++i) {
        for (const auto &[name, ms] : runOnce(zembora, {}, home.path())) {
            if (!phases.contains(name))
                order.append(name);
            // A phase seen twice (the first frame painted again) keeps its first time.
            if (int(phases[name].size()) <= i)
                phases[name].push_back(ms);
        }
        for (const auto &[name, ms] : runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--empty-window")},
                                              home.path()))
            empty.push_back(ms);
    }
    std::printf("start-up phases of build/bin/zembora at the login page, offscreen, %d runs (ms since the start)\n",
                kPairs);
    std::printf("%-34s %9s %9s\n", "phase", "median", "slowest");
    for (const QString &name : order) {
        const std::vector<double> &v = phases[name];
        std::printf("%-34s %9.1f %9.1f\n", qPrintable(name), median(v), *std::max_element(v.begin(), v.end()));
    }
    const double frame = median(phases.value(QStringLiteral("root view painted on screen")));
    const double reference = median(empty);
    std::printf("%-34s %9.1f %9.1f\n", "empty window: first paint", reference,
                empty.empty() ? 0.0 : *std::max_element(empty.begin(), empty.end()));
    std::printf("ratio, first frame on screen / empty window's first paint: %.2fx\n",
                reference > 0 ? frame / reference : 0.0);
    return 0;
}
