#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zembora {

class FrameTicker;

// A timed animation driven by the frame ticker of its owner's window: it advances only while it runs
// and the owner is shown (and so not while the window is hidden or minimised), by the ticker's clock.
// value() runs from 0 to 1 over the duration: once (then finished()) or repeating forever.
class FrameAnimation : public QObject {
    Q_OBJECT
public:
    enum class Mode { Once, Repeat };

    FrameAnimation(QWidget *owner, int durationMs, Mode mode = Mode::Once);
    ~FrameAnimation() override;

    // Frames at most every `ms` are enough for this animation (0, the default: every frame of the screen).
    void setFrameSpacingMs(int ms);

    void start(); // from the beginning
    void stop();  // keeps the value reached
    // Moves to a point of the run (a repeating one keeps running); for demos and tests.
    void setElapsedMs(qint64 ms);

    qint64 elapsedMs() const { return m_elapsed; }
    int durationMs() const { return m_duration; }
    Mode mode() const { return m_mode; }
    bool isRunning() const { return m_running; }
    double value() const;

signals:
    // Every frame while running, with the active time that frame added.
    void advanced(qint64 deltaMs);
    // A Once animation reached its end.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateAttachment();
    void attach();
    void detach();
    void onTick(qint64 nowMs);

    QWidget *m_owner;
    int m_duration;
    Mode m_mode;
    bool m_running = false;
    qint64 m_elapsed = 0;
    qint64 m_lastTick = 0;
    int m_spacing = 0;
    QPointer<FrameTicker> m_ticker;
    QMetaObject::Connection m_tickConnection;
};

} // namespace zembora
