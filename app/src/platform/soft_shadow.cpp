#include "platform/soft_shadow.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <qdrawutil.h>

#include <cmath>
#include <vector>

namespace zembora {

namespace {

// Standard deviation for a blur radius, as browsers and most toolkits convert it.
qreal sigmaFor(qreal blur)
{
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

// One horizontal or vertical box blur pass over the alpha channel.
void boxBlur(std::vector<float> &src, std::vector<float> &dst, int w, int h, int radius, bool horizontal)
{
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float & {
            return horizontal ? src[size_t(line) * w + i] : src[size_t(i) * w + line];
        };
        auto out = [&](int i) -> float & {
            return horizontal ? dst[size_t(line) * w + i] : dst[size_t(i) * w + line];
        };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < len) ? at(i) : 0.0f;
        for (int i = 0; i < len; ++i) {
            out(i) = sum * scale;
            const int add = i + radius + 1;
            const int drop = i - radius;
            sum += (add < len ? at(add) : 0.0f) - (drop >= 0 ? at(drop) : 0.0f);
        }
    }
}

// Three box passes approximate a Gaussian of the given sigma.
void gaussianAlpha(QImage &image, qreal sigma)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<float> a(size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = float(qAlpha(line[x]));
    }
    const int radius = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(a, b, w, h, radius, true);
        boxBlur(b, a, w, h, radius, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int alpha = std::clamp(int(std::lround(a[size_t(y) * w + x])), 0, 255);
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
}

struct NinePatch {
    QPixmap pixmap;
    int corner = 0; // size of each corner tile
};

QCache<QString, NinePatch> &cache()
{
    static QCache<QString, NinePatch> c(64);
    return c;
}

int marginFor(const SoftShadow &s)
{
    return int(std::ceil(sigmaFor(s.blur) * 3)) + 1;
}

int cornerFor(qreal radius, const SoftShadow &s)
{
    return marginFor(s) + int(std::ceil(std::max<qreal>(0, radius + s.spread))) + 1;
}

// The blurred shape of `shapeSize` (already spread), with the blur margin around it.
QPixmap blurred(QSizeF shapeSize, qreal radius, const SoftShadow &s)
{
    const qreal sigma = sigmaFor(s.blur);
    const int margin = marginFor(s);
    const qreal r = std::max<qreal>(0, radius + s.spread);
    const QSize size(int(std::ceil(shapeSize.width())) + 2 * margin, int(std::ceil(shapeSize.height())) + 2 * margin);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(margin, margin), shapeSize), r, r);
    }
    if (sigma > 0)
        gaussianAlpha(image, sigma);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), s.color);
    }
    return QPixmap::fromImage(image);
}

const NinePatch *ninePatch(qreal radius, const SoftShadow &s)
{
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(radius).arg(s.blur).arg(s.spread).arg(s.color.rgba());
    if (NinePatch *hit = cache().object(key))
        return hit;
    const int margin = marginFor(s);
    const int corner = cornerFor(radius, s);
    const int side = 2 * (corner - margin) + 1;
    auto *patch = new NinePatch{blurred(QSizeF(side, side), radius, s), corner};
    cache().insert(key, patch);
    return patch;
}

// A shadow for one exact size, for shapes too small to stretch a nine-patch over (a round badge).
QPixmap exactShadow(QSizeF shapeSize, qreal radius, const SoftShadow &s)
{
    static QCache<QString, QPixmap> exact(32);
    const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6")
                            .arg(shapeSize.width())
                            .arg(shapeSize.height())
                            .arg(radius)
                            .arg(s.blur)
                            .arg(s.spread)
                            .arg(s.color.rgba());
    if (QPixmap *hit = exact.object(key))
        return *hit;
    QPixmap pm = blurred(shapeSize, radius, s);
    exact.insert(key, new QPixmap(pm));
    return pm;
}

} // namespace

qreal SoftShadow::reach() const
{
    return std::ceil(sigmaFor(blur) * 3) + 1 + std::max<qreal>(0, spread) + std::max(std::abs(offset.x()), std::abs(offset.y()));
}

void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, const SoftShadow &shadow)
{
    if (shadow.isNull() || shape.isEmpty())
        return;
    const int margin = marginFor(shadow);
    const QRectF spread = shape.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread).translated(shadow.offset);
    const int corner = cornerFor(radius, shadow);
    if (spread.width() < 2 * (corner - margin) + 1 || spread.height() < 2 * (corner - margin) + 1) {
        const QPixmap pm = exactShadow(spread.size(), radius, shadow);
        painter.drawPixmap(QPointF(spread.left() - margin, spread.top() - margin), pm);
        return;
    }
    const NinePatch *patch = ninePatch(radius, shadow);
    const QRect target = spread.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    const QMargins m(corner, corner, corner, corner);
    qDrawBorderPixmap(&painter, target, m, patch->pixmap, patch->pixmap.rect(), m);
}

} // namespace zembora
