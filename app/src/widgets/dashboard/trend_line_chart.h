#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include "models/data_point.h"
#include "widgets/dashboard/chart_module.h"

namespace zembora {

// A dashboard trend: a smooth curve through the points (x = index, y = amount) with the area under it
// filled in the line colour fading from 30 % to transparent, no dots. The value axis starts at 0 with
// horizontal grid lines at its label steps; the bottom labels come from trendDayLabel, thinned so they
// never overlap. Hovering shows the nearest point's label and value. A single point shows as a dot. The
// curve, the axes, the bottom labels and the grid line can be replaced (straight segments, other scales).
// The chart itself is a view of the chart module that fills this widget; without the module the widget
// stays empty.
class TrendLineChart : public QWidget {
    Q_OBJECT
public:
    using LabelFunction = TrendLineChartView::LabelFunction;
    using TooltipFunction = TrendLineChartView::TooltipFunction;
    using ScaleFunction = TrendLineChartView::ScaleFunction;
    using DayLabelFunction = TrendLineChartView::DayLabelFunction;

    explicit TrendLineChart(QWidget *parent = nullptr);

    void setPoints(const QList<DataPoint> &points);
    const QList<DataPoint> &points() const;
    void setLineColor(const QColor &color);
    // The line's width (default 3).
    void setLineWidth(qreal width);
    // Left labels (default litresAxisLabel) and the hover text (default: label and value).
    void setValueLabel(LabelFunction label);
    void setTooltipText(TooltipFunction text);
    // The axes for the points (default defaultScale), the bottom labels (default trendDayLabel), straight
    // segments in place of the curve, and the pen of the horizontal grid lines (default chartGridLine).
    void setScale(ScaleFunction scale);
    void setDayLabel(DayLabelFunction label);
    void setSmooth(bool smooth);
    void setGridPen(const QPen &pen);
    // The area's fill: the line colour at `topAlpha` under the line fading to `bottomAlpha` at the axis
    // (default 0.3 to 0).
    void setFill(double topAlpha, double bottomAlpha);
    // How a change of the points is animated (default 700 ms, out-cubic).
    void setAnimation(int durationMs, QEasingCurve::Type easing);

    double axisTop() const;
    double axisStep() const;
    // The horizontal range in force.
    std::pair<double, double> xRange() const;
    // What is drawn: the points of the line, or the single dot of a one-point trend.
    QList<QPointF> seriesPoints() const;
    QStringList valueLabels() const;
    QStringList dayLabels() const;
    std::optional<int> hoveredIndex() const;
    // Shows the hover of a point as the pointer would (tests, screenshots); nothing clears it.
    void hoverIndex(std::optional<int> index);
    // The chart's view (null without the module).
    QChartView *chartView() const;

    // A value axis from 0 for the largest value: a round step and a top that is a multiple of it, with a
    // little room above the largest value.
    static std::pair<double, double> niceAxis(double largest);
    // niceAxis of the largest amount, over the indices 0 to the last (0 to 1 for fewer than two points).
    static TrendScale defaultScale(const QList<DataPoint> &points);
    // Points on a monotone cubic curve through the given ones (never overshooting between two points).
    static QList<QPointF> smoothCurve(const QList<QPointF> &points, int samplesPerSegment);

private:
    TrendLineChartView *m_chart = nullptr;
};

} // namespace zembora
