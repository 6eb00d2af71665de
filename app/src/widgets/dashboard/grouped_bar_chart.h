#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

#include "widgets/dashboard/chart_helpers.h"

class QBarCategoryAxis;
class QBarSeries;
class QCategoryAxis;

namespace zembora {

class FrameAnimation;

// A dashboard bar chart of groups of bars side by side (BarGroup), drawn with the bars' own widths,
// colours and rounded corners over a value axis from 0 to the given top, with horizontal grid lines and
// compact left labels; no labels on the other axes. The bars grow in when the data changes. Hovering a
// bar shows its series name and value.
class GroupedBarChart : public QChartView {
    Q_OBJECT
public:
    using LabelFunction = std::function<AxisLabel(double)>;
    using TooltipFunction = std::function<QString(int group, int bar, double value)>;

    explicit GroupedBarChart(QWidget *parent = nullptr);

    // The groups and the top of the value axis; every bar taller than the top is drawn cut at the top.
    void setGroups(const QList<BarGroup> &groups, double axisTop);
    const QList<BarGroup> &groups() const { return m_groups; }
    int groupCount() const { return int(m_groups.size()); }
    double axisTop() const { return m_top; }
    QStringList valueLabels() const;
    // The series of the chart: one bar set per bar position, as many values as groups.
    QBarSeries *series() const { return m_series; }
    void setValueLabel(LabelFunction label);
    void setTooltipText(TooltipFunction text);

    // The bar under the pointer: group and position.
    std::optional<std::pair<int, int>> hoveredBar() const { return m_hovered; }
    void hoverBar(std::optional<std::pair<int, int>> bar);
    // The rectangle of a bar in the view's coordinates (at full height).
    QRectF barRect(int group, int bar) const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void restyle();
    QRectF barSceneRect(int group, int bar, double growth) const;

    QList<BarGroup> m_groups;
    double m_top = 100000;
    LabelFunction m_valueLabel;
    TooltipFunction m_tooltip;
    QBarSeries *m_series = nullptr;
    QBarCategoryAxis *m_x = nullptr;
    QCategoryAxis *m_y = nullptr;
    FrameAnimation *m_grow = nullptr;
    std::optional<std::pair<int, int>> m_hovered;
};

} // namespace zembora
