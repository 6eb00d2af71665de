/*
 * Interpolates a number between m_from and m_to on each FrameAnimation advance, shaping the
 * animation's progress with the easing curve and passing each result to the apply callback.
 * jumpTo, and animateTo while the owner is hidden, skip the animation and apply the target
 * directly.
 */
#include "platform/value_tween.h"

#include <QWidget>

#include "platform/frame_animation.h"

namespace zembora {

ValueTween::ValueTween(QWidget *owner, int durationMs, QEasingCurve curve, std::function<void(double)> apply,
                       double initial)
    : QObject(owner),
      m_owner(owner),
      m_animation(new FrameAnimation(owner, durationMs)),
      m_curve(std::move(curve)),
      m_apply(std::move(apply)),
      m_from(initial),
      m_to(initial),
      m_value(initial)
{
    connect(m_animation, &FrameAnimation::advanced, this, &ValueTween::step);
    connect(m_animation, &FrameAnimation::finished, this, &ValueTween::finished);
}

bool ValueTween::isRunning() const
{
    return m_animation->isRunning();
}

void ValueTween::animateTo(double target)
{
    // A repeated request for the same target is ignored while it runs or once it has arrived, so a
    // run is not restarted from its midpoint.
    if (target == m_to && (m_animation->isRunning() || m_value == target))
        return;
    if (!m_owner->isVisible()) {
        jumpTo(target);
        return;
    }
    // Starting from the current value rather than the old start lets a retarget mid-run carry on
    // from where the number is now.
    m_from = m_value;
    m_to = target;
    m_animation->start();
}

void ValueTween::jumpTo(double target)
{
    const bool wasRunning = m_animation->isRunning();
    m_animation->stop();
    m_from = m_to = m_value = target;
    m_apply(target);
    // Only an interrupted run reports finished here, so listeners still see it end.
    if (wasRunning)
        emit finished();
}

void ValueTween::step()
{
    // Example: from 0 to 100 with an eased progress of 0.25 the applied value is 25.
    m_value = m_from + (m_to - m_from) * m_curve.valueForProgress(m_animation->value());
    m_apply(m_value);
}

} // namespace zembora
