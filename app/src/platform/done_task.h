#pragma once

#include <QCoro/QCoroTask>

namespace zembora {

// A task that has nothing to do: for functions that return a task on every path but have no work on
// some of them.
inline QCoro::Task<> doneTask()
{
    co_return;
}

} // namespace zembora
