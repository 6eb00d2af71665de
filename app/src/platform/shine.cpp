/*
 * Drives one highlight sweep shared by many placeholders. A repeating FrameAnimation, parented to
 * the area, re-emits changed on every frame, and each ShineBox repaints on changed. Each box asks
 * brushFor for a gradient positioned in area coordinates, so neighbouring boxes show one
 * continuous band. setColors also emits changed so boxes repaint with the new colours.
 */
#include "platform/shine.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QEasingCurve>

#include "platform/frame_animation.h"

namespace zembora {

Shine::Shine(QWidget *area, QColor base, QColor highlight, int periodMs)
    : QObject(area), m_area(area), m_base(base), m_highlight(highlight),
      m_animation(new FrameAnimation(area, periodMs, FrameAnimation::Mode::Repeat))
{
    // Runs on the window's frame clock while the area is shown.
    connect(m_animation, &FrameAnimation::advanced, this, &Shine::changed);
    m_animation->start();
}

qreal Shine::phase() const
{
    // The eased value slows the band near both ends of each sweep.
    return QEasingCurve(QEasingCurve::InOutSine).valueForProgress(m_animation->value());
}

void Shine::setColors(const QColor &base, const QColor &highlight)
{
    m_base = base;
    m_highlight = highlight;
    emit changed();
}

bool Shine::isRunning() const
{
    return m_animation->isRunning() && m_area && m_area->isVisible();
}

QBrush Shine::brushFor(const QWidget *target) const
{
    // Without an area or a target there is no position to place the band at, so the plain base
    // colour is used.
    if (!m_area || !target)
        return m_base;
    // The band is as wide as the area and travels from fully left of it to fully right of it, slanted.
    const qreal w = std::max(1, m_area->width());
    // x runs from -w at phase 0 to 2w at phase 1: for w = 200, from -200 to 400, so the w-wide
    // band starts left of the area and ends right of it.
    const qreal x = -w + phase() * 3 * w;
    // Subtracting the target's offset within the area places the shared gradient in the target's
    // own coordinates.
    const QPoint origin = target->mapTo(m_area.data(), QPoint(0, 0));
    QLinearGradient g(QPointF(x - origin.x(), -origin.y()), QPointF(x + w - origin.x(), w * 0.25 - origin.y()));
    g.setColorAt(0.0, m_base);
    g.setColorAt(0.35, m_base);
    g.setColorAt(0.5, m_highlight);
    g.setColorAt(0.65, m_base);
    g.setColorAt(1.0, m_base);
    g.setSpread(QGradient::PadSpread);
    return g;
}

ShineBox::ShineBox(Shine *shine, qreal radius, QWidget *parent) : QWidget(parent), m_shine(shine), m_radius(radius)
{
    // The placeholder never takes clicks from the widgets under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(shine, &Shine::changed, this, qOverload<>(&QWidget::update));
}

void ShineBox::paintEvent(QPaintEvent *)
{
    if (!m_shine)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_shine->brushFor(this));
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace zembora
