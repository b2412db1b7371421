#pragma once
// Runs the tasks handed to it strictly one after another: a page's saves reach
// the service in the order the user made them, and a failed save does not stop
// the ones queued behind it.
//
// The queue keeps one value, its tail: the completion of the last task queued,
// which never fails. `run` chains the task behind the tail, makes the new tail
// settle (success or failure alike) after it, and returns at once; on an idle
// queue the task starts inside `run`. The task's own error reaches its own
// caller only. UI thread only (the tail is read and replaced between awaits).

#include "shared/core/async/async.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace async {

class SerialQueue {
public:
    // `task` is a callable returning a QCoro::Task; it is called when every
    // task queued before it has ended.
    template <typename F>
    auto run(F task) -> std::invoke_result_t<F>
    {
        using TaskT = std::invoke_result_t<F>;
        using T = typename TaskT::value_type;
        auto turn = std::make_shared<Shared<T>>(chain<T, F>(m_tail, std::move(task)));
        m_tail = Shared<void>(settle<T>(turn));
        return turn->wait();
    }

    // Whether a task is queued or running.
    bool busy() const { return m_tail.isRunning(); }

private:
    template <typename T, typename F>
    static QCoro::Task<T> chain(Shared<void> before, F task)
    {
        if (before.isRunning())
            co_await before.wait();
        if constexpr (std::is_void_v<T>) {
            co_await task();
        } else {
            T value = co_await task();
            co_return value;
        }
    }

    template <typename T>
    static QCoro::Task<> settle(std::shared_ptr<Shared<T>> turn)
    {
        try {
            if constexpr (std::is_void_v<T>)
                co_await turn->wait();
            else
                (void)co_await turn->wait();
        } catch (...) {
            // The task's caller sees its error; the queue goes on.
        }
    }

    Shared<void> m_tail;
};

} // namespace async
