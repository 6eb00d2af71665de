// Resident memory of the real program: build/bin/zembora started offscreen at 1280 × 720 at its login page
// (read from /proc once its first frame is on screen and the page has run for a while) and signed in at
// the manager's dashboard (the development backend in this process; read once the dashboard has been
// painted with its data and has run for a while), against an empty Qt window (build/bin/empty_window)
// measured the same way, in interleaved runs. Prints the medians of VmRSS and PSS and their
// ratios.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

#include "support/program_runs.h"

using namespace zembora::bench;

namespace {

constexpr int kPairs = 5;
constexpr int kSettleMs = 3000; // the page's staged entry has shown its parts by then

// A kB figure of a /proc file ("VmRSS:", "Pss:").
double kilobytes(const QString &file, const QByteArray &field)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

struct Memory {
    double rssMb = 0;
    double pssMb = 0;
};

// Runs `program` until its trace prints `phase`, plus kSettleMs, reads its memory and ends it.
Memory runOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, const QByteArray &phase)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QByteArray err;
    bool painted = false;
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        err += process.readAllStandardError();
        if (!painted && err.contains(phase)) {
            painted = true;
            QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    Memory m;
    if (painted && process.state() == QProcess::Running) {
        const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());
        m.rssMb = kilobytes(proc + QStringLiteral("status"), "VmRSS:") / 1024.0;
        m.pssMb = kilobytes(proc + QStringLiteral("smaps_rollup"), "Pss:") / 1024.0;
    } else {
        std::fprintf(stderr, "%s did not reach \"%s\"\n", qPrintable(program), phase.constData());
    }
    if (process.state() != QProcess::NotRunning) {
        QEventLoop ended;
        QObject::connect(&process, &QProcess::finished, &ended, &QEventLoop::quit);
        process.kill();
        ended.exec();
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString zembora = QCoreApplication::applicationDirPath() + QStringLiteral("/zembora");
    devserver::DevServer server;
    server.start(0);
    struct Series {
        const char *name;
        QString program;
        QStringList arguments;
        QByteArray phase;
        bool signedIn;
        std::vector<double> rss, pss;
    };
    std::vector<Series> series{{"empty Qt window", emptyWindowProgram(), {},
                                "root view painted on screen", false, {}, {}},
                               {"login page", zembora, {}, "root view painted on screen", false, {}, {}},
                               {"dashboard, signed in", zembora, {}, "dashboard painted with its data", true, {}, {}}};
    QTemporaryDir homes[3]; // one per series
    for (int i = 0; i < kPairs; ++i) {
        for (size_t n = 0; n < series.size(); ++n) {
            Series &s = series[n];
            const QString home = homes[n].path();
            const QProcessEnvironment env = s.signedIn ? signedInEnvironment(home, server, QStringLiteral("1"))
                                                       : programEnvironment(home, QStringLiteral("1"));
            const Memory m = runOnce(s.program, s.arguments, env, s.phase);
            s.rss.push_back(m.rssMb);
            s.pss.push_back(m.pssMb);
        }
    }
    const double rss0 = median(series[0].rss), pss0 = median(series[0].pss);
    std::printf("resident memory %d s after the measured frame, offscreen, %d runs each (medians)\n", kSettleMs / 1000, kPairs);
    std::printf("%-24s %9s %9s %10s %10s\n", "program", "RSS MB", "PSS MB", "RSS ratio", "PSS ratio");
    for (const Series &s : series) {
        const double rss = median(s.rss), pss = median(s.pss);
        std::printf("%-24s %9.1f %9.1f %9.2fx %9.2fx\n", s.name, rss, pss, rss0 > 0 ? rss / rss0 : 0.0,
                    pss0 > 0 ? pss / pss0 : 0.0);
    }
    return 0;
}
