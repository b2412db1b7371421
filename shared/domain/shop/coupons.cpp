/*
 * Works out what the shop's designer shows for one coupon straight from its JSON, with `nowMs` as
 * the clock. Phase comes first; the reason buyers don't see the coupon builds on it, then on the
 * sold-out and self-claim tests. Channels, self-claim, rule texts and picker rows come from the
 * storefront code. Nothing is kept between calls.
 */
#include "shared/domain/shop/coupons.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/readers/promo_time.h"


#include <cmath>

namespace shop {

namespace {

// Halves round up, so 2.5 gives 3 and -1.5 gives -1. Unreadable text, non-finite numbers and sizes
// above 9e15 give the fallback, which keeps the cast in range.
qint64 intOf(const QJsonValue &v, qint64 fallback)
{
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else {
        bool ok = false;
        d = text::trim(json::textOrEmpty(v)).toDouble(&ok);
        if (!ok)
            return fallback;
    }
    if (!std::isfinite(d) || std::fabs(d) > 9e15)
        return fallback;
    return qint64(std::floor(d + 0.5));
}

} // namespace

// The end is tested before the switch, so a stopped coupon past its end reads as "ended". An end
// of 0 counts as no end, and one equal to `nowMs` has not passed yet.
QString couponPhaseOf(const QJsonValue &value, qint64 nowMs)
{
    const QJsonObject c = value.toObject();
    if (intOf(c.value(QStringLiteral("valid_type")), 1) == 2) {
        const qint64 end = storefront::promoTimeMs(c.value(QStringLiteral("end_at")));
        if (end != 0 && end < nowMs)
            return QStringLiteral("ended");
    }
    // An absent or unreadable status counts as active; it takes a value that rounds to 0 to stop
    // the coupon.
    const QJsonValue status = c.value(QStringLiteral("status"));
    if (json::isAbsent(status) || intOf(status, 1) != 0)
        return QStringLiteral("active");
    return QStringLiteral("stopped");
}

QString couponPhaseLabel(const QString &phase)
{
    if (phase == u"stopped")
        return QStringLiteral("已停发");
    if (phase == u"ended")
        return QStringLiteral("已结束");
    return QStringLiteral("进行中");
}

QStringList couponChannelsOf(const QJsonValue &v)
{
    return storefront::couponChannelsOf(v);
}

bool couponSelfClaim(const QJsonValue &coupon)
{
    return storefront::couponSelfClaim(coupon);
}

// A total below 1, or none, means no limit. With total 100, issued 99 is still open and 100 is
// sold out.
bool couponSoldOut(const QJsonValue &coupon)
{
    const QJsonObject c = coupon.toObject();
    const qint64 total = intOf(c.value(QStringLiteral("total")), 0);
    return total >= 1 && intOf(c.value(QStringLiteral("issued")), 0) >= total;
}

// The first reason found wins, so a stopped coupon that is also sold out shows just its phase.
QString couponOffReason(const QJsonValue &coupon, qint64 nowMs)
{
    const QString phase = couponPhaseOf(coupon, nowMs);
    if (phase != u"active")
        return couponPhaseLabel(phase);
    if (couponSoldOut(coupon))
        return QStringLiteral("发完了");
    if (!couponSelfClaim(coupon))
        return QStringLiteral("买家不能自己领");
    return {};
}

QString couponNameOf(const QJsonValue &coupon)
{
    if (coupon.isObject()) {
        const QString name = text::trim(json::textOrEmpty(coupon.toObject().value(QStringLiteral("name"))));
        if (!name.isEmpty())
            return name;
    }
    return storefront::couponRuleText(storefront::readCoupon(coupon));
}

QString couponPickSub(const QJsonValue &coupon, qint64 nowMs)
{
    const QList<storefront::CouponRefRow> rows = storefront::couponRefRows({coupon.toObject()}, nowMs);
    if (rows.isEmpty())
        return {};
    if (!rows.first().active)
        return QStringLiteral("已停发或已结束,买家那边不出");
    QStringList parts{rows.first().sub};
    if (couponSoldOut(coupon))
        parts << QStringLiteral("发完了");
    if (!couponSelfClaim(coupon))
        parts << QStringLiteral("买家不能自己领");
    return parts.join(QStringLiteral(" · "));
}

} // namespace shop
