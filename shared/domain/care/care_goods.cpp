/*
 * Reads shop items out of several differently shaped care answers into GoodsBrief and formats
 * their weight and price. GoodsBrief::tryParse is the single gate: a row without a usable id is
 * dropped, and CatGoods::fromJson, dietLinkHints and matchedGoods build their lists from what
 * passes. Other bad fields do not drop a row, they only leave a part of its text empty.
 */
#include "shared/domain/care/care_goods.h"

#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/storefront/goods/goods_readers.h"

#include <QJsonArray>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace care {

namespace {

std::optional<qint64> integer(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound stays below 2^53, up to which a double holds whole numbers exactly, and keeps
        // the cast in range. A number is truncated, 12.9 to 12, while the text "12.9" gives
        // nothing.
        if (!std::isfinite(d) || std::abs(d) >= 9e15)
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

bool truthy(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    // Only 1 counts as true among numbers, so 2 reads as false; text must be exactly "1" or
    // "true".
    if (v.isDouble())
        return v.toDouble() == 1;
    return v.isString() && (v.toString() == u"1" || v.toString() == u"true");
}

QString textOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    return text::trim(jsonread::textFormOrNone(v).value_or(QString()));
}

} // namespace

std::optional<GoodsBrief> GoodsBrief::tryParse(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject row = value.toObject();
    // The presence of goods_id decides, not its value: a row with an unusable goods_id is dropped
    // even if its id would do.
    const std::optional<qint64> id =
        toGoodsId(row.contains(QStringLiteral("goods_id")) ? row.value(QStringLiteral("goods_id"))
                                                           : row.value(QStringLiteral("id")));
    if (!id)
        return std::nullopt;
    GoodsBrief b;
    b.id = *id;
    // price_fen wins over price and is divided by 100: 1990 becomes 19.9 yuan.
    if (const std::optional<double> fen = jsonread::lenientFinite(row.value(QStringLiteral("price_fen"))))
        b.price = *fen / 100;
    else
        b.price = jsonread::lenientFinite(row.value(QStringLiteral("price")));
    b.image = textOf(row.value(QStringLiteral("image")));
    if (b.image.isEmpty())
        b.image = storefront::goodsThumbOf(row);
    b.name = textOf(row.value(QStringLiteral("name")));
    // on_sale wins over status. With neither key the item keeps the default and counts as on sale.
    if (row.contains(QStringLiteral("on_sale")))
        b.onSale = truthy(row.value(QStringLiteral("on_sale")));
    else if (row.contains(QStringLiteral("status")))
        b.onSale = storefront::goodsOnSale(row);
    const std::optional<qint64> weight = integer(row.value(QStringLiteral("net_weight_g")));
    // A weight of 0 or less stays unset, so weightText shows nothing instead of "0 克".
    if (weight && *weight >= 1)
        b.netWeightG = weight;
    return b;
}

QString goodsGramsText(qint64 grams)
{
    if (grams < 1000)
        return QString::number(grams) + QStringLiteral(" 克");
    if (grams % 1000 == 0)
        return QString::number(grams / 1000) + QStringLiteral(" 千克");
    // Three decimals keep single grams: 1250 becomes "1.250" and then "1.25". Whole kilograms have
    // returned above, so the loop meets a non-zero digit before it could reach the point.
    QString t = QString::number(double(grams) / 1000, 'f', 3);
    while (t.endsWith(u'0'))
        t.chop(1);
    return t + QStringLiteral(" 千克");
}

QString GoodsBrief::priceText() const
{
    return price && *price > 0 ? QStringLiteral("¥") + fmtGoodsPrice(*price) : QString();
}

QString GoodsBrief::weightText() const
{
    return netWeightG ? QStringLiteral("净含量 ") + goodsGramsText(*netWeightG) : QString();
}

QString GoodsBrief::meta() const
{
    QStringList parts;
    for (const QString &p : {weightText(), priceText(), onSale ? QString() : QStringLiteral("已下架")})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QStringLiteral(" · "));
}

CatGoods CatGoods::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.isObject() ? value.toObject() : QJsonObject{};
    CatGoods out;
    for (const char *kind : {"eat", "use"}) {
        const QJsonValue list = o.value(QLatin1String(kind));
        // A missing or malformed list skips its own kind only; the other one is still read.
        if (!list.isArray())
            continue;
        for (const QJsonValue &e : list.toArray()) {
            const std::optional<GoodsBrief> b = GoodsBrief::tryParse(e);
            if (!b)
                continue;
            // Anything but exactly "diet" is recorded as "manual".
            const bool diet = e.toObject().value(QStringLiteral("source")).toString() == u"diet";
            CatGoodsItem item{*b, QLatin1String(kind), diet ? QStringLiteral("diet") : QStringLiteral("manual")};
            (qstrcmp(kind, "eat") == 0 ? out.eat : out.use).append(item);
        }
    }
    return out;
}

QList<DietLinkHint> dietLinkHints(const QJsonObject &answer, const QString &catId)
{
    // Two answer shapes are accepted: a "cats" list of summaries, or one summary with "current" at
    // the top level. The second is tried only when "cats" is not a list.
    std::optional<QJsonObject> summary;
    const QJsonValue cats = answer.value(QStringLiteral("cats"));
    if (cats.isArray()) {
        std::optional<QJsonObject> first;
        for (const QJsonValue &e : cats.toArray()) {
            if (!e.isObject())
                continue;
            const QJsonObject c = e.toObject();
            if (!first)
                first = c;
            const QJsonValue id = c.contains(QStringLiteral("cat_id")) ? c.value(QStringLiteral("cat_id"))
                                                                       : c.value(QStringLiteral("id"));
            // Ids are compared as text, so 7 and "7" both match. The loop does not stop at a
            // match, so the last matching cat wins; with no match the first cat object is used.
            if (textOf(id) == catId)
                summary = c;
        }
        if (!summary)
            summary = first;
    } else if (answer.value(QStringLiteral("current")).isArray()) {
        summary = answer;
    }
    QList<DietLinkHint> out;
    if (!summary || !summary->value(QStringLiteral("current")).isArray())
        return out;
    QSet<QString> seen;
    for (const QJsonValue &e : summary->value(QStringLiteral("current")).toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject food = e.toObject();
        // A food that already has a goods id is linked and needs no hint.
        if (toGoodsId(food.value(QStringLiteral("goods_id"))))
            continue;
        const std::optional<GoodsBrief> brief = GoodsBrief::tryParse(food.value(QStringLiteral("link_hint")));
        const QString recordId = textOf(food.value(QStringLiteral("record_id")));
        if (!brief || recordId.isEmpty() || seen.contains(recordId))
            continue;
        // Marked only after the checks above pass, so a row with an unusable hint does not block a
        // later row of the same record.
        seen.insert(recordId);
        QStringList label;
        for (const char *key : {"brand", "name"}) {
            const QString t = textOf(food.value(QLatin1String(key)));
            if (!t.isEmpty())
                label << t;
        }
        out.append({recordId, label.join(u' '), *brief});
    }
    return out;
}

QList<GoodsBrief> matchedGoods(const QJsonObject &answer)
{
    QList<GoodsBrief> out;
    const QJsonValue list = answer.value(QStringLiteral("list"));
    if (!list.isArray())
        return out;
    for (const QJsonValue &e : list.toArray())
        if (const std::optional<GoodsBrief> b = GoodsBrief::tryParse(e))
            out.append(*b);
    return out;
}

} // namespace care
