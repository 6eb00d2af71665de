/*
 * Presents a grouped bar chart view made by the chart module as an ordinary widget. The
 * constructor asks fillWithChart for a GroupedBarChartView through the module's
 * newGroupedBarChart, and every other method forwards to that view. m_chart may be null, so each
 * setter then does nothing and each getter returns an empty result: no groups, axis top 0, no
 * labels, a null series or view, no hovered bar, an empty rectangle.
 */
#include "widgets/dashboard/grouped_bar_chart.h"

#include "widgets/dashboard/chart_host.h"

namespace zembora {

namespace {

// Static empty list so groups() can return a reference when there is no view; a local temporary
// would dangle.
const QList<BarGroup> kNoGroups;

} // namespace

GroupedBarChart::GroupedBarChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("groupedBarChart"));
    // The lambda only chooses which view the module builds; the result is kept in m_chart and may
    // be null.
    m_chart = fillWithChart<GroupedBarChartView>(
        this, [](ChartModule &module, ChartHost &host, QWidget *parent) { return module.newGroupedBarChart(host, parent); });
}

void GroupedBarChart::setGroups(const QList<BarGroup> &groups, double axisTop)
{
    if (m_chart)
        m_chart->setGroups(groups, axisTop);
}

const QList<BarGroup> &GroupedBarChart::groups() const
{
    return m_chart ? m_chart->groups() : kNoGroups;
}

double GroupedBarChart::axisTop() const
{
    return m_chart ? m_chart->axisTop() : 0;
}

QStringList GroupedBarChart::valueLabels() const
{
    return m_chart ? m_chart->valueLabels() : QStringList();
}

QBarSeries *GroupedBarChart::series() const
{
    return m_chart ? m_chart->series() : nullptr;
}

void GroupedBarChart::setValueLabel(LabelFunction label)
{
    if (m_chart)
        m_chart->setValueLabel(std::move(label));
}

void GroupedBarChart::setTooltipText(TooltipFunction text)
{
    if (m_chart)
        m_chart->setTooltipText(std::move(text));
}

std::optional<std::pair<int, int>> GroupedBarChart::hoveredBar() const
{
    return m_chart ? m_chart->hoveredBar() : std::nullopt;
}

void GroupedBarChart::hoverBar(std::optional<std::pair<int, int>> bar)
{
    if (m_chart)
        m_chart->hoverBar(bar);
}

QRectF GroupedBarChart::barRect(int group, int bar) const
{
    return m_chart ? m_chart->barRect(group, bar) : QRectF();
}

QChartView *GroupedBarChart::chartView() const
{
    return m_chart ? m_chart->chartView() : nullptr;
}

} // namespace zembora
