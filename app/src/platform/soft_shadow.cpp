#include "platform/soft_shadow.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVarLengthArray>

#include <cmath>
#include <vector>

#include "platform/device_pixels.h"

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
    // The one-pixel middle of each edge (top, bottom, left, right) and the middle pixel, repeated into
    // tiles: a stretched piece of one pixel is that pixel repeated, and a tiled copy costs a fraction
    // of a scaled one.
    QPixmap edges[4];
    QPixmap middle;
};

constexpr int kTile = 64;

// The pixels of `area` of `image` repeated into a tile of `size`: the area is one pixel wide or high.
QPixmap tileOf(const QImage &image, const QRect &area, QSize size)
{
    QImage tile(size, image.format());
    QPainter p(&tile);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawTiledPixmap(tile.rect(), QPixmap::fromImage(image.copy(area)));
    p.end();
    return QPixmap::fromImage(std::move(tile));
}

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
    auto *patch = new NinePatch{blurred(QSizeF(side, side), radius, s), corner, {}, {}};
    const QImage image = patch->pixmap.toImage();
    const int far = image.width() - corner;
    patch->edges[0] = tileOf(image, QRect(corner, 0, 1, corner), QSize(kTile, corner));
    patch->edges[1] = tileOf(image, QRect(corner, far, 1, corner), QSize(kTile, corner));
    patch->edges[2] = tileOf(image, QRect(0, corner, corner, 1), QSize(corner, kTile));
    patch->edges[3] = tileOf(image, QRect(far, corner, corner, 1), QSize(corner, kTile));
    patch->middle = tileOf(image, QRect(corner, corner, 1, 1), QSize(kTile, kTile));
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

// Whether every pixel of `area` lies wholly inside the rounded rectangle, so that filling the shape opaque
// covers it: `area`'s corners lie in the shape less its rounded corners and its antialiased edge.
bool hiddenUnder(const QRect &area, const QRectF &shape, qreal radius)
{
    if (area.isEmpty())
        return true;
    const QRectF inner = shape.adjusted(1, 1, -1, -1);
    const qreal r = std::max<qreal>(radius, 1);
    const auto inside = [&](qreal x, qreal y) {
        const bool beside = x >= shape.left() + r && x <= shape.right() - r;
        const bool between = y >= shape.top() + r && y <= shape.bottom() - r;
        return x >= inner.left() && x <= inner.right() && y >= inner.top() && y <= inner.bottom() && (beside || between);
    };
    const qreal left = area.left(), top = area.top();
    const qreal right = area.left() + area.width(), bottom = area.top() + area.height();
    return inside(left, top) && inside(right, top) && inside(left, bottom) && inside(right, bottom);
}

// The nine pieces of the patch over `target`: the corners at their size, the edges and the middle
// stretched; the middle only when `withMiddle`.
void drawNinePatch(QPainter &painter, const QRect &target, const NinePatch &patch, bool withMiddle)
{
    const QPixmap &pm = patch.pixmap;
    const int c = patch.corner;
    if (wholePixelScale(painter.deviceTransform()) == 1) {
        // On whole device pixels: the corners copied, the edges and the middle tiled.
        const int w = target.width() - 2 * c, h = target.height() - 2 * c;
        const int left = target.left(), top = target.top(), right = left + target.width() - c, bottom = top + target.height() - c;
        painter.drawPixmap(QPoint(left, top), pm, QRect(0, 0, c, c));
        painter.drawPixmap(QPoint(right, top), pm, QRect(pm.width() - c, 0, c, c));
        painter.drawPixmap(QPoint(left, bottom), pm, QRect(0, pm.height() - c, c, c));
        painter.drawPixmap(QPoint(right, bottom), pm, QRect(pm.width() - c, pm.height() - c, c, c));
        if (w > 0) {
            painter.drawTiledPixmap(QRect(left + c, top, w, c), patch.edges[0]);
            painter.drawTiledPixmap(QRect(left + c, bottom, w, c), patch.edges[1]);
        }
        if (h > 0) {
            painter.drawTiledPixmap(QRect(left, top + c, c, h), patch.edges[2]);
            painter.drawTiledPixmap(QRect(right, top + c, c, h), patch.edges[3]);
        }
        if (withMiddle && w > 0 && h > 0)
            painter.drawTiledPixmap(QRect(left + c, top + c, w, h), patch.middle);
        return;
    }
    const int tx[4] = {target.left(), target.left() + c, target.left() + target.width() - c, target.left() + target.width()};
    const int ty[4] = {target.top(), target.top() + c, target.top() + target.height() - c, target.top() + target.height()};
    const int sx[4] = {0, c, pm.width() - c, pm.width()};
    const int sy[4] = {0, c, pm.height() - c, pm.height()};
    QVarLengthArray<QPainter::PixmapFragment, 9> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int tw = tx[col + 1] - tx[col], th = ty[row + 1] - ty[row];
            const int sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            if ((row == 1 && col == 1 && !withMiddle) || tw <= 0 || th <= 0 || sw <= 0 || sh <= 0)
                continue;
            pieces.append(QPainter::PixmapFragment::create(QPointF(0.5 * (tx[col] + tx[col + 1]), 0.5 * (ty[row] + ty[row + 1])),
                                                           QRectF(sx[col], sy[row], sw, sh), qreal(tw) / sw, qreal(th) / sh));
        }
    }
    // Edges meet exactly on whole pixels: antialiasing a transformed piece would blur its seams.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    if (antialiased && painter.combinedTransform().type() != QTransform::TxNone)
        painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPixmapFragments(pieces.constData(), int(pieces.size()), pm);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace

qreal SoftShadow::reach() const
{
    return std::ceil(sigmaFor(blur) * 3) + 1 + std::max<qreal>(0, spread) + std::max(std::abs(offset.x()), std::abs(offset.y()));
}

void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, const SoftShadow &shadow, bool shapeIsOpaque)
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
    const QRect middle = target.adjusted(corner, corner, -corner, -corner);
    drawNinePatch(painter, target, *patch, !(shapeIsOpaque && hiddenUnder(middle, shape, radius)));
}

} // namespace zembora
