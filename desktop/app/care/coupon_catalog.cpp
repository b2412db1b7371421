/*
 * Reads the coupon list page by page into one shared catalogue and turns coupon links into display
 * text from it. `ensure` starts or joins a load, `load` fills the fields and sends `changed`, and
 * `byId`, `active` and `linkText` only read what is stored. A generation number ties a load to the
 * state it began in, so one overtaken by `reset` leaves the fields alone.
 */
#include "desktop/app/care/coupon_catalog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/domain/shop/coupons.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_readers.h"

namespace {

// 230 coupons take three requests of 100, 100 and 30 rows, the short page ending the loop. With
// exactly 200 the third page comes back empty and ends it.
constexpr int kCouponPageSize = 100;
constexpr int kCouponPages = 5;

QCoro::Task<std::optional<QList<QJsonObject>>> allCoupons()
{
    std::optional<QList<QJsonObject>> out = QList<QJsonObject>{};
    for (int page = 1; page <= kCouponPages; ++page) {
        const QJsonObject query{{QStringLiteral("page_num"), page}, {QStringLiteral("page_size"), kCouponPageSize}};
        QList<QJsonObject> rows;
        try {
            auto fetching = Backend::list(QStringLiteral("/api/admin/coupons"), query);
            rows = co_await std::move(fetching);
        } catch (...) {
            // Pages already read are dropped too: `linkText` takes a coupon missing from a present
            // list as deleted, so a partial list must not be stored.
            out.reset();
            break;
        }
        out->append(rows);
        if (rows.size() < kCouponPageSize)
            break;
    }
    co_return out;
}

CouponCatalog *g_coupons = nullptr;

qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

} // namespace

struct CouponCatalog::Flight {
    async::Shared<void> shared;
};

CouponCatalog &CouponCatalog::instance()
{
    if (!g_coupons) {
        g_coupons = new CouponCatalog;
        // Another shop's coupons must never be offered for linking.
        WorkbenchController::addShopCacheReset([] { instance().reset(); });
    }
    return *g_coupons;
}

void CouponCatalog::reset()
{
    m_coupons.reset();
    m_error.clear();
    m_loading = false;
    m_flight.reset();
    // With a load running as generation 1 this gives 2, so that load finds 1 != 2 when it resumes
    // and returns before it reaches `m_loading`. That is why the flag is cleared here.
    ++m_generation;
    // The listeners hear of it: a panel that showed the dropped load as loading reads the
    // catalogue again (and asks for the current shop's coupons) instead of waiting for ever.
    Q_EMIT changed();
}

void CouponCatalog::resetForTests()
{
    instance().reset();
}

QCoro::Task<> CouponCatalog::ensure(bool force)
{
    if (!m_flight || !m_flight->shared.isRunning()) {
        // A failed load leaves `m_coupons` empty, so the next call tries again even without
        // `force`.
        if (m_coupons && !force)
            co_return;
        auto flight = std::make_shared<Flight>();
        flight->shared = async::Shared<void>(load(++m_generation));
        m_flight = flight;
    }
    // The local copy keeps the Flight alive during the wait, since `reset` can drop `m_flight`
    // meanwhile.
    const std::shared_ptr<Flight> flight = m_flight;
    try {
        auto waiting = flight->shared.wait();
        co_await std::move(waiting);
    } catch (...) {
        // load() catches everything.
    }
}

QCoro::Task<> CouponCatalog::load(quint64 generation)
{
    m_loading = true;
    m_error.clear();
    auto reading = allCoupons();
    std::optional<QList<QJsonObject>> coupons = co_await std::move(reading);
    // A load started before a reset belongs to the shop that was current then.
    if (generation != m_generation)
        co_return;
    // A forced reload that fails replaces the earlier coupons with nothing.
    m_coupons = std::move(coupons);
    if (!m_coupons)
        m_error = QStringLiteral("优惠券没读到,检查网络后重试");
    m_loading = false;
    Q_EMIT changed();
}

std::optional<QJsonObject> CouponCatalog::byId(qint64 id) const
{
    if (!m_coupons)
        return std::nullopt;
    // A row whose id cannot be read gives an empty optional, which equals no `id`, so it is passed
    // over.
    for (const QJsonObject &c : *m_coupons)
        if (storefront::toGoodsId(c.value(QStringLiteral("id"))) == id)
            return c;
    return std::nullopt;
}

QList<QJsonObject> CouponCatalog::active() const
{
    QList<QJsonObject> out;
    const qint64 now = nowMs();
    for (const QJsonObject &c : m_coupons.value_or(QList<QJsonObject>{}))
        if (shop::couponPhaseOf(c, now) == u"active")
            out.append(c);
    return out;
}

QString CouponCatalog::linkText(const QString &link, const std::optional<QJsonObject> &query) const
{
    QJsonObject map{{QStringLiteral("linkType"), QStringLiteral("coupon")}, {QStringLiteral("link"), link}};
    map.insert(QStringLiteral("query"), query ? QJsonValue(*query) : QJsonValue());
    const std::optional<storefront::GoodsLinkRef> ref = storefront::readGoodsLink(map);
    if (!ref || !ref->id)
        return storefront::goodsLinkText(map);
    const QString label = storefront::goodsLinkLabel(QStringLiteral("coupon"));
    if (const std::optional<QJsonObject> coupon = byId(*ref->id)) {
        QString out = storefront::goodsLinkText(map, shop::couponNameOf(*coupon));
        const QString reason = shop::couponOffReason(*coupon, nowMs());
        if (!reason.isEmpty())
            out += u'(' + reason + u')';
        return out;
    }
    if (m_coupons)
        return label + QStringLiteral(" · 已删除");
    // The empty error covers the time before the first load; a retry clears the error, so the text
    // goes back to "…" while it runs.
    if (m_loading || m_error.isEmpty())
        return label + QStringLiteral(" · …");
    return label + QStringLiteral(" · 没读到名字");
}
