#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The farmer's dashboard, deliveries and finance lists (payments, deductions, loans) with the date-range
// picker, signed in as the sample farmer on the development backend, at 1280 and 400 wide, light theme.
QCoro::Task<> shootFarmerPortal(QString outFolder);
