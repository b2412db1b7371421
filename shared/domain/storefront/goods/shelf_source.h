#pragma once
// The source of a goods shelf or goods tab: a rule that picks goods out of the
// shop's catalogue (picked by hand, a category, brand or group, recommended, new,
// best-selling, on flash sale), how it is read from a module's settings, and how
// it is matched against the catalogue snapshot into the goods a buyer sees.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/goods/goods_pool.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace storefront {

struct ShelfSource {
    QString type = QStringLiteral("hot");
    QList<qint64> ids;
    bool includeChildren = true;
    int limit = 6;
    bool legacy = false;
    bool ready = true;
    QString sort = QStringLiteral("default");

    bool manual() const { return type == u"manual"; }
    std::optional<qint64> targetId() const;
    bool sortable() const;
    ojson::Map toJson() const;
    bool operator==(const ShelfSource &o) const;
    QString toString() const;
    // `limit` and `sort` always come from the caller; legacy becomes false, ready is recomputed.
    ShelfSource copyWith(int limit, const QString &sort, std::optional<QList<qint64>> ids = std::nullopt,
                         std::optional<bool> includeChildren = std::nullopt,
                         std::optional<QString> type = std::nullopt) const;
};
size_t qHash(const ShelfSource &s, size_t seed = 0);

struct GoodsMatch {
    int total = 0;
    QList<QJsonObject> goods;
};

ShelfSource resolveShelfSource(const ojson::Value &moduleOrSettings, const ojson::Value &legacyList);
QString readShelfSort(const ojson::Value &moduleOrSettings);
GoodsMatch matchGoods(const ShelfSource &source, const GoodsPool &pool);
// A stable sort by "sales", "price_asc", "price_desc" or "new"; any other sort keeps the order.
QList<QJsonObject> sortGoodsLocal(const QList<QJsonObject> &rows, const QString &sort);
// Epoch ms of a creation time (seconds below 10^11), 0 when unreadable.
qint64 _timeOf(const QJsonValue &v);
QList<qint64> _flashOrder(const QList<QJsonObject> &rows, const std::optional<QList<qint64>> &flashIds);
// The category and, with `includeChildren`, its direct sub-categories.
QSet<qint64> categoryScope(qint64 id, const QList<QJsonObject> &categories, bool includeChildren = true);
std::optional<QJsonObject> _rowById(const QList<QJsonObject> &rows, qint64 id);

} // namespace storefront
