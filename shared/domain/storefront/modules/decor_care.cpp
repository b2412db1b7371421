/*
 * Prepares the module that shows each cat with the foods it was eating. The settings become a view
 * with title, layout and spacing, while the reply goes separately through _listOf and
 * groupParentFoods, which sorts its flat rows into one card per cat. The sample body has the same
 * shape as a reply, so the preview can take the same path as real data. Rows that cannot be read
 * are left out and never stop the rest.
 */
#include "shared/domain/storefront/modules/decor_care.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace storefront {

namespace decor_care_impl {

// A positive whole id, or a negative whole one (the sample's), or none.
std::optional<qint64> idOf(const ojson::Value &v)
{
    if (const std::optional<qint64> id = toGoodsId(ojson::toQt(v)))
        return id;
    // Reached when the value is no positive id. Text is read as a number too, so "-11" gives -11,
    // while 0 and -1.5 give none. The lower limit stays inside the range in which a double holds
    // whole numbers exactly, so the cast loses nothing.
    const ojson::Value n = v.isNumber() ? v : _jsNumber(toText(v));
    if (!n.isNumber())
        return std::nullopt;
    const double d = n.toDouble();
    if (std::isfinite(d) && d < 0 && d == std::trunc(d) && d > -9.0e15)
        return qint64(d);
    return std::nullopt;
}

// The runtime's text trimmed; null and false give "".
QString runtimeText(const ojson::Value &v)
{
    if (v.isNull() || (v.isBool() && !v.toBool()))
        return {};
    return text::trim(_jsString(v));
}

// Only false, 0 and the text "0" mean off. A missing value, null or an empty text means on, which
// makes on the default for the settings and fields tested here.
bool switchedOff(const ojson::Value &v)
{
    return (v.isBool() && !v.toBool()) || (v.isNumber() && v.toDouble() == 0) ||
           (v.isString() && v.toString() == u"0");
}

} // namespace decor_care_impl

ojson::Map ParentFood::toJson() const
{
    return {{u"goodsId"_qs, goodsId}, {u"name"_qs, name}, {u"priceText"_qs, priceText}, {u"runOutText"_qs, runOutText}};
}

ojson::Map ParentFoodsCard::toJson() const
{
    ojson::List l;
    for (const ParentFood &f : foods)
        l.append(f.toJson());
    return {{u"catId"_qs, catId}, {u"catName"_qs, catName}, {u"headline"_qs, headline}, {u"foods"_qs, l}};
}

ojson::Map ParentFoodsView::toJson() const
{
    return {{u"title"_qs, title},           {u"layout"_qs, layout},          {u"showRunOut"_qs, showRunOut},
            {u"header"_qs, header.toJson()}, {u"spacing"_qs, spacing.toJson()}};
}

ParentFoodsView resolveParentFoodsView(const ojson::Value &objectV)
{
    const ojson::Map o = _asObject(objectV);
    ParentFoodsView v;
    const ojson::Value title = o.value(u"title"_qs);
    // The default title replaces only a null value, so a title stored as empty text does not bring
    // it back. The cut counts code points, so a character made of two UTF-16 units is not split.
    v.title = text::leftCodePoints(title.isNull() ? u"你家的猫在吃"_qs : toText(title), 16);
    ojson::Map copy;
    for (const auto &[k, e] : o)
        copy.insert(k, e);
    ojson::Map header;
    if (const ojson::Value h = o.value(u"header"_qs); h.isMap())
        for (const auto &[k, e] : h.toMap())
            header.insert(k, e);
    // Set after the stored header has been copied, so the shortened title replaces any title in it
    // while the other header settings pass through. The module itself is not changed.
    header.insert(u"title"_qs, v.title);
    copy.insert(u"header"_qs, header);
    v.header = resolveModuleHeader(copy, u"parent-foods"_qs);
    // Set again because the header reader may return another title; the header and the view must
    // show the same one.
    v.header.title = v.title;
    v.showRunOut = !decor_care_impl::switchedOff(o.value(u"showRunOut"_qs));
    const ojson::Value layout = o.value(u"layout"_qs);
    v.layout = layout.isString() && layout.toString() == u"row" ? u"row"_qs : u"card"_qs;
    v.spacing = resolveModuleSpacing(o);
    return v;
}

QList<ojson::Map> _listOf(const ojson::Value &reply)
{
    QList<ojson::Map> rows;
    // A reply that is not a map, or whose list is not a list, gives no rows, so callers need not
    // check it first.
    const ojson::Value list = reply.isMap() ? reply.toMap().value(u"list"_qs) : ojson::Value();
    if (list.isList())
        for (const ojson::Value &r : list.toList())
            if (r.isMap())
                rows << r.toMap();
    return rows;
}

QString parentFoodRunOutText(const ojson::Value &v)
{
    // Anchored only at the start, so a time after the date does no harm.
    static const QRegularExpression pattern(u"^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"_qs);
    const auto m = pattern.match(toText(v));
    if (!m.hasMatch())
        return {};
    // Reading the parts as numbers drops leading zeros: "2026-03-05 10:00" gives month 3 and day
    // 5.
    const int month = m.captured(2).toInt(), day = m.captured(3).toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    return u"约 %1 月 %2 日吃完"_qs.arg(month).arg(day);
}

QList<ParentFoodsCard> groupParentFoods(const ojson::Value &reply)
{
    using decor_care_impl::idOf, decor_care_impl::runtimeText;
    QList<ParentFoodsCard> cards;
    for (const ojson::Map &row : _listOf(reply)) {
        const std::optional<qint64> cat = idOf(row.value(u"cat_id"_qs));
        const ojson::Value goodsV = row.value(u"goods"_qs);
        const ojson::Map goods = goodsV.isMap() ? goodsV.toMap() : ojson::Map::frozenEmpty();
        // The id key is tried only when goods_id is absent; a goods_id that is present but
        // unreadable drops the row.
        const std::optional<qint64> item =
            goodsV.isMap() ? idOf(goods.contains(u"goods_id"_qs) ? goods.value(u"goods_id"_qs) : goods.value(u"id"_qs))
                           : std::nullopt;
        if (!cat || !item)
            continue;
        // Goods without an on_sale field are treated as on sale. The test comes before any card is
        // made, so a cat whose foods are all off sale gets no card.
        if (goods.contains(u"on_sale"_qs) && decor_care_impl::switchedOff(goods.value(u"on_sale"_qs)))
            continue;
        // Cards keep the order in which their cats first appear, and rows of one cat need not
        // stand together.
        qsizetype at = -1;
        for (qsizetype i = 0; i < cards.size(); ++i)
            if (cards.at(i).catId == *cat)
                at = i;
        if (at < 0) {
            ParentFoodsCard card;
            card.catId = *cat;
            // Name and headline come from the first usable row of the cat; names in later rows are
            // ignored. A cat named 豆包 gets "豆包离舍时在吃", one without a name "你家的猫离舍时在吃".
            card.catName = runtimeText(row.value(u"cat_name"_qs));
            const QString name = toText(ojson::Value(card.catName));
            card.headline = (name.isEmpty() ? u"你家的猫"_qs : name) + u"离舍时在吃"_qs;
            cards << card;
            at = cards.size() - 1;
        }
        // The reference is taken only after a new card has been appended, because appending can
        // move the list's elements.
        ParentFoodsCard &card = cards[at];
        bool seen = false;
        for (const ParentFood &f : card.foods)
            seen = seen || f.goodsId == *item;
        // A food listed twice for one cat is shown once, with the price and run-out day of its
        // first row.
        if (seen)
            continue;
        ParentFood food;
        food.goodsId = *item;
        food.name = runtimeText(goods.value(u"name"_qs));
        // The amount is in hundredths and is divided as a double to keep the fraction: 18950
        // becomes 189.5. Without a readable price the text stays empty and the food is still
        // listed.
        if (const std::optional<qint64> fen = fenOf(ojson::toQt(goods).toObject(), u"price"_qs))
            food.priceText = u"¥"_qs + fmtGoodsPrice(double(*fen) / 100);
        food.runOutText = parentFoodRunOutText(runtimeText(row.value(u"run_out_on"_qs)).left(10));
        card.foods << food;
    }
    return cards;
}

ParentFoodsColors parentFoodsColors(const ojson::Value &tokensV)
{
    const ojson::Map t = tokensV.isMap() ? tokensV.toMap() : ojson::Map::frozenEmpty();
    const auto token = [&t](const char16_t *name, const char16_t *fallback) {
        return _tokenOr(t, QString::fromUtf16(name), QString::fromUtf16(fallback));
    };
    // The values fill the struct by position and are all strings, so the order here must follow
    // the field order in ParentFoodsColors; the compiler would not notice a swap.
    return {token(u"surface", u"#FFFFFF"), token(u"line", u"#E4E3DE"), token(u"ink", u"#1A1A1A"),
            token(u"muted", u"#6F6E6A"),   token(u"track", u"#EDECE8"), token(u"inverse", u"#1A1A1A"),
            token(u"onInverse", u"#FFFFFF")};
}

ojson::Map parentFoodsSampleBody(const QDate &today)
{
    const auto row = [&today](qint64 cat, const QString &catName, qint64 goodsId, const QString &name,
                              const QString &price, qint64 fen, qint64 grams, int days) {
        const ojson::Map goods{{u"goods_id"_qs, goodsId}, {u"name"_qs, name},         {u"image"_qs, u""_qs},
                               {u"price"_qs, price},      {u"price_fen"_qs, fen},     {u"on_sale"_qs, true},
                               {u"net_weight_g"_qs, grams}};
        return ojson::Map{{u"cat_id"_qs, cat},
                          {u"cat_name"_qs, catName},
                          {u"avatar"_qs, u""_qs},
                          {u"goods"_qs, goods},
                          {u"run_out_on"_qs, today.addDays(days).toString(u"yyyy-MM-dd"_qs)}};
    };
    // The negative ids are accepted by idOf and cannot clash with real, positive ones. Days count
    // from the given date, so the preview always lies ahead: for 2026-03-05 the two foods run out
    // on 26 March and 14 March.
    return {{u"list"_qs, ojson::List{row(-1, u"豆包"_qs, -11, u"全价猫粮 · 鸡肉配方 2kg"_qs, u"189.00"_qs, 18900, 2000, 21),
                                     row(-2, u"年糕"_qs, -12, u"冻干双拼猫粮 1.5kg"_qs, u"238.00"_qs, 23800, 1500, 9)}}};
}

} // namespace storefront
