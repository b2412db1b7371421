#pragma once
// Fire-and-forget and shared awaiting for QCoro tasks.
//
// `detach` runs a task without waiting for it; whatever it throws is handed to
// the uncaught-error handler (the crash filter of the usage events) instead of
// vanishing. It is the one way to start a task that nobody awaits: a task
// dropped unawaited loses its error without a word, and so does a coroutine
// handed to a signal (a slot returning a task). `Shared<T>` lets several
// callers await one operation in flight (a QCoro::Task can be awaited once only).

#include <QFuture>
#include <QPromise>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace async {

using UncaughtHandler = std::function<void(std::exception_ptr)>;
// Installs the handler for errors that escape detached tasks (the default logs them).
void setUncaughtHandler(UncaughtHandler handler);
void reportUncaught(std::exception_ptr error);

namespace detail {
QCoro::Task<> runDetached(QCoro::Task<> task);
template <typename T>
QCoro::Task<> runDetachedValue(QCoro::Task<T> task)
{
    try {
        (void)co_await std::move(task);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}
} // namespace detail

// Runs the task to its end without waiting for it.
inline void detach(QCoro::Task<> task)
{
    detail::runDetached(std::move(task));
}
template <typename T>
void detach(QCoro::Task<T> task)
{
    detail::runDetachedValue<T>(std::move(task));
}

// One operation awaited by any number of callers. Start it with `Shared(task)`;
// every `wait()` gives the same result or rethrows the same error.
template <typename T>
class Shared {
public:
    Shared() = default;
    explicit Shared(QCoro::Task<T> task)
    {
        auto promise = std::make_shared<QPromise<T>>();
        m_future = promise->future();
        promise->start();
        detach(drive(std::move(task), promise));
    }

    bool isValid() const { return m_future.isValid(); }
    bool isRunning() const { return m_future.isValid() && !m_future.isFinished(); }
    bool isFinished() const { return m_future.isValid() && m_future.isFinished(); }

    QCoro::Task<T> wait() const
    {
        QFuture<T> f = m_future;
        if constexpr (std::is_void_v<T>) {
            co_await f;
            f.waitForFinished(); // rethrows a stored exception
        } else {
            co_await f;
            co_return f.result(); // rethrows a stored exception
        }
    }

private:
    static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                promise->addResult(co_await std::move(task));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    }

    QFuture<T> m_future;
};

} // namespace async
