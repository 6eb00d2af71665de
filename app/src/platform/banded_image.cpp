#include "platform/banded_image.h"

#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEMBORA_SSE2 1
#endif

#include "platform/device_pixels.h"

namespace zembora {

namespace {

constexpr int kBandRows = 64;
constexpr int kScratchBytes = 64 * 1024;
// The largest scale on the device that is blended here (a pixel ratio of 16 for a fourfold scale).
constexpr int kMaxFactor = 64;

int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The bilinear sampling of a scale-up by a power of two, as the raster engine's 16.16 fixed-point steps
// give it: device pixel x (counted from the image's origin) blends source pixel first(x) with the next one,
// weight(x) / 256 of the next. The pattern repeats every `factor` pixels from factor / 2 on. The engine's
// positions come out one step of 1/65536 short of the pixel centres, which lowers every weight by one.
struct Sampling {
    int factor;

    int first(int x) const { return floorDiv(x - factor / 2, factor); }
    int weight(int x) const { return weightAt(x - factor / 2 - first(x) * factor); }
    int weightAt(int phase) const { return ((2 * phase + 1) * (32768 / factor) - 1) >> 8; }
};

// The two source pixels blended for `first` in a row or column of `count`: the edge pixel twice past
// either end.
std::pair<int, int> pairAt(int first, int count)
{
    if (first < 0)
        return {0, 0};
    if (first >= count - 1)
        return {count - 1, count - 1};
    return {first, first + 1};
}

// Blends two source rows over columns [from, to], `weight` / 256 of the bottom one. Red and blue go to
// `rb`, alpha and green to `ag`, each channel in a 16-bit half, rounded down as the raster engine does.
void blendRows(const quint32 *top, const quint32 *bottom, quint32 weight, int from, int to, quint32 *rb, quint32 *ag)
{
    const quint32 inverse = 256 - weight;
    int c = from;
#ifdef ZEMBORA_SSE2
    const __m128i w = _mm_set1_epi16(short(weight)), iw = _mm_set1_epi16(short(inverse));
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    for (; c + 3 <= to; c += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i *>(top + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + c));
        const __m128i sumRB = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(t, low), iw), _mm_mullo_epi16(_mm_and_si128(b, low), w));
        const __m128i sumAG = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(t, 8), iw), _mm_mullo_epi16(_mm_srli_epi16(b, 8), w));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(rb + c - from), _mm_srli_epi16(sumRB, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(ag + c - from), _mm_srli_epi16(sumAG, 8));
    }
#endif
    for (; c <= to; ++c) {
        const quint32 t = top[c], b = bottom[c];
        rb[c - from] = (((t & 0xff00ff) * inverse + (b & 0xff00ff) * weight) >> 8) & 0xff00ff;
        ag[c - from] = ((((t >> 8) & 0xff00ff) * inverse + ((b >> 8) & 0xff00ff) * weight) >> 8) & 0xff00ff;
    }
}

quint32 blendPixel(quint32 rbLeft, quint32 rbRight, quint32 agLeft, quint32 agRight, quint32 weight)
{
    const quint32 inverse = 256 - weight;
    const quint32 rb = (rbLeft * inverse + rbRight * weight) & 0xff00ff00;
    const quint32 ag = (agLeft * inverse + agRight * weight) & 0xff00ff00;
    return (rb >> 8) | ag;
}

#ifdef ZEMBORA_SSE2
// `count` whole runs of `factor` pixels, run n between blended columns n and n + 1, four pixels at a time:
// every run has the same weights. `Quads` is factor / 4 when known here, 0 otherwise.
template <int Quads>
void blendRuns(const quint32 *rb, const quint32 *ag, int count, const Sampling &s, quint32 *out)
{
    constexpr int kMaxQuads = Quads > 0 ? Quads : kMaxFactor / 4;
    const int quads = Quads > 0 ? Quads : s.factor / 4;
    __m128i weights[kMaxQuads], inverses[kMaxQuads];
    for (int q = 0; q < quads; ++q) {
        short w[8];
        for (int i = 0; i < 4; ++i)
            w[2 * i] = w[2 * i + 1] = short(s.weightAt(4 * q + i));
        weights[q] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w));
        inverses[q] = _mm_sub_epi16(_mm_set1_epi16(256), weights[q]);
    }
    const __m128i high = _mm_set1_epi32(int(0xff00ff00));
    __m128i rbLeft = _mm_set1_epi32(int(rb[0])), agLeft = _mm_set1_epi32(int(ag[0]));
    for (int n = 1; n <= count; ++n) {
        const __m128i rbRight = _mm_set1_epi32(int(rb[n])), agRight = _mm_set1_epi32(int(ag[n]));
        for (int q = 0; q < quads; ++q) {
            const __m128i sumRB = _mm_add_epi16(_mm_mullo_epi16(rbLeft, inverses[q]), _mm_mullo_epi16(rbRight, weights[q]));
            const __m128i sumAG = _mm_add_epi16(_mm_mullo_epi16(agLeft, inverses[q]), _mm_mullo_epi16(agRight, weights[q]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_or_si128(_mm_srli_epi16(sumRB, 8), _mm_and_si128(sumAG, high)));
            out += 4;
        }
        rbLeft = rbRight;
        agLeft = agRight;
    }
}
#endif

// One row of device pixels [x0, x1) from the blended columns (`rb` and `ag` start at source column
// `from`; the image is `columns` wide).
void blendColumns(const quint32 *rb, const quint32 *ag, int from, int columns, const Sampling &s, int x0, int x1, quint32 *out)
{
    int x = x0;
    const auto oneByOne = [&](int end) {
        for (; x < end; ++x) {
            const auto [left, right] = pairAt(s.first(x), columns);
            out[x - x0] = blendPixel(rb[left - from], rb[right - from], ag[left - from], ag[right - from], quint32(s.weight(x)));
        }
    };
#ifdef ZEMBORA_SSE2
    // The whole runs inside [x0, x1) between two columns of the image: run n starts at n * factor + half.
    const int half = s.factor / 2;
    const int firstRun = std::max(0, floorDiv(x0 - half + s.factor - 1, s.factor));
    const int endRun = std::min(columns - 1, floorDiv(x1 - half, s.factor));
    if (firstRun < endRun) {
        oneByOne(firstRun * s.factor + half);
        const int count = endRun - firstRun;
        const quint32 *rbRun = rb + (firstRun - from), *agRun = ag + (firstRun - from);
        switch (s.factor) {
        case 4:
            blendRuns<1>(rbRun, agRun, count, s, out + (x - x0));
            break;
        case 8:
            blendRuns<2>(rbRun, agRun, count, s, out + (x - x0));
            break;
        default:
            blendRuns<0>(rbRun, agRun, count, s, out + (x - x0));
            break;
        }
        x += count * s.factor;
    }
#endif
    oneByOne(x1);
}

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

void drawImageScaledUp(QPainter &painter, const QImage &image, int scale, const QRect &area, QImage &scratch)
{
    const QTransform device = painter.deviceTransform();
    const int pixelScale = wholePixelScale(device);
    const int factor = scale * pixelScale;
    const bool own = image.format() == QImage::Format_RGB32 && !image.isNull() && factor >= 4 && factor <= kMaxFactor
        && (factor & (factor - 1)) == 0 && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!own) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(area, Qt::IntersectClip);
        drawImageInBands(painter, QRectF(0, 0, qreal(image.width()) * scale, qreal(image.height()) * scale), image);
        painter.restore();
        return;
    }
    // Device pixels counted from the image's origin.
    const QPoint origin(int(device.dx()), int(device.dy()));
    const QRect wanted = (device.mapRect(QRectF(area)).toAlignedRect() & QRect(origin, image.size() * factor)).translated(-origin);
    if (wanted.isEmpty())
        return;
    const qreal dpr = pixelScale;
    // Bands of at most 64 rows and 64 kB: the scratch stays small beside the window's own buffer.
    const int bandRows = std::clamp(kScratchBytes / (4 * wanted.width()), 8, kBandRows);
    if (scratch.format() != QImage::Format_RGB32 || scratch.width() != wanted.width() || scratch.height() != bandRows)
        scratch = QImage(wanted.width(), bandRows, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(dpr);

    const Sampling s{factor};
    const int from = pairAt(s.first(wanted.left()), image.width()).first;
    const int to = pairAt(s.first(wanted.right()), image.width()).second;
    QVarLengthArray<quint32, 1024> rb(to - from + 1), ag(to - from + 1);
    const auto line = [&](int row) { return reinterpret_cast<const quint32 *>(image.constScanLine(row)); };
    for (int top = wanted.top(); top <= wanted.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, wanted.bottom() + 1 - top);
        for (int i = 0; i < rows; ++i) {
            const int y = top + i;
            const auto [upper, lower] = pairAt(s.first(y), image.height());
            blendRows(line(upper), line(lower), quint32(s.weight(y)), from, to, rb.data(), ag.data());
            blendColumns(rb.data(), ag.data(), from, image.width(), s, wanted.left(), wanted.right() + 1,
                         reinterpret_cast<quint32 *>(scratch.scanLine(i)));
        }
        painter.drawImage(QPointF(wanted.left() / dpr, top / dpr), scratch, QRectF(0, 0, wanted.width(), rows));
    }
}

} // namespace zembora
