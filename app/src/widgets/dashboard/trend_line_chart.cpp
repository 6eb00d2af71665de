/*
 * Presents the chart module's trend line view as a widget. The constructor asks fillWithChart for
 * it through newTrendLineChart, and each setter forwards to it. Every getter returns an empty or
 * zero result when m_chart is null: no points, axis top and step 0, no labels, no hover, a null
 * view.
 */
#include "widgets/dashboard/trend_line_chart.h"

#include "widgets/dashboard/chart_host.h"

namespace zembora {

namespace {

// Static empty list so points() can return a reference without a view.
const QList<DataPoint> kNoPoints;

} // namespace

TrendLineChart::TrendLineChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trendLineChart"));
    m_chart = fillWithChart<TrendLineChartView>(
        this, [](ChartModule &module, ChartHost &host, QWidget *parent) { return module.newTrendLineChart(host, parent); });
}

void TrendLineChart::setPoints(const QList<DataPoint> &points)
{
    if (m_chart)
        m_chart->setPoints(points);
}

const QList<DataPoint> &TrendLineChart::points() const
{
    return m_chart ? m_chart->points() : kNoPoints;
}

void TrendLineChart::setLineColor(const QColor &color)
{
    if (m_chart)
        m_chart->setLineColor(color);
}

void TrendLineChart::setLineWidth(qreal width)
{
    if (m_chart)
        m_chart->setLineWidth(width);
}

void TrendLineChart::setValueLabel(LabelFunction label)
{
    if (m_chart)
        m_chart->setValueLabel(std::move(label));
}

void TrendLineChart::setTooltipText(TooltipFunction text)
{
    if (m_chart)
        m_chart->setTooltipText(std::move(text));
}

void TrendLineChart::setScale(ScaleFunction scale)
{
    if (m_chart)
        m_chart->setScale(std::move(scale));
}

void TrendLineChart::setDayLabel(DayLabelFunction label)
{
    if (m_chart)
        m_chart->setDayLabel(std::move(label));
}

void TrendLineChart::setSmooth(bool smooth)
{
    if (m_chart)
        m_chart->setSmooth(smooth);
}

void TrendLineChart::setGridPen(const QPen &pen)
{
    if (m_chart)
        m_chart->setGridPen(pen);
}

void TrendLineChart::setFill(double topAlpha, double bottomAlpha)
{
    if (m_chart)
        m_chart->setFill(topAlpha, bottomAlpha);
}

void TrendLineChart::setAnimation(int durationMs, QEasingCurve::Type easing)
{
    if (m_chart)
        m_chart->setAnimation(durationMs, easing);
}

double TrendLineChart::axisTop() const
{
    return m_chart ? m_chart->axisTop() : 0;
}

double TrendLineChart::axisStep() const
{
    return m_chart ? m_chart->axisStep() : 0;
}

std::pair<double, double> TrendLineChart::xRange() const
{
    // Without a view the range is 0 to 1 rather than 0 to 0, so its width is never zero.
    return m_chart ? m_chart->xRange() : std::pair<double, double>{0, 1};
}

QList<QPointF> TrendLineChart::seriesPoints() const
{
    return m_chart ? m_chart->seriesPoints() : QList<QPointF>();
}

QStringList TrendLineChart::valueLabels() const
{
    return m_chart ? m_chart->valueLabels() : QStringList();
}

QStringList TrendLineChart::dayLabels() const
{
    return m_chart ? m_chart->dayLabels() : QStringList();
}

std::optional<int> TrendLineChart::hoveredIndex() const
{
    return m_chart ? m_chart->hoveredIndex() : std::nullopt;
}

void TrendLineChart::hoverIndex(std::optional<int> index)
{
    // Without a view the hover request is dropped and hoveredIndex stays empty.
    if (m_chart)
        m_chart->hoverIndex(index);
}

QChartView *TrendLineChart::chartView() const
{
    return m_chart ? m_chart->chartView() : nullptr;
}

} // namespace zembora
