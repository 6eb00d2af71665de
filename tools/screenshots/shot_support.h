#pragma once

// Small helpers shared by the shot groups.
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

namespace shots {

// Lets animations and loads run for `time`.
inline QCoro::Task<> settle(std::chrono::milliseconds time)
{
    co_await QCoro::sleepFor(time);
}

// Saves the view as `folder`/`name`.png and prints the file's path.
inline void save(QWidget *view, const QString &folder, const QString &name)
{
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    view->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace shots
