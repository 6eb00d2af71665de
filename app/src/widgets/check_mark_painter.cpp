/*
 * Computes the partial check-mark strokes for a progress and draws them with a round-capped white
 * pen 5 wide, skipping strokes of zero length.
 */
#include "widgets/check_mark_painter.h"

#include <QPainter>

namespace zembora {

QList<QLineF> CheckMarkPainter::segments(const QSizeF &size) const
{
    const qreal w = size.width();
    const qreal h = size.height();
    const QPointF a(0.25 * w, 0.5 * h);
    const QPointF b(0.45 * w, 0.7 * h);
    const QPointF c(0.75 * w, 0.3 * h);
    const qreal p = std::clamp(m_progress, 0.0, 1.0);
    // Each half of the progress maps to one full stroke. At 0.25, A is drawn halfway to B; at
    // 0.75, A–B is drawn whole and B halfway to C.
    if (p <= 0.5)
        return {QLineF(a, a + 2 * p * (b - a))};
    return {QLineF(a, b), QLineF(b, b + 2 * (p - 0.5) * (c - b))};
}

void CheckMarkPainter::paint(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    for (const QLineF &line : segments(size))
        if (line.length() > 0)
            painter.drawLine(line);
    painter.restore();
}

} // namespace zembora
