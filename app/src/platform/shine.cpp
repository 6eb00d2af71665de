#include "platform/shine.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace zembora {

Shine::Shine(QWidget *area, QColor base, QColor highlight, int periodMs)
    : QObject(area), m_area(area), m_base(base), m_highlight(highlight), m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(periodMs);
    m_animation->setLoopCount(-1);
    m_animation->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        emit changed();
    });
    area->installEventFilter(this);
    if (area->isVisible())
        m_animation->start();
}

void Shine::setColors(const QColor &base, const QColor &highlight)
{
    m_base = base;
    m_highlight = highlight;
    emit changed();
}

bool Shine::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

bool Shine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        if (event->type() == QEvent::Show)
            m_animation->start();
        else if (event->type() == QEvent::Hide)
            m_animation->stop();
    }
    return QObject::eventFilter(watched, event);
}

QBrush Shine::brushFor(const QWidget *target) const
{
    if (!m_area || !target)
        return m_base;
    // The band is as wide as the area and travels from fully left of it to fully right of it, slanted.
    const qreal w = std::max(1, m_area->width());
    const qreal x = -w + m_phase * 3 * w;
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
