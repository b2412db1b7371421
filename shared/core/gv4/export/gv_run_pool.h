/*
 * Works through a list with several coroutines that draw indices from one shared cursor until the
 * items run out, a job fails or the stop function answers true.
 */
#pragma once
// The template body of gvRunPool (see gv_layer_uploader.h).

#include "shared/core/gv4/export/gv_layer_uploader.h"

#include <QList>
#include <algorithm>
#include <exception>

namespace gvpool_detail {

// Plain fields suffice while all workers run on one thread, where they switch only at a co_await.
struct PoolState {
    qsizetype cursor = 0;
    std::exception_ptr error;
    int running = 0;
};

template <typename T>
QCoro::Task<> worker(std::shared_ptr<PoolState> s, std::shared_ptr<QList<T>> items,
                     std::shared_ptr<std::function<QCoro::Task<>(T)>> job, std::shared_ptr<std::function<bool()>> stop)
{
    while (!s->error) {
        if (*stop && (*stop)())
            co_return;
        // The index is taken and advanced before any suspension, so no two workers get the same
        // item.
        const qsizetype i = s->cursor++;
        if (i >= items->size())
            co_return;
        try {
            T item = items->at(i);
            co_await (*job)(std::move(item));
        } catch (...) {
            // Later errors are dropped in favour of the first.
            if (!s->error)
                s->error = std::current_exception();
        }
    }
}

} // namespace gvpool_detail

template <typename T>
QCoro::Task<> gvRunPool(QList<T> items, int workers, std::function<QCoro::Task<>(T)> job, std::function<bool()> stop)
{
    // Eight workers for three items become three. An empty list still gets one, which ends at the
    // index check.
    const int n = std::max<int>(1, std::min<qsizetype>(workers, items.size()));
    auto state = std::make_shared<gvpool_detail::PoolState>();
    auto shared = std::make_shared<QList<T>>(std::move(items));
    auto sharedJob = std::make_shared<std::function<QCoro::Task<>(T)>>(std::move(job));
    auto sharedStop = std::make_shared<std::function<bool()>>(std::move(stop));
    QList<async::Shared<void>> running;
    for (int w = 0; w < n; ++w)
        running.append(async::Shared<void>(gvpool_detail::worker<T>(state, shared, sharedJob, sharedStop)));
    // Every worker is awaited before the error is thrown, since a job may refer to locals of the
    // caller.
    for (const async::Shared<void> &r : running)
        co_await r.wait();
    if (state->error)
        std::rethrow_exception(state->error);
}
