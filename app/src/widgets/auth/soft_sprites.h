#pragma once

// Pre-rendered soft shapes (blurred discs and rounded rectangles) for the login animations: built once
// when their look changes and then only blitted, so no frame ever runs a blur.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSizeF>

class QPainter;

namespace zembora::soft_sprites {

// A disc of `radius` blurred with a Gaussian of `sigma`, filled with `colour` (its alpha included),
// rendered at `scale` image pixels per logical pixel. The disc's centre is the image's centre; the image
// spans the blurred extent (radius + 3·sigma) on every side.
QImage disc(const QColor &colour, double radius, double sigma, double scale);
// The side of disc()'s image.
int discSide(double radius, double sigma, double scale);
// The top-left quarter of disc()'s image (half its side, rounded up): the disc is symmetric about both
// middle lines, so the quarter is all a sprite needs to keep.
QImage discQuarter(const QColor &colour, double radius, double sigma, double scale);
// Draws the disc of side `side` whose quarter is `quarter` with its top-left corner at `topLeft`: the
// quarter and three mirrored copies, the pixels drawImage paints with the whole disc.
void drawDiscFromQuarter(QPainter &painter, QPoint topLeft, const QImage &quarter, int side);

// A rounded rectangle of `size` (corner radius `cornerRadius`) blurred with a Gaussian of `sigma`, at
// `scale` image pixels per logical pixel. The rectangle starts `margin` (= 3·sigma, rounded up) logical
// pixels in from the image's top-left corner.
QImage roundedRect(const QColor &colour, QSizeF size, double cornerRadius, double sigma, double scale);
double roundedRectMargin(double sigma);

} // namespace zembora::soft_sprites
