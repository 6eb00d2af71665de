#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The staff page, the riders page and the rider details page with their forms, the delete confirmation and
// the actions drawer, on sample data of the development backend, at 1280 and 400 wide, in the light theme.
QCoro::Task<> shootStaff(QString outFolder);
