#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The record-collection dialog with sample data from the development backend: filled in, with the
// form's messages, and its confirmation, at 1280 and 400 wide.
QCoro::Task<> shootCollectionDialog(QString outFolder);
