/*
 * Works out flash prices, goods counts and goods links from catalogue and promotion records.
 * flashRefsOf reduces promotions to the best running offer per goods id, and withFlashOf writes
 * those offers into goods rows. goodsCountOf counts the goods under a category, brand or group,
 * while readGoodsLink reads a stored link and goodsLinkText words it for display. The helpers
 * accept values in several stored shapes and answer with nullopt or an empty result when one
 * cannot be read.
 */
#include "shared/domain/storefront/goods_pool.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace {

// A bare day means midnight UTC, so a promotion whose end_at is only a day is over as that day
// begins in UTC. A day with a time but no offset is read by Qt as local time.
std::optional<QDateTime> promoInstant(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    QString t = text::trim(v.toString());
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression dayOnly(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    if (dayOnly.match(t).hasMatch()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? std::optional<QDateTime>(QDateTime(d, QTime(0, 0), Qt::UTC)) : std::nullopt;
    }
    const qsizetype blank = t.indexOf(u' ');
    if (blank >= 0)
        t[blank] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
}

// Takes a number or numeric text such as " 12.5 ". Text like "inf" converts without error, hence
// the finite check; booleans, null and empty text give nullopt.
std::optional<double> looseNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    if (v.isString()) {
        bool ok = false;
        const double d = text::trim(v.toString()).toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

// price_fen is used first, without scaling; price is in yuan and is read only when price_fen gives
// no number. "¥1,299.50" loses its sign and comma, reads as 1299.5 and becomes 129950.
std::optional<qint64> flashFen(const QJsonObject &p)
{
    if (const std::optional<double> fen = looseNumber(p.value(QStringLiteral("price_fen"))))
        return qint64(std::round(*fen));
    const QJsonValue price = p.value(QStringLiteral("price"));
    std::optional<double> yuan;
    if (price.isDouble()) {
        yuan = looseNumber(price);
    } else if (price.isString()) {
        QString t = price.toString();
        t.remove(u',').remove(u'¥');
        static const QRegularExpression blanks = text::jsRegex(QStringLiteral("\\s+"));
        t.remove(blanks);
        if (!t.isEmpty())
            yuan = looseNumber(t);
    }
    if (!yuan)
        return std::nullopt;
    // Rounding matters: 19.99 * 100 comes out just under 1999 in a double, and a plain cast would
    // give 1998.
    return qint64(std::round(*yuan * 100));
}

// Accepts an array, text holding a JSON array, comma-separated text or a single number; elements
// may be ids or objects with an id. Unreadable elements are dropped, and text that starts with "["
// but does not parse gives an empty list.
QList<qint64> idsOf(const QJsonValue &v)
{
    QList<qint64> out;
    QJsonArray list;
    if (v.isArray()) {
        list = v.toArray();
    } else if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.startsWith(u'[')) {
            list = QJsonDocument::fromJson(t.toUtf8()).array();
        } else {
            for (const QString &part : t.split(u','))
                list.append(part.trimmed());
        }
    } else if (v.isDouble()) {
        list.append(v);
    }
    for (const QJsonValue &e : list)
        if (const std::optional<qint64> id = toGoodsId(e.isObject() ? e.toObject().value(QStringLiteral("id")) : e))
            out.append(*id);
    return out;
}

const QList<QJsonObject> *listFor(const GoodsPool &pool, const QString &linkType)
{
    if (linkType == u"goods_category")
        return &pool.categories;
    if (linkType == u"goods_brand")
        return &pool.brands;
    if (linkType == u"goods_group")
        return &pool.groups;
    return nullptr;
}

QString idKeyOf(const QString &linkType)
{
    if (linkType == u"goods" || linkType == u"coupon")
        return QStringLiteral("id");
    if (linkType == u"goods_category")
        return QStringLiteral("category_id");
    if (linkType == u"goods_brand")
        return QStringLiteral("brand_id");
    if (linkType == u"goods_group")
        return QStringLiteral("group_id");
    return {};
}

// The raw value of a parameter in the query part of a link text ("/pages/x?id=3&k=v").
std::optional<QString> linkParam(const QString &link, const QString &name)
{
    const qsizetype q = link.indexOf(u'?');
    if (q < 0)
        return std::nullopt;
    QString query = link.mid(q + 1);
    const qsizetype hash = query.indexOf(u'#');
    if (hash >= 0)
        query.truncate(hash);
    for (const QString &pair : query.split(u'&')) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = eq < 0 ? pair : pair.left(eq);
        // The first pair with this name wins. A name without "=" gives empty text, whereas nullopt
        // means the parameter is absent.
        if (key == name)
            return eq < 0 ? QString() : pair.mid(eq + 1);
    }
    return std::nullopt;
}

} // namespace

FlashRefs flashRefsOf(const QList<QJsonObject> &promotions, const QDateTime &now)
{
    struct Entry {
        qint64 id;
        qint64 fen;
        QDateTime end;
        int first;
        QJsonObject promo;
    };
    QList<Entry> entries;
    QHash<qint64, qsizetype> at;
    int order = 0;
    for (const QJsonObject &p : promotions) {
        const std::optional<qint64> id = toGoodsId(p.value(QStringLiteral("goods_id")));
        const std::optional<QDateTime> end = promoInstant(p.value(QStringLiteral("end_at")));
        // A promotion runs from start_at up to but not including end_at. A readable end is
        // required, while a missing or unreadable start counts as already started.
        if (!id || !end || !(now < *end))
            continue;
        if (const std::optional<QDateTime> start = promoInstant(p.value(QStringLiteral("start_at"))); start && now < *start)
            continue;
        if (p.contains(QStringLiteral("status"))) {
            const QJsonValue s = p.value(QStringLiteral("status"));
            // Only false or a numeric zero stops a promotion. A word or null gives nullopt, which
            // does not equal 0.0, so the promotion stays.
            const bool stopped = s.isBool() ? !s.toBool() : looseNumber(s) == 0.0;
            if (stopped)
                continue;
        }
        const std::optional<qint64> fen = flashFen(p);
        if (!fen)
            continue;
        if (at.contains(*id)) {
            Entry &e = entries[at.value(*id)];
            // The cheapest offer per goods wins, and its price, end and source record move
            // together. Offers of 990 and then 890 leave 890 with the second's end; an equal price
            // keeps the earlier one.
            if (*fen < e.fen) {
                e.fen = *fen;
                e.end = *end;
                e.promo = p;
            }
            continue;
        }
        at.insert(*id, entries.size());
        entries.append({*id, *fen, *end, order++, p});
    }
    // Goods whose flash ends soonest come first. Sorting moves entries, so the positions held in
    // at no longer apply after this point.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.end < b.end; });
    FlashRefs out;
    for (const Entry &e : entries) {
        out.ids.append(e.id);
        const std::optional<double> limit = looseNumber(e.promo.value(QStringLiteral("per_user_limit")));
        // The price is text with two decimals, so 1999 fen gives "19.99". A per_user_limit that
        // cannot be read becomes 0.
        out.byId.insert(e.id, QJsonObject{{QStringLiteral("price"), QString::number(double(e.fen) / 100.0, 'f', 2)},
                                          {QStringLiteral("price_fen"), e.fen},
                                          {QStringLiteral("start_at"), e.promo.value(QStringLiteral("start_at"))},
                                          {QStringLiteral("end_at"), e.promo.value(QStringLiteral("end_at"))},
                                          {QStringLiteral("per_user_limit"), limit.value_or(0)},
                                          {QStringLiteral("sku_id"), e.promo.value(QStringLiteral("sku_id"))}});
    }
    return out;
}

QList<QJsonObject> withFlashOf(const QList<QJsonObject> &rows, const QHash<qint64, QJsonObject> &flash)
{
    if (flash.isEmpty())
        return rows;
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id = toGoodsId(row.value(QStringLiteral("id")));
        // A row that already holds a flash object keeps it, even when the map has an offer for its
        // id. Rows stay in order and none is dropped.
        if (row.value(QStringLiteral("flash")).isObject() || !id || !flash.contains(*id)) {
            out.append(row);
            continue;
        }
        QJsonObject copy = row;
        copy.insert(QStringLiteral("flash"), flash.value(*id));
        out.append(copy);
    }
    return out;
}

int goodsCountOf(const GoodsPool &pool, const QString &linkType, qint64 id)
{
    const QList<QJsonObject> *list = listFor(pool, linkType);
    if (!list)
        return 0;
    for (const QJsonObject &row : *list) {
        if (toGoodsId(row.value(QStringLiteral("id"))) != id)
            continue;
        const std::optional<double> n = looseNumber(row.value(QStringLiteral("on_sale_count")));
        // A stored on_sale_count is taken from 0 up to below 2e9, which keeps the cast within int;
        // 12.7 gives 12. Otherwise, or when the id is not in the list, the pool's goods are
        // counted instead.
        if (n && *n >= 0 && *n < 2e9)
            return int(std::trunc(*n));
        break;
    }
    // Goods in direct sub-categories count toward a category; deeper levels do not.
    QSet<qint64> categories{id};
    if (linkType == u"goods_category")
        for (const QJsonObject &c : pool.categories)
            if (toGoodsId(c.value(QStringLiteral("parent_id"))) == id)
                if (const std::optional<qint64> child = toGoodsId(c.value(QStringLiteral("id"))))
                    categories.insert(*child);
    int count = 0;
    for (const QJsonObject &g : pool.goods) {
        if (!goodsOnSale(g))
            continue;
        bool in = false;
        if (linkType == u"goods_brand") {
            in = toGoodsId(g.value(QStringLiteral("brand_id"))) == id;
        } else if (linkType == u"goods_group") {
            // groups is consulted only when the group_ids key is absent; an empty group_ids means
            // no groups.
            const QJsonValue ids = g.contains(QStringLiteral("group_ids")) ? g.value(QStringLiteral("group_ids"))
                                                                          : g.value(QStringLiteral("groups"));
            in = idsOf(ids).contains(id);
        } else {
            const std::optional<qint64> c = toGoodsId(g.value(QStringLiteral("category_id")));
            in = c && categories.contains(*c);
        }
        count += in;
    }
    return count;
}

// Bytes are gathered first and decoded as UTF-8 at the end, because one character can span several
// escapes, as in "%E4%B8%AD". One malformed escape or invalid UTF-8 fails the whole text, and a
// "+" stays a plus.
std::optional<QString> percentDecoded(const QString &text)
{
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        // QByteArray::fromHex skips characters that are not hex digits, so the pair is checked
        // before it is converted.
        static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{2}\\z"));
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const QByteArray pair = utf8.mid(i + 1, 2);
        if (!hex.match(QString::fromLatin1(pair)).hasMatch())
            return std::nullopt;
        bytes.append(QByteArray::fromHex(pair));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

// The query object is tried first and the link text's parameter second. A search needs a keyword
// and carries no id; the other types need an id under their idKeyOf name. Without it the result is
// nullopt.
std::optional<GoodsLinkRef> readGoodsLink(const QJsonObject &link)
{
    const QString type = json::textOrEmpty(link.value(QStringLiteral("linkType")));
    if (goodsLinkLabel(type).isEmpty())
        return std::nullopt;
    const QJsonObject query = link.value(QStringLiteral("query")).toObject();
    const QString text = json::textOrEmpty(link.value(QStringLiteral("link")));
    GoodsLinkRef ref{type, std::nullopt, {}};
    if (type == u"goods_search") {
        QString keyword = json::textOrEmpty(query.value(QStringLiteral("keyword")));
        if (keyword.isEmpty())
            if (const std::optional<QString> raw = linkParam(text, QStringLiteral("keyword")))
                keyword = percentDecoded(*raw).value_or(*raw);
        if (keyword.isEmpty())
            return std::nullopt;
        ref.keyword = keyword;
        return ref;
    }
    const QString key = idKeyOf(type);
    std::optional<qint64> id = toGoodsId(query.value(key));
    if (!id)
        if (const std::optional<QString> raw = linkParam(text, key))
            id = toGoodsId(QJsonValue(percentDecoded(*raw).value_or(*raw)));
    if (!id)
        return std::nullopt;
    ref.id = id;
    return ref;
}

// Also serves as the list of known link types: an unknown type gives empty text, which makes
// readGoodsLink reject it. A new type with an id needs an entry in idKeyOf too.
QString goodsLinkLabel(const QString &linkType)
{
    static const QHash<QString, QString> labels{{QStringLiteral("goods"), QStringLiteral("商品")},
                                                {QStringLiteral("goods_category"), QStringLiteral("商品分类")},
                                                {QStringLiteral("goods_brand"), QStringLiteral("品牌")},
                                                {QStringLiteral("goods_group"), QStringLiteral("商品分组")},
                                                {QStringLiteral("goods_search"), QStringLiteral("搜索")},
                                                {QStringLiteral("coupon"), QStringLiteral("优惠券")}};
    return labels.value(linkType);
}

QString goodsLinkText(const QJsonObject &link, const QString &name)
{
    const std::optional<GoodsLinkRef> ref = readGoodsLink(link);
    // A known type without a readable target still shows its label, but the given name is ignored.
    if (!ref)
        return goodsLinkLabel(json::textOrEmpty(link.value(QStringLiteral("linkType"))));
    const QString label = goodsLinkLabel(ref->linkType);
    // A given name wins over the keyword: a search for "杯" without a name gives "搜索 · 杯".
    const QString shown = !name.isEmpty() ? name : (ref->linkType == u"goods_search" ? ref->keyword : QString());
    return shown.isEmpty() ? label : label + QStringLiteral(" · ") + shown;
}

} // namespace storefront
