#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "models/data_point.h"
#include "widgets/dashboard/chart_helpers.h"

QT_BEGIN_NAMESPACE
class QBarSeries;
class QChartView;
class QPieSeries;
class QWidget;
QT_END_NAMESPACE

// The dashboards' charts are drawn with Qt's chart module. They live in a module of their own, loaded when
// the first chart is made (or ahead, by a start that opens the workspace), so a start that shows none (the
// login page) never loads the chart libraries. The chart widgets the screens use hold a view made by the
// module and reach it through these interfaces; only Qt's own types and header-only ones cross.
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

// A progress from 0 to 1 on the application's frame clock.
class ChartClock {
public:
    virtual ~ChartClock() = default;
    virtual void start() = 0; // from the beginning
    virtual bool isRunning() const = 0;
    virtual double value() const = 0;
};

// What the module asks of the application: its theme and its frame clock.
class ChartHost {
public:
    virtual ~ChartHost() = default;
    virtual QFont font(int pixelSize, QFont::Weight weight = QFont::Normal) const = 0;
    virtual bool darkTheme() const = 0;
    // Runs `durationMs` while `owner` is shown, calling `changed` at each frame and at the end.
    virtual std::unique_ptr<ChartClock> newClock(QWidget *owner, int durationMs, std::function<void()> changed) = 0;
};

// Each view below is a widget of the module (view()), deleted with its parent.

class TrendLineChartView {
public:
    using LabelFunction = std::function<AxisLabel(double)>;
    using TooltipFunction = std::function<QString(const DataPoint &)>;
    using ScaleFunction = std::function<TrendScale(const QList<DataPoint> &)>;
    using DayLabelFunction = std::function<AxisLabel(const QList<DataPoint> &, double)>;

    virtual QWidget *view() = 0;
    virtual QChartView *chartView() = 0;
    virtual void setPoints(const QList<DataPoint> &points) = 0;
    virtual const QList<DataPoint> &points() const = 0;
    virtual void setLineColor(const QColor &color) = 0;
    virtual void setLineWidth(qreal width) = 0;
    virtual void setValueLabel(LabelFunction label) = 0;
    virtual void setTooltipText(TooltipFunction text) = 0;
    virtual void setScale(ScaleFunction scale) = 0;
    virtual void setDayLabel(DayLabelFunction label) = 0;
    virtual void setSmooth(bool smooth) = 0;
    virtual void setGridPen(const QPen &pen) = 0;
    virtual void setFill(double topAlpha, double bottomAlpha) = 0;
    virtual void setAnimation(int durationMs, QEasingCurve::Type easing) = 0;
    virtual double axisTop() const = 0;
    virtual double axisStep() const = 0;
    virtual std::pair<double, double> xRange() const = 0;
    virtual QList<QPointF> seriesPoints() const = 0;
    virtual QStringList valueLabels() const = 0;
    virtual QStringList dayLabels() const = 0;
    virtual std::optional<int> hoveredIndex() const = 0;
    virtual void hoverIndex(std::optional<int> index) = 0;

protected:
    ~TrendLineChartView() = default;
};

struct RingSlice {
    double value = 0;
    QColor color;
    bool operator==(const RingSlice &) const = default;
};

class RingChartView {
public:
    virtual QWidget *view() = 0;
    virtual QChartView *chartView() = 0;
    virtual void setSlices(const QList<RingSlice> &slices) = 0;
    virtual const QList<RingSlice> &slices() const = 0;
    virtual QPieSeries *series() const = 0;

protected:
    ~RingChartView() = default;
};

class GroupedBarChartView {
public:
    using LabelFunction = std::function<AxisLabel(double)>;
    using TooltipFunction = std::function<QString(int group, int bar, double value)>;

    virtual QWidget *view() = 0;
    virtual QChartView *chartView() = 0;
    virtual void setGroups(const QList<BarGroup> &groups, double axisTop) = 0;
    virtual const QList<BarGroup> &groups() const = 0;
    virtual double axisTop() const = 0;
    virtual QStringList valueLabels() const = 0;
    virtual QBarSeries *series() const = 0;
    virtual void setValueLabel(LabelFunction label) = 0;
    virtual void setTooltipText(TooltipFunction text) = 0;
    virtual std::optional<std::pair<int, int>> hoveredBar() const = 0;
    virtual void hoverBar(std::optional<std::pair<int, int>> bar) = 0;
    virtual QRectF barRect(int group, int bar) const = 0;

protected:
    ~GroupedBarChartView() = default;
};

class ChartModule {
public:
    virtual TrendLineChartView *newTrendLineChart(ChartHost &host, QWidget *parent) = 0;
    virtual RingChartView *newRingChart(ChartHost &host, QWidget *parent) = 0;
    virtual GroupedBarChartView *newGroupedBarChart(ChartHost &host, QWidget *parent) = 0;

protected:
    ~ChartModule() = default;
};

// The module of the run: linked in (the static builds: tests, tools), or loaded from beside the application
// library at the first call. Throws when it cannot be loaded.
ChartModule &chartModule();
// Starts loading the module on a helper thread (a start that will show charts); nothing where it is linked in.
void loadChartModuleAhead();

} // namespace zembora
