#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace zembora {

// A blurred drop shadow of a rounded rectangle, as a design tool's "box shadow": `blur` is the blur
// radius, `spread` grows the shape before blurring. Drawn from a cached nine-patch, so a shadow costs
// one blit per frame whatever the size.
struct SoftShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    bool isNull() const { return !color.isValid() || color.alpha() == 0; }
    // How far the shadow reaches beyond the shape on each side.
    qreal reach() const;
};

// `shapeIsOpaque`: the shape is filled opaque over the shadow afterwards, so the part of the shadow it
// hides wholly is not drawn.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, const SoftShadow &shadow, bool shapeIsOpaque = false);

} // namespace zembora
