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

} // namespace zembora
