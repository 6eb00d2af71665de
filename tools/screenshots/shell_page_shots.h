#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// What users see in the host's default window (1280 by 720, side bar docked): every table page of every role
// inside the signed-in shell with the development backend's sample data, also at 1024 by 768, and the add
// forms opened from their pages with their validation messages showing after an empty save.
QCoro::Task<> shootShellPages(QString outFolder);
