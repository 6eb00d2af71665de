#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The supplier's dashboard, orders and invoices pages, signed in as the sample supplier on the development
// backend, at 1280 and 400 wide, in the light theme.
QCoro::Task<> shootSupplier(QString outFolder);
