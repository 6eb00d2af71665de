#pragma once

#include <QObject>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

namespace zembora {

// A one-shot signal to await: open() fires it at most once.
//
// QCoro 0.8 delivers an awaited signal through a queued call that it does not cancel: a long-lived object
// that emits twice before the waiting coroutine runs calls into a finished coroutine's frame. A latch
// lives in the waiting coroutine's frame and fires once, so a late call dies with it.
class Latch : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        emit opened();
    }
    // Completes once open() has been called (at once when it already has).
    QCoro::Task<void> wait()
    {
        while (!m_open)
            co_await qCoro(this, &Latch::opened);
    }

signals:
    void opened();

private:
    bool m_open = false;
};

} // namespace zembora
