#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace zembora {

// Strokes a one-pixel outline in `colour` just inside `rect`, with corners of `radius`: the pixels an
// antialiased drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5)) paints with a 1-pixel pen. The path
// stroker's cost grows with the outline's length (milliseconds for a page-sized card), so only the
// corners go through it; on whole device pixels the straight sides are filled as rectangles.
void drawRoundedOutline(QPainter &painter, const QRect &rect, qreal radius, const QColor &colour);

} // namespace zembora
