#pragma once
// What the designer tells about one of the shop's coupons: its phase, the
// channels it is issued through, whether it is sold out, why buyers would not
// see it, its name and its subtitle in pickers.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace shop {

// "active", "stopped" or "ended" (a fixed period that ended before `nowMs`).
QString couponPhaseOf(const QJsonValue &coupon, qint64 nowMs);
QString couponPhaseLabel(const QString &phase);
// The known channels among "claim", "new_customer", "parents", "after_order", in that order.
QStringList couponChannelsOf(const QJsonValue &channels);
bool couponSelfClaim(const QJsonValue &coupon);
bool couponSoldOut(const QJsonValue &coupon);
// "已停发", "已结束", "发完了", "买家不能自己领", or "" when buyers see it.
QString couponOffReason(const QJsonValue &coupon, qint64 nowMs);
QString couponNameOf(const QJsonValue &coupon);
QString couponPickSub(const QJsonValue &coupon, qint64 nowMs);

} // namespace shop
