#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "widgets/dashboard/chart_module.h"

namespace zembora {

// A dashboard bar chart of groups of bars side by side (BarGroup), drawn with the bars' own widths,
// colours and rounded corners over a value axis from 0 to the given top, with horizontal grid lines and
// compact left labels; no labels on the other axes. The bars grow in when the data changes. Hovering a
// bar shows its series name and value. The chart itself is a view of the chart module that fills this
// widget; without the module the widget stays empty.
class GroupedBarChart : public QWidget {
    Q_OBJECT
public:
    using LabelFunction = GroupedBarChartView::LabelFunction;
    using TooltipFunction = GroupedBarChartView::TooltipFunction;

    explicit GroupedBarChart(QWidget *parent = nullptr);

    // The groups and the top of the value axis; every bar taller than the top is drawn cut at the top.
    void setGroups(const QList<BarGroup> &groups, double axisTop);
    const QList<BarGroup> &groups() const;
    int groupCount() const { return int(groups().size()); }
    double axisTop() const;
    QStringList valueLabels() const;
    // The series of the chart: one bar set per bar position, as many values as groups.
    QBarSeries *series() const;
    void setValueLabel(LabelFunction label);
    void setTooltipText(TooltipFunction text);
    // The bar under the pointer: group and position.
    std::optional<std::pair<int, int>> hoveredBar() const;
    void hoverBar(std::optional<std::pair<int, int>> bar);
    // The rectangle of a bar in the widget's coordinates (at full height).
    QRectF barRect(int group, int bar) const;
    // The chart's view (null without the module).
    QChartView *chartView() const;

private:
    GroupedBarChartView *m_chart = nullptr;
};

} // namespace zembora
