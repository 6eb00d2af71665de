// The trend chart's scales and curve: plain arithmetic, shared by the chart widget and the chart module.
#include "widgets/dashboard/trend_line_chart.h"

#include <algorithm>
#include <cmath>

namespace zembora {

// The x span runs from 0 to the last point's index, or from 0 to 1 when there are fewer than two
// points, so it never has zero width. The y top and step come from niceAxis. The largest value
// starts at 0 and skips NaN and infinite amounts, so an all-negative or empty series still gets
// the default axis.
TrendScale TrendLineChart::defaultScale(const QList<DataPoint> &points)
{
    double largest = 0;
    for (const DataPoint &p : points)
        if (std::isfinite(p.amount))
            largest = std::max(largest, p.amount);
    const auto [top, step] = niceAxis(largest);
    return TrendScale{0, points.size() > 1 ? double(points.size() - 1) : 1.0, top, step};
}

// Picks a step near a quarter of the largest value plus 8% headroom, rounded to 1, 2, 2.5 or 5
// times a power of ten. The top is then the next multiple of that step. For example, 950 gives
// rough 256.5, magnitude 100, normalized 2.565, unit 5, step 500, and top ceil(1026 / 500) * 500 =
// 1500.
std::pair<double, double> TrendLineChart::niceAxis(double largest)
{
    // A zero, negative or non-finite maximum gets a fixed 0 to 1000 axis in steps of 250.
    if (!std::isfinite(largest) || largest <= 0)
        return {1000, 250};
    const double rough = largest * 1.08 / 4.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double normalized = rough / magnitude;
    // A normalized value above 5 (up to 10) falls through to 10, which is the next decade's 1.
    double unit = 10;
    for (double candidate : {1.0, 2.0, 2.5, 5.0})
        if (normalized <= candidate) {
            unit = candidate;
            break;
        }
    const double step = unit * magnitude;
    // The top is rounded up to whole steps, so the axis may have more or fewer than four steps.
    const double top = std::ceil(largest * 1.08 / step) * step;
    return {top, step};
}

// Returns the input unchanged for fewer than three points or fewer than two samples. Otherwise
// each segment yields samplesPerSegment points starting at its left end, plus the final point. For
// example, 3 points with 4 samples give 9 points.
QList<QPointF> TrendLineChart::smoothCurve(const QList<QPointF> &points, int samplesPerSegment)
{
    const qsizetype n = points.size();
    if (n < 3 || samplesPerSegment < 2)
        return points;
    // Fritsch-Carlson tangents: a curve that keeps each segment between its two end values.
    QList<double> slope(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slope[i] = (points[i + 1].y() - points[i].y()) / (points[i + 1].x() - points[i].x());
    QList<double> tangent(n);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0.0 : (slope[i - 1] + slope[i]) / 2.0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // A flat segment forces both of its end tangents to zero, so the segment is drawn as a
        // straight line.
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / slope[i];
        const double b = tangent[i + 1] / slope[i];
        const double h = a * a + b * b;
        // Tangent ratios outside the circle of radius 3 are scaled back onto it. For example, a =
        // 4, b = 0 gives h = 16 and t = 0.75, so a becomes 3.
        if (h > 9) {
            const double t = 3.0 / std::sqrt(h);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    QList<QPointF> out;
    out.reserve((n - 1) * samplesPerSegment + 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double x0 = points[i].x();
        const double dx = points[i + 1].x() - x0;
        const double y0 = points[i].y();
        const double y1 = points[i + 1].y();
        for (int s = 0; s < samplesPerSegment; ++s) {
            // t runs from 0 up to (s-1)/s and never reaches 1. Each segment's right end is drawn
            // by the next segment's first sample, or by the final append.
            const double t = double(s) / samplesPerSegment;
            const double t2 = t * t;
            const double t3 = t2 * t;
            // These are the cubic Hermite basis functions on the unit interval. The tangents are
            // multiplied by dx to map them back from unit t to the segment's real width.
            const double h00 = 2 * t3 - 3 * t2 + 1;
            const double h10 = t3 - 2 * t2 + t;
            const double h01 = -2 * t3 + 3 * t2;
            const double h11 = t3 - t2;
            out.append({x0 + t * dx, h00 * y0 + h10 * dx * tangent[i] + h01 * y1 + h11 * dx * tangent[i + 1]});
        }
    }
    out.append(points.last());
    return out;
}

} // namespace zembora
