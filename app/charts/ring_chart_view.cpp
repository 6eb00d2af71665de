/*
 * Shows a list of coloured values as an animated ring. setSlices turns each entry into an
 * unlabelled pie slice, and restyle outlines every slice with a thin pen in the theme's card
 * colour, so gaps appear between them. The base class calls restyle again when the application
 * palette changes.
 */
#include "chart_views.h"

#include <QEasingCurve>
#include <QPieSeries>
#include <QPieSlice>

#include <cmath>

#include "chart_view_base.h"

namespace zembora::charts {

namespace {

class QtRingChartView final : public ChartViewBase, public RingChartView {
public:
    QtRingChartView(ChartHost &host, QWidget *parent);

    QWidget *view() override { return this; }
    QChartView *chartView() override { return this; }
    void setSlices(const QList<RingSlice> &slices) override;
    const QList<RingSlice> &slices() const override { return m_slices; }
    QPieSeries *series() const override { return m_series; }

protected:
    void restyle() override;

private:

    ChartHost &m_host;
    QList<RingSlice> m_slices;
    QPieSeries *m_series = nullptr;
};

} // namespace

QtRingChartView::QtRingChartView(ChartHost &host, QWidget *parent) : ChartViewBase(parent), m_host(host)
{
    QChart *chart = this->chart();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(600);
    chart->setAnimationEasingCurve(QEasingCurve::OutCubic);
    m_series = new QPieSeries();
    // A hole of 0.58 of the pie's size turns the pie into a ring.
    m_series->setHoleSize(0.58);
    m_series->setPieSize(0.92);
    chart->addSeries(m_series);
}

void QtRingChartView::setSlices(const QList<RingSlice> &slices)
{
    // Equal lists return early, so unchanged data neither rebuilds the slices nor replays their
    // animation.
    if (slices == m_slices)
        return;
    m_slices = slices;
    m_series->clear();
    for (const RingSlice &s : m_slices) {
        // Non-finite and non-positive values become zero slices, which keeps one slice per entry
        // in the same order as m_slices.
        auto *slice = new QPieSlice(QString(), std::isfinite(s.value) && s.value > 0 ? s.value : 0.0);
        slice->setLabelVisible(false);
        slice->setColor(s.color);
        m_series->append(slice);
    }
    // The freshly made slices have no gap pen until restyle sets it.
    restyle();
}

void QtRingChartView::restyle()
{
    // Thin gaps between the slices in the colour of the card behind them.
    const QColor gap = m_host.darkTheme() ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white);
    for (QPieSlice *slice : m_series->slices())
        slice->setPen(QPen(gap, 2));
}

RingChartView *newRingChartView(ChartHost &host, QWidget *parent)
{
    return new QtRingChartView(host, parent);
}

} // namespace zembora::charts
