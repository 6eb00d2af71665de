#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The inventory section's purchase orders (with the order form and the fulfilment confirmation), stock
// flow and supplier invoices, on sample data of the development backend, at 1280 and 400 wide.
QCoro::Task<> shootPurchasing(QString outFolder);
