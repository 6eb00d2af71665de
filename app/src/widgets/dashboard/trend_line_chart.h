#pragma once

#include <QChartView>
#include <QList>

#include <functional>
#include <optional>

#include "models/data_point.h"
#include "widgets/dashboard/chart_helpers.h"

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace zembora {

// The axes of a trend chart: the horizontal range and the value axis from 0 to `top` with grid lines and
// labels every `step`.
struct TrendScale {
    double xMin = 0;
    double xMax = 1;
    double top = 1000;
    double step = 250;
    bool operator==(const TrendScale &) const = default;
};

// A dashboard trend: a smooth curve through the points (x = index, y = amount) with the area under it
// filled in the line colour fading from 30 % to transparent, no dots. The value axis starts at 0 with
// horizontal grid lines at its label steps; the bottom labels come from trendDayLabel, thinned so they
// never overlap. Hovering shows the nearest point's label and value. A single point shows as a dot. The
// curve, the axes, the bottom labels and the grid line can be replaced (straight segments, other scales).
class TrendLineChart : public QChartView {
    Q_OBJECT
public:
    using LabelFunction = std::function<AxisLabel(double)>;
    using TooltipFunction = std::function<QString(const DataPoint &)>;
    using ScaleFunction = std::function<TrendScale(const QList<DataPoint> &)>;
    using DayLabelFunction = std::function<AxisLabel(const QList<DataPoint> &, double)>;

    explicit TrendLineChart(QWidget *parent = nullptr);

    void setPoints(const QList<DataPoint> &points);
    const QList<DataPoint> &points() const { return m_points; }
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

    double axisTop() const { return m_top; }
    double axisStep() const { return m_step; }
    // The horizontal range in force.
    std::pair<double, double> xRange() const;
    // What is drawn: the points of the line, or the single dot of a one-point trend.
    QList<QPointF> seriesPoints() const;
    QStringList valueLabels() const;
    QStringList dayLabels() const;
    std::optional<int> hoveredIndex() const { return m_hovered; }
    // Shows the hover of a point as the pointer would (tests, screenshots); nothing clears it.
    void hoverIndex(std::optional<int> index);

    // A value axis from 0 for the largest value: a round step and a top that is a multiple of it, with a
    // little room above the largest value.
    static std::pair<double, double> niceAxis(double largest);
    // niceAxis of the largest amount, over the indices 0 to the last (0 to 1 for fewer than two points).
    static TrendScale defaultScale(const QList<DataPoint> &points);
    // Points on a monotone cubic curve through the given ones (never overshooting between two points).
    static QList<QPointF> smoothCurve(const QList<QPointF> &points, int samplesPerSegment);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void relabelDays();
    AxisLabel dayLabelAt(double value) const;
    void restyle();

    QList<DataPoint> m_points;
    QColor m_color = QColor::fromRgba(0xFF2563EB);
    qreal m_lineWidth = 3;
    double m_fillTop = 0.3;
    double m_fillBottom = 0.0;
    LabelFunction m_valueLabel;
    TooltipFunction m_tooltip;
    ScaleFunction m_scale;
    DayLabelFunction m_dayLabel;
    bool m_smooth = true;
    QPen m_gridPen;
    QLineSeries *m_line = nullptr;
    QLineSeries *m_upper = nullptr;
    QAreaSeries *m_area = nullptr;
    QScatterSeries *m_dot = nullptr;
    QCategoryAxis *m_x = nullptr;
    QCategoryAxis *m_y = nullptr;
    double m_top = 0;
    double m_step = 0;
    std::optional<int> m_hovered;
};

} // namespace zembora
