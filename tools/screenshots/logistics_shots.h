#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The routes and collection centres pages with their forms and the delete confirmation, on sample data of
// the development backend, at 1280 and 400 wide, in the light theme; and the section in the signed-in
// shell with its tabs.
QCoro::Task<> shootLogistics(QString outFolder);
