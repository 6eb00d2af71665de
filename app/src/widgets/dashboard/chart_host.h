#pragma once

#include <QDebug>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>

#include "widgets/dashboard/chart_module.h"

namespace zembora {

// The application's side of the chart module: the current theme and the frame clock.
ChartHost &appChartHost();

// A view made by the chart module (make(module, host, parent)), filling `widget` and lending it its size
// policy; null, with a warning, when the module cannot be loaded.
template <class View, class Make>
View *fillWithChart(QWidget *widget, Make make)
{
    try {
        View *chart = make(chartModule(), appChartHost(), widget);
        QWidget *view = chart->view();
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(view);
        widget->setSizePolicy(view->sizePolicy());
        return chart;
    } catch (const std::exception &e) {
        qWarning().noquote() << e.what();
        return nullptr;
    }
}

} // namespace zembora
