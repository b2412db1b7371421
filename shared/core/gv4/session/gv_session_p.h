/*
 * Puts a time limit on a task by letting it race a timer. Both sides share one promise: whichever
 * comes first finishes it, and the other finds it finished and does nothing. The caller of bounded
 * gets the value, or an empty optional when time ran out or the task threw.
 */
#pragma once
// Helpers the edit session's source files share.

#include "shared/core/gv4/session/gv_edit_session.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <exception>

namespace gvsession {

// The text of an error for the console.
QString errorText(std::exception_ptr error);

template <typename T>
QCoro::Task<> raceDrive(QCoro::Task<T> task, std::shared_ptr<QPromise<std::optional<T>>> promise)
{
    std::optional<T> value;
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
    }
    // The task is not cancelled at the limit; it runs on, and its late value is dropped here.
    if (!promise->future().isFinished()) {
        promise->addResult(std::move(value));
        promise->finish();
    }
}

} // namespace gvsession

template <typename T>
QCoro::Task<std::optional<T>> GvEditSession::bounded(QCoro::Task<T> task, qint64 ms)
{
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    QFuture<std::optional<T>> future = promise->future();
    promise->start();
    std::shared_ptr<GvOneShot> timer(makeTimer());
    timer->start(ms, [promise] {
        if (!promise->future().isFinished()) {
            promise->addResult(std::optional<T>());
            promise->finish();
        }
    });
    async::detach(gvsession::raceDrive<T>(std::move(task), promise));
    co_await future;
    timer->stop();
    co_return future.result();
}
