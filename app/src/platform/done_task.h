#pragma once

#include <QCoro/QCoroTask>

namespace zembora {

// A task that has nothing to do: for functions that return a task on every path but have no work on
// some of them.
inline QCoro::Task<> doneTask()
{
    co_return;
}

// A task that completes at once with `value`.
inline QCoro::Task<bool> doneTask(bool value)
{
    co_return value;
}

} // namespace zembora
