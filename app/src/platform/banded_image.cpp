#include "platform/banded_image.h"

#include <QPainter>

#include <cmath>

namespace zembora {

namespace {

constexpr int kBandRows = 64;

} // namespace

void drawImageInBands(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    const QRectF from = source.isNull() ? QRectF(image.rect()) : source;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m22() <= 0) {
        painter.drawImage(target, image, from);
        return;
    }
    // Band edges on whole device rows, mapped back to the painter's coordinates.
    const QRectF onDevice = device.mapRect(target);
    const int first = int(std::floor(onDevice.top()));
    const int last = int(std::ceil(onDevice.bottom()));
    const auto logicalY = [&](int row) { return (row - device.dy()) / device.m22(); };
    const bool clipped = painter.hasClipping();
    for (int row = first; row < last; row += kBandRows) {
        const double top = logicalY(row);
        const double bottom = logicalY(std::min(row + kBandRows, last));
        painter.save();
        painter.setClipRect(QRectF(target.left() - 1, top, target.width() + 2, bottom - top),
                            clipped ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.drawImage(target, image, from);
        painter.restore();
    }
}

} // namespace zembora
