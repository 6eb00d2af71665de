#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "widgets/dashboard/chart_module.h"

namespace zembora {

// A ring (donut) chart: one slice per value in list order, in the slice's colour, without texts. A value
// that is negative or not finite gives an empty slice. The chart itself is a view of the chart module that
// fills this widget; without the module the widget stays empty.
class RingChart : public QWidget {
    Q_OBJECT
public:
    using Slice = RingSlice;

    explicit RingChart(QWidget *parent = nullptr);

    void setSlices(const QList<Slice> &slices);
    const QList<Slice> &slices() const;
    QPieSeries *series() const;
    // The chart's view (null without the module).
    QChartView *chartView() const;

private:
    RingChartView *m_chart = nullptr;
};

} // namespace zembora
