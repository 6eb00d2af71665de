#include "platform/spinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zembora {

namespace {
constexpr int kDots = 12;
}

Spinner::Spinner(QWidget *parent, int size, QColor color, int periodMs)
    : QWidget(parent), m_size(size), m_color(color), m_animation(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(periodMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool Spinner::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void Spinner::showEvent(QShowEvent *)
{
    m_animation->start();
}

void Spinner::hideEvent(QHideEvent *)
{
    m_animation->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal side = std::min(width(), height());
    const qreal dot = side * 0.075;
    const qreal ring = side / 2 - dot;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kDots; ++i) {
        // How long ago dot i lit up, as a fraction of a cycle.
        qreal age = m_phase - qreal(i) / kDots;
        age -= std::floor(age);
        QColor c = m_color;
        c.setAlphaF(std::clamp(1.0 - age, 0.12, 1.0) * m_color.alphaF());
        p.setBrush(c);
        const qreal angle = 2 * M_PI * i / kDots - M_PI / 2;
        p.drawEllipse(QPointF(ring * std::cos(angle), ring * std::sin(angle)), dot, dot);
    }
}

} // namespace zembora
