/*
 * Reads wish objects into row texts, a status tag and counts, and builds the query for them. The
 * wanted cat sits inside the wish as JSON text, which wishSnapshot decodes anew for the title, the
 * subtitle and the price. A broken snapshot therefore costs the row only its cat parts, while the
 * buyer's fields still show.
 */
#include "shared/domain/breeding/wishes.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_money.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

QString textOf(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    // Numbers go through textForm, so a cat_no or price sent as a number still shows.
    return v.isString() ? v.toString() : json::textForm(v);
}

} // namespace

qint64 wishStatusOf(const QJsonObject &wish)
{
    return mapInt(wish, QStringLiteral("status"));
}

WishStatus wishStatus(qint64 status)
{
    switch (status) {
    case 0:
        return {QStringLiteral("待跟进"), WishTone::accent};
    case 1:
        return {QStringLiteral("跟进中"), WishTone::amber};
    case 2:
        return {QStringLiteral("已成交"), WishTone::emerald};
    default:
        return {QStringLiteral("—"), WishTone::neutral};
    }
}

QJsonObject wishSnapshot(const QJsonObject &wish)
{
    const QJsonValue v = wish.value(QStringLiteral("ref_cat_snapshot"));
    // Only JSON text is decoded; a snapshot that is already an object reads as empty.
    if (!v.isString())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject{};
}

QString wishTitle(const QJsonObject &wish)
{
    QString buyer = textOf(wish, "contact_name");
    if (buyer.isEmpty())
        buyer = QStringLiteral("买家");
    QString cat = textOf(wishSnapshot(wish), "name");
    if (cat.isEmpty())
        cat = QStringLiteral("猫咪");
    return buyer + QStringLiteral(" 想要 · ") + cat;
}

QString wishSubtitle(const QJsonObject &wish)
{
    const QJsonObject snap = wishSnapshot(wish);
    QStringList parts;
    for (const QString &p : {textOf(snap, "variety"), textOf(snap, "cat_no"), textOf(wish, "contact_phone")})
        if (!p.isEmpty())
            parts << p;
    if (const QString vx = textOf(wish, "contact_vx"); !vx.isEmpty())
        parts << QStringLiteral("微信 ") + vx;
    if (const QString note = textOf(wish, "note"); !note.isEmpty())
        parts << QStringLiteral("备注 ") + note;
    return parts.isEmpty() ? QStringLiteral("小程序询价") : parts.join(QStringLiteral(" · "));
}

QString wishPrice(const QJsonObject &wish)
{
    const QString price = textOf(wishSnapshot(wish), "price");
    if (price.isEmpty() || price == u"0")
        return {};
    return cat_money::yuan(price);
}

WishCounts WishCounts::of(const QList<QJsonObject> &wishes)
{
    WishCounts n;
    // Counts at most 50 wishes, the page size wishQuery asks for. An unknown status still adds to
    // total, so total can exceed the sum of the other three.
    for (qsizetype i = 0; i < wishes.size() && i < 50; ++i) {
        ++n.total;
        switch (wishStatusOf(wishes.at(i))) {
        case 0:
            ++n.open;
            break;
        case 1:
            ++n.following;
            break;
        case 2:
            ++n.closed;
            break;
        default:
            break;
        }
    }
    return n;
}

QJsonObject wishQuery(std::optional<qint64> filter)
{
    QJsonObject q{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 50}};
    // Without a filter the key is left out, since 0 is itself a status (待跟进) and cannot stand for
    // "no filter".
    if (filter)
        q.insert(QStringLiteral("status"), *filter);
    return q;
}

QString wishEmptyText(std::optional<qint64> filter)
{
    return filter ? QStringLiteral("这一档没有心愿 · 换个状态筛选看看")
                  : QStringLiteral("还没有买家收藏你的猫 · 分享小程序后会出现在这里");
}
