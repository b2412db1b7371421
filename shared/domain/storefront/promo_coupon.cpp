/*
 * Reads coupon maps whose money, rate and type fields may be numbers or texts, and words them for
 * display. fenOf and the number helpers turn the fields into whole fen and a rate in tenths;
 * readCoupon builds the record from them, and couponRuleText writes its rule line. couponRefRows
 * joins these into picker rows, but takes the id, name, end time and status from the map as given,
 * not from a nested "template". Calculations stay in fen, and fenText makes the yuan text only at
 * the end.
 */
#include "shared/domain/storefront/promo_coupon.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods_readers.h"
#include "shared/domain/storefront/promo_time.h"

#include <QRegularExpression>

#include <cmath>

namespace storefront {

namespace {

// A number the way the service's scripts read one; NaN when unreadable.
double scriptNumber(const QString &raw)
{
    const QString t = text::trim(raw);
    // Empty text is 0 here, not NaN, so callers that must tell "unset" from zero test for it
    // first.
    if (t.isEmpty())
        return 0;
    // Limits input to plain decimals such as "12", "1.", ".5" or "1e3"; hexadecimal and text with
    // a trailing unit give NaN.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!decimal.match(t).hasMatch())
        return std::nan("");
    return t.toDouble();
}

std::optional<double> numOf(const QJsonValue &v)
{
    // Unset values and bools are none rather than 0, so comparisons such as == 0.0 in
    // couponRefRows match only a real zero.
    if (v.isNull() || v.isUndefined() || v.isBool() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    const double d = v.isDouble() ? v.toDouble() : scriptNumber(json::textForm(v));
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<qint64> moneyFen(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined() || v.isBool() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    // Seventeen digits carry a double through text without loss.
    QString t = text::trim(v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : json::textForm(v));
    if (t.startsWith(u'¥') || t.startsWith(u'￥'))
        t.remove(0, 1);
    t.remove(u',');
    // A lone currency sign ends up empty here and would otherwise read as 0.
    if (t.isEmpty())
        return std::nullopt;
    const double x = scriptNumber(t);
    if (!std::isfinite(x))
        return std::nullopt;
    // Rounds instead of cutting, because 19.99 * 100 is slightly below 1999 in binary and would
    // lose a fen.
    return qint64(std::floor(x * 100 + 0.5));
}

double rateOf(const QJsonValue &v)
{
    double x = numOf(v).value_or(0);
    if (x <= 0)
        return 0;
    // Three scales are accepted: up to 1 is a fraction, below 10 is tenths, and the rest is per
    // cent. So 0.88, 8.8 and 88 all give 8.8, and exactly 1 means the full price, 10. The result
    // is rounded to a whole per cent.
    if (x < 10)
        x = x <= 1 ? x * 100 : x * 10;
    return std::floor(x + 0.5) / 10;
}

QString rateText(double rate)
{
    const double r = std::floor(rate * 10 + 0.5) / 10;
    // A whole rate loses its decimal, so 9.0 gives "9" and 8.8 gives "8.8".
    return r == std::trunc(r) ? QString::number(qint64(r)) : QString::number(r, 'g', 15);
}

} // namespace

std::optional<qint64> fenOf(const QJsonObject &map, const QString &key)
{
    const QJsonValue fen = map.value(key + QStringLiteral("_fen"));
    // A "_fen" value that is unset or unreadable falls back to the yuan key, but a readable 0 does
    // not: it is the answer.
    if (!fen.isUndefined() && !fen.isNull() && !fen.isBool() && !(fen.isString() && fen.toString().isEmpty())) {
        const double d = fen.isDouble() ? fen.toDouble() : (fen.isString() ? scriptNumber(fen.toString()) : std::nan(""));
        if (std::isfinite(d))
            return qint64(std::floor(d + 0.5));
    }
    return moneyFen(map.value(key));
}

QString fenText(qint64 fen)
{
    // The sign is split off first because the remainder of a negative number is negative; -1205
    // gives "-12.05".
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    const qint64 b = fen < 0 ? -fen : fen;
    const qint64 yuan = b / 100;
    const qint64 cents = b % 100;
    if (cents == 0)
        return sign + QString::number(yuan);
    // The padding must come before the trimming: 5 becomes "05" and stays, 50 becomes "5".
    QString c = QString::number(cents).rightJustified(2, u'0');
    if (c.endsWith(u'0'))
        c.chop(1);
    return sign + QString::number(yuan) + u'.' + c;
}

PromoCoupon readCoupon(const QJsonValue &raw)
{
    QJsonObject m = raw.toObject();
    // Lays the outer fields over those of the nested template, so an outer value wins, even a null
    // one.
    if (m.value(QStringLiteral("template")).isObject()) {
        QJsonObject inner = m.value(QStringLiteral("template")).toObject();
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it.key() != u"template")
                inner.insert(it.key(), it.value());
        m = inner;
    }
    PromoCoupon c;
    c.templateId = toGoodsId(m.value(QStringLiteral("template_id")));
    if (!c.templateId)
        c.templateId = toGoodsId(m.value(QStringLiteral("id")));
    const QJsonValue discount = m.value(QStringLiteral("discount"));
    // Only a missing or null discount lets "rate" in; a discount of 0 does not.
    c.rate = rateOf(discount.isNull() || discount.isUndefined() ? m.value(QStringLiteral("rate")) : discount);
    const qint64 amount = fenOf(m, QStringLiteral("amount")).value_or(0);
    c.amountFen = qMax<qint64>(0, amount);
    c.thresholdFen = qMax<qint64>(0, fenOf(m, QStringLiteral("threshold")).value_or(0));
    c.maxOffFen = qMax<qint64>(0, fenOf(m, QStringLiteral("max_off")).value_or(0));
    const std::optional<double> kind = numOf(m.value(QStringLiteral("kind")));
    // A stored kind of 1, 2 or 3 is final. Otherwise a rate without an amount means 3, and the
    // threshold decides the rest: 0 fen gives 2, 10000 fen gives 1. The money fields and the rate
    // must therefore be read before this.
    if (kind == 1.0 || kind == 2.0 || kind == 3.0)
        c.kind = int(*kind);
    else if (c.rate > 0 && amount <= 0)
        c.kind = 3;
    else
        c.kind = c.thresholdFen < 1 ? 2 : 1;
    const std::optional<double> valid = numOf(m.value(QStringLiteral("valid_type")));
    c.validType = valid == 2.0 ? 2 : valid == 1.0 ? 1 : 0;
    c.endMs = promoTimeMs(m.value(QStringLiteral("end_at")));
    const QJsonValue name = m.value(QStringLiteral("name"));
    c.name = text::trim(json::textOrEmpty(name.isString() && !name.toString().isEmpty() ? name : m.value(QStringLiteral("title"))));
    return c;
}

// For amounts off, the threshold and not the kind picks the wording, so a coupon of kind 2 that
// has a threshold still gets the "满 … 减 …" line.
QString couponRuleText(const PromoCoupon &c)
{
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

QList<CouponRefRow> couponRefRows(const QList<QJsonObject> &coupons, qint64 nowMs)
{
    QList<CouponRefRow> out;
    for (const QJsonObject &m : coupons) {
        const std::optional<qint64> id = toGoodsId(m.value(QStringLiteral("id")));
        // Rows without a readable id are dropped, so the result can be shorter than the input.
        if (!id)
            continue;
        const PromoCoupon c = readCoupon(m);
        CouponRefRow row;
        row.id = *id;
        row.sub = couponRuleText(c);
        const QString name = text::trim(json::textOrEmpty(m.value(QStringLiteral("name"))));
        row.name = name.isEmpty() ? row.sub : name;
        row.big = c.kind == 3 ? rateText(c.rate) : fenText(c.amountFen);
        row.unit = c.kind == 3 ? QStringLiteral("折") : QStringLiteral("¥");
        const qint64 end = promoTimeMs(m.value(QStringLiteral("end_at")));
        // Only coupons with fixed times can expire here. An end of 0 means unreadable and leaves
        // the row active, as does an end equal to nowMs.
        if (numOf(m.value(QStringLiteral("valid_type"))) == 2.0 && end != 0 && end < nowMs)
            row.active = false;
        // Only a status that reads as 0 switches the row off; an unreadable one does not.
        if (m.contains(QStringLiteral("status")) && numOf(m.value(QStringLiteral("status"))) == 0.0)
            row.active = false;
        out.append(row);
    }
    return out;
}

} // namespace storefront
