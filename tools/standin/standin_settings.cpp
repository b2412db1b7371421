// The settings side of the stand-in: the merchant-types enumeration, the
// region list, saving the merchant's species and business mode, and creating
// a merchant, the merchant profile's edits, the dictionaries of varieties
// and tags, and the store services (boarding, grooming, the queue, door visits). The world's data is one merchant's: a created one is kept in the
// world's "created_merchants" list, which the sign-in area lists and switches to.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Shared refusal for the handlers below: they return it before reading or changing any state when
// standin::signedIn says no. It answers 401 with the text under "message", whereas the 404 and 422
// answers in this file put theirs under "error".
Answer signInFirst()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

// Turns value and label pairs into a JSON array of objects, keeping the order in which they are
// written. A caller's order is therefore the order in the answer, even where the numbers do not
// ascend.
QJsonArray options(std::initializer_list<std::pair<int, const char16_t *>> entries)
{
    QJsonArray out;
    for (const auto &[value, label] : entries)
        out.append(QJsonObject{{"value", value}, {"label", QString::fromUtf16(label)}});
    return out;
}

// Builds the region document afresh on each call from constants alone, so it depends on no state.
// Each province carries its full name, its short name and its cities; "overseas" sits beside the
// provinces and has no "province" key.
QJsonObject regions()
{
    auto province = [](const QString &name, const QString &shortName, const QStringList &cities) {
        return QJsonObject{{"province", name}, {"short", shortName}, {"cities", QJsonArray::fromStringList(cities)}};
    };
    return QJsonObject{
        {"version", 1},
        {"provinces",
         QJsonArray{province(QStringLiteral("浙江省"), QStringLiteral("浙江"),
                             {QStringLiteral("杭州"), QStringLiteral("宁波"), QStringLiteral("温州")}),
                    province(QStringLiteral("上海市"), QStringLiteral("上海"), {QStringLiteral("上海")}),
                    province(QStringLiteral("江苏省"), QStringLiteral("江苏"),
                             {QStringLiteral("南京"), QStringLiteral("苏州"), QStringLiteral("无锡")}),
                    province(QStringLiteral("广东省"), QStringLiteral("广东"),
                             {QStringLiteral("广州"), QStringLiteral("深圳")})}},
        {"overseas", QJsonObject{{"short", QStringLiteral("海外")}, {"cities", QJsonArray{QStringLiteral("东京")}}}},
    };
}

// The merchant's own edits live in the world's values, so that they outlive a restart.
const QString kMerchantChanges = QStringLiteral("merchant_changes");

// Writes one merchant field in two places: the "merchant_changes" object, which install replays at
// start, and state.merchant, which holds the live value. Writing only the first would leave the
// running world stale; writing only the second would lose the edit on restart.
void changeMerchant(standin::State &state, const QString &key, const QJsonValue &value)
{
    // value() hands back a copy, so the object is taken out, changed and put back whole. Earlier
    // edits to other keys survive, and a second edit of the same key replaces the first.
    QJsonObject changes = state.values.value(kMerchantChanges).toObject();
    changes.insert(key, value);
    state.values.insert(kMerchantChanges, changes);
    state.merchant.insert(key, value);
}

// The dictionaries: varieties here, status tags in the world's "cat_tags" list
// that the cats area seeds and reads.
QJsonArray &dictionary(standin::State &state, const QString &which)
{
    // The result is a reference into the state's own table, so what the add, update and delete
    // handlers do to it changes the world directly. Any name other than "tags" selects the
    // varieties.
    QJsonArray &list = standin::table(state, which == u"tags" ? QStringLiteral("cat_tags") : QStringLiteral("cat_varieties"));
    // Varieties are filled in on first use, not at install. The flag matters once someone deletes
    // every variety: the list is empty again, but the flag keeps the samples from coming back.
    // Tags are not seeded here.
    if (which != u"tags" && list.isEmpty() && !state.values.value("cat_varieties_seeded").toBool()) {
        const QList<std::pair<QString, QString>> seeded{{QStringLiteral("英国短毛猫"), QStringLiteral("短毛")},
                                                        {QStringLiteral("美国短毛猫"), QStringLiteral("短毛")},
                                                        {QStringLiteral("布偶猫"), QStringLiteral("长毛")},
                                                        {QStringLiteral("缅因猫"), QStringLiteral("长毛")},
                                                        {QStringLiteral("暹罗猫"), QStringLiteral("短毛")}};
        // Ids follow the position plus one, so the five seeds get 1 to 5 and 布偶猫 is 3. The variety
        // filter looks cats up through these ids.
        for (qsizetype i = 0; i < seeded.size(); ++i)
            list.append(QJsonObject{{"id", i + 1}, {"name", seeded.at(i).first}, {"group_name", seeded.at(i).second}});
        state.values.insert("cat_varieties_seeded", true);
    }
    return list;
}

// Registers the add, update and delete routes for one dictionary, plus a listing for varieties
// alone. The handlers run long after this returns, so they keep their own copy of which, but hold
// state by reference: the state must outlive the server's use of them.
void installDictionary(LoopbackServer &server, standin::State &state, const QString &which)
{
    const QString base = QStringLiteral("/api/admin/cat/") + which;
    if (which != u"tags")
        server.on("GET", base, [&state, which](const RecordedRequest &r) {
            if (!standin::signedIn(r, state))
                return signInFirst();
            return Answer::json(QJsonObject{{"code", 0}, {"data", dictionary(state, which)}});
        });
    server.on("POST", base + QStringLiteral("/add"), [&state, which](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // The name is trimmed before the check and stored trimmed, so a name of spaces alone is
        // refused with 422 and adds no entry.
        const QString name = r.jsonObject().value("name").toString().trimmed();
        if (name.isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("名称不能为空")}}, 422);
        QJsonArray &list = dictionary(state, which);
        // The new id is one above the largest present: 6 after the five seeded varieties, 1 for an
        // empty list. The array's size would not do, since after a deletion it could repeat an id
        // still in use.
        qint64 next = 0;
        for (const QJsonValue &v : list)
            next = std::max(next, v.toObject().value("id").toInteger());
        list.append(QJsonObject{{"id", next + 1}, {"name", name}});
        return Answer::json(QJsonObject{{"code", 0}});
    });
    server.on("PUT", base + QStringLiteral("/update/*"), [&state, which](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &list = dictionary(state, which);
        const qsizetype at = standin::indexById(list, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("词条不存在")}}, 404);
        // at() gives a copy, so the changed entry has to be put back with replace. Only "name" is
        // overwritten; the id and, for a seeded variety, "group_name" stay as they were.
        QJsonObject entry = list.at(at).toObject();
        entry.insert("name", r.jsonObject().value("name").toString());
        list.replace(at, entry);
        return Answer::json(QJsonObject{{"code", 0}});
    });
    server.on("DELETE", base + QStringLiteral("/delete/*"), [&state, which](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &list = dictionary(state, which);
        const qsizetype at = standin::indexById(list, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("词条不存在")}}, 404);
        list.removeAt(at);
        return Answer::json(QJsonObject{{"code", 0}});
    });
}

// The store services: what buyers of the mini-program booked. The guests are the
// customers' animals; their owners are customers of the demo merchant.
QString day(int offset)
{
    // Dates count from today in Beijing, not from the machine's own time zone: 0 is today, -2 the
    // day before yesterday. The result is plain text, so a seeded record keeps the date it was
    // given and does not move along with later days.
    return CalendarDate::beijingToday().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Fills the boarding, log, grooming, queue and door visit tables once per world. Both checks come
// before any table is touched, so a world without the sample stays as it is, and a second start
// adds no duplicates and restores nothing that was deleted.
void seedServices(standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    if (state.values.value("services_seeded").toBool())
        return;
    state.values.insert("services_seeded", true);
    QJsonArray &boarding = standin::table(state, QStringLiteral("boarding_orders"));
    // A compact row for the samples below. start is an offset in days for day(), and perDay stays
    // text because it is both shown as the price and parsed for the total.
    struct Guest {
        const char16_t *pet, *variety, *age, *gender, *owner, *phone, *room;
        int days, start, status, paid;
        const char *perDay;
    };
    // The offsets spread the stays around the seeding day: 团子 arrived two days ago and leaves in
    // three, 奶盖 and 可乐 are still to come, and 年糕 left six days ago.
    const Guest guests[] = {
        {u"团子", u"英国短毛猫", u"2岁", u"弟弟", u"王女士", u"13700001111", u"阳光标间", 5, -2, 1, 1, "80"},
        {u"奶盖", u"布偶猫", u"1岁", u"妹妹", u"陈先生", u"13700002222", u"景观套房", 7, 2, 0, 1, "120"},
        {u"可乐", u"美国短毛猫", u"3岁", u"弟弟", u"李女士", u"", u"阳光标间", 3, 5, -1, 0, "80"},
        {u"年糕", u"缅因猫", u"4岁", u"妹妹", u"赵先生", u"13700004444", u"景观套房", 4, -10, 2, 1, "120"},
    };
    // Ids run from 301 to 304 in the order of the rows. The log entries below name order 301, so
    // 团子 has to stay first for them to belong to the current stay.
    qint64 id = 301;
    for (const Guest &g : guests) {
        // The total is derived, so it cannot disagree with the days and the daily price: 5 days at
        // "80" give 400, stored as "400.00". The daily price must be a whole number, as toInt
        // turns "80.5" into 0.
        const int total = g.days * QByteArray(g.perDay).toInt();
        // The end date is the start plus the days, so a stay of 5 from -2 ends at +3. The creation
        // date lies six days before the start, which puts even the latest stay, starting at +5, on
        // yesterday and none in the future.
        boarding.append(QJsonObject{{"id", id++},
                                    {"status", g.status},
                                    {"pet_name", QString::fromUtf16(g.pet)},
                                    {"pet_variety", QString::fromUtf16(g.variety)},
                                    {"pet_age", QString::fromUtf16(g.age)},
                                    {"pet_gender", QString::fromUtf16(g.gender)},
                                    {"contact_name", QString::fromUtf16(g.owner)},
                                    {"contact_phone", QString::fromUtf16(g.phone)},
                                    {"room_type_name", QString::fromUtf16(g.room)},
                                    {"days", g.days},
                                    {"start_date", day(g.start)},
                                    {"end_date", day(g.start + g.days)},
                                    {"price_per_day", QString::fromLatin1(g.perDay)},
                                    {"total_price", QString(QString::number(total) + QStringLiteral(".00"))},
                                    {"payment_status", g.paid},
                                    {"remark", g.status == 1 ? QStringLiteral("每天要开一次罐头,怕吹风机") : QString()},
                                    {"created_at", day(g.start - 6)}});
    }
    // The logs are a flat table tied to their order by "order_id" only. The entries differ in
    // shape: the second has no "event_name".
    QJsonArray &logs = standin::table(state, QStringLiteral("boarding_logs"));
    logs.append(QJsonObject{{"order_id", 301}, {"event_date", day(-2)}, {"event_name", QStringLiteral("入住")},
                            {"action_name", QStringLiteral("体检")}, {"event_desc", QStringLiteral("精神好,体重 4.6 kg")}});
    logs.append(QJsonObject{{"order_id", 301}, {"event_date", day(-1)}, {"action_name", QStringLiteral("喂食")},
                            {"event_desc", QStringLiteral("主粮吃完,加了半罐")}});
    logs.append(QJsonObject{{"order_id", 301}, {"event_date", day(0)}, {"event_name", QStringLiteral("遛猫")},
                            {"action_name", QStringLiteral("逗猫棒 20 分钟")}, {"event_desc", QStringLiteral("很黏人")}});
    // Grooming entries carry no id, and their amounts sit under different keys: "total_price" in
    // the first, "price" in the second.
    QJsonArray &grooming = standin::table(state, QStringLiteral("grooming"));
    grooming.append(QJsonObject{{"pet_name", QStringLiteral("奶盖")}, {"contact_name", QStringLiteral("陈先生")},
                                {"appointment_date", day(0)}, {"appointment_time_slot", QStringLiteral("14:00-15:00")},
                                {"total_price", QStringLiteral("168")}});
    grooming.append(QJsonObject{{"pet_name", QString()}, {"contact_name", QStringLiteral("周女士")},
                                {"appointment_date", day(1)}, {"appointment_time_slot", QStringLiteral("10:00-11:00")},
                                {"price", QStringLiteral("98")}});
    // These entries do carry ids, 1 and 2, because the delete route finds them by id and the add
    // route counts on from the largest.
    QJsonArray &queue = standin::table(state, QStringLiteral("queue"));
    queue.append(QJsonObject{{"id", 1}, {"queue_status", 1}, {"contact_name", QStringLiteral("吴女士")},
                             {"contact_vx", QStringLiteral("wu_miao")}, {"demand", QStringLiteral("想要金渐层弟弟")},
                             {"price", QStringLiteral("500")}, {"queue_date", day(0)}});
    queue.append(QJsonObject{{"id", 2}, {"queue_status", 0}, {"contact_name", QStringLiteral("郑先生")},
                             {"contact_vx", QStringLiteral("zheng88")}, {"demand", QString()}, {"price", QStringLiteral("0")},
                             {"queue_date", day(0)}});
    // The second visit has neither "cat_name" nor "price", so a reader of this list has to cope
    // with both being absent.
    QJsonArray &doors = standin::table(state, QStringLiteral("door_visits"));
    doors.append(QJsonObject{{"contact_name", QStringLiteral("孙先生")}, {"cat_name", QStringLiteral("墨砚")},
                             {"door_date", day(0)}, {"door_time_slot", QStringLiteral("15:30")},
                             {"remark", QStringLiteral("看猫")}, {"price", QStringLiteral("200")}});
    doors.append(QJsonObject{{"contact_name", QStringLiteral("快递")}, {"door_date", day(0)},
                             {"door_time_slot", QStringLiteral("11:05")}, {"remark", QStringLiteral("送猫砂")}});
}

// One page of a list: "page_num" counts from 0.
QJsonArray pageOf(const QJsonArray &all, const RecordedRequest &r)
{
    // A missing or unreadable "page_num" parses as 0 and gives the first page; a negative one is
    // raised to 0, which keeps the index below from going negative.
    const int page = std::max(0, r.queryValue("page_num").toInt());
    // The size is held between 1 and 100. A request without "page_size" parses as 0 and so gets a
    // single record, not the whole list.
    const int size = std::clamp(r.queryValue("page_size").toInt(), 1, 100);
    QJsonArray out;
    // With page 2 and size 3 the loop starts at index 6 and stops after three records or at the
    // end of the list. The product is computed as qsizetype so that a large page number does not
    // overflow int. A page past the end gives an empty array.
    for (qsizetype i = qsizetype(page) * size; i < all.size() && out.size() < size; ++i)
        out.append(all.at(i));
    return out;
}

// Seeds the services first, then registers their routes. The handlers look their tables up by name
// on each request, so they see what earlier requests added or removed.
void installServices(LoopbackServer &server, standin::State &state)
{
    seedServices(state);
    server.on("GET", QStringLiteral("/api/admin/boarding/list"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray chosen;
        // The filter runs before paging, so pages are cut from the matching orders only. Without
        // "status" in the query every order is taken; with status=-1 the samples leave just 可乐.
        for (const QJsonValue &v : standin::table(state, QStringLiteral("boarding_orders")))
            if (!r.hasQuery("status") || v.toObject().value("status").toInteger() == r.queryValue("status").toLongLong())
                chosen.append(v);
        return Answer::json(QJsonObject{{"code", 0}, {"data", pageOf(chosen, r)}});
    });
    server.on("GET", QStringLiteral("/api/admin/boarding/detail/*"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QJsonArray &orders = standin::table(state, QStringLiteral("boarding_orders"));
        const qsizetype at = standin::indexById(orders, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("寄养单不存在")}}, 404);
        return Answer::json(QJsonObject{{"code", 0}, {"data", orders.at(at)}});
    });
    server.on("GET", QStringLiteral("/api/admin/boarding/*"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // The wildcard may cover more than one segment, so the rest is taken apart here:
        // "301/daily-logs" gives two parts, and the first is the order id. The size is tested
        // first because parts[1] must exist before it is read. Anything else goes to the common
        // answer for unknown routes.
        const QStringList parts = r.rest.split(u'/');
        if (parts.size() != 2 || parts[1] != u"daily-logs")
            return standin::unknownRoute(state, r);
        QJsonArray out;
        // The order itself is not looked up: an id without logs, or one that does not exist, gets
        // an empty list and not a 404.
        for (const QJsonValue &v : standin::table(state, QStringLiteral("boarding_logs")))
            if (v.toObject().value("order_id").toInteger() == parts[0].toLongLong())
                out.append(v);
        return Answer::json(QJsonObject{{"code", 0}, {"data", out}});
    });
    server.on("POST", QStringLiteral("/api/admin/queues/add"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // The body is kept whole, with whatever fields the caller sent. Only a "contact_name" that
        // is not blank is demanded, and a refused entry leaves the queue unchanged.
        QJsonObject entry = r.jsonObject();
        if (entry.value("contact_name").toString().trimmed().isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("请输入客户姓名")}}, 422);
        QJsonArray &queue = standin::table(state, QStringLiteral("queue"));
        qint64 next = 0;
        for (const QJsonValue &v : queue)
            next = std::max(next, v.toObject().value("id").toInteger());
        // Inserting the id after the body is read overrides any "id" the caller sent. With the two
        // seeded entries the first addition becomes 3, and the answer returns that id.
        entry.insert("id", next + 1);
        queue.append(entry);
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next + 1}}}});
    });
    server.on("DELETE", QStringLiteral("/api/admin/queues/delete/*"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &queue = standin::table(state, QStringLiteral("queue"));
        const qsizetype at = standin::indexById(queue, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("排队记录不存在")}}, 404);
        queue.removeAt(at);
        return Answer::json(QJsonObject{{"code", 0}});
    });
    // Three plain lists share one handler, each pairing a route with the table it shows. The paths
    // and table names must stay in step with the tables filled in seedServices.
    for (const auto &[path, table] : {std::pair{"/api/admin/grooming/list", "grooming"}, std::pair{"/api/admin/doors", "door_visits"},
                                      std::pair{"/api/admin/queues", "queue"}}) {
        // The table name is turned into a QString of its own for the lambda to copy, since the
        // handler outlives this pass of the loop.
        const QString name = QLatin1String(table);
        server.on("GET", QLatin1String(path), [&state, name](const RecordedRequest &r) {
            if (!standin::signedIn(r, state))
                return signInFirst();
            return Answer::json(QJsonObject{{"code", 0}, {"data", pageOf(standin::table(state, name), r)}});
        });
    }
}

// Brings the world up to date and registers all routes of this area. Everything here runs once per
// server, while the lambdas keep using state afterwards, so the state must not be destroyed before
// the server stops calling them.
void install(LoopbackServer &server, standin::State &state)
{
    installServices(server, state);
    installDictionary(server, state, QStringLiteral("varieties"));
    installDictionary(server, state, QStringLiteral("tags"));
    // Replays the edits saved by changeMerchant over the merchant as it was loaded. This has to
    // precede the breed check below, so that a saved "main_breeds" is what gets checked.
    const QJsonObject changes = state.values.value(kMerchantChanges).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        state.merchant.insert(it.key(), it.value());
    // The service keeps the main breeds as ids of the breed standards (英国短毛猫 12, 布偶猫 14);
    // the seed names them.
    const QJsonArray breeds = state.merchant.value("main_breeds").toArray();
    // Only the first element decides: a list that starts with text is replaced by the two ids,
    // while a list of numbers, such as one already edited, stays. The replacement goes to the live
    // merchant alone and is worked out again at the next start.
    if (!breeds.isEmpty() && breeds.first().isString())
        state.merchant.insert("main_breeds", QJsonArray{12, 14});

    server.on("GET", QStringLiteral("/api/admin/enums/merchant-types"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        return Answer::json(QJsonObject{
            {"data", QJsonObject{{"target_species", options({{1, u"猫"}, {2, u"犬"}, {5, u"小宠"}, {3, u"爬宠"}})},
                                 {"biz_mode", options({{1, u"专业繁育"}, {2, u"宠物门店"}, {3, u"家庭养宠"},
                                                       {4, u"救助/收容"}})}}}});
    });
    // The one route here that asks for no sign-in; it needs no state either, so its lambda
    // captures nothing.
    server.on("GET", QStringLiteral("/api/global/regions"),
              [](const RecordedRequest &) { return Answer::json(regions()); });
    server.on("POST", QStringLiteral("/api/admin/merchant/set-type"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QJsonObject body = r.jsonObject();
        // Each key is taken only if the body holds a number for it, so a request may set one of
        // the two and leave the other as it was. A value sent as text is passed over, and the
        // answer is still a success.
        for (const char *key : {"target_species", "biz_mode"})
            if (body.value(QLatin1String(key)).isDouble())
                changeMerchant(state, QLatin1String(key), body.value(QLatin1String(key)).toInteger());
        return Answer::json(QJsonObject{{"success", true}});
    });
    server.on("PUT", QStringLiteral("/api/admin/merchant/update"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // Only these keys can be changed through this route. Others in the body, such as "id", are
        // skipped without an error, so a new editable field has to be added here before its edits
        // are kept.
        static const QStringList editable{"mewstead_name", "mewstead_short", "mewstead_type", "wechat",
                                          "city", "target_species", "biz_mode", "main_breeds",
                                          "mewstead_avatar", "wechat_qrcode", "background_image"};
        const QJsonObject body = r.jsonObject();
        for (auto it = body.begin(); it != body.end(); ++it)
            if (editable.contains(it.key()))
                changeMerchant(state, it.key(), it.value());
        // The name is the world's too: the sign-in area and the tickets read it there.
        if (body.contains("mewstead_name"))
            changeMerchant(state, QStringLiteral("name"), body.value("mewstead_name"));
        return Answer::json(QJsonObject{{"success", true}});
    });
    server.on("POST", QStringLiteral("/api/admin/merchant/create"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // The body becomes the new merchant's record. Its name must have at least two UTF-16 units
        // after trimming, so "猫" is refused and "猫舍" passes; the name is stored as it was sent.
        QJsonObject m = r.jsonObject();
        const QString name = m.value("mewstead_name").toString().trimmed();
        if (name.size() < 2)
            return Answer::json(QJsonObject{{"error", QStringLiteral("猫舍名称至少 2 个字")}}, 422);
        // The id and the completed mark are set after the body is read, so they win over the
        // caller's values. The new record only joins the list: state.merchant, the one in use, is
        // not touched here.
        m.insert("id", standin::nextId(state, QStringLiteral("merchant"), 2001));
        m.insert("is_profile_completed", true);
        standin::table(state, QStringLiteral("created_merchants")).append(m);
        return Answer::json(QJsonObject{{"data", m}});
    });
}

// Nothing in this file calls install directly; constructing this object during static
// initialisation is what hands it over under the name "settings".
const standin::Area registered("settings", install);

} // namespace

// Brings the forms a filter may take to one list: 3 gives {3}, [1, "2"] gives {1, 2}, and "1,
// 2,,3" gives {1, 2, 3}. Null and other types give an empty list, which catOfVarieties takes as no
// filter. Text that is not a number becomes 0 and still counts as an entry.
QList<qint64> standin::filterIds(const QJsonValue &v)
{
    QList<qint64> out;
    if (v.isDouble())
        out << v.toInteger();
    else if (v.isArray())
        for (const QJsonValue &e : v.toArray())
            out << (e.isString() ? e.toString().trimmed().toLongLong() : e.toInteger());
    else if (v.isString())
        for (const QString &part : v.toString().split(u',', Qt::SkipEmptyParts))
            out << part.trimmed().toLongLong();
    return out;
}

// A cat holds its variety as a name while the filter holds ids, so the ids are resolved through
// the dictionary: 3 leads to 布偶猫, and cats with exactly that "variety" pass. Ids not in the
// dictionary match no cat. The state is not const because the lookup may seed the dictionary.
bool standin::catOfVarieties(State &state, const QJsonObject &cat, const QJsonValue &varietyIds)
{
    const QList<qint64> ids = filterIds(varietyIds);
    if (ids.isEmpty())
        return true;
    const QString breed = cat.value("variety").toString();
    for (const QJsonValue &v : dictionary(state, QStringLiteral("varieties"))) {
        const QJsonObject row = v.toObject();
        if (ids.contains(row.value("id").toInteger()) && row.value("name").toString() == breed)
            return true;
    }
    return false;
}

// Passes a cat whose colour equals one of the wanted ones, given as an array or as text. Whole
// names are compared after trimming, so "白" does not find "蓝白".
bool standin::catOfColors(const QJsonObject &cat, const QJsonValue &colors)
{
    QStringList names;
    if (colors.isArray()) {
        for (const QJsonValue &e : colors.toArray())
            names << e.toString();
    } else if (colors.isString()) {
        // Typed lists may use the ASCII or the full-width comma, so both separate. The expression
        // is static so that it is built once and not for each cat.
        static const QRegularExpression commas(QStringLiteral("[,，]"));
        names = colors.toString().split(commas);
    }
    // Blank entries are dropped before the test for emptiness. A filter such as "," therefore
    // counts as no filter and lets every cat through.
    QStringList wanted;
    for (const QString &n : names)
        if (!n.trimmed().isEmpty())
            wanted << n.trimmed();
    return wanted.isEmpty() || wanted.contains(cat.value("color").toString().trimmed());
}

// Takes the range as "1000,3000" or [1000, 3000], both ends included. Anything that is not two
// readable numbers, such as "1000," with its empty second part, is no filter and lets the cat
// pass.
bool standin::catWithinPrice(const QJsonObject &cat, const QJsonValue &price)
{
    QStringList parts;
    if (price.isArray())
        for (const QJsonValue &v : price.toArray())
            parts << (v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString());
    else
        parts = price.toString().split(u',');
    if (parts.size() != 2)
        return true;
    bool okLow = false;
    bool okHigh = false;
    const double low = parts[0].trimmed().toDouble(&okLow);
    const double high = parts[1].trimmed().toDouble(&okHigh);
    if (!okLow || !okHigh)
        return true;
    bool priced = false;
    // The cat's price may be a number or text with thousands separators: "12,800" is read as
    // 12800. Once a valid range is given, a cat whose price cannot be read is left out.
    const double own = cat.value("price").toVariant().toString().remove(u',').toDouble(&priced);
    return priced && own >= low && own <= high;
}
