#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The rider's pages signed in as the rider: the dashboard, the collections with a record waiting to be
// sent ("Pending Sync"), the collection form and its confirmation, and the route page, at 1280 and 400
// wide, on sample data of the development backend.
QCoro::Task<> shootRider(QString outFolder);
