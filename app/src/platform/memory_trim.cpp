/*
 * Debounces heap trimming with one lazily created single-shot timer owned by the application
 * object. Each call restarts it, and on glibc its timeout returns the free memory of all arenas to
 * the system.
 */
#include "platform/memory_trim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zembora::memory_trim {

namespace {

constexpr int kSettleMs = 1000;

void trim()
{
#if defined(__GLIBC__)
    // Every arena, the helper threads' included; about 0.3 ms.
    malloc_trim(0);
#endif
}

} // namespace

void settleSoon()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        // Before the application object exists, nothing is scheduled.
        if (!QCoreApplication::instance())
            return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kSettleMs);
        QObject::connect(timer, &QTimer::timeout, timer, trim);
    }
    timer->start();
}

} // namespace zembora::memory_trim
