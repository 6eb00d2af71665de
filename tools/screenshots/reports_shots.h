#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The collection reports with sample data from the development backend ("This Month" and "Past 1 Year"),
// at 1280 and 400 wide, in the light theme: the first screen and the whole page.
QCoro::Task<> shootReports(QString outFolder);
