/*
 * Draws a one-pixel outline of a rounded rectangle. When wholePixelScale reports a value above
 * zero for the device transform and the rectangle has room, only the four corners are stroked as
 * arcs, each clipped to its own square; the straight edges between them are filled as solid
 * one-pixel rectangles. Otherwise the whole outline is a single drawRoundedRect.
 */
#include "platform/rounded_outline.h"

#include <QPainter>

#include <cmath>

#include "platform/device_pixels.h"

namespace zembora {

void drawRoundedOutline(QPainter &painter, const QRect &rect, qreal radius, const QColor &colour)
{
    // The half-pixel inset centres the 1-wide pen on the border pixels, e.g. a rect spanning 0..9
    // gives a line from 0.5 to 9.5.
    const QRectF line = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // Past this many pixels from a corner the outline is a straight band of whole pixels.
    const int corner = int(std::ceil(std::max<qreal>(radius, 0))) + 2;
    // Example: radius 4 gives corner 6, radius 2.3 gives 5, and a negative radius gives 2.
    const bool wholePixels = wholePixelScale(painter.deviceTransform()) > 0;
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // Needs two corner squares plus at least one straight pixel on each side, e.g. corner 6 needs
    // width and height of at least 13.
    if (!wholePixels || rect.width() < 2 * corner + 1 || rect.height() < 2 * corner + 1) {
        painter.drawRoundedRect(line, radius, radius);
        painter.restore();
        return;
    }
    // Each corner: the outline of a small rectangle with the same corner, clipped to the corner.
    const QSizeF small(3.0 * corner, 3.0 * corner);
    // Each square has side corner and sits in one corner of the rect; for a rect spanning x 0..99
    // with corner 6, the right squares start at x 94.
    const QPoint corners[4] = {rect.topLeft(), QPoint(rect.right() + 1 - corner, rect.top()),
                               QPoint(rect.left(), rect.bottom() + 1 - corner), QPoint(rect.right() + 1 - corner, rect.bottom() + 1 - corner)};
    // A rectangle three corners wide, aligned to each corner of line, so its curve matches the
    // full outline while its other corners fall outside the clip square.
    const QPointF smallAt[4] = {line.topLeft(), QPointF(line.right() - small.width(), line.top()),
                                QPointF(line.left(), line.bottom() - small.height()),
                                QPointF(line.right() - small.width(), line.bottom() - small.height())};
    const bool clipped = painter.hasClipping();
    for (int i = 0; i < 4; ++i) {
        painter.save();
        // An existing clip is intersected rather than replaced, so the caller's clip still holds;
        // restore brings it back after each corner.
        painter.setClipRect(QRect(corners[i], QSize(corner, corner)), clipped ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.drawRoundedRect(QRectF(smallAt[i], small), radius, radius);
        painter.restore();
    }
    // Example: width 100 and corner 6 fill x 6..93, 88 pixels, exactly between the corner squares.
    const int straightWidth = rect.width() - 2 * corner, straightHeight = rect.height() - 2 * corner;
    painter.fillRect(QRect(rect.left() + corner, rect.top(), straightWidth, 1), colour);
    painter.fillRect(QRect(rect.left() + corner, rect.bottom(), straightWidth, 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top() + corner, 1, straightHeight), colour);
    painter.fillRect(QRect(rect.right(), rect.top() + corner, 1, straightHeight), colour);
    painter.restore();
}

} // namespace zembora
