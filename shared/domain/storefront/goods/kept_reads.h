#pragma once
// What each module of a page derives from one catalogue list or one indexed goods pool, made
// once and kept for the next module that asks of the same data (per thread, the latest only, one
// per call site: the `make` lambda's type).

#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/goods/goods_pool.h"

#include <QList>

#include <memory>
#include <optional>

namespace storefront {

// `make()`, a function of `list` alone, kept while the caller's list is the one kept: the kept
// copy shares the list's data, so a write to the caller's list detaches it and is made anew.
template <typename T, typename Make> auto keptForList(const QList<T> &list, Make make) -> decltype(make())
{
    using R = decltype(make());
    thread_local QList<T> keptList;
    thread_local std::optional<R> kept;
    if (kept && list.constData() == keptList.constData() && list.size() == keptList.size())
        return *kept;
    R out = make();
    keptList = list;
    kept = out;
    return out;
}

// `make()`, a function of `pool` alone, kept while the pool's index still matches it and is the
// index kept; a pool without a matching index is read anew each time.
template <typename Make> auto keptForIndex(const GoodsPool &pool, Make make) -> decltype(make())
{
    using R = decltype(make());
    thread_local std::weak_ptr<const GoodsIndex> keptIndex;
    thread_local std::optional<R> kept;
    const GoodsIndex *ix = indexOf(pool);
    if (ix && kept && keptIndex.lock().get() == ix)
        return *kept;
    R out = make();
    if (ix) {
        keptIndex = pool.index;
        kept = out;
    }
    return out;
}

} // namespace storefront
