/*
 * Paints a ring of twelve dots whose opacity follows a repeating FrameAnimation. The animation
 * calls update on each frame, and the paint reads its value to work out how long ago each dot lit
 * up.
 */
#include "platform/spinner.h"

#include <QPainter>
#include "platform/frame_animation.h"

#include <cmath>

namespace zembora {

namespace {
constexpr int kDots = 12;
}

Spinner::Spinner(QWidget *parent, int size, QColor color, int periodMs)
    : QWidget(parent), m_size(size), m_color(color),
      m_animation(new FrameAnimation(this, periodMs, FrameAnimation::Mode::Repeat))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Runs on the window's frame clock while the spinner is shown.
    connect(m_animation, &FrameAnimation::advanced, this, qOverload<>(&QWidget::update));
    m_animation->start();
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool Spinner::isSpinning() const
{
    return m_animation->isRunning() && isVisible();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The dot radius is 7.5% of the shorter side, and the ring is inset by it. At 44 px: dot 3.3,
    // ring 18.7, outer edge 22.
    const qreal side = std::min(width(), height());
    const qreal dot = side * 0.075;
    const qreal ring = side / 2 - dot;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kDots; ++i) {
        // How long ago dot i lit up, as a fraction of a cycle.
        qreal age = m_animation->value() - qreal(i) / kDots;
        // Wraps the age into [0, 1). With value 0.1 and i = 3: 0.1 - 0.25 = -0.15, which becomes
        // 0.85.
        age -= std::floor(age);
        QColor c = m_color;
        // A dot that has just lit is fully opaque and fades to a floor of 0.12, scaled by the
        // colour's own alpha.
        c.setAlphaF(std::clamp(1.0 - age, 0.12, 1.0) * m_color.alphaF());
        p.setBrush(c);
        // The -π/2 puts dot 0 at the top, and with y pointing down the dots advance clockwise.
        const qreal angle = 2 * M_PI * i / kDots - M_PI / 2;
        p.drawEllipse(QPointF(ring * std::cos(angle), ring * std::sin(angle)), dot, dot);
    }
}

} // namespace zembora
