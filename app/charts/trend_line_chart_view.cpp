/*
 * Draws a series of data points as a smoothed line over a gradient area, with category axes whose
 * labels come from pluggable functions. Each setter stores its value and then calls either rebuild
 * or restyle. rebuild recomputes the scale, the curve and both axes; restyle only resets pens,
 * brushes and label fonts. Hovering snaps to the nearest point index: the dot series moves to that
 * point, and drawForeground adds a dashed guide and a bubble from the tooltip function. A single
 * point is shown as a dot.
 */
#include "chart_views.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChartView>
#include <QEasingCurve>
#include <QEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

#include "chart_bubble.h"
#include "chart_view_base.h"
#include "utils/compact_number.h"
#include "widgets/dashboard/trend_line_chart.h"

namespace zembora::charts {

namespace {

// QCategoryAxis needs distinct labels; zero-width spaces keep repeated texts apart without showing.
QString distinct(const QString &text, QStringList &used)
{
    QString out = text;
    // Adds one more zero-width space for each earlier use: a third "Mon" gets two of them.
    while (used.contains(out))
        out += QChar(0x200B);
    used.append(out);
    return out;
}

void clearCategories(QCategoryAxis *axis)
{
    // Loops over the label list returned by the axis rather than the axis itself, so removing
    // categories does not disturb the loop.
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
}

class QtTrendLineChartView final : public ChartViewBase, public TrendLineChartView {
public:
    QtTrendLineChartView(ChartHost &host, QWidget *parent);

    QWidget *view() override { return this; }
    QChartView *chartView() override { return this; }
    void setPoints(const QList<DataPoint> &points) override;
    const QList<DataPoint> &points() const override { return m_points; }
    void setLineColor(const QColor &color) override;
    void setLineWidth(qreal width) override;
    void setValueLabel(LabelFunction label) override;
    void setTooltipText(TooltipFunction text) override;
    void setScale(ScaleFunction scale) override;
    void setDayLabel(DayLabelFunction label) override;
    void setSmooth(bool smooth) override;
    void setGridPen(const QPen &pen) override;
    void setFill(double topAlpha, double bottomAlpha) override;
    void setAnimation(int durationMs, QEasingCurve::Type easing) override;
    double axisTop() const override { return m_top; }
    double axisStep() const override { return m_step; }
    std::pair<double, double> xRange() const override;
    QList<QPointF> seriesPoints() const override;
    QStringList valueLabels() const override;
    QStringList dayLabels() const override;
    std::optional<int> hoveredIndex() const override { return m_hovered; }
    void hoverIndex(std::optional<int> index) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void restyle() override;
    void forgetHover() override { hoverIndex(std::nullopt); }

private:
    void rebuild();
    void relabelDays();
    AxisLabel dayLabelAt(double value) const;

    ChartHost &m_host;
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
    // Axis top and tick step from the last rebuild, after invalid values were replaced.
    double m_top = 0;
    double m_step = 0;
    std::optional<int> m_hovered;
};

} // namespace

QtTrendLineChartView::QtTrendLineChartView(ChartHost &host, QWidget *parent)
    : ChartViewBase(parent), m_host(host)
{
    setMouseTracking(true);
    m_valueLabel = litresAxisLabel;
    m_scale = TrendLineChart::defaultScale;
    m_dayLabel = trendDayLabel;
    m_gridPen = chartGridLine();
    // The default tooltip puts the point's label on its first line, drawn as a title, and the
    // rounded, grouped amount with " L" below it.
    m_tooltip = [](const DataPoint &p) {
        return p.label + QStringLiteral("\n") + groupedNumber(roundClamped(p.amount)) + QStringLiteral(" L");
    };

    QChart *chart = this->chart();
    chart->setMargins(QMargins(0, 8, 8, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(700);
    chart->setAnimationEasingCurve(QEasingCurve::OutCubic);

    // The area's upper edge is its own copy of the curve, separate from the drawn line. It is
    // parented to the chart because it is never added to the chart as a series.
    m_upper = new QLineSeries(chart);
    m_area = new QAreaSeries(m_upper);
    m_area->setPen(Qt::NoPen);
    m_line = new QLineSeries();
    // The scatter series shows the only point when there is just one, and otherwise only the
    // hovered point.
    m_dot = new QScatterSeries();
    m_dot->setMarkerSize(9);
    m_dot->setBorderColor(Qt::white);
    chart->addSeries(m_area);
    chart->addSeries(m_line);
    chart->addSeries(m_dot);

    m_x = new QCategoryAxis();
    m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_x->setGridLineVisible(false);
    m_x->setLineVisible(false);
    m_x->setMinorGridLineVisible(false);
    m_y = new QCategoryAxis();
    m_y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_y->setLineVisible(false);
    m_y->setMinorGridLineVisible(false);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(m_area), static_cast<QAbstractSeries *>(m_line),
                               static_cast<QAbstractSeries *>(m_dot)}) {
        s->attachAxis(m_x);
        s->attachAxis(m_y);
    }
    restyle();
    rebuild();
}

void QtTrendLineChartView::setPoints(const QList<DataPoint> &points)
{
    // Unchanged points return early, so the hover and the series animation are left alone.
    if (points == m_points)
        return;
    m_points = points;
    // The hover is cleared because its index may not exist in the new list.
    m_hovered.reset();
    rebuild();
}

void QtTrendLineChartView::setLineColor(const QColor &color)
{
    m_color = color;
    restyle();
}

void QtTrendLineChartView::setLineWidth(qreal width)
{
    m_lineWidth = width;
    restyle();
}

void QtTrendLineChartView::setValueLabel(LabelFunction label)
{
    m_valueLabel = std::move(label);
    rebuild();
}

void QtTrendLineChartView::setTooltipText(TooltipFunction text)
{
    m_tooltip = std::move(text);
}

void QtTrendLineChartView::setScale(ScaleFunction scale)
{
    m_scale = std::move(scale);
    rebuild();
}

void QtTrendLineChartView::setDayLabel(DayLabelFunction label)
{
    m_dayLabel = std::move(label);
    rebuild();
}

void QtTrendLineChartView::setSmooth(bool smooth)
{
    m_smooth = smooth;
    rebuild();
}

void QtTrendLineChartView::setGridPen(const QPen &pen)
{
    m_gridPen = pen;
    restyle();
}

std::pair<double, double> QtTrendLineChartView::xRange() const
{
    return {m_x->min(), m_x->max()};
}

QList<QPointF> QtTrendLineChartView::seriesPoints() const
{
    // With a single point the line is empty and the point lives only in the dot series.
    return m_points.size() == 1 ? m_dot->points() : m_line->points();
}

QStringList QtTrendLineChartView::valueLabels() const
{
    QStringList out;
    for (const QString &l : m_y->categoriesLabels())
        out.append(QString(l).remove(QChar(0x200B)));
    return out;
}

QStringList QtTrendLineChartView::dayLabels() const
{
    QStringList out;
    for (const QString &l : m_x->categoriesLabels())
        out.append(QString(l).remove(QChar(0x200B)));
    return out;
}

void QtTrendLineChartView::setFill(double topAlpha, double bottomAlpha)
{
    m_fillTop = topAlpha;
    m_fillBottom = bottomAlpha;
    restyle();
}

void QtTrendLineChartView::setAnimation(int durationMs, QEasingCurve::Type easing)
{
    chart()->setAnimationDuration(durationMs);
    chart()->setAnimationEasingCurve(easing);
}

void QtTrendLineChartView::restyle()
{
        QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_line->setPen(pen);
    // The gradient runs top to bottom within the area's own bounding box, so the top alpha sits at
    // the curve's highest point whatever the chart size.
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor top = m_color;
    top.setAlphaF(m_fillTop);
    QColor bottom = m_color;
    bottom.setAlphaF(m_fillBottom);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    m_area->setBrush(fill);
    m_dot->setColor(m_color);
    m_dot->setBorderColor(m_host.darkTheme() ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
    // The label function's value for 0 supplies the font size and colour for the labels of both
    // axes.
    const AxisLabel sample = m_valueLabel ? m_valueLabel(0) : AxisLabel();
    for (QCategoryAxis *axis : {m_x, m_y}) {
        axis->setLabelsFont(m_host.font(sample.pixelSize));
        axis->setLabelsColor(sample.color);
    }
    m_y->setGridLinePen(m_gridPen);
}

void QtTrendLineChartView::rebuild()
{
    const TrendScale scale = m_scale ? m_scale(m_points) : TrendLineChart::defaultScale(m_points);
    // A non-positive or non-finite top becomes 1, and a step like that becomes the top, leaving a
    // single interval.
    const double top = scale.top > 0 && std::isfinite(scale.top) ? scale.top : 1.0;
    const double step = scale.step > 0 && std::isfinite(scale.step) ? scale.step : top;
    m_top = top;
    m_step = step;

    const qsizetype n = m_points.size();
    QList<QPointF> spots;
    for (qsizetype i = 0; i < n; ++i)
        spots.append(trendChartSpot(int(i), m_points[i], top));
    // Curve samples per segment: 720 divided among the gaps, kept within 2 to 16. Ten points give
    // 720/9 = 80, clamped to 16; 500 points give 1, raised to 2.
    const int perSegment = n > 1 ? int(std::clamp<qsizetype>(720 / (n - 1), 2, 16)) : 2;
    const QList<QPointF> curve = m_smooth ? TrendLineChart::smoothCurve(spots, perSegment) : spots;
    // The area edge and the line get the same curve; with fewer than two points both are emptied.
    m_upper->replace(n > 1 ? curve : QList<QPointF>());
    m_line->replace(n > 1 ? curve : QList<QPointF>());
    // A single point has no line: it shows as a dot.
    m_dot->replace(n == 1 ? spots : QList<QPointF>());

    clearCategories(m_y);
    // The first category ends at 0, so 0 is labelled too.
    m_y->setStartValue(-top * 1e-9);
    QStringList used;
    // Ticks rise by step while they stay within half a step of the top: a top of 100 with a step
    // of 40 gives 0, 40, 80 and 120, the last lying above the axis range.
    for (int i = 0; i * step <= top + step / 2; ++i) {
        const double v = i * step;
        m_y->append(distinct(m_valueLabel ? m_valueLabel(v).text : QString::number(v), used), v);
    }
    m_y->setRange(0, top);
    // An empty or inverted x range is widened to one unit past xMin.
    m_x->setRange(scale.xMin, scale.xMax > scale.xMin ? scale.xMax : scale.xMin + 1.0);
    relabelDays();
    restyle();
    viewport()->update();
}

void QtTrendLineChartView::relabelDays()
{
    clearCategories(m_x);
    const qsizetype n = m_points.size();
    if (n == 0)
        return;
    const QFontMetrics fm(m_host.font(10));
    int widest = 0;
    for (qsizetype i = 0; i < n; ++i)
        widest = std::max(widest, fm.horizontalAdvance(dayLabelAt(double(i)).text));
    // Before the first layout the plot area can have no width, so the view width less 60 is used.
    const double plotWidth = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() - 60.0;
    const int room = widest + 18;
    // Labels every every-th point so that the labels fit. With a widest label of 42, room is 60,
    // and a plot 300 wide fits 5 labels. Twelve points then give every = 3, with labels at 0, 3, 6
    // and 9.
    const qsizetype fitting = std::max<qsizetype>(1, qsizetype(plotWidth / std::max(room, 1)));
    const qsizetype every = std::max<qsizetype>(1, (n + fitting - 1) / fitting);
    // The start sits below index 0 so that the first point gets its own label, as on the value
    // axis.
    m_x->setStartValue(m_x->min() < 0 ? m_x->min() : -1e-9);
    QStringList used;
    for (qsizetype i = 0; i < n; i += every) {
        const AxisLabel label = dayLabelAt(double(i));
        // Empty labels are replaced with a space, which distinct then keeps unique.
        m_x->append(distinct(label.text.isEmpty() ? QStringLiteral(" ") : label.text, used), double(i));
    }
}

AxisLabel QtTrendLineChartView::dayLabelAt(double value) const
{
    return m_dayLabel ? m_dayLabel(m_points, value) : trendDayLabel(m_points, value);
}

void QtTrendLineChartView::hoverIndex(std::optional<int> index)
{
    // An out-of-range index counts as no hover.
    if (index && (*index < 0 || *index >= m_points.size()))
        index.reset();
    if (index == m_hovered)
        return;
    m_hovered = index;
    // With one point the dot already shows it and is left as is; with several, the dot moves to
    // the hovered point or disappears.
    if (m_points.size() > 1)
        m_dot->replace(index ? QList<QPointF>{trendChartSpot(*index, m_points[*index], m_top)} : QList<QPointF>());
    viewport()->update();
}

void QtTrendLineChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // How many day labels fit depends on the plot width, so they are recomputed on every resize.
    relabelDays();
}

void QtTrendLineChartView::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    if (m_points.isEmpty())
        return;
    const QPointF scenePos = mapToScene(event->position().toPoint());
    const QPointF chartPos = chart()->mapFromScene(scenePos);
    // The pointer still counts within 12 pixels around the plot; farther out, the hover clears.
    if (!chart()->plotArea().adjusted(-12, -12, 12, 12).contains(chartPos)) {
        hoverIndex(std::nullopt);
        return;
    }
    const QPointF value = chart()->mapToValue(chartPos, m_line);
    // The x value is rounded to the nearest index and clamped into the list: 2.6 picks index 3,
    // and -0.4 picks 0.
    hoverIndex(int(std::clamp<double>(std::round(value.x()), 0, double(m_points.size() - 1))));
}

void QtTrendLineChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!m_hovered || !m_tooltip)
        return;
    const DataPoint &point = m_points[*m_hovered];
    // The anchor is the hovered point's spot, mapped through the line series into scene
    // coordinates.
    const QPointF anchor = chart()->mapToScene(chart()->mapToPosition(trendChartSpot(*m_hovered, point, m_top), m_line));
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A guide from the point down to the axis.
    QColor guide = m_color;
    guide.setAlphaF(0.35);
    painter->setPen(QPen(guide, 1, Qt::DashLine));
    painter->drawLine(QPointF(anchor.x(), anchor.y() + 6), QPointF(anchor.x(), plot.bottom()));

    const ChartBubble bubble(m_host.font(11, QFont::Medium), m_tooltip(point));
    const QSizeF box = bubble.size();
    QPointF topLeft(anchor.x() - box.width() / 2, anchor.y() - box.height() - 12);
    // A bubble that would rise more than 8 pixels above the plot is moved to 14 pixels below the
    // point instead.
    if (topLeft.y() < plot.top() - 8)
        topLeft.setY(anchor.y() + 14);
    // The bubble may reach up to 40 pixels past the plot's left edge and 8 past its right edge, no
    // further.
    topLeft.setX(std::clamp(topLeft.x(), plot.left() - 40, plot.right() - box.width() + 8));
    // The first line is always drawn as a title, to match the label line of the default tooltip.
    bubble.paint(painter, topLeft, true);
    painter->restore();
}

TrendLineChartView *newTrendLineChartView(ChartHost &host, QWidget *parent)
{
    return new QtTrendLineChartView(host, parent);
}

} // namespace zembora::charts
