/*
 * Runs one shared frame clock per top-level window: a precise timer whose interval follows the
 * screen's refresh rate and the slowest pace every client accepts, and an elapsed timer from which
 * paused spans are subtracted. Clients register a spacing with addClient and unregister with the
 * same spacing. updateState runs on each registration change and on show, hide and state changes
 * of the window. It pauses the clock and stops the timer while the window is hidden, minimised or
 * destroyed, or while no one is subscribed.
 */
#include "platform/frame_ticker.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace zembora {

namespace {

int frameIntervalFor(const QWidget *window)
{
    qreal rate = 0;
    if (QScreen *screen = window->screen())
        rate = screen->refreshRate();
    // Missing, implausible or NaN rates fall back to 60 Hz; at 144 Hz the interval is lround(6.94)
    // = 7 ms.
    if (!(rate > 1.0) || rate > 1000.0)
        rate = 60.0;
    return std::max(1, int(std::lround(1000.0 / rate)));
}

} // namespace

FrameTicker *FrameTicker::of(QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *window = widget->window();
    // Only a direct child of the window counts, so each window reuses the one ticker made for it.
    if (auto *existing = window->findChild<FrameTicker *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FrameTicker(window);
}

FrameTicker::FrameTicker(QWidget *window) : QObject(window), m_window(window)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameIntervalFor(window));
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::onTimeout);
    window->installEventFilter(this);
    updateState();
}

qint64 FrameTicker::nowMs() const
{
    const qint64 raw = m_clock.elapsed();
    // Example: raw 10000, 3000 paused earlier and paused again since 9000 gives 10000 - 3000 -
    // 1000 = 6000, a value that stays frozen while paused.
    return raw - m_pausedTotal - (m_paused ? raw - m_pausedSince : 0);
}

void FrameTicker::addClient(int spacingMs)
{
    m_spacings.insert(std::max(0, spacingMs));
    updateState();
}

void FrameTicker::removeClient(int spacingMs)
{
    // Only one entry is erased, since several clients may share a spacing.
    if (auto it = m_spacings.find(std::max(0, spacingMs)); it != m_spacings.end())
        m_spacings.erase(it);
    updateState();
}

int FrameTicker::intervalNow() const
{
    const int screen = frameIntervalFor(m_window);
    // The smallest spacing in the multiset is the fastest any client needs; a 7 ms screen with
    // spacings {16, 33} gives 16 ms.
    return m_spacings.empty() ? screen : std::max(screen, *m_spacings.begin());
}

bool FrameTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            updateState();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FrameTicker::updateState()
{
    // A destroyed window counts as paused.
    const bool paused = !m_window || !m_window->isVisible() || m_window->isMinimized();
    if (paused != m_paused) {
        const qint64 raw = m_clock.elapsed();
        if (paused)
            m_pausedSince = raw;
        else
            m_pausedTotal += raw - m_pausedSince;
        m_paused = paused;
    }
    const bool run = !m_paused && !m_spacings.empty();
    // The timer is restarted only when it is stopped or the interval changed, since each start
    // resets the countdown and would delay the next tick.
    if (run && (!m_timer.isActive() || m_timer.interval() != intervalNow())) {
        m_timer.setInterval(intervalNow());
        m_timer.start();
    } else if (!run && m_timer.isActive()) {
        m_timer.stop();
    }
}

void FrameTicker::onTimeout()
{
    emit tick(nowMs());
}

} // namespace zembora
