#pragma once

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include "platform/latch.h"

namespace zembora {

// Completes once `loader` is no longer busy (at once when it is not) or is gone. `T` has isLoading() and
// the signal loadSettled(), emitted when its newest load is over.
template <class T>
QCoro::Task<> untilSettled(QPointer<T> loader)
{
    while (loader && loader->isLoading()) {
        Latch settled;
        QObject::connect(loader.data(), &T::loadSettled, &settled, &Latch::open);
        QObject::connect(loader.data(), &QObject::destroyed, &settled, &Latch::open);
        QCoro::Task<void> wait = settled.wait();
        co_await std::move(wait);
    }
}

} // namespace zembora
