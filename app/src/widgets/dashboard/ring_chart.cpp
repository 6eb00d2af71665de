/*
 * Presents the chart module's ring view as a widget, forwarding each call to it and returning
 * empty results when fillWithChart gave no view.
 */
#include "widgets/dashboard/ring_chart.h"

#include "widgets/dashboard/chart_host.h"

namespace zembora {

namespace {

// Static empty list so slices() can return a reference without a view.
const QList<RingSlice> kNoSlices;

} // namespace

RingChart::RingChart(QWidget *parent) : QWidget(parent)
{
    m_chart = fillWithChart<RingChartView>(
        this, [](ChartModule &module, ChartHost &host, QWidget *parent) { return module.newRingChart(host, parent); });
}

void RingChart::setSlices(const QList<Slice> &slices)
{
    if (m_chart)
        m_chart->setSlices(slices);
}

const QList<RingChart::Slice> &RingChart::slices() const
{
    return m_chart ? m_chart->slices() : kNoSlices;
}

QPieSeries *RingChart::series() const
{
    return m_chart ? m_chart->series() : nullptr;
}

QChartView *RingChart::chartView() const
{
    return m_chart ? m_chart->chartView() : nullptr;
}

} // namespace zembora
