#pragma once

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLegend>

namespace zembora::charts {

// The module's chart views: a transparent, frameless, antialiased view of a chart without legend or
// backgrounds, restyled when the application's palette changes (the theme), its hover forgotten when the
// pointer leaves.
class ChartViewBase : public QChartView {
protected:
    // The view takes its chart at construction: it makes no default chart of its own to replace.
    explicit ChartViewBase(QWidget *parent) : QChartView(new QChart(), parent)
    {
        setObjectName(QStringLiteral("chartView"));
        setRenderHint(QPainter::Antialiasing);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::NoBrush);
        setStyleSheet(QStringLiteral("background: transparent"));
        chart()->legend()->hide();
        chart()->setBackgroundVisible(false);
        chart()->setPlotAreaBackgroundVisible(false);
        chart()->setBackgroundRoundness(0);
    }

    virtual void restyle() = 0;
    virtual void forgetHover() {}

    void leaveEvent(QEvent *event) override
    {
        QChartView::leaveEvent(event);
        forgetHover();
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange)
            restyle();
        QChartView::changeEvent(event);
    }
};

} // namespace zembora::charts
