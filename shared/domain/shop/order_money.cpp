/*
 * Turns loosely typed order maps into the lines of a bill and a list of refund records ready for
 * display. Amounts are read as numbers or text, brought to whole fen by fenOfMoney, and summed or
 * multiplied with overflow in mind before they become yuan text. For an amount in fen, an empty
 * optional means too large to hold, while a missing or unreadable amount is 0, and callers must
 * keep the two apart. orderMoneyLines builds the bill from one order; refundRecordsOf merges the
 * order's refund and after-sale rows by id and then reads each merged row. The functions keep no
 * state between calls, so they can be called in any order.
 */
#include "shared/domain/shop/order_money.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/storefront/readers/promo_time.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <optional>

namespace shop {

namespace {

// Whole numbers below 10^15 as their digits; null and false as "".
QString moneyText(const QJsonValue &v)
{
    // These values share the empty text, which is how hasMoney and the id and name lookups
    // recognise that nothing was given. A 0 becomes "0" and therefore counts as given.
    if (v.isNull() || v.isUndefined() || (v.isBool() && !v.toBool()))
        return {};
    if (v.isDouble()) {
        if (json::isInteger(v))
            return QString::number(v.toInteger());
        const double d = v.toDouble();
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(d, 'f', 0);
        return json::textForm(v);
    }
    return text::trim(json::textForm(v));
}

// None when the value is absent, is not a number, or is not finite. A numeric string is read like
// a number, so 12.5 and " 12.5 " give the same result.
std::optional<double> moneyNum(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const QString t = moneyText(v);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Reads a flag that may arrive as a bool, a number or text. A string is false only when it is
// empty or exactly "0"; arrays and objects are true even when empty.
bool truthy(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return false;
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0 && !std::isnan(v.toDouble());
    if (v.isString())
        return !v.toString().isEmpty() && v.toString() != u"0";
    return true;
}

// Accepts a real array or a string holding a JSON array. Text that does not parse, and any other
// type, gives an empty list, so callers can loop without checking.
QJsonArray listOf(const QJsonValue &v)
{
    if (v.isArray())
        return v.toArray();
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.startsWith(u'[')) {
            const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
            if (doc.isArray())
                return doc.array();
        }
    }
    return {};
}

QList<QJsonObject> mapsOf(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &e : listOf(v))
        if (e.isObject())
            out.append(e.toObject());
    return out;
}

// Tells whether an amount was given at all, under either the fen key or the yuan key. fenOfMoney
// cannot answer this, because it returns 0 both for a given 0 and for a missing amount.
bool hasMoney(const QJsonObject &m, const QString &k)
{
    return !moneyText(m.value(k + QStringLiteral("_fen"))).isEmpty() || !moneyText(m.value(k)).isEmpty();
}

// Fen are held exactly below 9e15 (a double's whole numbers end at 2^53): an amount from there
// up is too large for a line, never 0 nor a rounded figure.
std::optional<qint64> roundHalfUp(double x)
{
    // Halves go towards positive infinity: 12.5 becomes 13 and -12.5 becomes -12.
    const double r = std::floor(x + 0.5);
    return std::fabs(r) < 9e15 ? std::optional<qint64>(qint64(r)) : std::nullopt;
}

std::optional<qint64> fenOfYuan(const QJsonValue &v)
{
    const std::optional<double> d = moneyNum(v);
    // Rounding after the multiplication removes binary noise: 19.99 * 100 can land just under
    // 1999, and truncating it would lose a fen.
    return d ? roundHalfUp(*d * 100) : 0;
}

// A given amount: at least 1 fen, or too large to hold.
bool atLeastOneFen(std::optional<qint64> fen)
{
    return !fen || *fen >= 1;
}

// Drops the fraction, so 2.9 reads as 2. Missing, unreadable and oversized values all read as 0,
// so where 0 has a meaning of its own, such as a status, the caller must check for absence itself.
qint64 wholePart(const QJsonValue &v)
{
    const std::optional<double> d = moneyNum(v);
    return d && std::fabs(*d) < 9e15 ? qint64(std::trunc(*d)) : 0;
}

// A count of pieces (a quantity) rounded; 0 when unreadable, none past 64 bits.
std::optional<qint64> pieces(const QJsonValue &v)
{
    const std::optional<double> q = moneyNum(v);
    return q ? figure::rounded(*q) : 0;
}

// Shared by the bill lines and the refund records, so that an amount that cannot be held reads the
// same in both.
const QString kTooLarge = figure::tooLargeMoney();

// A line of a checked amount: the amount, or the error note when it cannot be held.
OrderMoneyLine moneyLine(const QString &key, const QString &label, std::optional<qint64> fen, bool negate = false)
{
    OrderMoneyLine line{key, label};
    // Either fen or note is set here, not both. The lowest 64-bit value has no positive
    // counterpart, so negating it would overflow; it takes the note instead.
    if (fen && (!negate || *fen != std::numeric_limits<qint64>::min()))
        line.fen = negate ? -*fen : *fen;
    else
        line.note = kTooLarge;
    return line;
}

QString beijingDate(const QJsonValue &v)
{
    // A time of 0 is taken as no date and gives an empty text, which subline leaves out.
    const qint64 ms = storefront::promoTimeMs(v);
    if (ms == 0)
        return {};
    // The fixed offset of eight hours makes the day independent of the device's time zone: 16:30
    // UTC already belongs to the next day here.
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600))
        .date()
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// Counts pictures given as an array, as JSON array text or as comma-separated text. Entries may be
// plain values or objects with a "url"; blank ones are skipped, so "a,,b" counts 2. The result
// stops at 6.
int imagesOf(const QJsonValue &v)
{
    QJsonArray list;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.startsWith(u'['))
            list = listOf(t);
        else if (!t.isEmpty())
            for (const QString &part : t.split(u','))
                list.append(part);
    } else if (v.isArray()) {
        list = v.toArray();
    }
    int n = 0;
    for (const QJsonValue &e : list) {
        const QJsonValue url = e.isObject() ? e.toObject().value(QStringLiteral("url")) : e;
        if (!moneyText(url).isEmpty())
            ++n;
    }
    return qMin(n, 6);
}

// The first key's value unless it is null, else the second's.
QJsonValue firstOf(const QJsonObject &m, const QString &a, const QString &b)
{
    // Only null or absence moves on to the second key. An empty string or a 0 under the first key
    // is kept.
    const QJsonValue v = m.value(a);
    return v.isNull() || v.isUndefined() ? m.value(b) : v;
}

// An unknown status gives an empty text, which refundRecordsOf takes as the cue to use the row's
// own "status_text".
QString statusLabel(qint64 status)
{
    switch (status) {
    case 0: return QStringLiteral("待处理");
    case 1: return QStringLiteral("退款中");
    case 2: return QStringLiteral("已拒绝");
    case 3: return QStringLiteral("已退款");
    case 4: return QStringLiteral("退款失败");
    case 5: return QStringLiteral("待买家寄回");
    case 6: return QStringLiteral("待确认收货");
    case 7: return QStringLiteral("买家撤销了");
    case 8: return QStringLiteral("已关闭");
    default: return {};
    }
}

} // namespace

// Prints the raw fen figure, not yuan; orderMoneyText is the one that formats an amount for
// display.
QString OrderMoneyLine::toString() const
{
    return label + u' ' + (note.isEmpty() ? QString::number(fen) : note);
}

std::optional<qint64> fenOfMoney(const QJsonObject &map, const QString &key)
{
    // A readable fen value wins over the yuan value, even when it is 0: with "price_fen" 1250 and
    // "price" "99" the result is 1250. An unreadable one falls back to yuan, but one too large to
    // hold gives none without trying yuan.
    const std::optional<double> x = moneyNum(map.value(key + QStringLiteral("_fen")));
    if (x)
        return roundHalfUp(*x);
    return fenOfYuan(map.value(key));
}

std::optional<qint64> itemPriceFen(const QJsonObject &item)
{
    return fenOfMoney(item, QStringLiteral("price"));
}

std::optional<qint64> itemListFen(const QJsonObject &item)
{
    // The line's own total is preferred when given. Otherwise the unit price is multiplied by the
    // quantity, so 1250 fen times 3 gives 3750, and a missing quantity gives 0.
    if (hasMoney(item, QStringLiteral("total_amount")))
        return fenOfMoney(item, QStringLiteral("total_amount"));
    const std::optional<qint64> price = itemPriceFen(item);
    const std::optional<qint64> quantity = pieces(item.value(QStringLiteral("quantity")));
    qint64 r = 0;
    // The product of two amounts that each fit can still pass 64 bits; the builtin reports that,
    // and the result is then none, not a wrapped number.
    if (!price || !quantity || __builtin_mul_overflow(*price, *quantity, &r))
        return std::nullopt;
    return r;
}

QString fenMoneyText(std::optional<qint64> fen)
{
    // Goes through a line with no key or label so that the too-large note and the yuan format come
    // from the same place as on the bill.
    return orderMoneyText(moneyLine({}, {}, fen));
}

// Takes yuan, not fen, and adds no currency sign. 12 gives "12", 12.5 gives "12.50", and an
// unreadable value gives "0".
QString aftersaleMoney(const QJsonValue &yuan)
{
    const double d = moneyNum(yuan).value_or(0);
    if (d == std::trunc(d))
        return QString::number(d, 'f', 0);
    return QString::number(d, 'f', 2);
}

std::optional<qint64> orderPaidFen(const QJsonObject &order)
{
    const QJsonValue fen = order.value(QStringLiteral("pay_price_fen"));
    const QJsonValue v = fen.isNull() || fen.isUndefined() ? order.value(QStringLiteral("pay_price")) : fen;
    // Tests that a number is present, not that it is above zero, so an order paid with 0 shows 0
    // and does not fall back to "total_amount".
    if (hasMoney(order, QStringLiteral("pay_price")) && moneyNum(v))
        return fenOfMoney(order, QStringLiteral("pay_price"));
    return fenOfMoney(order, QStringLiteral("total_amount"));
}

std::optional<qint64> orderRefundedFen(const QJsonObject &order)
{
    // Refunds recorded on the items take precedence over the order's own figure. As soon as the
    // sum cannot be held the answer is none, since a partial sum would understate the refund.
    std::optional<qint64> sum = 0;
    for (const QJsonObject &item : orderItems(order)) {
        sum = figure::add(sum, fenOfMoney(item, QStringLiteral("refunded_amount")));
        if (!sum)
            return std::nullopt;
    }
    if (*sum > 0)
        return sum;
    const std::optional<qint64> r = fenOfMoney(order, QStringLiteral("refund_price"));
    // The order's "refund_price" counts only when "refund_status" is 2; with any other status the
    // refunded amount is 0.
    return atLeastOneFen(r) && wholePart(order.value(QStringLiteral("refund_status"))) == 2 ? r : 0;
}

// The first non-empty text wins, in the order "coupon_name", the "name" inside "coupon", then
// "coupon_title". Empty when there is none, and the bill then shows a plain coupon label.
QString orderCouponName(const QJsonObject &order)
{
    const QString name = moneyText(order.value(QStringLiteral("coupon_name")));
    if (!name.isEmpty())
        return name;
    const QJsonValue coupon = order.value(QStringLiteral("coupon"));
    if (coupon.isObject()) {
        const QString inner = moneyText(coupon.toObject().value(QStringLiteral("name")));
        if (!inner.isEmpty())
            return inner;
    }
    return moneyText(order.value(QStringLiteral("coupon_title")));
}

QList<QJsonObject> orderItems(const QJsonObject &order)
{
    return mapsOf(order.value(QStringLiteral("items")));
}

// Builds the bill from top to bottom, in the order it is shown. With an original price of 100
// yuan, a discount of 20, a coupon of 5, no freight and 75 paid, it gives ¥100, −¥20, −¥5, the
// free delivery note and ¥75.
QList<OrderMoneyLine> orderMoneyLines(const QJsonObject &order, bool isPickup)
{
    QList<OrderMoneyLine> out;
    const QList<QJsonObject> items = orderItems(order);
    std::optional<qint64> sum = 0;
    for (const QJsonObject &item : items)
        sum = figure::add(sum, itemListFen(item));
    const std::optional<qint64> original = fenOfMoney(order, QStringLiteral("original_price"));
    const std::optional<qint64> discount = fenOfMoney(order, QStringLiteral("discount_price"));
    const std::optional<qint64> coupon = fenOfMoney(order, QStringLiteral("coupon_price"));
    const std::optional<qint64> freight = fenOfMoney(order, QStringLiteral("delivery_price"));
    const std::optional<qint64> points = fenOfMoney(order, QStringLiteral("point_price"));
    // The two-line form needs both amounts. If either is missing, one goods line stands in: the
    // original price if given, else the sum of the items, else "total_amount" when there are no
    // items.
    if (atLeastOneFen(original) && atLeastOneFen(discount)) {
        out.append(moneyLine(QStringLiteral("original"), QStringLiteral("商品原价"), original));
        QStringList tags;
        if (truthy(order.value(QStringLiteral("has_flash"))) || truthy(order.value(QStringLiteral("flash_price"))))
            tags << QStringLiteral("限时价");
        if (truthy(order.value(QStringLiteral("member_discount"))) || truthy(order.value(QStringLiteral("member_price"))))
            tags << QStringLiteral("会员价");
        const QString label = tags.isEmpty() ? QStringLiteral("会员价 / 限时价省") : tags.join(u"、") + u'省';
        out.append(moneyLine(QStringLiteral("discount"), label, discount, true));
    } else {
        const std::optional<qint64> goods = atLeastOneFen(original) ? original
            : !items.isEmpty()                             ? sum
                                                           : fenOfMoney(order, QStringLiteral("total_amount"));
        out.append(moneyLine(QStringLiteral("goods"), QStringLiteral("商品合计"), goods));
    }
    if (atLeastOneFen(coupon)) {
        const QString name = orderCouponName(order);
        out.append(moneyLine(QStringLiteral("coupon"),
                             name.isEmpty() ? QStringLiteral("优惠券") : QString(QStringLiteral("优惠券(") + name + u')'),
                             coupon, true));
    }
    // A pick-up order shows its note whatever "delivery_price" says. In the next branch freight
    // may be dereferenced because atLeastOneFen is true for none, so a value below 1 fen must be
    // present.
    if (isPickup)
        out.append({QStringLiteral("freight"), QStringLiteral("运费"), 0, QStringLiteral("自提不收")});
    else if (!atLeastOneFen(freight))
        out.append({QStringLiteral("freight"), QStringLiteral("运费"), *freight, QStringLiteral("包邮")});
    else
        out.append(moneyLine(QStringLiteral("freight"), QStringLiteral("运费"), freight));
    if (atLeastOneFen(points)) {
        // "point_price" is the money taken off and "use_point" the number of points spent. The
        // number appears in the label only when it is at least 1.
        const qint64 n = wholePart(order.value(QStringLiteral("use_point")));
        out.append(moneyLine(QStringLiteral("points"),
                             n >= 1 ? QString(QStringLiteral("积分抵扣(") + QString::number(n) + QStringLiteral(" 积分)"))
                                    : QStringLiteral("积分抵扣"),
                             points, true));
    }
    const std::optional<qint64> refunded = orderRefundedFen(order);
    // None means a refund too large to hold, so the line is still added and carries the note; only
    // a refund of 0 is left out.
    if (!refunded || *refunded > 0) {
        OrderMoneyLine line = moneyLine(QStringLiteral("refunded"), QStringLiteral("已退款"), refunded, true);
        line.isRefund = true;
        out.append(line);
    }
    // Read with moneyNum, not wholePart, because wholePart turns a missing status into 0 and would
    // label such an order as still to be paid.
    const std::optional<double> status = moneyNum(order.value(QStringLiteral("status")));
    const bool unpaid = status && std::trunc(*status) == 0;
    // The total is read from the order, not computed from the lines above, so it need not equal
    // their sum.
    OrderMoneyLine total = moneyLine(QStringLiteral("total"), unpaid ? QStringLiteral("应付") : QStringLiteral("实付"),
                                     orderPaidFen(order));
    total.isTotal = true;
    out.append(total);
    return out;
}

QString orderMoneyText(const OrderMoneyLine &line)
{
    // A note replaces the amount completely, so the fen value of a free delivery or pick-up line
    // is never printed.
    if (!line.note.isEmpty())
        return line.note;
    // Whole yuan without decimals, else two; in integers, so that every amount a line holds
    // (the most negative included) is written exactly.
    const quint64 magnitude = line.fen < 0 ? 0 - quint64(line.fen) : quint64(line.fen);
    // 1200 gives "¥12", 1250 gives "¥12.50" and -1205 gives "−¥12.05"; the padding keeps the zero
    // in ".05".
    QString amount = QString::number(magnitude / 100);
    if (magnitude % 100 != 0)
        amount += u'.' + QString::number(magnitude % 100).rightJustified(2, u'0');
    return (line.fen < 0 ? QStringLiteral("−¥") : QStringLiteral("¥")) + amount;
}

QString itemPayLine(const QJsonObject &item)
{
    if (!hasMoney(item, QStringLiteral("pay_amount")))
        return {};
    const std::optional<qint64> p = fenOfMoney(item, QStringLiteral("pay_amount"));
    const std::optional<qint64> list = itemListFen(item);
    // The line is left out when the item was paid at its list amount. If either amount is too
    // large to hold they cannot be compared, so the line stays.
    if (p && list && *p == *list)
        return {};
    return QStringLiteral("实付 ") + fenMoneyText(p);
}

QString itemRefundLine(const QJsonObject &item)
{
    const std::optional<qint64> r = fenOfMoney(item, QStringLiteral("refunded_amount"));
    if (!atLeastOneFen(r))
        return {};
    const std::optional<qint64> quantity = pieces(item.value(QStringLiteral("refund_quantity")));
    QString out = QStringLiteral("已退 ");
    // The piece count is optional: a refund of 30 yuan for 2 pieces reads "已退 2 件 · ¥30", and
    // without a usable count "已退 ¥30".
    if (quantity && *quantity >= 1)
        out += QString::number(*quantity) + QStringLiteral(" 件 · ");
    return out + fenMoneyText(r);
}

QString RefundItem::toString() const
{
    // A quantity below 1 means none was given, so the name stands alone.
    return quantity >= 1 ? QString(name + QStringLiteral(" × ") + QString::number(quantity)) : name;
}

// These are the same statuses that refundStatusColor paints amber, so a change to one list belongs
// in the other too.
bool isRefundOpen(qint64 status)
{
    return status == 0 || status == 1 || status == 5 || status == 6;
}

RefundTone refundStatusColor(qint64 status)
{
    switch (status) {
    case 0: case 1: case 5: case 6: return RefundTone::amber;
    case 3: return RefundTone::emerald;
    case 4: return RefundTone::rose;
    default: return RefundTone::neutral;
    }
}

QString RefundRecord::amountText() const
{
    // The flag has to be checked first, because refundRecordsOf leaves amount at 0 when the real
    // figure cannot be held.
    return amountTooLarge ? kTooLarge : QString(u'¥' + aftersaleMoney(amount));
}

QString RefundRecord::typeText() const
{
    return type == 2 ? QStringLiteral("退货退款") : QStringLiteral("仅退款");
}

bool RefundRecord::open() const
{
    return isRefundOpen(status);
}

// Joins only the parts that are present, so no stray separators appear. The refund date needs
// status 3 as well, so a date on a row in another state is not shown as money returned.
QString RefundRecord::subline() const
{
    QStringList parts;
    if (!createdDate.isEmpty())
        parts << createdDate + (source == u"buyer" ? QStringLiteral(" 申请") : QStringLiteral(" 发起"));
    if (!refundedDate.isEmpty() && status == 3)
        parts << refundedDate + QStringLiteral(" 退到");
    if (!sourceText.isEmpty())
        parts << sourceText;
    if (!reason.isEmpty())
        parts << reason;
    return parts.join(QStringLiteral(" · "));
}

// Works in two passes: rows from both sources are first merged by id, then each merged row is read
// into a record. Reading starts only after merging, so a record sees the final value of every
// field.
QList<RefundRecord> refundRecordsOf(const QJsonObject &order)
{
    // Takes the list under the first key unless it is empty or not an array, then tries the
    // second. Unlike listOf, it does not read JSON text.
    const auto nonEmptyList = [&order](const QString &a, const QString &b) {
        const QJsonValue first = order.value(a);
        if (first.isArray() && !first.toArray().isEmpty())
            return first.toArray();
        const QJsonValue second = order.value(b);
        return second.isArray() ? second.toArray() : QJsonArray();
    };
    QJsonArray sources = nonEmptyList(QStringLiteral("refunds"), QStringLiteral("refund_records"));
    // After-sale rows are appended after the refund rows; since later rows overwrite earlier ones
    // in the merge, their fields win.
    for (const QJsonValue &v : nonEmptyList(QStringLiteral("aftersales"), QStringLiteral("after_sales")))
        sources.append(v);

    QList<QJsonObject> rows;
    QHash<QString, qsizetype> placeOf;
    for (const QJsonValue &v : sources) {
        if (!v.isObject())
            continue;
        QJsonObject row = v.toObject();
        const QJsonValue inner = row.value(QStringLiteral("aftersale"));
        if (inner.isObject()) {
            const QJsonObject over = inner.toObject();
            // Fields of the nested "aftersale" replace those of the outer row, the id included.
            // This must happen before the id is read, or rows would be matched by the outer id.
            for (auto it = over.begin(); it != over.end(); ++it)
                row.insert(it.key(), it.value());
        }
        const QString id = moneyText(row.value(QStringLiteral("id")));
        // A repeated id updates the earlier row and keeps its place. A refund with id 7 and status
        // 1 followed by an after-sale with id "7" and status 3 gives one row with status 3. Rows
        // without an id are never merged.
        if (!id.isEmpty() && placeOf.contains(id)) {
            QJsonObject &earlier = rows[placeOf.value(id)];
            for (auto it = row.begin(); it != row.end(); ++it)
                earlier.insert(it.key(), it.value());
            continue;
        }
        if (!id.isEmpty())
            placeOf.insert(id, rows.size());
        rows.append(row);
    }

    // Names by order item id, for refund items that carry only a reference to the item and no name
    // of their own.
    QHash<QString, QString> itemNames;
    for (const QJsonObject &item : orderItems(order)) {
        const QString id = moneyText(item.value(QStringLiteral("id")));
        if (!id.isEmpty())
            itemNames.insert(id, moneyText(item.value(QStringLiteral("goods_name"))));
    }

    static const QHash<QString, QString> channels{{QStringLiteral("wechat"), QStringLiteral("原路退回微信")},
                                                  {QStringLiteral("balance"), QStringLiteral("退回余额")},
                                                  {QStringLiteral("points"), QStringLiteral("退回积分")},
                                                  {QStringLiteral("offline"), QStringLiteral("线下退款")}};
    static const QHash<QString, QString> sourcesText{{QStringLiteral("buyer"), QStringLiteral("买家申请")},
                                                     {QStringLiteral("merchant"), QStringLiteral("商家退款")},
                                                     {QStringLiteral("system"), QStringLiteral("自动退回")}};

    QList<RefundRecord> out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        RefundRecord r;
        r.status = wholePart(row.value(QStringLiteral("status")));
        for (const QJsonObject &it : mapsOf(firstOf(row, QStringLiteral("items"), QStringLiteral("refund_items")))) {
            QString name = moneyText(firstOf(it, QStringLiteral("goods_name"), QStringLiteral("name")));
            if (name.isEmpty())
                name = itemNames.value(moneyText(firstOf(it, QStringLiteral("order_item_id"), QStringLiteral("id"))));
            // An item with no name of its own and no match in the order is dropped, since it could
            // not be displayed.
            if (name.isEmpty())
                continue;
            r.items.append({name, wholePart(it.value(QStringLiteral("quantity")))});
        }
        // Takes the first amount given, in the order of the keys, and stays 0 if there is none.
        std::optional<qint64> fen = 0;
        for (const QString &k : {QStringLiteral("amount"), QStringLiteral("apply_amount"), QStringLiteral("refund_amount"),
                                 QStringLiteral("refund_price")}) {
            if (hasMoney(row, k)) {
                fen = fenOfMoney(row, k);
                break;
            }
        }
        // Once the status has left 0, the settled amount replaces the requested one: with "amount"
        // 50 and "agreed_amount" 30, the record shows 50 at status 0 and 30 at status 3.
        if (r.status != 0) {
            for (const QString &k : {QStringLiteral("refund_amount"), QStringLiteral("agreed_amount")}) {
                if (hasMoney(row, k)) {
                    fen = fenOfMoney(row, k);
                    break;
                }
            }
        }
        r.amountTooLarge = !fen;
        // Whole yuan are divided as integers so that aftersaleMoney sees a whole number; 3050 fen
        // becomes 30.5 and is shown as "30.50".
        r.amount = !fen ? 0 : *fen % 100 == 0 ? double(*fen / 100) : double(*fen) / 100.0;
        const QString id = moneyText(row.value(QStringLiteral("id")));
        // The fallback id is the row's position in this list, such as "r0", so it can change when
        // the list changes.
        r.id = id.isEmpty() ? QString(u'r' + QString::number(i)) : id;
        r.type = wholePart(firstOf(row, QStringLiteral("type"), QStringLiteral("refund_type"))) == 2 ? 2 : 1;
        r.statusText = statusLabel(r.status);
        if (r.statusText.isEmpty())
            r.statusText = moneyText(row.value(QStringLiteral("status_text")));
        const QString channel = moneyText(row.value(QStringLiteral("channel")));
        r.channelText = channels.value(channel);
        // For a channel outside the table, the row's own text is used, and failing that the raw
        // channel value.
        if (r.channelText.isEmpty()) {
            const QString given = moneyText(row.value(QStringLiteral("channel_text")));
            r.channelText = given.isEmpty() ? channel : given;
        }
        // Only a JSON true counts; 1 or "true" does not.
        const bool autoRefund = row.value(QStringLiteral("auto")) == QJsonValue(true);
        r.source = moneyText(row.value(QStringLiteral("source")));
        if (r.source.isEmpty() && autoRefund)
            r.source = QStringLiteral("system");
        r.sourceText = sourcesText.value(r.source);
        // Covers an automatic refund whose source is given but not in the table: the source is
        // kept and only its label is filled in.
        if (r.sourceText.isEmpty() && autoRefund)
            r.sourceText = QStringLiteral("自动退回");
        r.reason = moneyText(firstOf(row, QStringLiteral("reason"), QStringLiteral("refund_reason")));
        r.description = moneyText(row.value(QStringLiteral("description")));
        r.photoCount = imagesOf(row.value(QStringLiteral("images")));
        r.returnCompany = moneyText(row.value(QStringLiteral("return_company")));
        r.returnNo = moneyText(row.value(QStringLiteral("return_no")));
        r.closedReason = moneyText(row.value(QStringLiteral("closed_reason")));
        // The failure and rejection reasons are read only in their own status, so a reason left on
        // a row in another state does not appear in the record.
        if (r.status == 4)
            r.failReason = moneyText(row.value(QStringLiteral("fail_reason")));
        if (r.status == 2)
            r.rejectReason = moneyText(row.value(QStringLiteral("reject_reason")));
        r.createdDate = beijingDate(row.value(QStringLiteral("created_at")));
        r.refundedDate = beijingDate(row.value(QStringLiteral("refunded_at")));
        out.append(r);
    }
    return out;
}

QList<QJsonObject> aftersalesOfOrder(const QList<QJsonObject> &rows, const QString &orderId)
{
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows) {
        const QString of = moneyText(row.value(QStringLiteral("order_id")));
        // A row without an "order_id" is kept, and only one that names a different order is
        // dropped. Ids are compared as text, so a numeric 7 matches "7".
        if (!of.isEmpty() && of != orderId)
            continue;
        out.append(row);
    }
    return out;
}

} // namespace shop
