/*
 * When ZEMBORA_STARTUP_TRACE is set, writes timestamped phase lines to stderr, in milliseconds
 * since the process started. Event-filter watchers mark the window's first show, the root view's
 * paints and one chosen later paint. The values "exit" and "data" quit the application after the
 * first on-screen root paint or after that chosen paint, so a run ends at the point being
 * measured.
 */
#include "platform/startup_trace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace zembora::startup_trace {

namespace {

qint64 nowNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Milliseconds since the start.
double sinceStart()
{
    // The start time comes from ZEMBORA_STARTUP_T0_NS when it parses as an integer, otherwise from
    // /proc, and otherwise from the first call.
    static const qint64 t0 = [] {
        bool ok = false;
        const qint64 given = qEnvironmentVariable("ZEMBORA_STARTUP_T0_NS").toLongLong(&ok);
        if (ok)
            return given;
        // The process's start time in clock ticks since boot, field 22 of /proc/self/stat.
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return nowNs(CLOCK_MONOTONIC);
        const QByteArray line = stat.readAll();
        // The split is taken after the last ')' because the command name may contain spaces and
        // parentheses. The first field that follows is field 3, so index 19 is field 22.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const qint64 ticks = fields.value(19).toLongLong();
        // Converts clock ticks to nanoseconds: at 100 ticks per second, one tick is 10,000,000 ns.
        const qint64 bootNs = ticks * (1000000000 / sysconf(_SC_CLK_TCK));
        // The time elapsed since start on the boot clock, taken back from the monotonic clock's
        // now, gives the start on the monotonic clock.
        return nowNs(CLOCK_MONOTONIC) - (nowNs(CLOCK_BOOTTIME) - bootNs);
    }();
    return double(nowNs(CLOCK_MONOTONIC) - t0) / 1e6;
}

class FirstFrameWatcher : public QObject {
public:
    explicit FirstFrameWatcher(QWidget *root) : QObject(root), m_root(root)
    {
        root->installEventFilter(this);
        // The window is filtered too, so its Show event is seen when the root is not the window
        // itself.
        if (root->window() != root)
            root->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_root) {
            const bool shown = m_root->window()->isVisible();
            mark(shown ? "root view painted on screen" : "root view painted hidden");
            // The exit is queued once, on the first visible paint; the zero-delay timer lets the
            // current paint finish first.
            if (shown && !m_painted) {
                m_painted = true;
                if (qEnvironmentVariable("ZEMBORA_STARTUP_TRACE") == QLatin1String("exit"))
                    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        } else if (event->type() == QEvent::Show && watched == m_root->window() && !m_shown) {
            m_shown = true;
            mark("window shown");
        }
        // Events are only observed, never consumed.
        return false;
    }

private:
    QPointer<QWidget> m_root;
    bool m_painted = false;
    bool m_shown = false;
};

class NextPaintWatcher : public QObject {
public:
    NextPaintWatcher(QWidget *widget, const char *phase) : QObject(widget), m_widget(widget), m_phase(phase)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a paint while the window is visible counts. The watcher then removes itself, so it
        // marks once.
        if (event->type() == QEvent::Paint && watched == m_widget && m_widget->window()->isVisible()) {
            mark(m_phase);
            if (qEnvironmentVariable("ZEMBORA_STARTUP_TRACE") == QLatin1String("data"))
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            m_widget->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    const char *m_phase;
};

} // namespace

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("ZEMBORA_STARTUP_TRACE");
    return on;
}

void mark(const char *phase)
{
    if (!enabled())
        return;
    std::fprintf(stderr, "[startup] %.2f %s\n", sinceStart(), phase);
    // Flushed at once so each line is written before a quick exit.
    std::fflush(stderr);
}

void watchFirstFrame(QWidget *root)
{
    // The watcher is parented to the root and goes away with it.
    if (enabled() && root)
        new FirstFrameWatcher(root);
}

void markNextPaint(QWidget *widget, const char *phase)
{
    static bool marked = false;
    // exchange claims the single watcher only after the enabled and null checks pass, so ignored
    // calls do not use it up; later calls do nothing.
    if (!enabled() || !widget || std::exchange(marked, true))
        return;
    new NextPaintWatcher(widget, phase);
}

} // namespace zembora::startup_trace
