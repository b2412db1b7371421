/*
 * Builds the texts an order shows in a list row, a heading and a timeline from its JSON map. The
 * functions share no state and can be called in any order. They read fields through mapStr, mapInt
 * and mapDate, and where a preferred field is empty they move on to the next key or to the order
 * id. Amounts are formatted by orderMoney, which orderYuan wraps with the currency sign, while
 * orderListAmount hands back the field's text unformatted.
 */
#include "shared/domain/shop/order_rows.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"

#include <QRegularExpression>

#include <cmath>

namespace shop {

QString orderMoney(const QJsonValue &yuan)
{
    bool ok = false;
    double d = text::trim(json::textOrEmpty(yuan)).toDouble(&ok);
    // Qt parses "nan" and "inf" as numbers, so ok alone does not rule them out; both count as 0
    // here.
    if (!ok || !std::isfinite(d))
        d = 0;
    // An amount whose fen 64 bits do not hold would print hundreds of digits.
    if (!figure::rounded(d * 100))
        return figure::tooLargeMoney();
    // Wholeness is tested on the unrounded value: 12 gives "12", 12.5 gives "12.50", and 12.001
    // gives "12.00" because it is not whole.
    return d == std::trunc(d) ? QString::number(d, 'f', 0) : QString::number(d, 'f', 2);
}

QString orderYuan(const QJsonValue &yuan)
{
    const QString amount = orderMoney(yuan);
    // The note is recognised by comparing texts, so both functions must take it from
    // figure::tooLargeMoney.
    return amount == figure::tooLargeMoney() ? amount : QString(u'¥' + amount);
}

QString firstText(const QJsonObject &order, const QStringList &keys)
{
    // The order of the keys is their priority. A text of "0" is not empty and ends the search.
    for (const QString &k : keys) {
        const QString t = mapStr(order, k);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

QString orderListAmount(const QJsonObject &order)
{
    return firstText(order, {QStringLiteral("pay_price"), QStringLiteral("total_amount"), QStringLiteral("total_price")});
}

QString orderRowTitle(const QJsonObject &order)
{
    const QString name = firstText(order, {QStringLiteral("receiver_name"), QStringLiteral("contact_name")});
    return name.isEmpty() ? QString(QStringLiteral("订单 #") + QString::number(mapInt(order, QStringLiteral("id"))))
                          : name;
}

QString orderRowSubtitle(const QJsonObject &order)
{
    QString out = mapStr(order, QStringLiteral("order_no"), QStringLiteral("—")) + QStringLiteral(" · ");
    const qint64 count = mapInt(order, QStringLiteral("product_count"));
    // With two items the count adds "2 件 · "; a count of 0 or less leaves that piece out.
    if (count >= 1)
        out += QString::number(count) + QStringLiteral(" 件 · ");
    return out + mapDate(order, QStringLiteral("created_at"));
}

QString orderHeading(const QJsonObject &order)
{
    const QString no = mapStr(order, QStringLiteral("order_no"));
    return no.isEmpty() ? QString(QStringLiteral("订单 #") + QString::number(mapInt(order, QStringLiteral("id")))) : no;
}

QString orderSpecText(const QString &spec)
{
    if (!spec.startsWith(u'{'))
        return spec;
    // Captures quoted values that follow a colon: {"颜色":"红","尺码":"L"} becomes "红 · L". Unquoted
    // and empty values do not match and drop out.
    static const QRegularExpression value(QStringLiteral("\"\\s*:\\s*\"([^\"]+)\""));
    QStringList parts;
    for (auto it = value.globalMatch(spec); it.hasNext();)
        parts << it.next().captured(1);
    return parts.join(QStringLiteral(" · "));
}

QList<TimelineEntry> orderTimeline(const QJsonObject &order)
{
    const QList<std::pair<QString, QStringList>> steps{
        {QStringLiteral("下单"), {QStringLiteral("created_at")}},
        {QStringLiteral("付款"), {QStringLiteral("paid_at"), QStringLiteral("pay_time")}},
        {QStringLiteral("发货"), {QStringLiteral("shipped_at")}},
        {QStringLiteral("取货"), {QStringLiteral("picked_at")}},
        {QStringLiteral("完成"), {QStringLiteral("completed_at"), QStringLiteral("finish_time")}},
        {QStringLiteral("取消"), {QStringLiteral("cancelled_at")}},
    };
    QList<TimelineEntry> out;
    // Entries keep the order of the table above and are not sorted by date. Within a step the
    // first key with a date wins, so "pay_time" counts only when "paid_at" gives none; a step
    // without any date is left out.
    for (const auto &[label, keys] : steps) {
        QString date;
        for (const QString &k : keys) {
            date = mapDate(order, k);
            if (!date.isEmpty())
                break;
        }
        if (!date.isEmpty())
            out.append({label, date});
    }
    return out;
}

OrderTone orderStatusTone(const QString &key)
{
    if (key == u"unpaid")
        return OrderTone::amber;
    if (key == u"to_ship" || key == u"to_pickup")
        return OrderTone::accent;
    if (key == u"to_receive")
        return OrderTone::blue;
    if (key == u"done")
        return OrderTone::emerald;
    if (key == u"refunding" || key == u"refund_failed")
        return OrderTone::rose;
    return OrderTone::neutral;
}

} // namespace shop
