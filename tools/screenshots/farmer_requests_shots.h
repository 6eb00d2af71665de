#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The farmer's agro-vet requests page, the new-request dialog (empty, with its messages, filled) and a
// request's details page, signed in as the farmer on sample data of the development backend, at 1280 and
// 400 wide, in the light theme.
QCoro::Task<> shootFarmerRequests(QString outFolder);
