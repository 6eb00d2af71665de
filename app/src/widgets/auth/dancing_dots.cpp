/*
 * A fixed-size widget that draws a row of dots rising and falling on a repeating FrameAnimation.
 * Each animation step calls update(), and paintEvent centres the row and passes the loop value to
 * the static paintDots(). Any code holding a QPainter can also call paintDots(). Each dot's offset
 * comes from la::dotOffset for its index and the loop value.
 */
#include "widgets/auth/dancing_dots.h"

#include <QPainter>

#include <cmath>

#include "platform/frame_animation.h"
#include "widgets/auth/login_animation_math.h"

namespace zembora {

namespace la = login_animation;

DancingDots::DancingDots(const QColor &colour, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_loop(new FrameAnimation(this, la::kDotsLoopMs, FrameAnimation::Mode::Repeat))
{
    setObjectName(QStringLiteral("dancingDots"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_loop, &FrameAnimation::advanced, this, qOverload<>(&QWidget::update));
    m_loop->start();
}

void DancingDots::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

double DancingDots::loopValue() const
{
    return m_loop->value();
}

QSizeF DancingDots::rowSize()
{
    // Each dot takes its own size plus a gap on either side.
    return {la::kDotCount * (la::kDotSize + 2 * la::kDotGap), la::kDotSize};
}

QSize DancingDots::sizeHint() const
{
    const QSizeF row = rowSize();
    // The height adds the amplitude above and below, so a dot at either extreme stays inside the
    // widget.
    return {int(std::ceil(row.width())), int(std::ceil(row.height() + 2 * la::kDotAmplitude))};
}

void DancingDots::paintDots(QPainter &painter, QPointF rowTopLeft, const QColor &colour, double t)
{
    // Saving and restoring leaves the caller's painter as it was, since paintDots may draw into a
    // painter owned by others.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < la::kDotCount; ++i) {
        const double x = rowTopLeft.x() + la::kDotGap + i * (la::kDotSize + 2 * la::kDotGap);
        // The offset is subtracted because Qt's y grows downward, so a positive offset lifts the
        // dot.
        const double y = rowTopLeft.y() - la::dotOffset(i, t);
        painter.drawEllipse(QRectF(x, y, la::kDotSize, la::kDotSize));
    }
    painter.restore();
}

void DancingDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSizeF row = rowSize();
    paintDots(painter, QPointF((width() - row.width()) / 2.0, (height() - row.height()) / 2.0), m_colour,
              loopValue());
}

} // namespace zembora
