#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <set>

class QWidget;

namespace zembora {

// The frame clock of one top-level window: one timer at the screen's refresh rate (60 Hz when the
// screen does not say), or slower while every client asks for no more than a frame every so many
// milliseconds, and one monotonic clock. Animations of the window subscribe to it (FrameAnimation
// does so while its widget is shown). The timer runs only while someone is subscribed and the window is
// visible and not minimised; time spent paused is left out of nowMs().
class FrameTicker : public QObject {
    Q_OBJECT
public:
    // The ticker of the window `widget` lies in, created on first use as a child of that window.
    static FrameTicker *of(QWidget *widget);

    // Active milliseconds since the ticker was created, without the time the window spent paused.
    qint64 nowMs() const;
    bool isPaused() const { return m_paused; }
    bool isTicking() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }
    int clientCount() const { return int(m_spacings.size()); }

    // `spacingMs`: the client wants a frame at most that often (0: every frame of the screen).
    void addClient(int spacingMs = 0);
    void removeClient(int spacingMs = 0);

signals:
    void tick(qint64 nowMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FrameTicker(QWidget *window);
    void updateState();
    // The timer's interval: the screen's, unless every client asks for frames further apart.
    int intervalNow() const;
    void onTimeout();

    QPointer<QWidget> m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_pausedTotal = 0;
    qint64 m_pausedSince = 0;
    bool m_paused = true;
    std::multiset<int> m_spacings; // one per client: how often it needs a frame, in ms (0: every frame)
};

} // namespace zembora
