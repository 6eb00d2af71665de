#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace zembora::test {

// The result of a coroutine started with `start`: wait for `done` with QTRY_VERIFY, then read the value
// or the exception. Never blocks and never lets an exception cross the event loop.
template <class T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    bool done = false;
    std::exception_ptr error;
};

namespace detail {
template <class T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
} // namespace detail

template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    detail::capture(std::move(task), out);
    return out;
}

// Rethrows the outcome's exception as the given type, or returns nullopt when there was none / another.
template <class E, class T>
std::optional<E> errorAs(const Outcome<T> &outcome)
{
    if (!outcome.error)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace zembora::test
