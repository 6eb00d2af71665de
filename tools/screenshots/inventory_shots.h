#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The inventory section: products and suppliers with their details pages, actions drawer, forms and delete
// confirmation, on sample data of the development backend, at 1280 and 400 wide, in the light theme.
QCoro::Task<> shootInventory(QString outFolder);
