/*
 * Fetches sample cats and keeps each list under the compact JSON of its query. A hit returns
 * without a request; a miss asks through `safeList`, converts the rows with one shared time and
 * stores them. Resets empty the lists and raise a generation that requests under way compare.
 */
#include "desktop/app/storefront/preview_cats.h"

#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/time/clock.h"

#include <QHash>
#include <QJsonDocument>

namespace storefront {

namespace {

struct PreviewCache {
    QHash<QByteArray, QList<MiniCat>> lists;
    // Raised on every reset, so an answer for the shop before is not kept.
    quint64 generation = 0;
};

PreviewCache &cache()
{
    // The reset is registered once, together with the cache it clears.
    static PreviewCache *c = [] {
        auto *made = new PreviewCache;
        WorkbenchController::addShopCacheReset([] {
            cache().lists.clear();
            ++cache().generation;
        });
        return made;
    }();
    return *c;
}

} // namespace

QCoro::Task<QList<MiniCat>> fetchPreviewCats(QJsonValue filter, int n)
{
    const QJsonObject query = previewCatsQuery(filter, n);
    const QByteArray key = QJsonDocument(query).toJson(QJsonDocument::Compact);
    PreviewCache &c = cache();
    if (auto it = c.lists.constFind(key); it != c.lists.cend()) {
        QList<MiniCat> kept = *it;
        co_return kept;
    }
    const quint64 generation = c.generation;
    const QList<QJsonObject> rows = co_await safeList(QStringLiteral("/api/admin/cats"), query);
    const QDateTime now = Clock::instance().now();
    QList<MiniCat> cats;
    cats.reserve(rows.size());
    for (const QJsonObject &row : rows)
        cats << catToMini(row, now);
    // If a reset came while the request ran, say from generation 3 to 4, the list still goes to
    // the caller but is not stored for the next shop.
    if (cache().generation == generation)
        cache().lists.insert(key, cats);
    co_return cats;
}

void resetPreviewCatsForTests()
{
    cache().lists.clear();
    ++cache().generation;
}

} // namespace storefront
