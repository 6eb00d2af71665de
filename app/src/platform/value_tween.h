#pragma once

#include <QEasingCurve>
#include <QObject>

#include <functional>

class QWidget;

namespace zembora {

class FrameAnimation;

// Moves one number to a target over a fixed time with an easing curve, on the frame clock of its owner's
// window, and hands every new value to `apply`. While the owner is not visible a change applies at once.
class ValueTween : public QObject {
    Q_OBJECT
public:
    ValueTween(QWidget *owner, int durationMs, QEasingCurve curve, std::function<void(double)> apply,
               double initial = 0);

    // Runs from the current value to `target` (nothing when it is the target already).
    void animateTo(double target);
    // Stops a run and applies `target` at once.
    void jumpTo(double target);

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isRunning() const;

signals:
    void finished();

private:
    void step();

    QWidget *m_owner;
    FrameAnimation *m_animation;
    QEasingCurve m_curve;
    std::function<void(double)> m_apply;
    double m_from;
    double m_to;
    double m_value;
};

} // namespace zembora
