// Stand-in customers: the buyers of the cattery's sold kittens (each with the
// kittens bound as pets), members on the two card levels, leads who visited
// or booked, and visitors; their phone numbers, the points ledger, the loyalty
// levels and the balance requests. Pets are kept as ids and read from the
// register on every answer. The list answers the customer list (page_num from
// 0) and the command palette's search (page from 1). The buyers' leads (about
// the cats on sale), feedback and bargaining offers, the rating dimensions and
// the staff invitation codes live in the world's tables, seeded from the same
// customers and cats.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/utils/calendar_date.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

struct Customers {
    QJsonArray users;    // each with "cat_ids" in place of "cats"
    QJsonArray logs;     // the points ledger, newest first
    QJsonArray levels;   // the loyalty levels
    QJsonArray requests; // balance adjustments waiting for approval
    // Set by seed() and by restore(). It keeps the sample from being added a second time, and
    // keeps a restored world as it was saved even when its lists are empty.
    bool seeded = false;
};

// Success with the payload under "data". A handler with nothing to tell sends an empty object
// there, not null.
Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// A list as the program's readers of these lists take it: the rows at the top level, beside the
// total ("data" holding a map with the list inside reads as no rows).
// The products of the points shop, with their costs in points (text, as the service writes them).
const QJsonArray &pointProducts()
{
    // Built once and shared, so the order is fixed. seed() walks it by index when it hands out
    // redemptions, and the ledger refers to a product by its "id".
    static const QJsonArray products{
        QJsonObject{{"id", 1}, {"name", QStringLiteral("猫条一盒")}, {"points_cost", "200"}, {"stock", 30}, {"status", 1}},
        QJsonObject{{"id", 2}, {"name", QStringLiteral("免费洗护一次")}, {"description", QStringLiteral("到店使用,限短毛猫")},
                    {"points_cost", "800"}, {"stock", 0}, {"status", 1}},
        QJsonObject{{"id", 3}, {"name", QStringLiteral("定制猫牌")}, {"points_cost", "1500"}, {"stock", 5}, {"status", 0}}};
    return products;
}

// The "total" key is written only when the caller passes one. The paged lists pass the number of
// matches before paging; the levels and the shop's products pass none.
Answer listed(const QJsonArray &rows, std::optional<qsizetype> total = std::nullopt)
{
    QJsonObject body{{"code", 0}, {"list", rows}};
    if (total)
        body.insert("total", *total);
    return Answer::json(body);
}

// The same number goes into the body's "code" and the HTTP status, so a reader of either sees the
// refusal. Without a status it is 400, used for bad input; missing records pass 404.
Answer refused(const QString &message, int status = 400)
{
    return Answer::json(QJsonObject{{"code", status}, {"message", message}}, status);
}

// The form of dates without a time. Rows compute them from today, so the sample keeps its age
// relative to the day it is seeded.
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Fills the sample once; customers() calls it on each access, so it must return quickly when there
// is nothing to do. It reads the register's cats, which therefore have to be in the state before
// the first access.
void seed(State &state, Customers &c)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    if (c.seeded)
        return;
    c.seeded = true;
    // The ids matter: a customer's "member_level" holds one of them, with 0 for no card.
    // "min_spent" is text while "discount_rate" is a number, 0.95 meaning 95% of the price.
    c.levels = QJsonArray{
        QJsonObject{{"id", 1}, {"name", QStringLiteral("金卡")}, {"min_spent", "3000"}, {"discount_rate", 0.95},
                    {"benefits", QStringLiteral("生日礼包 · 免费体检一次")}, {"color", "#A8843A"}, {"icon", "crown"},
                    {"sort", 1}},
        QJsonObject{{"id", 2}, {"name", QStringLiteral("黑钻")}, {"min_spent", "10000"}, {"discount_rate", 0.9},
                    {"benefits", QStringLiteral("专属顾问 · 寄养九折")}, {"color", "#3A3A48"}, {"icon", "diamond"},
                    {"sort", 2}},
    };
    const QStringList parents{QStringLiteral("林女士"), QStringLiteral("周先生"), QStringLiteral("陈小姐"),
                              QStringLiteral("王女士"), QStringLiteral("赵先生"), QStringLiteral("孙小姐"),
                              QStringLiteral("郑女士"), QStringLiteral("何先生")};
    const QDate today = CalendarDate::beijingToday();
    // The sold kittens go to the parents two by two at most, in the register's order.
    QList<QJsonObject> sold;
    // Category 5 marks a sold cat here, as category 1 marks one on sale in catsOnSale().
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
        if (v.toObject().value("category").toInt() == 5)
            sold << v.toObject();
    // One counter runs through both groups: the eight parents get 201 to 208 and the six others
    // 209 to 214.
    qint64 id = 201;
    // Position in the sold list, carried from one parent to the next so that no kitten goes to two
    // buyers.
    int next = 0;
    for (int i = 0; i < parents.size(); ++i) {
        QJsonArray catIds;
        double spent = 0;
        QString city = QStringLiteral("杭州市");
        // Parents 0, 3 and 6 take two kittens and the others one, so at most 11 are bound. With
        // five sold, parent 0 gets the first two, parents 1 and 2 one each, parent 3 the last, and
        // the remaining parents none.
        for (int k = 0; k < (i % 3 == 0 ? 2 : 1) && next < sold.size(); ++k, ++next) {
            const QJsonObject cat = sold.at(next);
            catIds.append(cat.value("id"));
            spent += cat.value("sold_price").toString().toDouble();
            // A cat whose "buyer_city" is not text leaves the city as it was; with two cats, the
            // later one that has a city decides.
            city = cat.value("buyer_city").toString(city);
        }
        QJsonArray tags{QStringLiteral("parent")};
        if (i % 2 == 0)
            tags.append(QStringLiteral("goods_buyer"));
        // The same condition as the balance below: parents 1 and 5 are the ones with stored money,
        // 480 and 400.
        if (i % 4 == 1)
            tags.append(QStringLiteral("stored_value"));
        // The figures are worked out from the index, so rows differ but come out alike on each
        // seeding. Parent 3, for example, gets a phone ending in 5621, 405 points, 15 visits and a
        // last visit 13 days ago. Parent 0 gets level 2, parent 1 level 1 and the rest 0.
        c.users.append(QJsonObject{{"id", id++},
                                   {"user_name", parents.at(i)},
                                   {"nickname", parents.at(i)},
                                   {"phone", QStringLiteral("1381234%1").arg(5600 + i * 7, 4, 10, QLatin1Char('0'))},
                                   {"wechat", i % 2 ? QString() : QStringLiteral("nuanyang_%1").arg(i + 1)},
                                   {"city", city},
                                   {"total_spent", spent + i * 86.5},
                                   {"balance", i % 4 == 1 ? 500 - i * 20 : 0},
                                   {"points", 120 + i * 95},
                                   {"visit_count", 6 + i * 3},
                                   {"last_visit", day(today.addDays(-(i * 4 + 1)))},
                                   {"reserved_at", 0},
                                   {"created_at", day(today.addDays(-(420 - i * 30)))},
                                   {"member_level", i < 2 ? 2 - i : 0},
                                   {"remark", i == 0 ? QStringLiteral("老客户,两只都从我们家接走,喜欢看成长视频") : QString()},
                                   {"tags", tags},
                                   {"cat_ids", catIds}});
    }
    // Name, card level, number of visits and days since the last visit. The first two hold a card;
    // the last two have no visits, so their days are not used and "last_visit" stays empty.
    const QList<std::tuple<QString, int, int, int>> others{
        {QStringLiteral("吴先生"), 1, 12, 4},  {QStringLiteral("冯小姐"), 1, 8, 9},
        {QStringLiteral("李先生"), 0, 3, 2},   {QStringLiteral("褚女士"), 0, 1, 15},
        {QStringLiteral("卫先生"), 0, 0, 0},   {QStringLiteral("蒋小姐"), 0, 0, 0},
    };
    // Position within this group, used to vary the rows and to pick the special cases: the third
    // has a booking two days ahead and the sixth has no phone.
    int j = 0;
    for (const auto &[name, level, visits, daysAgo] : others) {
        QJsonObject u{{"id", id++},
                      {"user_name", name},
                      {"phone", j == 5 ? QString() : QStringLiteral("1390571%1").arg(3300 + j * 11, 4, 10, QLatin1Char('0'))},
                      {"total_spent", level > 0 ? 680.0 + j * 40 : 0.0},
                      {"balance", 0},
                      {"points", level > 0 ? 640 + j * 10 : 0},
                      {"visit_count", visits},
                      {"last_visit", visits > 0 ? day(today.addDays(-daysAgo)) : QString()},
                      {"reserved_at", j == 2 ? day(today.addDays(2)) : QString()},
                      {"created_at", day(today.addDays(-(60 + j * 9)))},
                      {"member_level", level},
                      {"tags", level > 0 ? QJsonArray{QStringLiteral("goods_buyer")} : QJsonArray{}},
                      {"cat_ids", QJsonArray{}}};
        c.users.append(u);
        ++j;
    }
    // Two ledger entries per customer with points: what an order earned, then one product of the
    // points shop redeemed at its cost, so that the balance now is what is left.
    qint64 logId = 1;
    const QJsonArray &products = pointProducts();
    // Counts only the customers who get entries, so skipped ones do not disturb the rotation
    // through the products.
    int n = 0;
    for (const QJsonValue &v : std::as_const(c.users)) {
        const QJsonObject u = v.toObject();
        const qint64 points = u.value("points").toInteger();
        if (points <= 0)
            continue;
        const qint64 uid = u.value("id").toInteger();
        const QString name = u.value("user_name").toString();
        const QJsonObject product = products.at(n++ % products.size()).toObject();
        // The cost is text in the product and has to be parsed before it can be used in the sums
        // below.
        const qint64 cost = product.value("points_cost").toString().toLongLong();
        // The later event is appended first because the ledger runs newest first. Customer 201 has
        // 120 points and gets product 1 at 200: the order earned 320 twenty days ago, the
        // redemption took 200 three days ago, and 120 are left, which matches the customer's row.
        c.logs.append(QJsonObject{{"id", logId++}, {"user_id", uid}, {"type", "redeem"}, {"points", -cost},
                                  {"remark", QString(name + QStringLiteral(" 兑换") + product.value("name").toString())},
                                  {"source", QStringLiteral("积分商城")}, {"product_id", product.value("id")},
                                  {"balance_after", points}, {"created_at", day(today.addDays(-3))}});
        c.logs.append(QJsonObject{{"id", logId++}, {"user_id", uid}, {"type", "earn"}, {"points", points + cost},
                                  {"remark", QString(name + QStringLiteral(" 下单返积分"))}, {"source", QStringLiteral("消费返积分")},
                                  {"balance_after", points + cost}, {"created_at", day(today.addDays(-20))}});
    }
}

// The way to the customers for the handlers, dump() and the other seeder: it makes sure the sample
// is there before anyone reads. The reference points into the state, so changes made through it
// last beyond the request.
Customers &customers(State &state)
{
    Customers &c = standin::slot<Customers>(state, QStringLiteral("customers"));
    seed(state, c);
    return c;
}

// A customer as the service answers it: the pets read from the register.
QJsonObject answered(State &state, QJsonObject u)
{
    // The customer was passed by value, so swapping "cat_ids" for "cats" changes the answer only
    // and the stored row keeps its ids.
    QJsonArray cats;
    for (const QJsonValue &v : u.value("cat_ids").toArray()) {
        const qint64 id = v.toInteger();
        QJsonObject pet = standin::catBrief(state, id);
        // A bound id that the register no longer knows still gets an entry, made of whatever
        // catBrief() gives, but without category and price from here.
        if (const std::optional<QJsonObject> cat = standin::catById(state, id)) {
            pet.insert("category", cat->value("category"));
            // The price paid comes first; the listed price stands in when the cat has no text
            // under "sold_price".
            pet.insert("price", cat->value("sold_price").toString(cat->value("price").toString()));
        }
        cats.append(pet);
    }
    u.remove("cat_ids");
    u.insert("cats", cats);
    return u;
}

// Index of the customer in the list, below 0 when there is none. It holds only until the list
// changes, so handlers look it up anew on each request.
qsizetype userAt(Customers &c, qint64 id)
{
    return standin::indexById(c.users, id);
}

// Accepts an id only in its plain decimal form, from 1 up. Printing the number back and comparing
// refuses spellings that parse but differ: "42" passes, while "042", "+42", "0" and "abc" do not.
std::optional<qint64> idOf(const QString &text)
{
    bool good = false;
    const qint64 id = text.toLongLong(&good);
    if (!good || id < 1 || QString::number(id) != text)
        return std::nullopt;
    return id;
}

// Filters that are given must all match, and an absent or empty one is ignored. Filtering runs
// over the stored rows first, so that the total counts all matches and not just the page.
Answer list(State &state, const RecordedRequest &r)
{
    Customers &c = customers(state);
    const QString id = r.queryValue("id");
    const QString tag = r.queryValue("tag");
    // "cat_id": the customers whose pets hold the cat (a dossier's 家长).
    const QString pet = r.queryValue("cat_id");
    const QString text = r.queryValue("user_name").trimmed();
    QJsonArray matching;
    for (const QJsonValue &v : std::as_const(c.users)) {
        const QJsonObject u = v.toObject();
        // Compared as text, so a malformed id matches nobody and yields an empty list, not an
        // error.
        if (!id.isEmpty() && QString::number(u.value("id").toInteger()) != id)
            continue;
        // Matches a whole tag, not a part of one.
        if (!tag.isEmpty() && !u.value("tags").toArray().contains(tag))
            continue;
        if (!pet.isEmpty()) {
            const QJsonArray pets = u.value("cat_ids").toArray();
            if (std::none_of(pets.begin(), pets.end(), [&pet](const QJsonValue &v) { return QString::number(v.toInteger()) == pet; }))
                continue;
        }
        // One search text covers name, nickname and phone, and a hit in any of them is enough.
        // Rows without a nickname read as empty there and cannot match by it.
        if (!text.isEmpty() && !u.value("user_name").toString().contains(text) &&
            !u.value("nickname").toString().contains(text) && !u.value("phone").toString().contains(text))
            continue;
        matching.append(u);
    }
    bool good = false;
    int size = r.queryValue("page_size").toInt(&good);
    // A missing, unreadable or non-positive size means 20 rows.
    if (!good || size <= 0)
        size = 20;
    int page = 0;
    // The presence of "page_num" decides how pages are counted. page_num=1 is the second page,
    // page=1 the first; both end up as a page number from 0, and values below the first page are
    // raised to it.
    if (r.hasQuery("page_num"))
        page = std::max(0, r.queryValue("page_num").toInt());
    else
        page = std::max(1, r.queryValue("page").toInt()) - 1;
    QJsonArray rows;
    // The product is taken in the wide type so that a large page number cannot overflow an int. A
    // page past the end gives no rows but still the total. Only the rows on the page go through
    // answered(), which spares the register lookups for the others.
    for (qsizetype i = qsizetype(page) * size; i < matching.size() && rows.size() < size; ++i)
        rows.append(answered(state, matching.at(i).toObject()));
    return listed(rows, matching.size());
}

// ---- leads, feedback, rating dimensions, invitations, bargaining ----

QJsonArray &worldTable(State &state, const char *name)
{
    // The table lives in the state, and the reference allows changes in place. The name is read as
    // Latin-1, so it has to be a plain ASCII key.
    return standin::table(state, QLatin1String(name));
}

// leadsAnswer() parses this exact format back to decide a lead's age, so the two patterns have to
// change together.
QString stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Copies of the cats in category 1, in the register's order. The list can be empty, and the
// seeding below has to allow for that before it takes an index modulo its size.
QList<QJsonObject> catsOnSale(State &state)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
        if (v.toObject().value("category").toInt() == 1)
            out << v.toObject();
    return out;
}

// Fills the leads, feedback, rating dimensions and offers. It is hooked to run before requests, so
// the flag in the state's values has to stop all runs after the first; otherwise rows would pile
// up and deleted dimensions would come back.
void seedBackOffice(State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    if (state.values.value("back_office_seeded").toBool())
        return;
    state.values.insert("back_office_seeded", true);
    // Going through customers() seeds the buyers first if need be, since leads and offers copy
    // their ids and names.
    const Customers &c = customers(state);
    const QList<QJsonObject> sale = catsOnSale(state);
    const QDateTime now = CalendarDate::beijingNow();
    // Leads: the customers who copied the WeChat id, dialled or urged a litter.
    const QList<std::tuple<QString, int>> kinds{{QStringLiteral("复制微信"), 70}, {QStringLiteral("拨打电话"), 85},
                                                {QStringLiteral("催繁育"), 60}, {QStringLiteral("查看价格"), 0}};
    QJsonArray &leads = worldTable(state, "leads");
    // The first nine customers, 201 to 209, or fewer if the list is shorter.
    for (int i = 0; i < 9 && i < c.users.size(); ++i) {
        const QJsonObject u = c.users.at(i).toObject();
        const auto &[kind, score] = kinds.at(i % kinds.size());
        // Leads 301 to 305 are open and 306 to 309 handled. Each was active 26 hours before the
        // previous one, starting half an hour ago, so the stamps spread over almost nine days and
        // the "days" filter has something to cut.
        QJsonObject lead{{"id", 301 + i},
                         {"user_id", u.value("id")},
                         {"user_nickname", u.value("user_name")},
                         {"user_avatar", QString()},
                         {"lead_type_name", kind},
                         {"lead_score", score},
                         {"is_handled", i >= 5 ? 1 : 0},
                         {"last_active_time", stamp(now.addSecs(-qint64(i) * 26 * 3600 - 1800))}};
        // Every third lead (303, 306, 309) names no cat, and none does when nothing is on sale.
        // The empty test also guards the modulo below from a division by zero.
        if (!sale.isEmpty() && i % 3 != 2) {
            const QJsonObject cat = sale.at(i % sale.size());
            lead.insert("target_cat", QJsonObject{{"cat_id", cat.value("id")}, {"cat_name", cat.value("name")},
                                                  {"cover_photo", cat.value("thumb")}});
        }
        leads.append(lead);
    }
    // Feedback from the mini-program, two of them answered.
    const QList<std::tuple<QString, QString, int>> notes{
        {QStringLiteral("小程序里猫咪视频加载有点慢,能不能先出封面?"), QStringLiteral("已经换了更快的存储,谢谢反馈!"), 2},
        {QStringLiteral("希望能按毛色筛选在售的猫。"), QString(), 1},
        {QStringLiteral("预约看猫的时间选择能多几个时段吗"), QStringLiteral("周末加了上午场,欢迎来玩~"), 2},
        {QStringLiteral("付款成功但订单状态没变"), QString(), 0}};
    QJsonArray &feedback = worldTable(state, "feedback");
    for (int i = 0; i < notes.size(); ++i) {
        const auto &[detail, reply, status] = notes.at(i);
        // The pictures are stored as JSON text inside the row, not as an array, so a reader has to
        // parse the field again. Without a picture the text is "[]".
        QJsonArray images;
        if (i == 0 && !sale.isEmpty())
            images.append(QJsonObject{{"url", sale.first().value("thumb")}});
        feedback.append(QJsonObject{{"id", 401 + i},
                                    {"detail", detail},
                                    {"reply", reply},
                                    {"status", status},
                                    {"images", QString::fromUtf8(QJsonDocument(images).toJson(QJsonDocument::Compact))},
                                    {"created_at", stamp(now.addDays(-(i * 3 + 1)))}});
    }
    // The rating dimensions the register's cats are scored by.
    QJsonArray &tags = worldTable(state, "rating_tags");
    // In order: name, description, kind, highest score, the labels of the low and high end, and
    // how often it is used. Only the last row has end labels.
    const QList<std::tuple<QString, QString, int, int, QString, QString, int>> dims{
        {QStringLiteral("五官比例"), QStringLiteral("眼距、鼻梁与耳位是否协调"), 1, 10, QString(), QString(), 14},
        {QStringLiteral("毛量"), QStringLiteral("底绒厚度与长度"), 1, 5, QString(), QString(), 9},
        {QStringLiteral("泪痕"), QStringLiteral("1 分为几乎没有"), 2, 5, QString(), QString(), 6},
        {QStringLiteral("粘人程度"), QString(), 3, 5, QStringLiteral("独立"), QStringLiteral("粘人"), 0}};
    for (int i = 0; i < dims.size(); ++i) {
        const auto &[name, description, kind, maxScore, low, high, used] = dims.at(i);
        tags.append(QJsonObject{{"id", 501 + i}, {"name", name}, {"description", description}, {"kind", kind},
                                {"max_score", maxScore}, {"low_label", low}, {"high_label", high}, {"used_count", used}});
    }
    // Bargaining offers for the cats on sale.
    QJsonArray &prices = worldTable(state, "price_requests");
    const QStringList purposes{QStringLiteral("家庭陪伴"), QString(), QStringLiteral("第二只,给老猫作伴")};
    for (int i = 0; i < 3 && i < c.users.size(); ++i) {
        // Taken from the end of the list backwards, so with the full sample the offers come from
        // 214, 213 and 212, who are not among the customers the leads were made from.
        const QJsonObject u = c.users.at(c.users.size() - 1 - i).toObject();
        // With nothing on sale the cat is an empty object; its missing values are undefined, and
        // Qt leaves such keys out of the row built below.
        const QJsonObject cat = sale.isEmpty() ? QJsonObject{} : sale.at((i + 1) % sale.size());
        const double asking = cat.value("price").toString().toDouble();
        // The offer is 85% of the asking price, rounded to a whole number: a price of 8000 gives
        // "6800". Without a usable price it is 6800 as well. The form is kept as JSON text under
        // its Chinese field names.
        QJsonObject form{{QStringLiteral("价格"), QString::number(asking > 0 ? asking * 0.85 : 6800, 'f', 0)},
                         {QStringLiteral("联系人"), u.value("user_name")},
                         {QStringLiteral("联系方式"), u.value("phone")},
                         {QStringLiteral("现居城市"), i == 1 ? QString() : QStringLiteral("杭州市")},
                         {QStringLiteral("购猫目的"), purposes.at(i)}};
        // Offers 601 and 602 are waiting; 603 is already answered and carries a reply.
        prices.append(QJsonObject{{"id", 601 + i},
                                  {"cat_id", cat.value("id")},
                                  {"cat_name", cat.value("name")},
                                  {"cat_thumb", cat.value("thumb")},
                                  {"reply_res", i == 2 ? 1 : 0},
                                  {"reply", i == 2 ? QStringLiteral("最低可以到这个价,含首针疫苗。") : QString()},
                                  {"form", QString::fromUtf8(QJsonDocument(form).toJson(QJsonDocument::Compact))},
                                  {"created_at", stamp(now.addDays(-i))}});
    }
}

// The flag may be a JSON bool or a number, and only true or exactly 1 counts as handled. A missing
// flag means open.
bool leadHandled(const QJsonObject &lead)
{
    const QJsonValue v = lead.value("is_handled");
    return v.isBool() ? v.toBool() : v.toInt() == 1;
}

Answer leadsAnswer(State &state, const RecordedRequest &r)
{
    // A missing or unreadable "days" gives one day. On the fresh sample, days=1 finds just the
    // first lead and days=7 the first seven, the seventh being 156.5 hours old.
    const int days = std::max(1, r.queryValue("days").toInt());
    const QString status = r.queryValue("status");
    const QDateTime since = CalendarDate::beijingNow().addDays(-days);
    // Counted after the time window but before the status filter, so it stays the same whichever
    // status is asked for. "total", by contrast, counts what the status filter lets through.
    int unhandled = 0;
    QJsonArray matching;
    for (const QJsonValue &v : std::as_const(worldTable(state, "leads"))) {
        const QJsonObject lead = v.toObject();
        // The stamps are Beijing's wall clock.
        const QDateTime wall = QDateTime::fromString(lead.value("last_active_time").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Parsing alone would take the stamp as the local time of the machine running this. The
        // same date and time are therefore put on Beijing's fixed offset, given in seconds, before
        // the comparison with the window's start.
        const QDateTime at(wall.date(), wall.time(), Qt::OffsetFromUTC, int(CalendarDate::kOffsetMs / 1000));
        // A lead whose stamp cannot be read is kept, as its age is unknown.
        if (at.isValid() && at < since)
            continue;
        const bool handled = leadHandled(lead);
        if (!handled)
            ++unhandled;
        // Any status other than these two words, the empty one included, shows both kinds.
        if ((status == u"unhandled" && handled) || (status == u"handled" && !handled))
            continue;
        matching.append(lead);
    }
    const int size = std::max(1, r.queryValue("page_size").toInt());
    const int page = std::max(1, r.queryValue("page").toInt()) - 1;
    QJsonArray rows;
    for (qsizetype i = qsizetype(page) * size; i < matching.size() && rows.size() < size; ++i)
        rows.append(matching.at(i));
    return ok(QJsonObject{{"leads", rows}, {"unhandled_count", unhandled}, {"total", matching.size()}});
}

// The asked page ("page_num" from 0) of a list, with its total; all of it without a page size.
Answer askedPage(const QJsonArray &all, const RecordedRequest &r)
{
    // No size, or one that does not parse or is below 1, falls through to the whole list; the
    // total is there either way.
    const int size = r.queryValue("page_size").toInt();
    if (size <= 0)
        return Answer::json(QJsonObject{{"code", 0}, {"list", all}, {"total", all.size()}});
    QJsonArray rows;
    for (qsizetype i = qsizetype(std::max(0, r.queryValue("page_num").toInt())) * size; i < all.size() && rows.size() < size; ++i)
        rows.append(all.at(i));
    return Answer::json(QJsonObject{{"code", 0}, {"list", rows}, {"total", all.size()}});
}

// "<id>/<tail>" of a prefix route, with a decimal id.
std::optional<qint64> idBefore(const QString &rest, const QString &tail)
{
    // For "301/handle" with the tail "handle", seven characters are cut and "301" is left for
    // idOf(). What remains must be a bare id, so "/handle" and "3/4/handle" give nothing.
    if (!rest.endsWith(u'/' + tail))
        return std::nullopt;
    return idOf(rest.chopped(tail.size() + 1));
}

// Translates the request's camelCase names into the stored snake_case ones. All editable fields
// are overwritten, and one left out falls back to its default (kind 1, highest score 5, empty
// text), so a caller has to send the full dimension. "id" and "used_count" pass through from the
// given tag.
QJsonObject ratingTagOf(const QJsonObject &body, QJsonObject tag)
{
    tag.insert("name", body.value("name").toString().trimmed());
    tag.insert("description", body.value("description").toString());
    tag.insert("kind", body.value("kind").toInt(1));
    tag.insert("low_label", body.value("lowLabel").toString());
    tag.insert("high_label", body.value("highLabel").toString());
    tag.insert("max_score", body.value("maxScore").toInt(5));
    return tag;
}

void installBackOffice(LoopbackServer &server, State &state)
{
    // The handlers below read their tables directly without seeding them, so they rely on this
    // hook. It and they hold the state by reference, so the state must outlive the server.
    state.beforeEach.append([&state](const RecordedRequest &) { seedBackOffice(state); });
    server.on("GET", QStringLiteral("/api/admin/leads"), [&state](const RecordedRequest &r) { return leadsAnswer(state, r); });
    server.on("PUT", QStringLiteral("/api/admin/leads/*"), [&state](const RecordedRequest &r) {
        const auto id = idBefore(r.rest, QStringLiteral("handle"));
        QJsonArray &leads = worldTable(state, "leads");
        // An unreadable path and an unknown id both become -1 and end in the same 404.
        const qsizetype at = id ? standin::indexById(leads, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("线索不存在"), 404);
        QJsonObject lead = leads.at(at).toObject();
        lead.insert("is_handled", 1);
        lead.insert("handle_note", r.jsonObject().value("note").toString());
        // at() gave a copy, so without this line the change would be lost.
        leads[at] = lead;
        return ok();
    });
    server.on("GET", QStringLiteral("/api/admin/feedback"),
              [&state](const RecordedRequest &r) { return askedPage(worldTable(state, "feedback"), r); });
    server.on("GET", QStringLiteral("/api/admin/rating-tags"),
              [&state](const RecordedRequest &) { return Answer::json(QJsonObject{{"code", 0}, {"list", worldTable(state, "rating_tags")}}); });
    server.on("POST", QStringLiteral("/api/admin/rating-tags/custom"), [&state](const RecordedRequest &r) {
        // The new dimension starts unused; ratingTagOf() fills in the rest around these two
        // fields.
        QJsonObject tag = ratingTagOf(r.jsonObject(), QJsonObject{{"id", standin::nextId(state, QStringLiteral("rating_tag"), 600)},
                                                                  {"used_count", 0}});
        worldTable(state, "rating_tags").append(tag);
        return ok(QJsonObject{{"id", tag.value("id")}});
    });
    server.on("PUT", QStringLiteral("/api/admin/rating-tags/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        QJsonArray &tags = worldTable(state, "rating_tags");
        const qsizetype at = id ? standin::indexById(tags, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("评分维度不存在"), 404);
        // The stored tag is the base, which keeps its id and its use count through the edit.
        tags[at] = ratingTagOf(r.jsonObject(), tags.at(at).toObject());
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/rating-tags/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        QJsonArray &tags = worldTable(state, "rating_tags");
        const qsizetype at = id ? standin::indexById(tags, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("评分维度不存在"), 404);
        tags.removeAt(at);
        return ok();
    });
    server.on("POST", QStringLiteral("/api/admin/structure/invite-qrcode"), [](const RecordedRequest &r) {
        // Leaves out I, O, 0 and 1, which are easily confused when a code is read aloud or typed.
        static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        QString code;
        for (int i = 0; i < 8; ++i)
            code += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
        const QString role = r.jsonObject().value("role").toString(QStringLiteral("member"));
        // The lifetime is in seconds, 604800 for seven days. The code is only sent back, not kept
        // in the state.
        return ok(QJsonObject{{"invite_code", code}, {"role", role}, {"expires_in", 7 * 24 * 3600}});
    });
    server.on("GET", QStringLiteral("/api/admin/tool/prices"),
              [&state](const RecordedRequest &r) { return askedPage(worldTable(state, "price_requests"), r); });
    server.on("PUT", QStringLiteral("/api/admin/tool/prices/*"), [&state](const RecordedRequest &r) {
        const auto id = idBefore(r.rest, QStringLiteral("reply"));
        QJsonArray &prices = worldTable(state, "price_requests");
        const qsizetype at = id ? standin::indexById(prices, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("议价不存在"), 404);
        QJsonObject p = prices.at(at).toObject();
        p.insert("reply", r.jsonObject().value("reply").toString());
        // A reply without a numeric result is stored as 1, the value the seeded answered offer
        // has.
        p.insert("reply_res", r.jsonObject().value("reply_res").toInt(1));
        prices[at] = p;
        return ok();
    });
}

void install(LoopbackServer &server, State &state)
{
    installBackOffice(server, state);
    server.on("GET", QStringLiteral("/api/admin/users"), [&state](const RecordedRequest &r) { return list(state, r); });
    // "<id>/phone"
    server.on("GET", QStringLiteral("/api/admin/users/*"), [&state](const RecordedRequest &r) {
        const QStringList parts = r.rest.split(u'/');
        // Exactly two parts with "phone" second; any other path under users/ is answered as an
        // unknown customer.
        const auto id = parts.size() == 2 && parts.at(1) == u"phone" ? idOf(parts.at(0)) : std::nullopt;
        Customers &c = customers(state);
        const qsizetype at = id ? userAt(c, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("客户不存在"), 404);
        return ok(QJsonObject{{"phone", c.users.at(at).toObject().value("phone")}});
    });
    server.on("POST", QStringLiteral("/api/admin/users/bind/cat"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        const QJsonObject body = r.jsonObject();
        // The ids in the body have to be JSON numbers: a missing one or one sent as text reads as
        // 0.
        const qsizetype at = userAt(c, body.value("user_id").toInteger());
        const qint64 cat = body.value("cat_id").toInteger();
        // Both sides are checked before anything is written, so a refused request leaves the
        // customer as it was.
        if (at < 0 || !standin::catById(state, cat))
            return refused(QStringLiteral("客户或猫咪不存在"), 404);
        QJsonObject u = c.users.at(at).toObject();
        QJsonArray ids = u.value("cat_ids").toArray();
        // Binding the same cat twice keeps one entry, and the request still succeeds.
        if (!ids.contains(cat))
            ids.append(cat);
        u.insert("cat_ids", ids);
        QJsonArray tags = u.value("tags").toArray();
        if (!tags.contains(QStringLiteral("parent")))
            tags.prepend(QStringLiteral("parent"));
        u.insert("tags", tags);
        c.users[at] = u;
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/users/unbind/cat"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        const QJsonObject body = r.jsonObject();
        const qsizetype at = userAt(c, body.value("user_id").toInteger());
        if (at < 0)
            return refused(QStringLiteral("客户不存在"), 404);
        QJsonObject u = c.users.at(at).toObject();
        QJsonArray ids = u.value("cat_ids").toArray();
        // Runs from the end so that a removal does not shift entries still to be looked at. An id
        // that is not bound removes nothing, and the answer is still a success.
        for (qsizetype i = ids.size() - 1; i >= 0; --i)
            if (ids.at(i).toInteger() == body.value("cat_id").toInteger())
                ids.removeAt(i);
        u.insert("cat_ids", ids);
        // A customer is a parent by the pets bound: the last one unbound takes the tag with it,
        // as binding the first gave it.
        if (ids.isEmpty()) {
            QJsonArray tags = u.value("tags").toArray();
            for (qsizetype i = tags.size() - 1; i >= 0; --i)
                if (tags.at(i).toString() == u"parent")
                    tags.removeAt(i);
            u.insert("tags", tags);
        }
        c.users[at] = u;
        return ok();
    });
    server.on("GET", QStringLiteral("/api/admin/membership/levels"),
              [&state](const RecordedRequest &) { return listed(customers(state).levels); });
    server.on("POST", QStringLiteral("/api/admin/membership/levels"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        QJsonObject level = r.jsonObject();
        if (level.value("name").toString().trimmed().isEmpty())
            return refused(QStringLiteral("请输入等级名称"));
        // Set after the body was taken over, so an id sent by the caller is replaced by the
        // state's own.
        level.insert("id", standin::nextId(state, QStringLiteral("member_level"), 10));
        c.levels.append(level);
        return ok(QJsonObject{{"id", level.value("id")}});
    });
    // "<customer id>/level" sets a customer's level; "levels/<id>" changes a level.
    server.on("PUT", QStringLiteral("/api/admin/membership/*"), [&state](const RecordedRequest &r) {
        const QStringList parts = r.rest.split(u'/');
        Customers &c = customers(state);
        // One wildcard serves two path shapes, told apart by which part holds the fixed word:
        // "levels/2" is a level, "201/level" a customer.
        if (parts.size() == 2 && parts.at(0) == u"levels") {
            const auto id = idOf(parts.at(1));
            const qsizetype at = id ? standin::indexById(c.levels, *id) : -1;
            if (at < 0)
                return refused(QStringLiteral("等级不存在"), 404);
            QJsonObject level = c.levels.at(at).toObject();
            const QJsonObject body = r.jsonObject();
            // Merges field by field: what the body leaves out keeps its value, unlike the rating
            // dimensions, where it is reset.
            for (auto it = body.begin(); it != body.end(); ++it)
                level.insert(it.key(), it.value());
            c.levels[at] = level;
            return ok();
        }
        const auto id = parts.size() == 2 && parts.at(1) == u"level" ? idOf(parts.at(0)) : std::nullopt;
        const qsizetype at = id ? userAt(c, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("客户不存在"), 404);
        QJsonObject u = c.users.at(at).toObject();
        // A missing or non-numeric level reads as 0, the value of customers without a card.
        u.insert("member_level", r.jsonObject().value("level").toInteger());
        c.users[at] = u;
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/membership/levels/*"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(c.levels, *id) : -1;
        if (at < 0)
            return refused(QStringLiteral("等级不存在"), 404);
        c.levels.removeAt(at);
        return ok();
    });
    server.on("GET", QStringLiteral("/api/admin/point/logs"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        const QString user = r.queryValue("user_id");
        const QString type = r.queryValue("type");
        QJsonArray matching;
        for (const QJsonValue &v : std::as_const(c.logs)) {
            const QJsonObject e = v.toObject();
            if (!user.isEmpty() && QString::number(e.value("user_id").toInteger()) != user)
                continue;
            // 消费 ("spend") is every entry the ledger labels so: a redemption of the points shop too.
            const QString kind = e.value("type").toString();
            if (!type.isEmpty() && kind != type && !(type == u"spend" && kind == u"redeem"))
                continue;
            matching.append(e);
        }
        // This route calls its parameter "size", not "page_size", and counts pages from 1. A
        // missing or non-positive size means 20.
        const int size = std::max(1, r.queryValue("size").toInt() > 0 ? r.queryValue("size").toInt() : 20);
        const int page = std::max(1, r.queryValue("page").toInt());
        QJsonArray rows;
        for (qsizetype i = qsizetype(page - 1) * size; i < matching.size() && rows.size() < size; ++i)
            rows.append(matching.at(i));
        return listed(rows, matching.size());
    });
    // The points shop, each product's redemptions counted from the ledger.
    server.on("GET", QStringLiteral("/api/admin/point/products"), [&state](const RecordedRequest &) {
        const Customers &c = customers(state);
        QJsonArray rows;
        for (const QJsonValue &v : pointProducts()) {
            QJsonObject product = v.toObject();
            // Counted on each request, so the figure follows the ledger. The ten sample customers
            // with points were given the three products in turn, which makes 4, 3 and 3.
            int redeemed = 0;
            for (const QJsonValue &e : c.logs)
                if (e.toObject().value("type").toString() == u"redeem" &&
                    e.toObject().value("product_id").toInteger() == product.value("id").toInteger())
                    ++redeemed;
            product.insert("exchanged_count", redeemed);
            rows.append(product);
        }
        return listed(rows);
    });
    server.on("POST", QStringLiteral("/api/admin/point/adjust"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        const QJsonObject body = r.jsonObject();
        const qsizetype at = userAt(c, body.value("user_id").toInteger());
        const qint64 points = body.value("points").toInteger();
        // An adjustment of 0 would leave an entry that changes nothing, so it is refused together
        // with an unknown customer, both with 400.
        if (at < 0 || points == 0)
            return refused(QStringLiteral("参数错误"));
        QJsonObject u = c.users.at(at).toObject();
        // The balance stops at 0: taking 200 from 120 leaves 0, not -80. The entry below records
        // the amount asked for, -200, beside the balance reached.
        const qint64 after = std::max<qint64>(0, u.value("points").toInteger() + points);
        u.insert("points", after);
        c.users[at] = u;
        // Put in front to keep the ledger newest first, which the paging relies on to show recent
        // entries on page 1.
        c.logs.prepend(QJsonObject{{"id", standin::nextId(state, QStringLiteral("point_log"), 1000)},
                                   {"user_id", u.value("id")},
                                   {"type", points > 0 ? "earn" : "spend"},
                                   {"points", points},
                                   {"remark", body.value("remark").toString()},
                                   {"source", QStringLiteral("商家调整")},
                                   {"balance_after", after},
                                   {"created_at", CalendarDate::beijingNow().toString(Qt::ISODate)}});
        return ok();
    });
    server.on("POST", QStringLiteral("/api/admin/wallet/adjust"), [&state](const RecordedRequest &r) {
        Customers &c = customers(state);
        QJsonObject body = r.jsonObject();
        if (userAt(c, body.value("user_id").toInteger()) < 0)
            return refused(QStringLiteral("客户不存在"), 404);
        // Only the request is recorded here; the customer's balance stays as it is. The id and
        // status are set last and so replace any the caller sent.
        body.insert("id", standin::nextId(state, QStringLiteral("wallet_request"), 1));
        body.insert("status", "pending");
        c.requests.append(body);
        return ok(QJsonObject{{"id", body.value("id")}});
    });
}

// Reads through customers(), so a sample world that nobody has asked about yet is seeded before it
// is saved. The keys must match those restore() reads.
QJsonValue dump(State &state)
{
    const Customers &c = customers(state);
    return QJsonObject{{"users", c.users}, {"logs", c.logs}, {"levels", c.levels}, {"requests", c.requests}};
}

void restore(State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    // Built aside and then put in place as a whole, so nothing of the former world is left over. A
    // list missing from the saved value comes back empty.
    Customers c;
    c.users = o.value("users").toArray();
    c.logs = o.value("logs").toArray();
    c.levels = o.value("levels").toArray();
    c.requests = o.value("requests").toArray();
    c.seeded = true;
    // Writes to the slot directly; going through customers() would first seed a sample just to
    // overwrite it.
    standin::slot<Customers>(state, QStringLiteral("customers")) = c;
}

// Constructed at program start, which is how these otherwise file-local functions are handed over
// under the area's name.
const standin::Area registered("customers", install, dump, restore);

} // namespace

const QJsonArray &standin::customerRows(State &state)
{
    return customers(state).users;
}
