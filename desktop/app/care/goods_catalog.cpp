#include "desktop/app/care/goods_catalog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"
#include "shared/domain/storefront/goods_readers.h"

namespace {

constexpr int kGoodsPageSize = 200;
constexpr int kGoodsPages = 5;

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
            out.reset();
            break;
        }
        out->append(*rows);
        if (rows->size() < kGoodsPageSize)
            break;
    }
    co_return out;
}

GoodsCatalog *g_instance = nullptr;

} // namespace

struct GoodsCatalog::Flight {
    async::Shared<void> shared;
};

GoodsCatalog &GoodsCatalog::instance()
{
    if (!g_instance) {
        g_instance = new GoodsCatalog;
        // Another shop's goods must never be offered for linking.
        WorkbenchController::addShopCacheReset([] { instance().forget(); });
    }
    return *g_instance;
}

void GoodsCatalog::resetForTests()
{
    GoodsCatalog &c = instance();
    c.m_goods.reset();
    c.m_categories.reset();
    c.m_brands.reset();
    c.m_groups.reset();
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

void GoodsCatalog::adoptForTests(QList<QJsonObject> goods, QList<QJsonObject> categories)
{
    resetForTests();
    GoodsCatalog &c = instance();
    c.m_goods = std::move(goods);
    c.m_categories = std::move(categories);
    Q_EMIT c.changed();
}

QCoro::Task<> GoodsCatalog::ensure(bool force)
{
    if (!m_flight || !m_flight->shared.isRunning()) {
        if (loaded() && !force)
            co_return;
        auto flight = std::make_shared<Flight>();
        flight->shared = async::Shared<void>(load(++m_generation));
        m_flight = flight;
    }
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
    std::optional<QList<QJsonObject>> g = co_await std::move(goods);
    std::optional<QList<QJsonObject>> c = co_await std::move(categories);
    std::optional<QList<QJsonObject>> b = co_await std::move(brands);
    std::optional<QList<QJsonObject>> gr = co_await std::move(groups);
    if (generation != m_generation)
        co_return;
    m_goods = std::move(g);
    m_categories = std::move(c);
    m_brands = std::move(b);
    m_groups = std::move(gr);
    if (!m_goods || !m_categories)
        m_error = QStringLiteral("商品没读到,检查网络后重试");
    m_loading = false;
    Q_EMIT changed();
}

std::optional<QJsonObject> GoodsCatalog::goodsById(qint64 id) const
{
    if (!m_goods)
        return std::nullopt;
    for (const QJsonObject &row : *m_goods) {
        if (storefront::toGoodsId(row.value(QStringLiteral("id"))) == id)
            return row;
    }
    return std::nullopt;
}
