/*
 * Builds the small values the dashboard charts share: the grid pen, bar colours, clamped trend
 * points, bar groups, the bar chart's axis top and the axis label texts. Bar groups are paired by
 * index from two DataPoint series, and deductionsLoansAxisTop reads the groups that
 * deductionsLoansBarGroups returns, so groups are built first and the axis top is taken from them.
 * Number labels come from compactNumber.
 */
#include "widgets/dashboard/chart_helpers.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "utils/compact_number.h"

namespace zembora {

QPen chartGridLine(double)
{
    QColor grey(0x9E, 0x9E, 0x9E);
    grey.setAlphaF(0.1);
    QPen pen(grey, 1);
    // A cosmetic pen stays one pixel wide whatever transform the chart view applies.
    pen.setCosmetic(true);
    return pen;
}

QPointF trendChartSpot(int index, const DataPoint &point, double axisTop)
{
    // Falling back to 1 when axisTop is not finite or not above 0 keeps the clamp bounds ordered
    // (-1 to 2), which std::clamp requires.
    const double reach = std::isfinite(axisTop) && axisTop > 0 ? axisTop : 1.0;
    // With axisTop 1000, an amount of 5000 becomes 2000 and -300 stays -300.
    const double y = std::isfinite(point.amount) ? std::clamp(point.amount, -reach, 2 * reach) : 0.0;
    return {double(index), y};
}

QWidget *dashboardListSeparator(int)
{
    auto *gap = new QWidget();
    gap->setObjectName(QStringLiteral("dashboardListSeparator"));
    gap->setFixedHeight(12);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return gap;
}

QColor deductionsBarColor()
{
    return QColor::fromRgba(0xFFEE6C4D);
}

QColor loansBarColor()
{
    return QColor::fromRgba(0xFF606CFF);
}

BarGroup deductionsLoansBarGroup(const QList<DataPoint> &deductions, const QList<DataPoint> &loans, int index)
{
    const auto amountAt = [index](const QList<DataPoint> &series) {
        // A negative index also counts as 0, like an index past the end.
        return index >= 0 && index < series.size() ? series[index].amount : 0.0;
    };
    BarGroup group;
    group.x = index;
    group.bars = {ChartBar{amountAt(deductions), deductionsBarColor(), 12, 4},
                  ChartBar{amountAt(loans), loansBarColor(), 12, 4}};
    return group;
}

QList<BarGroup> deductionsLoansBarGroups(const QList<DataPoint> &deductions, const QList<DataPoint> &loans)
{
    QList<BarGroup> groups;
    // Two empty series give no groups.
    const qsizetype count = std::max(deductions.size(), loans.size());
    for (qsizetype i = 0; i < count; ++i)
        groups.append(deductionsLoansBarGroup(deductions, loans, int(i)));
    return groups;
}

double deductionsLoansAxisTop(const QList<BarGroup> &groups, double base)
{
    // Starting from 0 means negative and non-finite bars never raise the top; when every bar is 0
    // or below, the result is `base`.
    double largest = 0;
    for (const BarGroup &group : groups)
        for (const ChartBar &bar : group.bars)
            if (std::isfinite(bar.value))
                largest = std::max(largest, bar.value);
    if (largest <= base)
        return base;
    // 100,001 over a base of 100,000 divides to 1.00001 and rounds up to 2, giving 200,000;
    // exactly 300,000 stays 300,000.
    return std::ceil(largest / base) * base;
}

AxisLabel litresAxisLabel(double value)
{
    AxisLabel label;
    label.text = compactNumber(value) + QStringLiteral("L");
    return label;
}

AxisLabel compactAxisLabel(double value)
{
    AxisLabel label;
    label.text = compactNumber(value);
    return label;
}

AxisLabel trendDayLabel(const QList<DataPoint> &points, double value)
{
    AxisLabel label;
    label.gap = 8;
    if (!std::isfinite(value))
        return label;
    const double index = std::trunc(value);
    if (index < 0 || index >= double(points.size()))
        return label;
    // A label of five characters or fewer leaves nothing here, which trendDayOrShortLabel falls
    // back on.
    label.text = points[qsizetype(index)].label.mid(5);
    return label;
}

AxisLabel trendDayOrShortLabel(const QList<DataPoint> &points, double value)
{
    AxisLabel label = trendDayLabel(points, value);
    // The fallback only runs for an in-range value whose label came back empty, and it keeps the
    // gap of 8 set by trendDayLabel.
    if (label.isEmpty() && std::isfinite(value) && value >= 0 && value < double(points.size()))
        label.text = points[qsizetype(std::trunc(value))].label;
    return label;
}

} // namespace zembora
