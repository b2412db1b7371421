#pragma once
// The shop's coupons, in whatever shape the service or the designer holds them,
// read into one record; the texts a buyer sees on a coupon card (face, condition,
// rule, validity, claim button); money in fen; the picker rows the designer's
// coupon panels show. Values are coerced as the phone's page script coerces them.

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace storefront {

struct PromoCoupon {
    QString key; // "u<user coupon id>", else "t<template id>", else ""
    std::optional<qint64> templateId;
    std::optional<qint64> userCouponId;
    QString name;
    int kind = 2; // 1 amount off above a threshold, 2 amount off without one, 3 a discount rate
    qint64 amountFen = 0;
    double rate = 0; // tenths of the price: 8.8 means the buyer pays 88 %
    qint64 maxOffFen = 0;
    qint64 thresholdFen = 0;
    int scope = 1;
    QString scopeText;
    bool withFlash = false;
    int validType = 0; // 1 days after claiming, 2 between fixed times
    qint64 validDays = 0;
    qint64 startMs = 0, endMs = 0, expireMs = 0, receivedMs = 0, usedMs = 0;
    std::optional<qint64> status;
    QString state = QStringLiteral("claim"); // "claim", "claimed", "owned", "gone"
    bool parents = false;
    QString note;
    std::optional<qint64> orderId;

    ojson::Map toJson() const;
    static PromoCoupon fromJson(const ojson::Map &m);
    QString toString() const;
};

// `source` "mine" reads a coupon a buyer owns; anything else a template of the shop.
PromoCoupon readCoupon(const QJsonValue &raw, const QString &source = QStringLiteral("template"));
// Fen of map[key + "_fen"], else of map[key] in yuan ("¥", "," allowed); none when unreadable.
std::optional<qint64> fenOf(const QJsonObject &map, const QString &key);
// A yuan value in fen (floor(x × 100 + 0.5)); none when unreadable.
std::optional<qint64> moneyFen(const QJsonValue &yuan);
// Yuan: 12, 12.5, 12.05.
QString fenText(qint64 fen);
// "3 月 15 日", with "2026 年 " in front when the Beijing year differs from now's; "" below 1.
QString promoDateText(qint64 ms, qint64 nowMs);

struct CouponFace {
    QString amount, prefix, suffix;
};
CouponFace couponFace(const PromoCoupon &c);
// "满 199 可用", "最多减 30 元", "无门槛".
QString couponCondText(const PromoCoupon &c);
// "满 100 减 20", "无门槛 5 元", "满 200 打 8.8 折 封顶 50 元", "9 折".
QString couponRuleText(const PromoCoupon &c);
// "3 月 31 日前有效", "领后 30 天内有效", "3 月 1 日至 3 月 31 日有效"…
QString couponExpiryText(const PromoCoupon &c, qint64 nowMs);
// "领取", "已领", "已有", "领完了" (any other state: "领取").
QString couponActionText(const QString &state);

// The known channels a template is issued through, among "claim", "new_customer", "parents" and
// "after_order", in that order: a list, a text of names joined by ",", or the JSON text of a list.
QStringList couponChannelsOf(const QJsonValue &channels);
// Whether a buyer may claim the template in the shop themselves: it names no channels, or "claim"
// among them (a coupon only handed to cat parents or after an order is not theirs to take).
bool couponSelfClaim(const QJsonValue &coupon);

struct CouponRefRow {
    bool active = true;
    QString big;  // the face amount
    qint64 id = 0;
    QString name;
    QString sub;  // the rule line
    QString unit; // "折" or "¥"
};
// One row per coupon map with a valid id, at `nowMs`.
QList<CouponRefRow> couponRefRows(const QList<QJsonObject> &coupons, qint64 nowMs);
// The same at the process clock's now.
QList<CouponRefRow> couponRefRows(const QList<QJsonObject> &coupons);

// The script coercions of the coupon and promotion readers.
namespace promo {
// String(): NaN, Infinity, whole reals below 10^21 without ".0", else the text form.
QString _jsStr(const QJsonValue &v);
// Number() of a trimmed text: "" is 0, 0x/0o/0b prefixes, Infinity, decimals; else NaN.
double _jsNumberStr(const QString &t);
// Number(): null 0, booleans 1 and 0, numbers, texts by _jsNumberStr; else NaN.
double _jsNumber(const QJsonValue &v);
// null, "" and booleans give `fallback`; other values their Number() when finite, else `fallback`.
std::optional<double> _num(const QJsonValue &v, std::optional<double> fallback = std::nullopt);
// A positive whole number read by _num, or none.
std::optional<qint64> _toId(const QJsonValue &v);
// 0 is "0"; null and false ""; else String() trimmed.
QString _toText(const QJsonValue &v);
bool _truthy(const QJsonValue &v);
} // namespace promo

} // namespace storefront
