/*
 * Derives what the order screens show and ask for: status keys and labels, delivery type, pickup
 * codes and points, filter chips and list queries. `orderStatusKey` is the centre, joining status,
 * refund status and delivery type into one key that the label, tag and pickup tests reuse. Loose
 * JSON values pass first through the small readers at the top, so numbers and digit texts are
 * treated alike. The value of a chip from `orderChips` is what `orderListQuery` understands as a
 * filter.
 */
#include "shared/domain/shop/order_helpers.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace shop {

namespace {

// What counts as a number here: null 0, booleans 1 and 0, finite numbers as
// they are, texts (trimmed; empty 0) when they parse; anything else none.
std::optional<double> orderNumber(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return 0.0;
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const QString t = text::trim(json::textForm(v));
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The text of a value: 0 "0", null and false "", whole numbers their digits.
QString orderText(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined() || (v.isBool() && !v.toBool()))
        return {};
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (json::isInteger(v))
            return QString::number(v.toInteger());
        // Whole numbers too large for the integer branch are still written as plain digits, not
        // with an exponent.
        if (d == std::trunc(d) && std::fabs(d) < 1e21)
            return QString::number(d, 'f', 0);
        return json::textForm(v);
    }
    return text::trim(json::textForm(v));
}

// An id must be a positive whole number; 0, negatives and fractions give none. The upper bound
// keeps the cast within 64 bits.
std::optional<qint64> orderId(const QJsonValue &v)
{
    std::optional<double> d;
    if (v.isDouble())
        d = v.toDouble();
    else {
        bool ok = false;
        const double parsed = orderText(v).toDouble(&ok);
        if (ok)
            d = parsed;
    }
    if (!d || !std::isfinite(*d) || *d <= 0 || *d != std::trunc(*d) || *d >= 9.2e18)
        return std::nullopt;
    return qint64(*d);
}

std::optional<double> orderCoord(const QJsonValue &v)
{
    // Stops null and empty text here because `orderNumber` reads them as 0, which would put a
    // point without coordinates at latitude or longitude 0.
    if (v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    if (v.isDouble())
        return v.toDouble();
    const std::optional<double> d = orderNumber(QJsonValue(orderText(v)));
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    return d;
}

// The whole text must be four to eight digits; `\z` also rules out a trailing line break.
const QRegularExpression &codePattern()
{
    static const QRegularExpression re = text::jsRegex(QStringLiteral("^\\d{4,8}\\z"));
    return re;
}

// Group 1 is the middle part, free of colons and spaces, and group 2 is the code.
const QRegularExpression &qrPattern()
{
    static const QRegularExpression re = text::jsRegex(QStringLiteral("^pickup:([^:\\s]+):(\\d{4,8})\\z"));
    return re;
}

} // namespace

// Empty parts are dropped before joining, so no separator is left dangling.
QString joinNonEmpty(const QStringList &parts, const QString &sep)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(sep);
}

// The order of the tests is the rule. A refund in progress hides any status but unpaid, while a
// finished or failed refund counts after statuses 0 to 3 are ruled out: status 3 with refund 2 is
// "done", status 4 with refund 2 is "refunded".
QString orderStatusKey(const QJsonValue &value)
{
    const QJsonObject order = value.toObject();
    std::optional<double> status, refund;
    // A missing status stays none, matches no number and can end as "cancelled". A null one is
    // read as 0 and gives "unpaid".
    const bool hasStatus = order.contains(QStringLiteral("status"));
    if (hasStatus)
        status = orderNumber(order.value(QStringLiteral("status")));
    if (order.contains(QStringLiteral("refund_status")))
        refund = orderNumber(order.value(QStringLiteral("refund_status")));
    if (refund == 1.0 && status != 0.0)
        return QStringLiteral("refunding");
    if (status == 0.0)
        return QStringLiteral("unpaid");
    if (status == 1.0)
        return isPickupOrder(order) ? QStringLiteral("to_pickup") : QStringLiteral("to_ship");
    if (status == 2.0)
        return QStringLiteral("to_receive");
    if (status == 3.0)
        return QStringLiteral("done");
    if (refund == 2.0)
        return QStringLiteral("refunded");
    if (refund == 3.0)
        return QStringLiteral("refund_failed");
    return QStringLiteral("cancelled");
}

QString orderStatusLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("unpaid"), QStringLiteral("待支付")},
        {QStringLiteral("to_ship"), QStringLiteral("待发货")},
        {QStringLiteral("to_pickup"), QStringLiteral("待自提")},
        {QStringLiteral("to_receive"), QStringLiteral("待收货")},
        {QStringLiteral("done"), QStringLiteral("已完成")},
        {QStringLiteral("cancelled"), QStringLiteral("已取消")},
        {QStringLiteral("refunding"), QStringLiteral("退款中")},
        {QStringLiteral("refunded"), QStringLiteral("已退款")},
        {QStringLiteral("refund_failed"), QStringLiteral("退款失败")},
    };
    // An unknown key gets the label of "cancelled", in line with the last case of
    // `orderStatusKey`.
    return labels.value(key, labels.value(QStringLiteral("cancelled")));
}

QString orderStatusText(const QJsonValue &order)
{
    return orderStatusLabel(orderStatusKey(order));
}

// Takes a whole order or the bare field. Just 2, as a number or text, means pickup; missing and
// unreadable values count as express.
int deliveryTypeOf(const QJsonValue &v)
{
    const QJsonValue t = v.isObject() ? v.toObject().value(QStringLiteral("delivery_type")) : v;
    return orderNumber(t) == 2.0 ? 2 : 1;
}

QString deliveryTypeLabel(const QJsonValue &v)
{
    return deliveryTypeOf(v) == 2 ? QStringLiteral("到店自提") : QStringLiteral("快递");
}

bool isPickupOrder(const QJsonValue &v)
{
    return deliveryTypeOf(v) == 2;
}

bool isAwaitingPickup(const QJsonValue &order)
{
    return orderStatusKey(order) == u"to_pickup";
}

// Covers the refunds that `orderStatusKey` passes over. A done order with refund status 2 keeps
// its "done" label and gets this extra tag; when the key already tells of the refund, a tag would
// say it twice.
std::optional<QString> extraRefundTag(const QJsonObject &order)
{
    const QString key = orderStatusKey(order);
    if (key == u"refund_failed" || key == u"refunding" || key == u"refunded")
        return std::nullopt;
    const qint64 r = mapInt(order, QStringLiteral("refund_status"));
    if (r == 3)
        return orderStatusLabel(QStringLiteral("refund_failed"));
    if (r == 2)
        return QStringLiteral("有退款");
    return std::nullopt;
}

// Takes an order or the bare code. A leading zero survives only in text: "0421" is a code, but the
// number 421 has three digits and gives an empty text.
QString pickupCodeOf(const QJsonValue &v)
{
    const QString t = orderText(v.isObject() ? v.toObject().value(QStringLiteral("pickup_code")) : v);
    return codePattern().match(t).hasMatch() ? t : QString();
}

// "pickup:12:4821" gives code 4821 with 12 beside it; a bare "4821", as typed by hand, gives the
// code with an empty second part. Anything else is none.
std::optional<PickupScan> parsePickupQr(const QString &raw)
{
    const QString t = text::trim(raw);
    const QRegularExpressionMatch m = qrPattern().match(t);
    if (m.hasMatch())
        return PickupScan{m.captured(2), m.captured(1)};
    if (codePattern().match(t).hasMatch())
        return PickupScan{t, QString()};
    return std::nullopt;
}

QJsonObject PickupPoint::toJson() const
{
    // Missing numbers are written as null, not left out, and `readPickupPoint` reads null back as
    // none.
    const auto num = [](const std::optional<double> &d) { return d ? QJsonValue(*d) : QJsonValue(); };
    return QJsonObject{{QStringLiteral("id"), id ? QJsonValue(*id) : QJsonValue()},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("address"), address},
                       {QStringLiteral("hours"), hours},
                       {QStringLiteral("phone"), phone},
                       {QStringLiteral("lat"), num(lat)},
                       {QStringLiteral("lng"), num(lng)}};
}

std::optional<PickupPoint> readPickupPoint(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject v = value.toObject();
    // Only a boolean false switches the point off; a missing "enabled" leaves it on.
    const QJsonValue enabled = v.value(QStringLiteral("enabled"));
    if (enabled.isBool() && !enabled.toBool())
        return std::nullopt;
    PickupPoint p;
    p.name = orderText(v.value(QStringLiteral("name")));
    p.address = orderText(v.value(QStringLiteral("address")));
    // Either a name or an address is enough; with neither there is nothing to show, whatever the
    // other fields hold.
    if (p.name.isEmpty() && p.address.isEmpty())
        return std::nullopt;
    p.id = orderId(v.value(QStringLiteral("id")));
    p.hours = orderText(v.value(QStringLiteral("hours")));
    p.phone = orderText(v.value(QStringLiteral("phone")));
    p.lat = orderCoord(v.value(QStringLiteral("lat")));
    p.lng = orderCoord(v.value(QStringLiteral("lng")));
    return p;
}

QString pickupPointLine(const PickupPoint &point)
{
    const QJsonObject m = point.toJson();
    return joinNonEmpty({orderText(m.value(QStringLiteral("address"))), orderText(m.value(QStringLiteral("hours")))},
                        QStringLiteral(" · "));
}

// A nested point wins over the flat fields, even when it turns out to be disabled or blank: the
// text is then empty and the flat fields are not tried. The flat form has no hours, so it shows
// name and address at most.
QString pickupPointText(const QJsonObject &order)
{
    const QJsonValue inner = order.value(QStringLiteral("pickup_point"));
    const QJsonObject src = inner.isObject()
        ? inner.toObject()
        : QJsonObject{{QStringLiteral("name"), order.value(QStringLiteral("pickup_point_name"))},
                      {QStringLiteral("address"), order.value(QStringLiteral("pickup_address"))}};
    const std::optional<PickupPoint> point = readPickupPoint(src);
    if (!point)
        return {};
    return joinNonEmpty({point->name, pickupPointLine(*point)}, QStringLiteral(" · "));
}

// The null value of the first chip sets no limit. The pickup chip holds the text "pickup" because
// it shares status 1 with the orders to ship and needs a value of its own.
QList<OrderChip> orderChips(bool pickupOn)
{
    QList<OrderChip> out{{QStringLiteral("全部"), QJsonValue()},
                         {QStringLiteral("待支付"), 0},
                         {QStringLiteral("待发货"), 1}};
    if (pickupOn)
        out.append({QStringLiteral("待自提"), QStringLiteral("pickup")});
    out.append({{QStringLiteral("待收货"), 2}, {QStringLiteral("已完成"), 3}, {QStringLiteral("已取消"), 4}});
    return out;
}

QJsonObject orderListQuery(const OrderFilter &filter, bool pickupOn)
{
    if (filter.isString() && filter.toString() == u"pickup")
        return QJsonObject{{QStringLiteral("status"), 1}, {QStringLiteral("delivery_type"), 2}};
    QJsonObject q;
    if (json::isInteger(filter) && filter.toInteger() >= 0 && filter.toInteger() <= 4) {
        q.insert(QStringLiteral("status"), filter.toInteger());
        // With pickup on, paid orders are split between two chips, so this one asks for express
        // alone. With pickup off, the type is left open, or paid pickup orders would appear under
        // no status chip.
        if (filter.toInteger() == 1 && pickupOn)
            q.insert(QStringLiteral("delivery_type"), 1);
    }
    // A null, unknown or out-of-range filter ends as an empty query, which asks for orders of any
    // status.
    return q;
}

// Lifts the nested order to the top level and lays the answer's other keys over it, so on a clash
// the outer value wins. An answer without a nested order is returned as it is.
QJsonObject flattenOrderDetail(const QJsonObject &answer)
{
    const QJsonValue inner = answer.value(QStringLiteral("order"));
    if (!inner.isObject())
        return answer;
    QJsonObject out = inner.toObject();
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it.key() == u"order")
            continue;
        // An outer "items" that is not a list must not replace the list inside the order.
        if (it.key() == u"items" && !it.value().isArray())
            continue;
        out.insert(it.key(), it.value());
    }
    return out;
}

} // namespace shop
