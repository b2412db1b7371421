#pragma once
// Blocking waits for coroutines in tests, with a guard: a task that never
// completes fails the test after `timeoutMs` instead of hanging the run.
//
//   const QJsonObject page = await(client.fetchPage(1));
//   QVERIFY_THROWS_EXCEPTION(TransportError, await(client.fetchPage(-1)));
//
// On time-out the test is marked failed and AwaitTimeout is thrown; the test
// runner reports it and goes on with the next test class. The abandoned task is
// left running (it may still complete later; it is never destroyed mid-flight),
// so it must not outlive objects it points to by much: stop the server it talks
// to or keep the objects alive until the test ends.

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <qcoro/qcorotask.h>

class QEventLoop;

namespace mewstead::test {

struct AwaitTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where `await` was called. std::source_location is out of reach of clang 14 on libstdc++ 12 (the
// sanitizer build's compiler); the builtins, as default arguments, give the caller's file and line.
struct CallSite {
    const char *file = __builtin_FILE();
    int line = __builtin_LINE();
};

namespace detail {
struct AwaitState {
    bool done = false;
    std::exception_ptr error;
    QEventLoop *loop = nullptr;
    void finish();
};

template <typename T>
struct AwaitBox : AwaitState {
    std::optional<T> value;
};
template <>
struct AwaitBox<void> : AwaitState {};

template <typename T>
QCoro::Task<> driveAwait(QCoro::Task<T> task, std::shared_ptr<AwaitBox<T>> box)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            box->value.emplace(co_await std::move(task));
    } catch (...) {
        box->error = std::current_exception();
    }
    box->finish();
}

// Runs the event loop until `state` is done or the time is up; false on time-out.
bool spinUntilDone(AwaitState &state, int timeoutMs);
[[noreturn]] void failAwait(int timeoutMs, const CallSite &where);
} // namespace detail

template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 10000, CallSite where = {})
{
    auto box = std::make_shared<detail::AwaitBox<T>>();
    // The driver's own Task is dropped at once; QCoro then lets the coroutine run to its end.
    (void)detail::driveAwait<T>(std::move(task), box);
    if (!detail::spinUntilDone(*box, timeoutMs))
        detail::failAwait(timeoutMs, where);
    if (box->error)
        std::rethrow_exception(box->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*box->value);
}

} // namespace mewstead::test
