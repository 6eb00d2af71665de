#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace zembora {

// Draws `source` of `image` into `target` (the painter's coordinates) as horizontal bands of at most
// 64 device rows, each the same drawing clipped. The raster engine hands a scaled or translucent image
// fill of more rows to its worker threads and waits for them, which costs more than the fill itself
// when it happens every frame. Pixels are as one drawImage would paint them. Under a rotating or
// shearing transform it draws at once.
void drawImageInBands(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source = QRectF());

// Draws the opaque `image` scaled up `scale` times, from the painter's origin, where it meets `area` (the
// painter's coordinates): the pixels drawImage paints under SmoothPixmapTransform. When the scale on the
// device is a power of two from 4 on, the painter's transform a scale with its origin on a whole device
// pixel and the image RGB32, the bilinear blend is made here, band by band into `scratch`, with the
// raster engine's own rounding but none of its per-pixel generality; otherwise it is drawn in bands.
void drawImageScaledUp(QPainter &painter, const QImage &image, int scale, const QRect &area, QImage &scratch);

} // namespace zembora
