#pragma once

#include <QColor>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QString>

#include "models/data_point.h"

class QWidget;

namespace zembora {

// The shared pieces of the dashboards' charts and lists.

// An axis label: grey 10-pixel text, `gap` pixels away from its axis; an empty text shows nothing.
struct AxisLabel {
    QString text;
    QColor color = QColor(0x9E, 0x9E, 0x9E);
    int pixelSize = 10;
    int gap = 0;
    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const AxisLabel &) const = default;
};

// One bar of a grouped bar chart and one group of bars at x.
struct ChartBar {
    double value = 0;
    QColor color;
    qreal width = 12;
    qreal radius = 4;
    bool operator==(const ChartBar &) const = default;
};
struct BarGroup {
    int x = 0;
    QList<ChartBar> bars;
    bool operator==(const BarGroup &) const = default;
};

// The horizontal grid line of the dashboard charts (the value is not used): grey at 10 %, 1 wide.
QPen chartGridLine(double value = 0);

// The chart point of trend entry `index` on an axis from 0 to `axisTop`: x = the index, y = the amount,
// held one axis height beyond either end (-axisTop to 2 x axisTop; not finite: 0), so that a point far out
// of range leaves the plot toward its side and the line through the others stays drawn.
QPointF trendChartSpot(int index, const DataPoint &point, double axisTop);

// The gap between two rows of a dashboard list: an empty box 12 high (the position is not used).
QWidget *dashboardListSeparator(int index = 0);

// The colours of the deductions and the loans bars.
QColor deductionsBarColor();
QColor loansBarColor();

// Group i of the deductions-versus-loans chart: the deductions bar then the loans bar, an entry past the
// end of its series counting as 0; each bar 12 wide with corners rounded by 4.
BarGroup deductionsLoansBarGroup(const QList<DataPoint> &deductions, const QList<DataPoint> &loans, int index);
// Every group of the chart: as many as the longer series.
QList<BarGroup> deductionsLoansBarGroups(const QList<DataPoint> &deductions, const QList<DataPoint> &loans);
// The top of the chart's value axis: `base` while every bar fits, else the next multiple of `base` at or
// above the largest bar (250,000 over a base of 100,000 gives 300,000), so no bar is ever cut off.
double deductionsLoansAxisTop(const QList<BarGroup> &groups, double base = 100000);

// A litres axis label: the compact number followed by "L" (1200 gives "1.2KL").
AxisLabel litresAxisLabel(double value);
// A plain compact axis label (1200 gives "1.2K").
AxisLabel compactAxisLabel(double value);
// The bottom label of a trend chart at an axis value: the label of point int(value) from its sixth
// character on ("2025-03-14" gives "03-14"), 8 below the axis; nothing outside the points.
AxisLabel trendDayLabel(const QList<DataPoint> &points, double value);
// As trendDayLabel, except that a label of five characters or fewer ("Jan", "2025") shows whole.
AxisLabel trendDayOrShortLabel(const QList<DataPoint> &points, double value);

} // namespace zembora
