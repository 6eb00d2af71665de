#include "widgets/dashboard/ring_chart.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPieSeries>
#include <QPieSlice>

#include <cmath>

#include "theme/app_theme.h"

namespace zembora {

// The view takes its chart at construction: it makes no default chart of its own to replace.
RingChart::RingChart(QWidget *parent) : QChartView(new QChart(), parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));

    QChart *chart = this->chart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(600);
    chart->setAnimationEasingCurve(QEasingCurve::OutCubic);
    m_series = new QPieSeries();
    m_series->setHoleSize(0.58);
    m_series->setPieSize(0.92);
    chart->addSeries(m_series);
}

void RingChart::setSlices(const QList<Slice> &slices)
{
    if (slices == m_slices)
        return;
    m_slices = slices;
    m_series->clear();
    for (const Slice &s : m_slices) {
        auto *slice = new QPieSlice(QString(), std::isfinite(s.value) && s.value > 0 ? s.value : 0.0);
        slice->setLabelVisible(false);
        slice->setColor(s.color);
        m_series->append(slice);
    }
    restyle();
}

void RingChart::restyle()
{
    // Thin gaps between the slices in the colour of the card behind them.
    const QColor gap = theme().dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white);
    for (QPieSlice *slice : m_series->slices())
        slice->setPen(QPen(gap, 2));
}

void RingChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QChartView::changeEvent(event);
}

} // namespace zembora
