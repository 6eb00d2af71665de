// The benches' reference: an empty 1280 × 720 Qt window that prints its first paint as the client's start-up
// trace does ("[startup] <ms> root view painted on screen", ms since ZEMBORA_STARTUP_T0_NS) and quits then
// when ZEMBORA_STARTUP_TRACE is "exit", else stays.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (std::exchange(m_done, true))
            return;
        const qint64 t0 = qEnvironmentVariable("ZEMBORA_STARTUP_T0_NS").toLongLong();
        std::fprintf(stderr, "[startup] %.2f root view painted on screen\n", double(monotonicNs() - t0) / 1e6);
        std::fflush(stderr);
        if (qEnvironmentVariable("ZEMBORA_STARTUP_TRACE") == QLatin1String("exit"))
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    EmptyWindow w;
    w.resize(1280, 720);
    w.show();
    return app.exec();
}
