#pragma once

#include <QTransform>

#include <cmath>

namespace zembora {

// The painter's scale on its device when the painter's whole pixels fall on whole device pixels: a scale
// by a whole number, the same on both axes, from an origin on a whole device pixel. 0 otherwise.
inline int wholePixelScale(const QTransform &device)
{
    const qreal scale = device.m11();
    if (device.type() > QTransform::TxScale || device.m22() != scale || scale < 1 || scale != std::floor(scale)
        || device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy()))
        return 0;
    return int(scale);
}

} // namespace zembora
