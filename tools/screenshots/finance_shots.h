#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The finance section: the payments, deductions and loans lists (the table at 1280 wide, the cards and
// the bottom tabs at 400), and the deduction and loan forms, on sample data of the development backend.
QCoro::Task<> shootFinance(QString outFolder);
