#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/clock.h"

namespace zembora {

// Writes "last_activity" to the preferences store at a bounded rate: the first value of a burst goes out at
// once, later ones at most one every kMinInterval (always the newest), a pending value is written when the
// application quits or the writer is destroyed, and cancel() drops it. Only this key is coalesced; the
// store writes every other key through at once.
class LastActivityWriter : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kMinInterval{5};

    explicit LastActivityWriter(std::shared_ptr<const Clock> clock = Clock::system(), QObject *parent = nullptr);
    ~LastActivityWriter() override;

    // The activity's time in milliseconds since the epoch.
    void record(qint64 timeMs);
    // Writes a pending value now.
    void flush();
    // Drops a pending value without writing it.
    void cancel();
    bool hasPending() const { return m_pending.has_value(); }

    // Drops the pending value of every live writer: the sign-out clears the session keys, and a write
    // coming after must not put "last_activity" back.
    static void cancelAllPending();

private:
    void write(qint64 timeMs);

    std::shared_ptr<const Clock> m_clock;
    std::optional<qint64> m_pending;
    std::optional<qint64> m_lastWriteMs; // clock time of the last write
    QTimer m_timer;
};

} // namespace zembora
