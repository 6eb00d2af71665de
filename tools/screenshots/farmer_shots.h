#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The farmer register with its form, the farmer's page with the chart and the actions drawer, and the
// request review with its three dialogs, on sample data of the development backend, at 1280 and 400 wide.
QCoro::Task<> shootFarmers(QString outFolder);
