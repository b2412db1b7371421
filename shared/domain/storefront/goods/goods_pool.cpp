/*
 * Merges running promotions into goods rows, counts the goods on sale behind a link, and converts
 * goods links between their built, saved and displayed forms. flashRefsOf picks one promotion per
 * goods and withFlashOf copies it into rows that have none. goodsCountOf answers from the pool's
 * index when that still matches and scans the rows otherwise. buildGoodsLink and readGoodsLink
 * share the parameter names of idKeyOf, and the table in goodsLinkLabel decides which link types
 * both accept.
 */
#include "shared/domain/storefront/goods/goods_pool.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/readers/promo_time.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "shared/domain/storefront/goods/shelf_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace storefront {

namespace goods_pool_impl {

// Returns a pointer into the pool, so it is valid only while the pool lives and the list is not
// replaced. Goods, search and coupon links have no list here and give null.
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

// These names are both written into links and looked up when reading them, so changing one would
// leave links saved earlier unreadable.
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
    if (linkType == u"goods_search")
        return QStringLiteral("keyword");
    return {};
}

// `_fenOfField`: "price_fen" by Number(), else the "price" text by parseFloat in yuan.
std::optional<qint64> flashFen(const QJsonObject &p)
{
    // A null "price_fen" is as absent as a missing one: Number(null) would make a 0-fen sale of it.
    const QJsonValue fen = p.value(QStringLiteral("price_fen"));
    // An empty text also counts as absent and moves on to the "price" field.
    if (!fen.isUndefined() && !fen.isNull() && !(fen.isString() && fen.toString().isEmpty())) {
        const double d = promo::_jsNumber(fen);
        // A number that is not finite or is too large does not reject the promotion; the "price"
        // text below gets its turn.
        if (std::isfinite(d) && std::fabs(d) < 9.0e15)
            return qint64(jsRoundReal(d));
    }
    QString t = p.value(QStringLiteral("price")).isNull() || p.value(QStringLiteral("price")).isUndefined()
                    ? QString()
                    : goodsText(p.value(QStringLiteral("price")));
    // Thousands commas and the yen sign go first, so "¥1,299.50" is read as 1299.50 and gives
    // 129950 fen.
    t.remove(u',').remove(u'\u00A5');
    static const QRegularExpression blanks = text::jsRegex(QStringLiteral("\\s+"));
    t.remove(blanks);
    // Takes the longest number at the start and ignores what follows: "19.9元" gives 19.9, while a
    // text that starts with a letter gives no match.
    static const QRegularExpression prefix(QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch m = prefix.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const double x = m.captured(0).toDouble();
    // The limit is in yuan; times 100 it stays at or below 9.0e15 fen, which a double still holds
    // exactly.
    if (!std::isfinite(x) || std::fabs(x) > 9.0e13)
        return std::nullopt;
    return qint64(jsRoundReal(x * 100));
}

} // namespace goods_pool_impl

FlashRefs flashRefsOf(const QList<QJsonObject> &promotions)
{
    using namespace goods_pool_impl;
    // The best promotion found so far for one goods id. `first` is the place at which the goods
    // was first accepted and survives a later, cheaper replacement.
    struct Entry {
        qint64 id;
        qint64 fen;
        qint64 end;
        int first;
        QJsonObject promo;
    };
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    QList<Entry> entries;
    // Maps a goods id to its position in entries. The positions hold only while entries is
    // appended to, so the map must not be used after the sort.
    QHash<qint64, qsizetype> at;
    int order = 0;
    for (const QJsonObject &p : promotions) {
        const std::optional<qint64> id = toGoodsId(p.value(QStringLiteral("goods_id")));
        const std::optional<qint64> end = _dateParseMs(p.value(QStringLiteral("end_at")));
        // An end that can be read is required and is exclusive. The start below is optional:
        // without one the promotion counts as already started.
        if (!id || !end || now >= *end)
            continue;
        if (const std::optional<qint64> start = _dateParseMs(p.value(QStringLiteral("start_at"))); start && now < *start)
            continue;
        const QJsonValue status = p.value(QStringLiteral("status"));
        // A missing or null status lets the promotion through; only a status that converts to 0
        // stops it.
        if (!status.isNull() && !status.isUndefined() && promo::_jsNumber(status) == 0)
            continue;
        const std::optional<qint64> fen = flashFen(p);
        if (!fen)
            continue;
        if (at.contains(*id)) {
            Entry &e = entries[at.value(*id)];
            // Strictly cheaper, so at equal prices the earlier promotion stays. With 1990, then
            // 1500, then 1500 fen, the second one is kept along with its own end.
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
    // Soonest end first, then order of first appearance; out.ids follows this order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.end != b.end ? a.end < b.end : a.first < b.first;
    });
    FlashRefs out;
    for (const Entry &e : entries) {
        out.ids.append(e.id);
        // A limit that does not convert to a finite number is written as 0 below.
        const double limit = promo::_jsNumber(e.promo.value(QStringLiteral("per_user_limit")));
        // The price text always has two decimals, so 1990 fen becomes "19.90". The times are
        // passed on in their raw form, for the reader of the flash object to parse.
        out.byId.insert(e.id, QJsonObject{{QStringLiteral("price"), QString::number(double(e.fen) / 100.0, 'f', 2)},
                                          {QStringLiteral("price_fen"), e.fen},
                                          {QStringLiteral("start_at"), e.promo.value(QStringLiteral("start_at"))},
                                          {QStringLiteral("end_at"), e.promo.value(QStringLiteral("end_at"))},
                                          {QStringLiteral("per_user_limit"), std::isfinite(limit) ? limit : 0.0},
                                          {QStringLiteral("sku_id"), e.promo.value(QStringLiteral("sku_id"))}});
    }
    return out;
}

QList<QJsonObject> withFlashOf(const QList<QJsonObject> &rows, const QHash<qint64, QJsonObject> &flash)
{
    // Returns the same shared list, so a pool index built on it still matches. Past this point the
    // result is a new list, even if no row gains a sale.
    if (flash.isEmpty())
        return rows;
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id = toGoodsId(row.value(QStringLiteral("id")));
        // A flash object already on the row wins over the promotions.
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
    const QList<QJsonObject> *list = goods_pool_impl::listFor(pool, linkType);
    if (!list)
        return 0;
    const GoodsIndex *ix = indexOf(pool);
    std::optional<QJsonObject> row;
    if (ix) {
        // listFor has ruled out all but three types, so the last branch can only be a group.
        const QHash<qint64, int> &rows = linkType == u"goods_category" ? ix->categoryRow
                                         : linkType == u"goods_brand"  ? ix->brandRow
                                                                       : ix->groupRow;
        // The stored position fits this list because indexOf has just checked that it is the one
        // indexed.
        if (const auto it = rows.constFind(id); it != rows.constEnd())
            row = list->at(*it);
    } else {
        row = _rowById(*list, id);
    }
    if (row) {
        const std::optional<double> n = goodsNum(row->value(QStringLiteral("on_sale_count")));
        // A count carried by the row itself beats anything computed from the goods. The upper
        // bound keeps the value inside an int; 3.7 is cut to 3.
        if (n && *n >= 0 && *n < 2e9)
            return int(std::trunc(*n));
    }
    if (ix) {
        if (linkType == u"goods_brand")
            return ix->brandCount.value(id);
        if (linkType == u"goods_group")
            return ix->groupCount.value(id);
        int count = ix->categoryCount.value(id);
        // Starts with the category itself, so one listed as its own child, or a child listed
        // twice, is counted once.
        QSet<qint64> seen{id};
        for (const qint64 child : ix->childrenOf.value(id))
            if (!seen.contains(child)) {
                seen.insert(child);
                count += ix->categoryCount.value(child);
            }
        return count;
    }
    // Without a matching index the rows are scanned. The category scope is worked out once before
    // the loop rather than for each row.
    const QSet<qint64> categories = linkType == u"goods_category" ? categoryScope(id, pool.categories) : QSet<qint64>();
    int count = 0;
    for (const QJsonObject &g : pool.goods) {
        if (!goodsOnSale(g))
            continue;
        bool in = false;
        if (linkType == u"goods_brand") {
            in = toGoodsId(g.value(QStringLiteral("brand_id"))) == id;
        } else if (linkType == u"goods_group") {
            in = goodsGroupIds(g).contains(id);
        } else {
            const std::optional<qint64> c = toGoodsId(g.value(QStringLiteral("category_id")));
            in = c && categories.contains(*c);
        }
        count += in;
    }
    return count;
}

// Decodes to bytes first and to text afterwards, because one character may span several escapes:
// "%E5%88%B8" becomes "券". A plus sign stays a plus sign.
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
        // A percent sign needs two hex digits after it, so "100%" and "%zz" fail as a whole
        // instead of being decoded in part.
        if (i + 2 >= utf8.size() || !std::isxdigit(uchar(utf8.at(i + 1))) || !std::isxdigit(uchar(utf8.at(i + 2))))
            return std::nullopt;
        bytes.append(QByteArray::fromHex(utf8.mid(i + 1, 2)));
        i += 2;
    }
    // Stateless, as the bytes are one complete text and nothing should be held over for a further
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

QString GoodsLinkRef::toString() const
{
    return u"GoodsLinkRef("_qs + linkType + u", "_qs + (id ? QString::number(*id) : u"null"_qs) + u", "_qs + keyword + u')';
}

QJsonObject GoodsLinkTarget::toJson() const
{
    return {{QStringLiteral("linkType"), linkType}, {QStringLiteral("link"), link}, {QStringLiteral("query"), query}};
}

bool GoodsLinkTarget::operator==(const GoodsLinkTarget &o) const
{
    // QJsonObject keeps its keys sorted, so the compact text does not depend on the order of
    // insertion.
    return linkType == o.linkType && link == o.link &&
           QJsonDocument(query).toJson(QJsonDocument::Compact) == QJsonDocument(o.query).toJson(QJsonDocument::Compact);
}

size_t qHash(const GoodsLinkTarget &t, size_t seed)
{
    // Covers the same three parts as operator==, with the same text for the query, so equal
    // targets hash alike.
    return qHashMulti(seed, t.linkType, t.link, QJsonDocument(t.query).toJson(QJsonDocument::Compact));
}

QString GoodsLinkTarget::toString() const
{
    return u"GoodsLinkTarget("_qs + linkType + u", "_qs + link + u", "_qs +
           QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact)) + u')';
}

bool isGoodsLinkType(const QJsonValue &v)
{
    return !goodsLinkLabel(goodsText(v)).isEmpty();
}

std::optional<GoodsLinkTarget> buildGoodsLink(const QJsonValue &kindV, const QJsonValue &value)
{
    const QString kind = goodsText(kindV);
    if (goodsLinkLabel(kind).isEmpty())
        return std::nullopt;
    if (kind == u"goods_search") {
        const QString keyword = goodsText(value);
        if (keyword.isEmpty())
            return std::nullopt;
        // The keyword is encoded in the link text but plain in the query object, which is why
        // readGoodsLink decodes only the former.
        return GoodsLinkTarget{kind, QStringLiteral("?keyword=") + encodeUriComponentJs(keyword),
                               QJsonObject{{QStringLiteral("keyword"), keyword}}};
    }
    const std::optional<qint64> id = toGoodsId(value);
    if (!id)
        return std::nullopt;
    const QString key = goods_pool_impl::idKeyOf(kind);
    // Example: a goods_category with id 12 gives "?category_id=12" and a query object with
    // category_id 12.
    return GoodsLinkTarget{kind, u'?' + key + u'=' + QString::number(*id), QJsonObject{{key, *id}}};
}

// Its link type has no label, so readGoodsLink gives nothing for this target and isGoodsLinkType
// is false for it; the same holds for flashGoodsLink.
GoodsLinkTarget allGoodsLink()
{
    return {QStringLiteral("function"), QStringLiteral("/pages/goods/list"), {}};
}

GoodsLinkTarget flashGoodsLink()
{
    return {QStringLiteral("function"), QStringLiteral("/pages/goods/list?flash=1"), {}};
}

QString encodeUriComponentJs(const QString &text)
{
    // A lone surrogate has no UTF-8 form: the script throws there; we write U+FFFD's bytes.
    const QByteArray utf8 = text.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // The worst case is three characters for each byte.
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const uchar c = uchar(ch);
        // isalnum depends on the locale and may accept bytes above 127; the second test makes sure
        // those are escaped.
        if (std::isalnum(c) && c < 128) {
            out.append(QChar(c));
        } else if (c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')') {
            out.append(QChar(c));
        } else {
            out.append(u'%');
            // High half of the byte first: a space, 0x20, becomes "%20".
            out.append(QChar(hex[c >> 4]));
            out.append(QChar(hex[c & 15]));
        }
    }
    return out;
}

QString _readQueryParam(const QJsonValue &linkV, const QString &key)
{
    QString t = goodsText(linkV);
    // A text without a question mark is searched as a whole, so a bare "brand_id=7" works too.
    if (const qsizetype q = t.indexOf(u'?'); q >= 0)
        t = t.mid(q + 1);
    for (const QString &piece : t.split(u'&')) {
        const qsizetype eq = piece.indexOf(u'=');
        // The first match wins, and only the first equals sign splits, so "keyword=a=b" gives
        // "a=b". A piece that starts with the sign has no name and is skipped. A missing key and
        // an empty value both give an empty text.
        if (eq >= 1 && piece.left(eq) == key)
            return piece.mid(eq + 1);
    }
    return {};
}

QString _safeDecode(const QJsonValue &v)
{
    const QString t = goodsText(v);
    if (!t.contains(u'%'))
        return t;
    // All or nothing: if any escape is malformed the text comes back undecoded, so "100%" stays
    // "100%".
    return percentDecoded(t).value_or(t);
}

std::optional<GoodsLinkRef> readGoodsLink(const QJsonObject &link)
{
    const QString type = goodsText(link.value(QStringLiteral("linkType")));
    if (goodsLinkLabel(type).isEmpty())
        return std::nullopt;
    const QString key = goods_pool_impl::idKeyOf(type);
    // When "query" is not an object this yields undefined, and the link text is used instead.
    const QJsonValue v = link.value(QStringLiteral("query")).toObject().value(key);
    const QJsonValue text = link.value(QStringLiteral("link"));
    GoodsLinkRef ref{type, std::nullopt, {}};
    if (type == u"goods_search") {
        QString keyword = goodsText(v);
        // Only the link text is decoded. A keyword from the query object is already plain, and
        // decoding it would alter one that contains a percent sign.
        if (keyword.isEmpty())
            keyword = _safeDecode(_readQueryParam(text, key));
        if (keyword.isEmpty())
            return std::nullopt;
        ref.keyword = keyword;
        return ref;
    }
    std::optional<qint64> id = toGoodsId(v);
    // Also reached when the query holds an unusable id: a brand link with no query and the text
    // "?brand_id=7" gives 7.
    if (!id)
        id = toGoodsId(_readQueryParam(text, key));
    if (!id)
        return std::nullopt;
    ref.id = id;
    return ref;
}

QString goodsLinkLabel(const QString &linkType)
{
    static const QHash<QString, QString> labels{{QStringLiteral("goods"), QStringLiteral("商品")},
                                                {QStringLiteral("goods_category"), QStringLiteral("商品分类")},
                                                {QStringLiteral("goods_brand"), QStringLiteral("品牌")},
                                                {QStringLiteral("goods_group"), QStringLiteral("商品分组")},
                                                {QStringLiteral("goods_search"), QStringLiteral("搜索")},
                                                {QStringLiteral("coupon"), QStringLiteral("优惠券")}};
    // An unknown type gives an empty text, which the callers above use as the test for a valid
    // type. A new link type therefore needs an entry here as well as in idKeyOf.
    return labels.value(linkType);
}

QString goodsLinkText(const QJsonObject &link, const QString &name)
{
    const std::optional<GoodsLinkRef> ref = readGoodsLink(link);
    // A known type whose id or keyword cannot be read still shows its label; an unknown type shows
    // nothing.
    if (!ref)
        return goodsLinkLabel(goodsText(link.value(QStringLiteral("linkType"))));
    const QString label = goodsLinkLabel(ref->linkType);
    // A given name beats the keyword. A search for 茶 without a name reads "搜索 · 茶", while an id
    // link without a name shows the label alone, never the id.
    const QString detail = !goodsText(name).isEmpty() ? goodsText(name) : (ref->linkType == u"goods_search" ? ref->keyword : QString());
    return detail.isEmpty() ? label : label + QStringLiteral(" · ") + detail;
}

} // namespace storefront
