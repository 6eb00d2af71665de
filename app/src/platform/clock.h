#pragma once

#include <QDateTime>

#include <chrono>
#include <memory>

namespace zembora {

// The wall-clock time, injectable so that time-dependent rules can be tested without waiting. Reading
// milliseconds since the epoch is cheap; the local date and time is built from them on demand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime); }

    // The process's real clock.
    static std::shared_ptr<Clock> system();
};

class SystemClock : public Clock {
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

// A clock that stands still until it is set or advanced (tests).
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime &start = QDateTime::currentDateTime()) : m_nowMs(start.toMSecsSinceEpoch()) {}
    qint64 nowMs() const override { return m_nowMs; }
    void set(const QDateTime &time) { m_nowMs = time.toMSecsSinceEpoch(); }
    void advance(std::chrono::milliseconds by) { m_nowMs += by.count(); }

private:
    qint64 m_nowMs;
};

inline std::shared_ptr<Clock> Clock::system()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace zembora
