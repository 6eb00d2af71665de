/*
 * Builds the soft sprite images in two ways. A disc comes from a radial coverage profile, sampled
 * from login_animation and interpolated per pixel. A rounded rectangle comes from an antialiased
 * mask run through a separable Gaussian blur. discSide fixes the image size that discQuarter, disc
 * and drawDiscFromQuarter's callers must agree on. disc mirrors the quarter into four corners
 * once, while drawDiscFromQuarter mirrors it at paint time. Both paths turn coverage into
 * premultiplied ARGB through a Premultiplier built once per image.
 */
#include "widgets/auth/soft_sprites.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "widgets/auth/login_animation_math.h"

namespace zembora::soft_sprites {

namespace {

// One pass of a Gaussian blur along rows (horizontal) or columns of a float plane.
void blurPass(std::vector<float> &plane, int w, int h, double sigma, bool horizontal)
{
    // The kernel reaches 3·sigma on each side and is at least 1 pixel; e.g. sigma 2.4 gives radius
    // ceil(7.2) = 8, a 17-tap kernel. Dividing by the total makes the taps sum to 1, so a flat
    // area keeps its value.
    const int radius = std::max(1, int(std::ceil(3.0 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = float(std::exp(-(i * i) / (2.0 * sigma * sigma)));
        total += kernel[i + radius];
    }
    for (float &k : kernel)
        k /= total;
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int stride = horizontal ? 1 : w;
    // Each line is copied out first because results are written back into the same plane, and
    // later taps must still read unblurred values.
    std::vector<float> in(length);
    for (int line = 0; line < lines; ++line) {
        // base is the start of a row (stride 1) or of a column (stride w), so one loop serves both
        // directions.
        float *base = plane.data() + (horizontal ? line * w : line);
        for (int i = 0; i < length; ++i)
            in[i] = base[i * stride];
        for (int i = 0; i < length; ++i) {
            float acc = 0;
            // Taps past the line's ends are dropped without renormalising, so values fade near the
            // image border as if the outside were zero.
            const int lo = std::max(0, i - radius), hi = std::min(length - 1, i + radius);
            for (int j = lo; j <= hi; ++j)
                acc += in[j] * kernel[j - i + radius];
            base[i * stride] = acc;
        }
    }
}

// A colour at a coverage, premultiplied, with the colour's components read once.
class Premultiplier {
public:
    explicit Premultiplier(const QColor &colour)
        : m_red(colour.redF()), m_green(colour.greenF()), m_blue(colour.blueF()), m_alpha(colour.alphaF())
    {
    }

    QRgb operator()(double coverage) const
    {
        // Coverage scales the colour's own alpha, and the clamp keeps a within 0..1 for any
        // coverage.
        const double a = std::clamp(m_alpha * coverage, 0.0, 1.0);
        // Each channel is multiplied by a; e.g. red (1,0,0) with alpha 0.5 at coverage 0.5 gives a
        // = 0.25 and qRgba(64, 0, 0, 64).
        return qRgba(int(std::lround(m_red * a * 255)), int(std::lround(m_green * a * 255)),
                     int(std::lround(m_blue * a * 255)), int(std::lround(a * 255)));
    }

private:
    double m_red, m_green, m_blue, m_alpha;
};

} // namespace

int discSide(double radius, double sigma, double scale)
{
    // Two extra pixels of room; e.g. an extent of 14 at scale 1.5 gives ceil(42) + 2 = 44.
    return int(std::ceil(2.0 * login_animation::blurredExtent(radius, sigma) * scale)) + 2;
}

QImage discQuarter(const QColor &colour, double radius, double sigma, double scale)
{
    const int side = discSide(radius, sigma, scale);
    // Rounding up keeps the middle row and column of an odd side in the quarter; side 45 gives
    // half 23.
    const int half = (side + 1) / 2;
    QImage image(half, half, QImage::Format_ARGB32_Premultiplied);
    // The radial profile, sampled every logical pixel and interpolated.
    const int samples = int(std::ceil(login_animation::blurredExtent(radius, sigma))) + 2;
    std::vector<double> profile(samples);
    for (int i = 0; i < samples; ++i)
        profile[i] = login_animation::blurredDiscCoverage(radius, sigma, i);
    const Premultiplier premultiply(colour);
    // c is the centre in image pixels, and each pixel is measured at its own centre (+0.5).
    const double c = side / 2.0;
    for (int y = 0; y < half; ++y) {
        const double dy = y + 0.5 - c;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < half; ++x) {
            const double dx = x + 0.5 - c;
            // Dividing by scale turns the image-pixel distance into the logical radius that
            // indexes the profile.
            const double r = std::sqrt(dx * dx + dy * dy) / scale;
            double cov = 0;
            // Past the last sample the coverage stays 0. Otherwise neighbours are interpolated
            // linearly, e.g. r = 3.25 gives profile[3] + 0.25·(profile[4] − profile[3]).
            if (r < samples - 1) {
                const int i = int(r);
                cov = profile[i] + (profile[i + 1] - profile[i]) * (r - i);
            }
            line[x] = premultiply(cov);
        }
    }
    return image;
}

QImage disc(const QColor &colour, double radius, double sigma, double scale)
{
    const int side = discSide(radius, sigma, scale);
    const QImage quarter = discQuarter(colour, radius, sigma, scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < quarter.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(quarter.constScanLine(y));
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(side - 1 - y));
        for (int x = 0; x < quarter.width(); ++x)
            top[x] = top[side - 1 - x] = bottom[x] = bottom[side - 1 - x] = from[x];
    }
    return image;
}

void drawDiscFromQuarter(QPainter &painter, QPoint topLeft, const QImage &quarter, int side)
{
    const int half = quarter.width();
    const int rest = side - half; // the far half: one column or row less when the side is odd
    painter.drawImage(topLeft, quarter);
    // Each copy translates to the far edge, flips with a negative scale and draws only w×h of the
    // quarter, so an odd side's shared middle row or column is not painted twice.
    const auto mirrored = [&](int dx, int dy, qreal sx, qreal sy, int w, int h) {
        painter.save();
        painter.translate(topLeft.x() + dx, topLeft.y() + dy);
        painter.scale(sx, sy);
        painter.drawImage(QRectF(0, 0, w, h), quarter, QRectF(0, 0, w, h));
        painter.restore();
    };
    // The three copies fill the top-right, bottom-left and bottom-right.
    mirrored(side, 0, -1, 1, rest, half);
    mirrored(0, side, 1, -1, half, rest);
    mirrored(side, side, -1, -1, rest, rest);
}

double roundedRectMargin(double sigma)
{
    // Matches the 3·sigma reach of blurPass's kernel, so the blur fades out before reaching the
    // image edge.
    return std::ceil(3.0 * sigma);
}

QImage roundedRect(const QColor &colour, QSizeF size, double cornerRadius, double sigma, double scale)
{
    const double margin = roundedRectMargin(sigma);
    // E.g. a 100×40 rectangle with sigma 4 at scale 2 has margin 12, giving w = ceil(124·2) = 248
    // and h = ceil(64·2) = 128.
    const int w = std::max(1, int(std::ceil((size.width() + 2 * margin) * scale)));
    const int h = std::max(1, int(std::ceil((size.height() + 2 * margin) * scale)));
    // The mask holds only coverage; the colour is applied after the blur.
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(margin, margin), size), cornerRadius, cornerRadius);
        p.fillPath(path, Qt::black);
    }
    std::vector<float> plane(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            plane[size_t(y) * w + x] = line[x] / 255.0f;
    }
    // A row pass then a column pass give the 2-D Gaussian, with sigma converted to image pixels.
    blurPass(plane, w, h, sigma * scale, true);
    blurPass(plane, w, h, sigma * scale, false);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const Premultiplier premultiply(colour);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = premultiply(plane[size_t(y) * w + x]);
    }
    return image;
}

} // namespace zembora::soft_sprites
