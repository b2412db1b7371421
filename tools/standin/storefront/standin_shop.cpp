// Stand-in shop: the world's goods ("goods") in pages, its categories, brands
// and groups, the search of goods by a food's name; the shop's orders with their
// after-sales and pick-up verification, kept in the shop's slot.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Wraps an answer the way these routes send success: code 0 with the result under `data`. Refusals
// go round it, either as a bare status or as a body with its own code and a `message`.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// Declared ahead because the goods rows need the sold counts of the orders, while the orders
// themselves are built from the goods further down.
struct ShopOrders;
ShopOrders &shopOf(standin::State &state);
QHash<qint64, qint64> piecesSold(standin::State &state);

// A goods row as the shop's admin sends it: the world's row with its price in
// yuan, stock, sales and pictures, and its delivery settings. Its sales are the
// pieces the world's orders sold (`piecesSold`), the count the analytics' TOP
// gives the same goods.
QJsonObject goodsRow(const QJsonObject &g, const QHash<qint64, qint64> &sold)
{
    // Works on a copy and fills only the keys the world's row does not hold. A value written by
    // goodsWrite therefore wins over the derived one, and nothing derived here is stored back.
    QJsonObject row = g;
    const qint64 id = g.value("id").toInteger();
    // Money is kept as whole fen and turned into yuan only for sending: 12900 fen gives 129.0.
    if (!row.contains("price"))
        row.insert("price", double(g.value("price_fen").toInteger()) / 100.0);
    // Goods with an odd id also get a crossed-out price ten yuan above their own, so both kinds of
    // row occur: 12900 fen gives 139.0 beside 129.0.
    if (!row.contains("original_price") && id % 2 == 1)
        row.insert("original_price", double(g.value("price_fen").toInteger() + 1000) / 100.0);
    // Every seventh id is sold out; the others hold 10 to 49 pieces. Id 14 gives 0, id 45 gives 10
    // + 5 = 15.
    if (!row.contains("stock"))
        row.insert("stock", id % 7 == 0 ? 0 : int(10 + id % 40));
    // A goods that no counted order holds is not in the hash, and `value` then gives 0.
    if (!row.contains("sales_count"))
        row.insert("sales_count", sold.value(id));
    if (!row.contains("images"))
        row.insert("images", QJsonArray{g.value("thumb")});
    if (!row.contains("pickup_enabled"))
        row.insert("pickup_enabled", id % 3 != 0);
    // Shipping weight is the net weight plus 100 g of packing, so 1500 becomes 1600. A goods
    // without a net weight gets no weight at all.
    if (!row.contains("weight") && g.contains("net_weight_g"))
        row.insert("weight", g.value("net_weight_g").toInt() + 100);
    // A goods without a template carries the key with null, not an absent key. Because `contains`
    // is true for a null too, a template cleared through goodsWrite stays cleared here.
    if (!row.contains("shipping_template_id"))
        row.insert("shipping_template_id", id % 4 == 0 ? QJsonValue(2) : QJsonValue());
    if (!row.contains("is_recommended"))
        row.insert("is_recommended", id % 5 == 1 ? 1 : 0);
    if (!row.contains("description"))
        row.insert("description", QStringLiteral("店里常备,猫咪们吃得惯。"));
    // Each goods sits in one of the categories GET /api/admin/goods/categories lists (主粮 1,
    // 用品 2, 幼猫粮 3 under 主粮) and under its brand when that is listed (渴望 1), so that a
    // category's or brand's goods on sale count what the goods page shows.
    if (!row.contains("category_id")) {
        const QString name = g.value("name").toString();
        // The kitten test must come first: a name with 幼猫粮 also holds 粮 and would otherwise land
        // in category 1. A name that holds none of the words counts as supplies, 2.
        const int category = name.contains(QStringLiteral("幼猫")) ? 3
                             : name.contains(QStringLiteral("粮")) || name.contains(QStringLiteral("罐")) || name.contains(QStringLiteral("零食"))
                                 ? 1
                                 : 2;
        row.insert("category_id", category);
    }
    if (!row.contains("brand_id") && g.value("brand").toString() == QStringLiteral("渴望"))
        row.insert("brand_id", 1);
    return row;
}

// Sends one page of goods, each row completed by goodsRow. A page past the end gives an empty
// list, which is how a reader paging forward learns to stop.
Answer goodsPage(standin::State &state, const RecordedRequest &r)
{
    // An absent or unreadable number reads as 0 and is raised to 1, so a request without
    // `page_size` gets a single row.
    const int page = qMax(1, r.queryValue("page_num").toInt());
    const int size = qMax(1, r.queryValue("page_size").toInt());
    const QJsonArray &all = standin::sampleGoods(state);
    // Counted once for the whole page; inside the loop it would walk all the orders again for each
    // row.
    const QHash<qint64, qint64> sold = piecesSold(state);
    QJsonArray out;
    // The cast comes before the multiplication so that a large page number is not multiplied as
    // int. Page 3 of size 10 starts at index 20.
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && out.size() < size; ++i)
        out.append(goodsRow(all.at(i).toObject(), sold));
    return ok(out);
}

// Finds a goods by the id text of a path, or gives -1. Text that is not wholly a number, such as
// "12/status", is refused here and never looked up as id 0.
qsizetype goodsIndex(standin::State &state, const QString &id)
{
    bool numeric = false;
    const qint64 n = id.toLongLong(&numeric);
    return numeric ? standin::indexById(standin::table(state, QStringLiteral("goods")), n) : -1;
}

Answer goodsDetail(standin::State &state, const RecordedRequest &r)
{
    const qsizetype i = goodsIndex(state, r.rest);
    if (i < 0)
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("商品不存在")}}, 404);
    // The detail is built by the same goodsRow as the list, so a goods shows the same price, stock
    // and sales in both places.
    QJsonObject g = goodsRow(standin::table(state, QStringLiteral("goods")).at(i).toObject(), piecesSold(state));
    // The flag and the empty `skus` belong together: with a single specification there are no
    // variants to list.
    g.insert("is_multi_spec", 0);
    return ok(QJsonObject{{"goods", g}, {"skus", QJsonArray{}}});
}

// PUT /api/admin/goods/<id>/status, /recommended and /update.
Answer goodsWrite(standin::State &state, const RecordedRequest &r)
{
    // The path must have exactly two parts, the id and the action: "12/status" gives "12" and
    // "status". A bare id or a longer path ends in the same 404 as an unknown goods.
    const QStringList parts = r.rest.split(u'/');
    const qsizetype i = parts.size() == 2 ? goodsIndex(state, parts.at(0)) : -1;
    if (i < 0)
        return Answer::status(404);
    QJsonArray &goods = standin::table(state, QStringLiteral("goods"));
    QJsonObject g = goods.at(i).toObject();
    const QJsonObject body = r.json().toObject();
    // A body without the key stores 0, since toInt of an absent value is 0; the same holds for
    // `is_recommended` below.
    if (parts.at(1) == u"status")
        g.insert("status", body.value("status").toInt());
    else if (parts.at(1) == u"recommended")
        g.insert("is_recommended", body.value("is_recommended").toInt());
    else if (parts.at(1) == u"update") {
        // Only these three settings are taken, and only when the body names them; other keys of
        // the body are ignored. The value is stored as sent, so a null for the template replaces
        // an earlier id.
        for (const char *key : {"shipping_template_id", "weight", "pickup_enabled"})
            if (body.contains(QLatin1String(key)))
                g.insert(QLatin1String(key), body.value(QLatin1String(key)));
    } else {
        return Answer::status(404);
    }
    // `g` is a copy of the row, so the change exists only once it is put back. An unknown action
    // has returned before this and leaves the table as it was.
    goods[i] = g;
    return ok(QJsonObject{{"id", g.value("id")}});
}

// Two fixed templates. Id 2 is the one goodsRow gives to goods whose id divides by four, so
// removing or renumbering it would leave those rows pointing at nothing.
QJsonArray shippingTemplates()
{
    return QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("江浙沪包邮")}, {"charge_type", 0}, {"is_default", 1}},
                      QJsonObject{{"id", 2}, {"name", QStringLiteral("按重量 · 全国")}, {"charge_type", 1}, {"is_default", 0}}};
}

// The goods whose name holds the text, or whose brand the text names.
Answer matchFood(standin::State &state, const RecordedRequest &r)
{
    // With an empty text the name test below is true for any name, so the list then holds all the
    // goods on sale.
    const QString text = r.queryValue("text").trimmed();
    QJsonArray list;
    for (const QJsonValue &v : standin::sampleGoods(state)) {
        const QJsonObject g = v.toObject();
        // Only status 1 is on sale; a goods whose status goodsWrite has set to 0 is not offered as
        // a food.
        if (g.value("status").toInt() != 1)
            continue;
        const QString brand = g.value("brand").toString();
        // The two tests run in opposite directions: the name must hold the text, while the text
        // must hold the brand, so "渴望鸡肉" finds each goods of brand 渴望. The brand must not be
        // empty, because any text contains an empty one and goods without a brand would match
        // everything. The rows go out as the world holds them, without the additions of goodsRow.
        if (g.value("name").toString().contains(text, Qt::CaseInsensitive) || (!brand.isEmpty() && text.contains(brand)))
            list.append(g);
    }
    return ok(QJsonObject{{"list", list}});
}

// ---- orders

struct ShopOrders {
    // Tells whether the lists below have been filled, by seedOrders or by restoreShop; shopOf
    // seeds only while it is false.
    bool seeded = false;
    // Answered by the pick-up settings route and kept through a dump and restore; verifyPickup
    // does not consult it.
    bool pickupOn = true;
    // In the order they were added, so ids ascend; ordersPage reads the list from its end.
    QJsonArray orders;
    // Tied to the orders by `order_id` only. The order carries the matching `refund_status`
    // itself, so the two have to be changed together.
    QJsonArray aftersales;
    QJsonArray campaigns;
    QJsonArray coupons;
};

// A time of the world's calendar: `days` from today (UTC+8) at `time`, as the service writes it.
QString wholeTime(int days, const QTime &time)
{
    // The date is taken after shifting to UTC+8: at 17:00 UTC the world's day is already the next
    // one. Using the machine's own zone would move campaign edges by a day on some machines.
    const QDate today = QDateTime::currentDateTimeUtc().toOffsetFromUtc(8 * 3600).date();
    return QDateTime(today.addDays(days), time, QTimeZone(8 * 3600)).toString(Qt::ISODate);
}

// Campaigns of every kind and state over the world's cats on sale and its
// newest plan; coupons of every rule.
void seedMarketing(standin::State &state, ShopOrders &shop)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    // Campaigns start at midnight of the world's day (UTC+8) and end as their last day does.
    const auto from = [](int days) { return wholeTime(days, QTime(0, 0)); };
    // The last day counts in full, up to 23:59:59; midnight here would cut it off.
    const auto until = [](int days) { return wholeTime(days, QTime(23, 59, 59)); };
    QJsonArray offers;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        // Takes the first four cats of category 1, in the register's order. Later cats are passed
        // over and do not end the loop.
        if (cat.value("category").toInt() != 1 || offers.size() >= 4)
            continue;
        // The register keeps the price as text. The offer is 85 percent of it, floored to whole
        // yuan: "3999" gives 3399.15 and so "3399". A price that is empty, unreadable or 0 falls
        // back to 2999.
        const double price = cat.value("price").toString().toDouble();
        offers.append(QJsonObject{{"cat_id", cat.value("id")},
                                  {"cat_name", cat.value("name")},
                                  {"price", QString::number(price > 0 ? std::floor(price * 0.85) : 2999)},
                                  {"badge", offers.isEmpty() ? QStringLiteral("限时") : QString()},
                                  {"tip", QStringLiteral("含疫苗两针")}});
    }
    const QJsonArray &plans = standin::table(state, QStringLiteral("plans"));
    // The last row of the table is taken as the newest plan; without any plan the preview carries
    // 0.
    const QJsonValue planId = plans.isEmpty() ? QJsonValue(0) : plans.last().toObject().value("id");
    // The six rows cover the states a reader must tell apart: 301 is running, 302 has no dates,
    // 303 starts in three days, 304 is switched off, 305 is still switched on but ended 30 days
    // ago, and 306 is both off and ended. `is_active` appears as true and as 1 on purpose of use:
    // a reader has to take both forms.
    shop.campaigns = QJsonArray{
        QJsonObject{{"id", 301}, {"name", QStringLiteral("春季特价")}, {"campaign_type", "cat_special_offer"}, {"is_active", true},
                    {"start_time", from(-5)}, {"end_time", until(9)}, {"materials", offers}, {"stats", QJsonObject{{"offer_view", 182}}}},
        QJsonObject{{"id", 302}, {"name", QStringLiteral("新窝预告")}, {"campaign_type", "litter_preview"}, {"is_active", 1},
                    {"materials", QJsonArray{QJsonObject{{"plane_id", planId}, {"open_queue", true}, {"queue_limit", 6}}}},
                    {"stats", QJsonObject{{"litter_view", 57}, {"queue_apply", 3}}}},
        QJsonObject{{"id", 303}, {"name", QStringLiteral("周年庆弹窗")}, {"campaign_type", "popup_ad"}, {"is_active", true},
                    {"start_time", from(3)}, {"end_time", until(10)},
                    {"materials", QJsonArray{QJsonObject{{"url", standin::pictureUrl(state, "popup-303")}, {"frequency", 1},
                                                         {"linkType", "function"}, {"link", "//pages/special/index"}}}}},
        QJsonObject{{"id", 304}, {"name", QStringLiteral("老客回馈")}, {"campaign_type", "popup_ad"}, {"is_active", false},
                    {"end_time", until(20)}, {"materials", QJsonArray{}}},
        QJsonObject{{"id", 305}, {"name", QStringLiteral("双十一特价")}, {"campaign_type", "cat_special_offer"}, {"is_active", true},
                    {"start_time", from(-40)}, {"end_time", until(-30)}, {"materials", QJsonArray{}}},
        QJsonObject{{"id", 306}, {"name", QStringLiteral("冬季新窝")}, {"campaign_type", "litter_preview"}, {"is_active", false},
                    {"end_time", until(-12)}, {"materials", QJsonArray{}}},
    };
    // The rows differ in shape as well as in rule: `channels` is a comma-joined text in 401 and an
    // array in 403, which also has no name. 402 has issued all of its 100, and 404 ended three
    // days ago.
    shop.coupons = QJsonArray{
        QJsonObject{{"id", 401}, {"name", QStringLiteral("新人券")}, {"amount", 20}, {"threshold", 199}, {"channels", "claim,new_customer"}},
        QJsonObject{{"id", 402}, {"name", QStringLiteral("猫粮九折")}, {"discount", 9}, {"max_off", 50}, {"total", 100}, {"issued", 100}},
        QJsonObject{{"id", 403}, {"amount", 5}, {"channels", QJsonArray{"parents"}}},
        QJsonObject{{"id", 404}, {"name", QStringLiteral("国庆券")}, {"amount", 30}, {"threshold", 300}, {"valid_type", 2}, {"end_at", until(-3)}},
    };
}

// Writes a world time as plain "yyyy-MM-dd HH:mm:ss" without an offset, unlike wholeTime, which
// appends +08:00. Orders and after-sale cases use this form, campaigns and promotions the other.
QString stamp(const QDate &day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute), QTimeZone(8 * 3600))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A dozen orders of the world's goods by the buyers of the world's wishes:
// every state, express and pick-up, refunds and after-sale cases. Each is one
// consistent record: paid ("pay_status" 1, "paid_at") once its money came, shipped
// only once paid and never after it ended, a refund's money ("refund_price", and
// the line's "refunded_amount") only once it went back, and every refund state
// told by an after-sale case of the order (a failed one with why it failed).
void seedOrders(standin::State &state, ShopOrders &shop)
{
    // This return comes before `seeded` is set, so for such a world shopOf calls both seeders each
    // time, and each leaves at once without touching the lists.
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    // Without this flag the next shopOf would append the same dozen orders again.
    shop.seeded = true;
    const QDate today = CalendarDate::beijingToday();
    // The rows below pick goods by `n % goods.size()`, so the sample must hold at least one.
    const QJsonArray &goods = standin::sampleGoods(state);
    QStringList buyers;
    for (const QJsonValue &w : standin::table(state, QStringLiteral("wishes")))
        buyers << w.toObject().value("contact_name").toString();
    // These three keep the list from being empty in a world without wishes; `buyers.at(n %
    // buyers.size())` relies on that.
    for (const QString &extra : {QStringLiteral("郑女士"), QStringLiteral("王先生"), QStringLiteral("孙小姐")})
        buyers << extra;
    // One row per order. The fields must fit together, because the rest is derived from them: a
    // refund of 2 needs either a cancelled order or a finished one, whose `completed_at` becomes
    // the time of the request.
    struct Plan {
        int status;   // 0 unpaid, 1 paid, 2 shipped, 3 done, 4 cancelled
        int delivery; // 1 express, 2 pick-up
        int refund;   // 0 none, 1 in progress, 2 refunded, 3 failed
        int daysAgo;
    };
    // A cancelled order with a refund was paid and cancelled before shipping, its money back in full;
    // a refund of any other order is one piece of its first line.
    const Plan plans[] = {{1, 2, 0, 0}, {1, 2, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}, {2, 1, 0, 3}, {3, 1, 2, 6},
                          {3, 2, 0, 8}, {2, 1, 1, 2}, {4, 1, 2, 9}, {3, 1, 0, 12}, {2, 1, 3, 4}, {1, 2, 0, 2}};
    // Runs parallel to `plans`, one entry per row, with a code where the delivery is 2. Adding or
    // moving a plan means doing the same here, since `codes.at(n)` has no fallback. The first and
    // the last order share 2368, so that a lookup can find two.
    const QStringList codes{QStringLiteral("2368"), QStringLiteral("0417"), QString(), QString(), QString(), QString(),
                            QStringLiteral("5521"), QString(), QString(), QString(), QString(), QStringLiteral("2368")};
    // Orders run from 1001 to 1012. Cases are numbered separately and only when a plan has a
    // refund: orders 1006, 1008, 1009 and 1011 get 9001 to 9004.
    qint64 id = 1001;
    qint64 caseId = 9001;
    int n = 0;
    for (const Plan &p : plans) {
        const QDate day = today.addDays(-p.daysAgo);
        // The two lines take goods three places apart, wrapping at the end of the list. With one
        // or three goods in the sample both lines would show the same one.
        const QJsonObject g1 = goods.at(n % goods.size()).toObject();
        const QJsonObject g2 = goods.at((n + 3) % goods.size()).toObject();
        // One piece for an even `n`, two for an odd one; the second line has one piece in every
        // order, hence `product_count` is q1 + 1.
        const int q1 = 1 + n % 2;
        QJsonArray items;
        // Sums are kept in whole fen and divided by 100 only where a field is written, so that the
        // parts of an order add up exactly.
        qint64 totalFen = 0;
        for (const auto &[g, q] : {std::pair{g1, q1}, std::pair{g2, 1}}) {
            const qint64 price = g.value("price_fen").toInteger();
            QJsonObject item{{"id", id * 10 + items.size()},
                             {"goods_id", g.value("id")},
                             {"goods_name", g.value("name")},
                             {"goods_image", g.value("thumb")},
                             {"price", double(price) / 100.0},
                             {"quantity", q},
                             {"total_amount", double(price * q) / 100.0}};
            // Every third order names a variant on its first line, as JSON text inside a string:
            // order 1001 has 标准装, order 1004 has 2kg. Other lines have no `sku_name` at all.
            if (items.isEmpty() && n % 3 == 0)
                item.insert("sku_name", QStringLiteral("{\"规格\":\"%1\"}").arg(n % 2 ? QStringLiteral("2kg") : QStringLiteral("标准装")));
            totalFen += price * q;
            items.append(item);
        }
        // Ten yuan off for every fourth order, starting with the second.
        const qint64 discountFen = n % 4 == 1 ? 1000 : 0;
        // Freight of 8 yuan falls on express orders whose goods come to less than 99 yuan, judged
        // before the discount. In order 1006 goods of 10500 fen stay free of freight although only
        // 9500 are paid; goods of 8000 fen would give 8000 - 1000 + 800 = 7800.
        const qint64 freightFen = p.delivery == 1 && totalFen < 9900 ? 800 : 0;
        const qint64 payFen = totalFen - discountFen + freightFen;
        const QString buyer = buyers.at(n % buyers.size());
        const bool cancelled = p.status == 4;
        // A cancelled order counts as paid only when its money went back; otherwise there would be
        // a refund without a payment.
        const bool paid = (p.status >= 1 && p.status <= 3) || (cancelled && p.refund == 2);
        // Only express orders ship; a pick-up order goes from paid to done without shipping
        // fields.
        const bool shipped = p.delivery == 1 && (p.status == 2 || p.status == 3);
        QJsonObject o{{"id", id},
                      {"order_no", QStringLiteral("SO%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(id)},
                      {"status", p.status},
                      {"delivery_type", p.delivery},
                      {"pay_status", paid ? 1 : 0},
                      {"contact_name", buyer},
                      {"contact_phone", QStringLiteral("1390000%1").arg(1000 + n * 53)},
                      {"product_count", q1 + 1},
                      {"total_amount", double(totalFen) / 100.0},
                      {"pay_price", double(payFen) / 100.0},
                      {"delivery_price", double(freightFen) / 100.0},
                      {"created_at", stamp(day, 9 + n % 10, 12)}};
        // `total_amount` stays the sum before the discount, so the reduction can be seen only from
        // these fields and from `pay_price`.
        if (discountFen > 0) {
            o.insert("original_price", double(totalFen) / 100.0);
            o.insert("discount_price", double(discountFen) / 100.0);
            o.insert("member_price", 1);
        }
        // Always 48 minutes after the order was made: for n = 4 that is 13:12 and then 14:00. Both
        // stay on the same day, because the hours do not pass 19.
        if (paid)
            o.insert("paid_at", stamp(day, 10 + n % 10, 0));
        if (shipped) {
            o.insert("shipped_at", stamp(day.addDays(1), 15, 30));
            o.insert("shipping_company", QStringLiteral("顺丰速运"));
            o.insert("shipping_no", QStringLiteral("SF14%1").arg(880000 + n * 17));
        }
        // A pick-up ends the day after the order, an express parcel on the third day, which is
        // after its shipping on the first day at 15:30.
        if (p.status == 3)
            o.insert("completed_at", p.delivery == 2 ? stamp(day.addDays(1), 16, 0) : stamp(day.addDays(3), 18, 0));
        if (cancelled)
            o.insert("cancelled_at", stamp(day, 21, 0));
        if (p.delivery == 1) {
            o.insert("receiver_name", buyer);
            o.insert("receiver_mobile", o.value("contact_phone"));
            o.insert("receiver_address", QStringLiteral("杭州市西湖区文三路 %1 号").arg(100 + n * 7));
        } else {
            // The point's name is the merchant's own, or 本店 when the merchant has none.
            o.insert("pickup_point", QJsonObject{{"id", 1},
                                                 {"name", state.merchant.value("name").toString(QStringLiteral("本店"))},
                                                 {"address", QStringLiteral("杭州市余杭区良渚街道 8 号")},
                                                 {"hours", QStringLiteral("10:00-19:00")}});
            o.insert("pickup_code", codes.at(n));
            o.insert("pickup_time", QStringLiteral("明天下午"));
            // Pick-up and completion are the same moment, as they are in verifyPickup.
            if (p.status == 3)
                o.insert("picked_at", o.value("completed_at"));
        }
        if (p.refund) {
            // What the case asks back: the whole payment of a cancelled order, else one piece of
            // the first line.
            QJsonObject first = items.first().toObject();
            // The yuan value goes back to fen by rounding, not by a cast: 19.99 * 100 is slightly
            // below 1999 as a double and would be cut to 1998.
            const qint64 askedFen = cancelled ? payFen : qint64(std::llround(first.value("price").toDouble() * 100));
            const double asked = double(askedFen) / 100.0;
            o.insert("refund_status", p.refund);
            QJsonObject c{{"id", caseId++}, {"order_id", id}, {"source", "buyer"}, {"channel", "wechat"}};
            // A case without `items` concerns the whole order; with them, the named line and
            // quantity only.
            if (!cancelled)
                c.insert("items", QJsonArray{QJsonObject{{"order_item_id", first.value("id")}, {"quantity", 1}}});
            if (p.refund == 2) {
                // Refunded: the money went back, and the order and its line say so.
                o.insert("refund_price", asked);
                // A whole-order refund is told by the order's `refund_price` alone. For a single
                // piece the changed line has to be put back into `items`, because `first` is a
                // copy.
                if (!cancelled) {
                    first.insert("refunded_amount", asked);
                    first.insert("refund_quantity", 1);
                    items[0] = first;
                }
                // The request comes before the money: a cancelled order asks at 20:30 and is
                // cancelled and refunded at 21:00; a finished one asks on completion and gets its
                // money the next morning at 10:00.
                const QString asking = cancelled ? stamp(day, 20, 30) : o.value("completed_at").toString();
                const QString back = cancelled ? o.value("cancelled_at").toString() : stamp(day.addDays(4), 10, 0);
                // The case's states are not those of the order's `refund_status`: here 3 is
                // refunded, 0 waiting and 4 failed. Only the refunded case has `amount`; the
                // others carry what was asked as `apply_amount`.
                c.insert("status", 3);
                c.insert("type", 1);
                c.insert("reason", cancelled ? QStringLiteral("拍错了,不要了") : QStringLiteral("少发了一件"));
                c.insert("amount", asked);
                c.insert("created_at", asking);
                c.insert("refunded_at", back);
            } else if (p.refund == 1) {
                // Asked for after it arrived, waiting for the merchant.
                c.insert("status", 0);
                c.insert("type", 2);
                c.insert("reason", QStringLiteral("包装破损"));
                c.insert("description", QStringLiteral("外箱压坏了,罐头有凹痕"));
                c.insert("images", "a.jpg,b.jpg");
                c.insert("apply_amount", asked);
                c.insert("created_at", stamp(day.addDays(1), 20, 0));
            } else {
                // Agreed, but the money could not go back: the case says why.
                c.insert("status", 4);
                c.insert("type", 1);
                c.insert("reason", QStringLiteral("猫咪不爱吃"));
                c.insert("apply_amount", asked);
                c.insert("fail_reason", QStringLiteral("买家的微信收款账户已注销,原路退不回去,请线下联系买家退款"));
                c.insert("created_at", stamp(day.addDays(2), 11, 0));
            }
            shop.aftersales.append(c);
        }
        // Must come after the refund branch: the order takes the array as it is now, and a
        // `refunded_amount` set on a line later would not reach it.
        o.insert("items", items);
        if (n == 5)
            o.insert("remark", QStringLiteral("麻烦用纸箱装,谢谢"));
        shop.orders.append(o);
        ++id;
        ++n;
    }
}

// The pieces each goods sold, by goods id: every line of the orders but the cancelled ones,
// the rule the analytics' goods ranking counts by.
QHash<qint64, qint64> piecesSold(standin::State &state)
{
    QHash<qint64, qint64> sold;
    for (const QJsonValue &v : shopOf(state).orders) {
        const QJsonObject o = v.toObject();
        // Unpaid orders do count; cancelled ones do not, even if they were paid. A refunded piece
        // is not taken off either, so order 1006 still counts with its full quantity.
        if (o.value("status").toInt() == 4)
            continue;
        for (const QJsonValue &item : o.value("items").toArray())
            sold[item.toObject().value("goods_id").toInteger()] += item.toObject().value("quantity").toInteger();
    }
    return sold;
}

// The one way to the shop's data for routes, dump and other areas. The first call seeds the orders
// and then the campaigns and coupons; later calls only hand out the slot. The result is a
// reference, and changes made through it are the stored ones.
ShopOrders &shopOf(standin::State &state)
{
    ShopOrders &shop = standin::slot<ShopOrders>(state, QStringLiteral("shop"));
    if (!shop.seeded) {
        seedOrders(state, shop);
        seedMarketing(state, shop);
    }
    return shop;
}

// Goes through shopOf, so a shop nobody has opened yet is seeded before it is saved. The `seeded`
// flag is not written, since restoreShop sets it anyway.
QJsonValue dumpShop(standin::State &state)
{
    const ShopOrders &shop = shopOf(state);
    return QJsonObject{{"pickup_on", shop.pickupOn}, {"orders", shop.orders}, {"aftersales", shop.aftersales},
                       {"campaigns", shop.campaigns}, {"coupons", shop.coupons}};
}

void restoreShop(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    // Takes the slot directly: shopOf would first seed a sample that the saved lists then replace.
    ShopOrders &shop = standin::slot<ShopOrders>(state, QStringLiteral("shop"));
    // Keeps the restored lists as they are, even empty ones; with the flag down the next shopOf
    // would add the sample orders to them.
    shop.seeded = true;
    // Data saved without this key counts as pick-up switched on; an absent list becomes an empty
    // one.
    shop.pickupOn = o.value("pickup_on").toBool(true);
    shop.orders = o.value("orders").toArray();
    shop.aftersales = o.value("aftersales").toArray();
    shop.campaigns = o.value("campaigns").toArray();
    shop.coupons = o.value("coupons").toArray();
}

Answer ordersPage(standin::State &state, const RecordedRequest &r)
{
    const int page = qMax(1, r.queryValue("page_num").toInt());
    // Holds the size between 1 and 300. An absent `page_size` reads as 0 and gives one row a page.
    const int size = qBound(1, r.queryValue("page_size").toInt(), 300);
    const QString status = r.queryValue("status");
    const QString delivery = r.queryValue("delivery_type");
    QJsonArray matching;
    const QJsonArray &all = shopOf(state).orders;
    for (qsizetype i = all.size() - 1; i >= 0; --i) { // newest first
        const QJsonObject o = all.at(i).toObject();
        // Compared as text because 0 is a real state: "0" asks for unpaid orders, while an absent
        // filter is empty and lets all pass. As numbers the two would look alike.
        if (!status.isEmpty() && QString::number(o.value("status").toInt()) != status)
            continue;
        if (!delivery.isEmpty() && QString::number(o.value("delivery_type").toInt()) != delivery)
            continue;
        // The rows carry their lines: the analytics count the goods sold from this list.
        matching.append(o);
    }
    // Pages are cut after filtering, so page 2 continues the filtered list and not the whole one.
    QJsonArray out;
    for (qsizetype i = qsizetype(page - 1) * size; i < matching.size() && out.size() < size; ++i)
        out.append(matching.at(i));
    return ok(out);
}

// Same rule as goodsIndex: -1 for text that is not a number or an id the shop does not have, so
// callers test for a negative index before using it.
qsizetype orderIndex(standin::State &state, const QString &id)
{
    bool numeric = false;
    const qint64 n = id.toLongLong(&numeric);
    return numeric ? standin::indexById(shopOf(state).orders, n) : -1;
}

Answer orderDetail(standin::State &state, const RecordedRequest &r)
{
    const qsizetype i = orderIndex(state, r.rest);
    if (i < 0)
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("订单不存在")}}, 404);
    // A copy, so taking `items` out below leaves the stored order with its lines.
    QJsonObject order = shopOf(state).orders.at(i).toObject();
    const QJsonValue items = order.take("items");
    // The service wraps the order and sends its items beside it.
    return ok(QJsonObject{{"order", order}, {"items", items}});
}

// The short row shown for a pick-up code. The lines are joined into one text such as "A × 2;B ×
// 1", and `total_amount` here is the order's `pay_price`, that is after discount and freight, not
// the field of the same name in the order.
QJsonObject lookupRow(const QJsonObject &o)
{
    QStringList names;
    for (const QJsonValue &v : o.value("items").toArray())
        names << v.toObject().value("goods_name").toString() + QStringLiteral(" × ")
                + QString::number(v.toObject().value("quantity").toInt());
    return QJsonObject{{"id", o.value("id")},
                       {"order_no", o.value("order_no")},
                       {"contact_name", o.value("contact_name")},
                       {"contact_phone", o.value("contact_phone")},
                       {"total_amount", o.value("pay_price")},
                       {"items_summary", names.join(QStringLiteral(";"))},
                       {"pickup_time", o.value("pickup_time")},
                       {"created_at", o.value("created_at")}};
}

// Paid and not yet handed over, by pick-up. Both the lookup and the verification use it, so an
// order found by its code is also one that can be finished.
bool awaitingPickup(const QJsonObject &o)
{
    return o.value("status").toInt() == 1 && o.value("delivery_type").toInt() == 2;
}

Answer pickupLookup(standin::State &state, const RecordedRequest &r)
{
    const QString code = r.queryValue("code").trimmed();
    QJsonArray out;
    for (const QJsonValue &v : shopOf(state).orders) {
        const QJsonObject o = v.toObject();
        // An empty code finds nothing, even if an order had an empty code itself. Codes need not
        // be unique: 2368 gives both 1001 and 1012 in the fresh sample, and the caller chooses by
        // id.
        if (awaitingPickup(o) && !code.isEmpty() && o.value("pickup_code").toString() == code)
            out.append(lookupRow(o));
    }
    return ok(out);
}

// POST /api/admin/orders/<id>/pickup: finishes an order that waits for pick-up.
Answer verifyPickup(standin::State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    if (parts.size() != 2 || parts.at(1) != u"pickup")
        return Answer::status(404);
    const qsizetype i = orderIndex(state, parts.at(0));
    ShopOrders &shop = shopOf(state);
    // The index is tested first, as `at(-1)` is not allowed. After a success the status is 3, so a
    // second call for the same order gets 404 and the first pick-up time stays.
    if (i < 0 || !awaitingPickup(shop.orders.at(i).toObject()))
        return Answer::status(404);
    QJsonObject o = shop.orders.at(i).toObject();
    // The same form as `stamp`, in UTC+8, so a time set now reads like the seeded ones.
    const QString now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    o.insert("status", 3);
    o.insert("picked_at", now);
    o.insert("completed_at", now);
    // Writes the changed copy back; until then the shop still holds the waiting order.
    shop.orders[i] = o;
    return ok(QJsonObject{{"id", o.value("id")}, {"status", 3}});
}

Answer aftersales(standin::State &state, const RecordedRequest &r)
{
    const QString order = r.queryValue("order_id");
    QJsonArray out;
    for (const QJsonValue &v : shopOf(state).aftersales) {
        const QJsonObject a = v.toObject();
        // Without an `order_id` all the cases are sent; with one, only the cases of that order,
        // and an unknown id gives an empty list and no error.
        if (order.isEmpty() || QString::number(a.value("order_id").toInteger()) == order)
            out.append(a);
    }
    return ok(out);
}

Answer campaignDetail(standin::State &state, const RecordedRequest &r)
{
    bool numeric = false;
    const qint64 id = r.rest.toLongLong(&numeric);
    const QJsonArray &all = shopOf(state).campaigns;
    // Text that is not a number is answered like an unknown id, with 404 and the same message.
    const qsizetype i = numeric ? standin::indexById(all, id) : -1;
    if (i < 0)
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("活动不存在")}}, 404);
    return ok(all.at(i));
}

// The promotions running now: flash prices on two of the world's goods.
QJsonArray livePromotions(standin::State &state)
{
    QJsonArray out;
    const QJsonArray &goods = standin::sampleGoods(state);
    // At most two, or fewer when the sample is smaller.
    for (qsizetype i = 0; i < qMin<qsizetype>(2, goods.size()); ++i) {
        const QJsonObject g = goods.at(i).toObject();
        out.append(QJsonObject{{"goods_id", g.value("id")},
                               {"price_fen", g.value("price_fen").toInteger() * 8 / 10},
                               {"start_at", wholeTime(-1, QTime(0, 0))},
                               {"end_at", wholeTime(int(2 + i), QTime(23, 59, 59))},
                               {"per_user_limit", 2}});
    }
    return out;
}

// Ties each path to its function. The handlers hold the state by reference, so it has to outlive
// the server's routes.
void install(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/marketing/campaigns"),
              [&state](const RecordedRequest &) { return ok(shopOf(state).campaigns); });
    server.on("GET", QStringLiteral("/api/admin/marketing/campaigns/*"),
              [&state](const RecordedRequest &r) { return campaignDetail(state, r); });
    server.on("GET", QStringLiteral("/api/admin/coupons"), [&state](const RecordedRequest &r) {
        // All the coupons fit on the first page; later pages are empty, so a reader that pages
        // until nothing comes will stop.
        const int page = qMax(1, r.queryValue("page_num").toInt());
        return ok(page == 1 ? shopOf(state).coupons : QJsonArray{});
    });
    server.on("GET", QStringLiteral("/api/admin/promotions"),
              [&state](const RecordedRequest &) { return ok(livePromotions(state)); });
    server.on("GET", QStringLiteral("/api/admin/pickup/settings"), [&state](const RecordedRequest &) {
        return ok(QJsonObject{{"enabled", shopOf(state).pickupOn}});
    });
    server.on("GET", QStringLiteral("/api/admin/orders"), [&state](const RecordedRequest &r) { return ordersPage(state, r); });
    server.on("GET", QStringLiteral("/api/admin/orders/pickup/lookup"),
              [&state](const RecordedRequest &r) { return pickupLookup(state, r); });
    server.on("GET", QStringLiteral("/api/admin/orders/*"), [&state](const RecordedRequest &r) { return orderDetail(state, r); });
    server.on("POST", QStringLiteral("/api/admin/orders/*"), [&state](const RecordedRequest &r) { return verifyPickup(state, r); });
    server.on("GET", QStringLiteral("/api/admin/aftersales"), [&state](const RecordedRequest &r) { return aftersales(state, r); });

    server.on("GET", QStringLiteral("/api/admin/goods"), [&state](const RecordedRequest &r) { return goodsPage(state, r); });
    // These ids are the ones goodsRow assigns from a goods' name; a change here needs the same
    // change there.
    server.on("GET", QStringLiteral("/api/admin/goods/categories"),
              [](const RecordedRequest &) {
                  return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("主粮")}},
                                       QJsonObject{{"id", 2}, {"name", QStringLiteral("用品")}},
                                       QJsonObject{{"id", 3}, {"name", QStringLiteral("幼猫粮")}, {"parent_id", 1}}});
              });
    // The one listed brand; goodsRow sets `brand_id` 1 for it and leaves goods of other brands
    // without the key.
    server.on("GET", QStringLiteral("/api/admin/goods/brands"),
              [](const RecordedRequest &) { return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("渴望")}}}); });
    server.on("GET", QStringLiteral("/api/admin/goods/groups"), [](const RecordedRequest &) {
        return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("热卖")}, {"badge", 1}},
                             QJsonObject{{"id", 2}, {"name", QStringLiteral("新品")}, {"badge", 1}}});
    });
    server.on("GET", QStringLiteral("/api/admin/goods/*"), [&state](const RecordedRequest &r) { return goodsDetail(state, r); });
    server.on("PUT", QStringLiteral("/api/admin/goods/*"), [&state](const RecordedRequest &r) { return goodsWrite(state, r); });
    server.on("GET", QStringLiteral("/api/admin/shipping/templates"), [](const RecordedRequest &) { return ok(shippingTemplates()); });
    server.on("GET", QStringLiteral("/api/admin/goods/match-food"),
              [&state](const RecordedRequest &r) { return matchFood(state, r); });
}

// The area gives its routes and its save and restore pair under one name. dumpShop and restoreShop
// share their keys, so a new list in ShopOrders has to be added to both.
const standin::Area registered("shop", install, dumpShop, restoreShop);

} // namespace

// Hands other areas the very list the order routes serve, seeded if need be. A pick-up verified
// here therefore shows up in their figures too.
const QJsonArray &standin::shopOrders(standin::State &state)
{
    return shopOf(state).orders;
}
