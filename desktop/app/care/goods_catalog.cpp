/*
 * Loads goods, categories, brands, groups and live promotions together and answers lookups, link
 * texts and preview snapshots from the stored lists. `ensure` starts or joins a load; `load` waits
 * for the five reads, merges the flash sales into the goods, stores the lists and sends `changed`.
 * Between loads, records told through RecordChanges are laid over single rows. Code that replaces
 * or edits a list must also drop `m_pool`, which `pool` builds again on demand, and a generation
 * number keeps an overtaken load from storing.
 */
#include "desktop/app/care/goods_catalog.h"

#include "shared/domain/storefront/goods/goods_index.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/goods/goods_readers.h"

namespace {

// 450 goods take pages of 200, 200 and 50 rows, the short one ending the loop; reading stops after
// 1000 rows in any case.
constexpr int kGoodsPageSize = 200;
constexpr int kGoodsPages = 5;

// Turns a failed request into no value, which stays distinct from a list the service answered
// empty. As the failure is not thrown on, `load` can await its five reads in turn without one
// failure losing the others.
QCoro::Task<std::optional<QList<QJsonObject>>> listOrNone(QString path, QJsonObject query = {})
{
    std::optional<QList<QJsonObject>> out;
    try {
        auto fetching = Backend::list(path, query);
        out = co_await std::move(fetching);
    } catch (...) {
        out.reset();
    }
    co_return out;
}

QCoro::Task<std::optional<QList<QJsonObject>>> allGoods()
{
    std::optional<QList<QJsonObject>> out = QList<QJsonObject>{};
    for (int page = 1; page <= kGoodsPages; ++page) {
        const QJsonObject query{{QStringLiteral("page_num"), page}, {QStringLiteral("page_size"), kGoodsPageSize}};
        auto fetching = listOrNone(QStringLiteral("/api/admin/goods"), query);
        const std::optional<QList<QJsonObject>> rows = co_await std::move(fetching);
        if (!rows) {
            // One failed page voids the earlier ones: with a partial list present, `linkText`
            // would call the goods of the unread pages deleted.
            out.reset();
            break;
        }
        out->append(*rows);
        if (rows->size() < kGoodsPageSize)
            break;
    }
    co_return out;
}

// The first match wins. An id that cannot be read gives an empty optional, which equals no `id`,
// so such a row is passed over.
std::optional<QJsonObject> rowById(const std::optional<QList<QJsonObject>> &list, qint64 id)
{
    if (!list)
        return std::nullopt;
    for (const QJsonObject &row : *list) {
        if (storefront::toGoodsId(row.value(QStringLiteral("id"))) == id)
            return row;
    }
    return std::nullopt;
}

GoodsCatalog *g_instance = nullptr;

} // namespace

// Defined here so that the header needs only the forward declaration and not the async header.
struct GoodsCatalog::Flight {
    async::Shared<void> shared;
};

GoodsCatalog &GoodsCatalog::instance()
{
    // Both hooks are set up inside this branch, so they are registered once, at the first use.
    if (!g_instance) {
        g_instance = new GoodsCatalog;
        // Another shop's goods must never be offered for linking.
        WorkbenchController::addShopCacheReset([] { instance().forget(); });
        // An item switched on or off sale, or edited, in the goods views: its row follows.
        QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, g_instance,
                         [](const QString &kind, const QString &id, const QJsonObject &record) {
                             if (kind == RecordChanges::goods)
                                 instance().followGoods(id, record);
                         });
    }
    return *g_instance;
}

// Merges key by key: a row {id 7, name A, stock 3} told {name B} becomes {id 7, name B, stock 3},
// so values the record does not carry stay. An id that cannot be read, or one with no loaded row,
// ends without a signal.
void GoodsCatalog::followGoods(const QString &id, const QJsonObject &record)
{
    if (!m_goods || record.isEmpty())
        return;
    const std::optional<qint64> goodsId = storefront::toGoodsId(QJsonValue(id));
    if (!goodsId)
        return;
    for (QJsonObject &row : *m_goods) {
        if (storefront::toGoodsId(row.value(QStringLiteral("id"))) != *goodsId)
            continue;
        // The record's values over the row's; the running flash sale stays the catalogue's.
        for (auto it = record.begin(); it != record.end(); ++it)
            if (it.key() != u"flash")
                row.insert(it.key(), it.value());
        // Dropped before the signal, so a listener that calls `pool` gets one built from the
        // edited row.
        m_pool.reset();
        Q_EMIT changed();
        return;
    }
}

// Raising the generation makes a load still running stale, and dropping `m_flight` lets the next
// `ensure` start its own load instead of joining that one.
void GoodsCatalog::resetForTests()
{
    GoodsCatalog &c = instance();
    c.m_goods.reset();
    c.m_categories.reset();
    c.m_brands.reset();
    c.m_groups.reset();
    c.m_flashRefs.reset();
    c.m_pool.reset();
    c.m_error.clear();
    c.m_loading = false;
    c.m_flight.reset();
    ++c.m_generation;
}

void GoodsCatalog::forget()
{
    resetForTests();
    Q_EMIT changed();
}

// Brands, groups and flash refs stay absent, yet `loaded` gives true, since the categories are set
// even when left out of the call.
void GoodsCatalog::adoptForTests(QList<QJsonObject> goods, QList<QJsonObject> categories)
{
    resetForTests();
    GoodsCatalog &c = instance();
    c.m_goods = std::move(goods);
    c.m_categories = std::move(categories);
    c.m_pool.reset();
    Q_EMIT c.changed();
}

QCoro::Task<> GoodsCatalog::ensure(bool force)
{
    if (!m_flight || !m_flight->shared.isRunning()) {
        // `loaded` looks at goods and categories only, so brands or groups that failed are not
        // asked for again without `force`.
        if (loaded() && !force)
            co_return;
        auto flight = std::make_shared<Flight>();
        flight->shared = async::Shared<void>(load(++m_generation));
        m_flight = flight;
    }
    // The local copy keeps the Flight alive during the wait even if a reset drops `m_flight`.
    const std::shared_ptr<Flight> flight = m_flight;
    try {
        auto waiting = flight->shared.wait();
        co_await std::move(waiting);
    } catch (...) {
        // load() catches everything; nothing reaches here in practice.
    }
}

QCoro::Task<> GoodsCatalog::load(quint64 generation)
{
    m_loading = true;
    m_error.clear();
    // Side by side: the tasks start as they are made.
    auto goods = allGoods();
    auto categories = listOrNone(QStringLiteral("/api/admin/goods/categories"));
    auto brands = listOrNone(QStringLiteral("/api/admin/goods/brands"));
    auto groups = listOrNone(QStringLiteral("/api/admin/goods/groups"));
    const QJsonObject live{{QStringLiteral("state"), QStringLiteral("live")},
                           {QStringLiteral("status"), QStringLiteral("active")},
                           {QStringLiteral("page_num"), 1},
                           {QStringLiteral("page_size"), 100}};
    auto promotions = listOrNone(QStringLiteral("/api/admin/promotions"), live);
    // The requests are already under way, so awaiting them in turn takes about as long as the
    // slowest one. No field is written until all five are in and the generation is checked.
    std::optional<QList<QJsonObject>> g = co_await std::move(goods);
    std::optional<QList<QJsonObject>> c = co_await std::move(categories);
    std::optional<QList<QJsonObject>> b = co_await std::move(brands);
    std::optional<QList<QJsonObject>> gr = co_await std::move(groups);
    std::optional<QList<QJsonObject>> p = co_await std::move(promotions);
    // A load started for another merchant (or before a reset) stores nothing and tells no one.
    if (generation != m_generation)
        co_return;
    // The flash data must go into the rows before `g` is moved into `m_goods`. When the promotions
    // were not read, the goods are stored without it and the refs become absent rather than empty.
    if (p) {
        const storefront::FlashRefs flash = storefront::flashRefsOf(*p);
        m_flashRefs = flash.ids;
        if (g)
            g = storefront::withFlashOf(*g, flash.byId);
    } else {
        m_flashRefs.reset();
    }
    // Each list is replaced even by nothing, so a forced reload that fails also drops what was
    // loaded before.
    m_goods = std::move(g);
    m_categories = std::move(c);
    m_brands = std::move(b);
    m_groups = std::move(gr);
    m_pool.reset();
    if (!m_goods || !m_categories)
        m_error = QStringLiteral("商品没读到,检查网络后重试");
    m_loading = false;
    Q_EMIT changed();
}

std::optional<QJsonObject> GoodsCatalog::goodsById(qint64 id) const
{
    return rowById(m_goods, id);
}

std::optional<QJsonObject> GoodsCatalog::categoryById(qint64 id) const
{
    return rowById(m_categories, id);
}

std::optional<QJsonObject> GoodsCatalog::brandById(qint64 id) const
{
    return rowById(m_brands, id);
}

std::optional<QJsonObject> GoodsCatalog::groupById(qint64 id) const
{
    return rowById(m_groups, id);
}

// The cached pool is mutable so that this const call can build it. Callers get their own copy,
// which later loads do not change.
storefront::GoodsPool GoodsCatalog::pool() const
{
    if (!m_pool)
        m_pool = storefront::indexedPool({m_goods.value_or(QList<QJsonObject>{}),
                                          m_categories.value_or(QList<QJsonObject>{}),
                                          m_brands.value_or(QList<QJsonObject>{}),
                                          m_groups.value_or(QList<QJsonObject>{}), m_flashRefs});
    return *m_pool;
}

// A null pointer means the link kind has no list here; a pointer to an empty optional means its
// list is not loaded. `nameOf` gives none in both cases, and `knows` gives false.
const std::optional<QList<QJsonObject>> *GoodsCatalog::listFor(const QString &linkType) const
{
    if (linkType == u"goods")
        return &m_goods;
    if (linkType == u"goods_category")
        return &m_categories;
    if (linkType == u"goods_brand")
        return &m_brands;
    if (linkType == u"goods_group")
        return &m_groups;
    return nullptr;
}

std::optional<QString> GoodsCatalog::nameOf(const QString &linkType, qint64 id) const
{
    const std::optional<QList<QJsonObject>> *list = listFor(linkType);
    if (!list)
        return std::nullopt;
    const std::optional<QJsonObject> row = rowById(*list, id);
    if (!row)
        return std::nullopt;
    const QJsonValue name = row->value(QStringLiteral("name"));
    const QString trimmed = text::trim(json::isAbsent(name) ? QString() : json::textForm(name));
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool GoodsCatalog::knows(const QString &linkType) const
{
    const std::optional<QList<QJsonObject>> *list = listFor(linkType);
    return list && list->has_value();
}

int GoodsCatalog::countOf(const QString &linkType, qint64 id) const
{
    return storefront::goodsCountOf(pool(), linkType, id);
}

// A link without a readable id gets its text from the map alone. Otherwise a missing name is
// explained by what is loaded: with goods and categories present but brands failed, a brand link
// reads " · 没读到名字", while the same id absent from a loaded brand list reads " · 已删除". A row with a
// blank name counts as missing too.
QString GoodsCatalog::linkText(const QString &linkType, const QString &link, const std::optional<QJsonObject> &query) const
{
    QJsonObject map{{QStringLiteral("linkType"), linkType}, {QStringLiteral("link"), link}};
    map.insert(QStringLiteral("query"), query ? QJsonValue(*query) : QJsonValue());
    const std::optional<storefront::GoodsLinkRef> ref = storefront::readGoodsLink(map);
    if (!ref || !ref->id)
        return storefront::goodsLinkText(map);
    const QString label = storefront::goodsLinkLabel(ref->linkType);
    const std::optional<QString> name = nameOf(ref->linkType, *ref->id);
    if (!name) {
        if (knows(ref->linkType))
            return label + QStringLiteral(" · 已删除");
        if (m_loading || !m_goods || !m_categories)
            return label + QStringLiteral(" · …");
        return label + QStringLiteral(" · 没读到名字");
    }
    QString out = storefront::goodsLinkText(map, *name);
    if (ref->linkType == u"goods") {
        const std::optional<QJsonObject> row = goodsById(*ref->id);
        if (row && !storefront::goodsOnSale(*row))
            out += QStringLiteral("(已下架)");
    }
    return out;
}
