/*
 * Turns ticks of the owner window's shared frame ticker into elapsed active time and a 0-to-1
 * value. The animation subscribes to the ticker only while it runs and its owner is visible; an
 * event filter on the owner re-checks this on show and hide, as do start, stop and setElapsedMs.
 * Each tick adds the ticker time since the previous tick, so time the ticker spent paused never
 * counts.
 */
#include "platform/frame_animation.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

#include "platform/frame_ticker.h"

namespace zembora {

FrameAnimation::FrameAnimation(QWidget *owner, int durationMs, Mode mode)
    : QObject(owner), m_owner(owner), m_duration(std::max(1, durationMs)), m_mode(mode)
{
    owner->installEventFilter(this);
}

FrameAnimation::~FrameAnimation()
{
    detach();
}

void FrameAnimation::setFrameSpacingMs(int ms)
{
    if (ms == m_spacing)
        return;
    // The ticker counts clients by their spacing, so the old spacing must be removed before it
    // changes and the new one registered after.
    const bool attached = bool(m_tickConnection);
    detach();
    m_spacing = ms;
    if (attached)
        updateAttachment();
}

void FrameAnimation::start()
{
    m_elapsed = 0;
    m_running = true;
    // When already attached, the clock base is reset here, because attach() returns early for the
    // same ticker.
    if (m_ticker)
        m_lastTick = m_ticker->nowMs();
    updateAttachment();
}

void FrameAnimation::stop()
{
    m_running = false;
    updateAttachment();
}

void FrameAnimation::setElapsedMs(qint64 ms)
{
    m_elapsed = std::max<qint64>(0, ms);
    if (m_mode == Mode::Once && m_elapsed >= m_duration) {
        m_elapsed = m_duration;
        m_running = false;
        updateAttachment();
    }
}

double FrameAnimation::value() const
{
    if (m_mode == Mode::Repeat)
        return double(m_elapsed % m_duration) / m_duration;
    return std::clamp(double(m_elapsed) / m_duration, 0.0, 1.0);
}

bool FrameAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateAttachment();
    return QObject::eventFilter(watched, event);
}

void FrameAnimation::updateAttachment()
{
    if (m_running && m_owner->isVisible())
        attach();
    else
        detach();
}

void FrameAnimation::attach()
{
    FrameTicker *ticker = FrameTicker::of(m_owner);
    // Already subscribed to this window's ticker, so there is nothing to do; a widget now in
    // another window switches to that window's ticker.
    if (ticker == m_ticker && m_tickConnection)
        return;
    detach();
    m_ticker = ticker;
    m_lastTick = ticker->nowMs();
    m_tickConnection = connect(ticker, &FrameTicker::tick, this, &FrameAnimation::onTick);
    ticker->addClient(m_spacing);
}

void FrameAnimation::detach()
{
    if (!m_tickConnection)
        return;
    disconnect(m_tickConnection);
    m_tickConnection = {};
    if (m_ticker)
        m_ticker->removeClient(m_spacing);
    m_ticker = nullptr;
}

void FrameAnimation::onTick(qint64 nowMs)
{
    // Clamped at zero, so a clock that steps back never shrinks the elapsed time.
    const qint64 delta = std::max<qint64>(0, nowMs - m_lastTick);
    m_lastTick = nowMs;
    m_elapsed += delta;
    const bool done = m_mode == Mode::Once && m_elapsed >= m_duration;
    if (done) {
        m_elapsed = m_duration;
        m_running = false;
        // Detached before the signals, so a handler that restarts the animation finds it
        // unsubscribed and attaches afresh.
        detach();
    }
    emit advanced(delta);
    if (done)
        emit finished();
}

} // namespace zembora
