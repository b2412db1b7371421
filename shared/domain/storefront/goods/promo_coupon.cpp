/*
 * Turns loosely shaped coupon JSON into PromoCoupon records and the texts shown for them.
 * readCoupon coerces each value through the promo helpers, which follow JavaScript's conversion
 * rules, brings money to whole fen through fenOf and works out the claim state. The text functions
 * then work on the finished record, so defaults and clamping are settled before they run.
 * couponRefRows chains these steps into picker rows, while the channel functions read raw JSON on
 * their own. Days named in the texts are Beijing days, whatever the device's time zone.
 */
#include "shared/domain/storefront/goods/promo_coupon.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/readers/promo_time.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace storefront {

namespace promo {

// An undefined value, such as a missing key, reads as "null", so callers that must tell a missing
// value apart test for it before they call.
QString _jsStr(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        return jsNumberText(d);
    }
    if (v.isString())
        return v.toString();
    if (v.isUndefined())
        return QStringLiteral("null");
    return json::textForm(v);
}

// The text must match an accepted form in full, so "12px" and "1,299" give NaN rather than their
// leading number. Blank text gives 0, which is why callers that mean "no value" check for
// emptiness before they come here.
double _jsNumberStr(const QString &raw)
{
    const QString t = text::trim(raw);
    if (t.isEmpty())
        return 0;
    static const QRegularExpression radix(QStringLiteral("\\A0([xob])([0-9a-f]+)\\z"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = radix.match(t); m.hasMatch()) {
        const QChar p = m.captured(1).at(0).toLower();
        const int base = p == u'x' ? 16 : p == u'o' ? 8 : 2;
        double n = 0;
        for (const QChar c : m.captured(2)) {
            // The pattern lets hex digits through for every base, so each digit is checked here:
            // "0b101" adds up to 5, while "0b12" meets a 2 and gives NaN. Summing in a double
            // keeps long inputs from overflowing an integer.
            const int digit = c.isDigit() ? c.unicode() - u'0' : c.toLower().unicode() - u'a' + 10;
            if (digit >= base)
                return std::nan("");
            n = n * base + digit;
        }
        return n;
    }
    if (t == u"Infinity" || t == u"+Infinity")
        return std::numeric_limits<double>::infinity();
    if (t == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:e[+-]?[0-9]+)?\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!decimal.match(t).hasMatch())
        return std::nan("");
    return t.toDouble();
}

double _jsNumber(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return 0;
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return _jsNumberStr(v.toString());
    return std::nan("");
}

// Missing values are sorted out before the conversion, because _jsNumberStr would turn an empty
// text into 0 and the fallback would not apply.
std::optional<double> _num(const QJsonValue &v, std::optional<double> fallback)
{
    if (v.isNull() || v.isUndefined() || v.isBool() || (v.isString() && v.toString().isEmpty()))
        return fallback;
    const double d = v.isDouble() ? v.toDouble() : _jsNumberStr(text::trim(_jsStr(v)));
    return std::isfinite(d) ? std::optional<double>(d) : fallback;
}

// The bound lies just under 2^53, up to which a double holds every whole number exactly, so the
// cast cannot alter an id. "12" gives 12; 0, -3 and 12.5 give none.
std::optional<qint64> _toId(const QJsonValue &v)
{
    const std::optional<double> n = _num(v);
    if (n && *n > 0 && std::trunc(*n) == *n && *n < 9.0e15)
        return qint64(*n);
    return std::nullopt;
}

QString _toText(const QJsonValue &v)
{
    if (v.isDouble() && v.toDouble() == 0)
        return QStringLiteral("0");
    if (v.isNull() || v.isUndefined() || (v.isBool() && !v.toBool()))
        return {};
    return text::trim(_jsStr(v));
}

bool _truthy(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return false;
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0 && !std::isnan(v.toDouble());
    if (v.isString())
        return !v.toString().isEmpty();
    return true;
}

} // namespace promo

namespace promo_coupon_impl {

using namespace promo;

constexpr qint64 kBeijingOffsetMs = 8 * 3600 * 1000;

// Works as JavaScript's || does: an empty text or a 0 also gives way to the second value, not just
// a missing one.
QJsonValue orOf(const QJsonValue &a, const QJsonValue &b)
{
    return _truthy(a) ? a : b;
}

// Brings three ways of writing a discount to tenths of the price. Up to 1 is a fraction, below 10
// is already tenths, from 10 on it is a percentage: 0.88, 8.8 and 88 all become 88, and
// floor(88.5) / 10 gives 8.8. Exactly 1 counts as the whole price and gives 10. Zero, negative and
// unreadable values give 0, which readCoupon takes as no rate.
double rateOf(const QJsonValue &v)
{
    double x = _num(v, 0).value_or(0);
    if (x <= 0)
        return 0;
    if (x < 10)
        x = x <= 1 ? x * 100 : x * 10;
    return std::floor(x + 0.5) / 10;
}

// Rounds to one decimal again because a record built by fromJson holds a rate that has not gone
// through rateOf.
QString rateText(double rate)
{
    return jsNumberText(std::floor(rate * 10 + 0.5) / 10);
}

struct BjParts {
    int year, month, day, hour, minute, second;
};

// Shifts the instant by eight hours and reads it as UTC, so the fields are Beijing wall-clock time
// without asking for the device's zone.
BjParts bjParts(qint64 ms)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms + kBeijingOffsetMs, Qt::UTC);
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
}

// An end at midnight is the first moment after the last valid day. Taking a second off makes the
// date text name that last day: an end at 1 April 00:00:00 Beijing time is shown as 31 March.
qint64 endDay(qint64 ms)
{
    const BjParts p = bjParts(ms);
    return p.hour == 0 && p.minute == 0 && p.second == 0 ? ms - 1000 : ms;
}

// The first check that decides wins, so their order matters: a known state word, ownership, the
// explicit claimable flags, the stock left, and last the buyer's count against the limit per
// buyer. With nothing to go on the answer is "claim".
QString claimStateOf(const QJsonObject &m)
{
    static const QStringList states{QStringLiteral("claim"), QStringLiteral("claimed"), QStringLiteral("owned"),
                                    QStringLiteral("gone")};
    const QString s = _toText(orOf(m.value(QStringLiteral("state")), m.value(QStringLiteral("claim_state"))));
    if (states.contains(s))
        return s;
    const auto isTrue = [&m](const char16_t *k) { return m.value(QString::fromUtf16(k)) == QJsonValue(true); };
    const auto isFalse = [&m](const char16_t *k) { return m.value(QString::fromUtf16(k)) == QJsonValue(false); };
    if (isTrue(u"owned") || _toText(m.value(QStringLiteral("source"))) == u"parents" || isTrue(u"parents"))
        return QStringLiteral("owned");
    double r = 0;
    const QJsonValue received = m.value(QStringLiteral("received"));
    // received may be a yes/no or a count. A boolean is handled here because _num would treat it
    // as missing. Otherwise received_count goes before received, and a claimed flag counts as 1
    // when the chosen value is missing or unreadable.
    if (received.isBool()) {
        r = received.toBool() ? 1 : 0;
    } else {
        const QJsonValue count = m.value(QStringLiteral("received_count"));
        r = _num(count.isNull() || count.isUndefined() ? received : count, isTrue(u"claimed") ? 1 : 0).value_or(0);
    }
    // An explicit yes ends the search before stock and limit are looked at. An explicit no leaves
    // only the question whether the buyer already holds one ("claimed") or not ("gone").
    if (isTrue(u"can_claim") || isTrue(u"claimable"))
        return QStringLiteral("claim");
    if (isFalse(u"can_claim") || isFalse(u"claimable"))
        return r > 0 ? QStringLiteral("claimed") : QStringLiteral("gone");
    // A remaining key, even a null one, rules out the sum from total and issued. Unknown stock
    // does not stop a claim. With total 100 and issued 100 nothing is left: "gone" for a buyer
    // with none, "claimed" for one who has it.
    std::optional<double> remaining;
    if (m.contains(QStringLiteral("remaining"))) {
        remaining = _num(m.value(QStringLiteral("remaining")));
    } else if (const double total = _num(m.value(QStringLiteral("total")), 0).value_or(0); total > 0) {
        remaining = total - _num(m.value(QStringLiteral("issued")), 0).value_or(0);
    }
    if (remaining && *remaining <= 0)
        return r > 0 ? QStringLiteral("claimed") : QStringLiteral("gone");
    if (r <= 0)
        return QStringLiteral("claim");
    // A buyer holding 1 under a limit of 2 may claim again. The limit is 1 when not given, and 0
    // or less means no limit.
    const double perUser = _num(m.value(QStringLiteral("per_user")), 1).value_or(1);
    if (perUser > 0 && r >= perUser)
        return QStringLiteral("claimed");
    return QStringLiteral("claim");
}

ojson::Value optId(const std::optional<qint64> &v)
{
    return v ? ojson::Value(*v) : ojson::Value();
}

std::optional<qint64> idFrom(const ojson::Value &v)
{
    return v.isInt() ? std::optional<qint64>(v.toInt()) : std::nullopt;
}

} // namespace promo_coupon_impl

// The keys here and in fromJson must stay in step, or a field is lost on the way back. Optional
// numbers go through optId so that none stays distinct from 0.
ojson::Map PromoCoupon::toJson() const
{
    using promo_coupon_impl::optId;
    return {{u"key"_qs, key},
            {u"templateId"_qs, optId(templateId)},
            {u"userCouponId"_qs, optId(userCouponId)},
            {u"name"_qs, name},
            {u"kind"_qs, kind},
            {u"amountFen"_qs, amountFen},
            {u"rate"_qs, _asJsNum(rate)},
            {u"maxOffFen"_qs, maxOffFen},
            {u"thresholdFen"_qs, thresholdFen},
            {u"scope"_qs, scope},
            {u"scopeText"_qs, scopeText},
            {u"withFlash"_qs, withFlash},
            {u"validType"_qs, validType},
            {u"validDays"_qs, validDays},
            {u"startMs"_qs, startMs},
            {u"endMs"_qs, endMs},
            {u"expireMs"_qs, expireMs},
            {u"receivedMs"_qs, receivedMs},
            {u"usedMs"_qs, usedMs},
            {u"status"_qs, optId(status)},
            {u"state"_qs, state},
            {u"parents"_qs, parents},
            {u"note"_qs, note},
            {u"orderId"_qs, optId(orderId)}};
}

// Reads back what toJson wrote, with none of readCoupon's coercion or clamping, so raw service
// data has to go through readCoupon instead.
PromoCoupon PromoCoupon::fromJson(const ojson::Map &m)
{
    using promo_coupon_impl::idFrom;
    PromoCoupon c;
    c.key = m.value(u"key"_qs).toString();
    c.templateId = idFrom(m.value(u"templateId"_qs));
    c.userCouponId = idFrom(m.value(u"userCouponId"_qs));
    c.name = m.value(u"name"_qs).toString();
    c.kind = int(m.value(u"kind"_qs).toInt());
    c.amountFen = m.value(u"amountFen"_qs).toInt();
    c.rate = m.value(u"rate"_qs).toDouble();
    c.maxOffFen = m.value(u"maxOffFen"_qs).toInt();
    c.thresholdFen = m.value(u"thresholdFen"_qs).toInt();
    c.scope = int(m.value(u"scope"_qs).toInt());
    c.scopeText = m.value(u"scopeText"_qs).toString();
    c.withFlash = m.value(u"withFlash"_qs).toBool();
    c.validType = int(m.value(u"validType"_qs).toInt());
    c.validDays = m.value(u"validDays"_qs).toInt();
    c.startMs = m.value(u"startMs"_qs).toInt();
    c.endMs = m.value(u"endMs"_qs).toInt();
    c.expireMs = m.value(u"expireMs"_qs).toInt();
    c.receivedMs = m.value(u"receivedMs"_qs).toInt();
    c.usedMs = m.value(u"usedMs"_qs).toInt();
    c.status = idFrom(m.value(u"status"_qs));
    c.state = m.value(u"state"_qs).toString();
    c.parents = m.value(u"parents"_qs).toBool();
    c.note = m.value(u"note"_qs).toString();
    c.orderId = idFrom(m.value(u"orderId"_qs));
    return c;
}

QString PromoCoupon::toString() const
{
    return u"PromoCoupon("_qs + QString::fromUtf8(ojson::write(toJson())) + u')';
}

// A blank price must end as none and not as 0 fen, so emptiness is tested both before and after
// the currency sign is stripped.
std::optional<qint64> moneyFen(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined() || v.isBool() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    QString t = text::trim(promo::_jsStr(v));
    if (t.startsWith(u'¥') || t.startsWith(u'￥'))
        t.remove(0, 1);
    // Commas go wherever they stand: "¥1,299.5" becomes 1299.5 and then 129950 fen.
    t.remove(u',');
    if (t.isEmpty())
        return std::nullopt;
    const double x = promo::_jsNumberStr(t);
    // The cap keeps the product with 100 within 9.0e15, where a double is still exact to the fen
    // and the cast to qint64 is defined.
    if (!std::isfinite(x) || std::fabs(x) > 9.0e13)
        return std::nullopt;
    // Adding a half before floor absorbs binary error: 19.99 × 100 comes out just below 1999, and
    // a plain cast would lose a fen.
    return qint64(std::floor(x * 100 + 0.5));
}

// With amount_fen 1250 the result is 1250 whatever amount says. An empty or unreadable _fen value
// does not end the reading but falls through to the yuan key, where 12.5 gives the same 1250.
std::optional<qint64> fenOf(const QJsonObject &map, const QString &key)
{
    const QJsonValue fen = map.value(key + QStringLiteral("_fen"));
    if (!fen.isUndefined() && !fen.isNull() && !fen.isBool() && !(fen.isString() && fen.toString().isEmpty())) {
        const double d = fen.isDouble() ? fen.toDouble() : (fen.isString() ? promo::_jsNumberStr(fen.toString()) : std::nan(""));
        if (std::isfinite(d) && std::fabs(d) < 9.0e15)
            return qint64(std::floor(d + 0.5));
    }
    return moneyFen(map.value(key));
}

// Works on the absolute value, because / and % on a negative number would put a sign in both
// parts. The cents are padded to two places before one trailing zero is dropped, so 1205 gives
// "12.05" and 1250 gives "12.5".
QString fenText(qint64 fen)
{
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    const qint64 b = fen < 0 ? -fen : fen;
    const qint64 yuan = b / 100;
    const qint64 cents = b % 100;
    if (cents == 0)
        return sign + QString::number(yuan);
    QString c = QString::number(cents).rightJustified(2, u'0');
    if (c.endsWith(u'0'))
        c.chop(1);
    return sign + QString::number(yuan) + u'.' + c;
}

QString promoDateText(qint64 ms, qint64 nowMs)
{
    using namespace promo_coupon_impl;
    if (ms < 1)
        return {};
    const BjParts p = bjParts(ms);
    QString out = QString::number(p.month) + QStringLiteral(" 月 ") + QString::number(p.day) + QStringLiteral(" 日");
    if (p.year != bjParts(nowMs).year)
        out = QString::number(p.year) + QStringLiteral(" 年 ") + out;
    return out;
}

// A value that is not an object reads as an empty one and still yields a record, with no ids and
// an empty key, so callers must not count on an id.
PromoCoupon readCoupon(const QJsonValue &raw, const QString &source)
{
    using namespace promo;
    using namespace promo_coupon_impl;
    QJsonObject m = raw.toObject();
    // A nested template is laid flat with the outer keys on top: the coupon's own values win and
    // the template fills the gaps.
    if (m.value(QStringLiteral("template")).isObject()) {
        QJsonObject inner = m.value(QStringLiteral("template")).toObject();
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it.key() != u"template")
                inner.insert(it.key(), it.value());
        m = inner;
    }
    const bool mine = source == u"mine";
    const auto at = [&m](const char16_t *k) { return m.value(QString::fromUtf16(k)); };
    PromoCoupon c;
    c.templateId = _toId(at(u"template_id"));
    // A bare id means different things by source: {"id": 7} gives template 7 and key "t7", but
    // user coupon 7 and key "u7" when the source is "mine".
    if (!c.templateId && !mine)
        c.templateId = _toId(at(u"id"));
    c.userCouponId = _toId(at(u"user_coupon_id"));
    if (!c.userCouponId && mine)
        c.userCouponId = _toId(at(u"id"));
    const QJsonValue discount = at(u"discount");
    c.rate = rateOf(discount.isNull() || discount.isUndefined() ? at(u"rate") : discount);
    const qint64 amount = fenOf(m, QStringLiteral("amount")).value_or(0);
    c.amountFen = qMax<qint64>(0, amount);
    c.thresholdFen = qMax<qint64>(0, fenOf(m, QStringLiteral("threshold")).value_or(0));
    c.maxOffFen = qMax<qint64>(0, fenOf(m, QStringLiteral("max_off")).value_or(0));
    // A kind outside 1 to 3 is worked out from the values read above, which therefore have to come
    // first. A rate without an amount gives 3; otherwise the threshold decides, so amount 20 with
    // threshold 100 gives 1.
    const double kind = _jsNumber(at(u"kind"));
    if (kind == 1 || kind == 2 || kind == 3)
        c.kind = int(kind);
    else if (c.rate > 0 && amount <= 0)
        c.kind = 3;
    else
        c.kind = c.thresholdFen < 1 ? 2 : 1;
    const double scope = _jsNumber(at(u"scope"));
    c.scope = scope == 1 || scope == 2 || scope == 3 ? int(scope) : 1;
    c.scopeText = _toText(at(u"scope_text"));
    const QJsonValue flash = at(u"with_flash");
    c.withFlash = flash == QJsonValue(true) || (flash.isDouble() && flash.toDouble() == 1);
    const double valid = _jsNumber(at(u"valid_type"));
    c.validType = valid == 2 ? 2 : valid == 1 ? 1 : 0;
    // Bounded while still a double, because casting a value too large for qint64 is undefined.
    // 30.7 gives 30 and -3 gives 0.
    c.validDays = qint64(qBound(0.0, std::floor(_num(at(u"valid_days"), 0).value_or(0)), 1.0e9));
    c.startMs = promoTimeMs(at(u"start_at"));
    c.endMs = promoTimeMs(at(u"end_at"));
    c.expireMs = promoTimeMs(at(u"expire_at"));
    c.receivedMs = promoTimeMs(at(u"received_at"));
    c.usedMs = promoTimeMs(at(u"used_at"));
    const QJsonValue status = at(u"status");
    // Empty text is kept out because _jsNumber reads it as 0, which would pass for a real status.
    if (mine && !status.isNull() && !status.isUndefined() && !(status.isString() && status.toString().isEmpty())) {
        const double s = _jsNumber(status);
        if (std::isfinite(s) && std::fabs(s) < 9.0e15)
            c.status = qint64(std::trunc(s));
    }
    c.state = mine ? QStringLiteral("owned") : claimStateOf(m);
    c.name = _toText(orOf(at(u"name"), at(u"title")));
    c.note = _toText(orOf(at(u"note"), at(u"tip")));
    c.parents = _toText(at(u"source")) == u"parents" || at(u"parents") == QJsonValue(true);
    c.orderId = _toId(at(u"order_id"));
    // The user coupon id goes first, so two coupons a buyer holds from one template keep separate
    // keys.
    if (c.userCouponId)
        c.key = u"u"_qs + QString::number(*c.userCouponId);
    else if (c.templateId)
        c.key = u"t"_qs + QString::number(*c.templateId);
    return c;
}

CouponFace couponFace(const PromoCoupon &c)
{
    if (c.kind == 3)
        return {promo_coupon_impl::rateText(c.rate), QString(), QStringLiteral("折")};
    return {fenText(c.amountFen), QStringLiteral("¥"), QString()};
}

// A threshold hides the cap: a discount with both shows only the threshold here, while
// couponRuleText names the two.
QString couponCondText(const PromoCoupon &c)
{
    if (c.thresholdFen > 0)
        return QStringLiteral("满 ") + fenText(c.thresholdFen) + QStringLiteral(" 可用");
    if (c.kind == 3 && c.maxOffFen > 0)
        return QStringLiteral("最多减 ") + fenText(c.maxOffFen) + QStringLiteral(" 元");
    return QStringLiteral("无门槛");
}

// The wording follows the threshold itself and not the split between kinds 1 and 2, so a kind 2
// record that carries a threshold still states it.
QString couponRuleText(const PromoCoupon &c)
{
    using promo_coupon_impl::rateText;
    const QString thr = c.thresholdFen >= 1 ? fenText(c.thresholdFen) : QString();
    if (c.kind == 3) {
        QString out = thr.isEmpty() ? QString(rateText(c.rate) + QStringLiteral(" 折"))
                                    : QString(QStringLiteral("满 ") + thr + QStringLiteral(" 打 ") + rateText(c.rate) + QStringLiteral(" 折"));
        if (c.maxOffFen >= 1)
            out += QStringLiteral(" 封顶 ") + fenText(c.maxOffFen) + QStringLiteral(" 元");
        return out;
    }
    if (!thr.isEmpty())
        return QStringLiteral("满 ") + thr + QStringLiteral(" 减 ") + fenText(c.amountFen);
    return QStringLiteral("无门槛 ") + fenText(c.amountFen) + QStringLiteral(" 元");
}

// The coupon's own expiry goes first, then the days counted from the claim, then the fixed end.
// Ends pass through endDay so that midnight names the day before. Type 1 without a day count falls
// on to the end time, and with neither end nor days the text is empty.
QString couponExpiryText(const PromoCoupon &c, qint64 nowMs)
{
    using promo_coupon_impl::endDay;
    const auto afterClaim = [&c]() -> QString { return QStringLiteral("领后 ") + QString::number(c.validDays) + QStringLiteral(" 天内有效"); };
    if (c.expireMs != 0)
        return promoDateText(endDay(c.expireMs), nowMs) + QStringLiteral("前有效");
    if (c.validType == 1 && c.validDays > 0)
        return afterClaim();
    if (c.endMs == 0)
        return c.validDays < 1 ? QString() : afterClaim();
    if (c.startMs != 0 && nowMs < c.startMs)
        return promoDateText(c.startMs, nowMs) + QStringLiteral("至 ") + promoDateText(endDay(c.endMs), nowMs) +
               QStringLiteral("有效");
    return promoDateText(endDay(c.endMs), nowMs) + QStringLiteral("前有效");
}

QString couponActionText(const QString &state)
{
    if (state == u"claimed")
        return QStringLiteral("已领");
    if (state == u"owned")
        return QStringLiteral("已有");
    if (state == u"gone")
        return QStringLiteral("领完了");
    return QStringLiteral("领取");
}

QList<CouponRefRow> couponRefRows(const QList<QJsonObject> &coupons, qint64 nowMs)
{
    QList<CouponRefRow> out;
    for (const QJsonObject &m : coupons) {
        const std::optional<qint64> id = toGoodsId(m.value(QStringLiteral("id")));
        if (!id)
            continue;
        const PromoCoupon c = readCoupon(m);
        const CouponFace face = couponFace(c);
        CouponRefRow row;
        row.id = *id;
        row.sub = couponRuleText(c);
        const QString name = text::trim(json::textOrEmpty(m.value(QStringLiteral("name"))));
        row.name = name.isEmpty() ? row.sub : name;
        row.big = face.amount;
        row.unit = face.suffix == u"折" ? QStringLiteral("折") : QStringLiteral("¥");
        const std::optional<qint64> end = _dateParseMs(m.value(QStringLiteral("end_at")));
        // Only a coupon with fixed times can lapse here, and an end equal to now still counts as
        // active.
        if (goodsNum(m.value(QStringLiteral("valid_type"))) == 2.0 && end && *end < nowMs)
            row.active = false;
        // The key is tested first so that a coupon without any status stays active; a status of 0
        // switches it off.
        if (m.contains(QStringLiteral("status")) && goodsNum(m.value(QStringLiteral("status"))) == 0.0)
            row.active = false;
        out.append(row);
    }
    return out;
}

QList<CouponRefRow> couponRefRows(const QList<QJsonObject> &coupons)
{
    return couponRefRows(coupons, Clock::instance().now().toMSecsSinceEpoch());
}

QStringList couponChannelsOf(const QJsonValue &v)
{
    QJsonArray list;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.startsWith(u'[')) {
            list = QJsonDocument::fromJson(t.toUtf8()).array();
        } else if (!t.isEmpty()) {
            for (const QString &part : t.split(u','))
                list.append(part);
        }
    } else if (v.isArray()) {
        list = v.toArray();
    }
    QStringList seen;
    for (const QJsonValue &e : list)
        seen << text::trim(json::textOrEmpty(e));
    QStringList out;
    // Going through the known names rather than the input drops unknown and repeated ones and
    // fixes the order: "parents, claim,claim" gives claim, parents.
    for (const QString &known : {QStringLiteral("claim"), QStringLiteral("new_customer"), QStringLiteral("parents"),
                                 QStringLiteral("after_order")})
        if (seen.contains(known))
            out << known;
    return out;
}

// Anything but an object counts as claimable, as does a coupon without a channels value. Once
// channels are named, "claim,parents" passes and "parents,after_order" does not.
bool couponSelfClaim(const QJsonValue &coupon)
{
    if (!coupon.isObject())
        return true;
    const QJsonValue channels = coupon.toObject().value(QStringLiteral("channels"));
    if (json::isAbsent(channels))
        return true;
    return couponChannelsOf(channels).contains(QStringLiteral("claim"));
}

} // namespace storefront
