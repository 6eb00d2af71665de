// Resident memory of the real program sitting at its login page: build/bin/zembora started offscreen at
// 1280 × 720, read from /proc once the first frame is on screen and the page has
// run for a while, against an empty Qt window (this program run with --empty-window) measured the same
// way, in interleaved pairs. Prints the medians of VmRSS and PSS and their ratios.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kPairs = 5;
constexpr int kSettleMs = 3000; // the page's staged entry has shown its parts by then

// The reference: an empty window that says when it first painted and then stays.
class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (std::exchange(m_done, true))
            return;
        std::fprintf(stderr, "[startup] 0 root view painted on screen\n");
        std::fflush(stderr);
    }

private:
    bool m_done = false;
};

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

// Runs `program` until its first frame is on screen plus kSettleMs, reads its memory and ends it.
Memory runOnce(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZEMBORA_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("ZEMBORA_STARTUP_TRACE"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QByteArray err;
    bool painted = false;
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        err += process.readAllStandardError();
        if (!painted && err.contains("root view painted on screen")) {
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
        std::fprintf(stderr, "%s did not reach its first frame\n", qPrintable(program));
    }
    process.kill();
    process.waitForFinished(5000); // a killed child: no event loop of ours is waiting on it
    return m;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--empty-window") {
        QApplication app(argc, argv);
        EmptyWindow w;
        w.resize(1280, 720);
        w.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    const QString zembora = QCoreApplication::applicationDirPath() + QStringLiteral("/zembora");
    QTemporaryDir home;
    struct Series {
        const char *name;
        QString program;
        QStringList arguments;
        std::vector<double> rss, pss;
    };
    std::vector<Series> series{{"empty Qt window", QCoreApplication::applicationFilePath(), {QStringLiteral("--empty-window")}, {}, {}},
                               {"login page", zembora, {}, {}, {}}};
    for (int i = 0; i < kPairs; ++i) {
        for (Series &s : series) {
            const Memory m = runOnce(s.program, s.arguments, home.path());
            s.rss.push_back(m.rssMb);
            s.pss.push_back(m.pssMb);
        }
    }
    const double rss0 = median(series[0].rss), pss0 = median(series[0].pss);
    std::printf("resident memory %d s after the first frame, offscreen, %d runs each (medians)\n", kSettleMs / 1000, kPairs);
    std::printf("%-24s %9s %9s %10s %10s\n", "program", "RSS MB", "PSS MB", "RSS ratio", "PSS ratio");
    for (const Series &s : series) {
        const double rss = median(s.rss), pss = median(s.pss);
        std::printf("%-24s %9.1f %9.1f %9.2fx %9.2fx\n", s.name, rss, pss, rss0 > 0 ? rss / rss0 : 0.0,
                    pss0 > 0 ? pss / pss0 : 0.0);
    }
    return 0;
}
