// Stand-in daily care records: the event types, the creation and editing of
// care records (kept in memory and echoed back with their ids), the cats with
// a bound parent, and the pending to-dos that a new record completes (one for
// the whole list, one per cat; confirming cat 1003 of the vaccine to-do fails,
// so that a local run meets a to-do that could not be marked done), and the
// storefront's click statistics, and each cat's weighings (recorded and
// deleted in memory). Each cat's shop goods: attached by hand (kept in memory)
// or through a diet record linked to a goods item, the diet records that could
// be linked (their brand names a goods item of the shop), and the link itself.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/loopback_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <functional>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// All state that the routes below share, reached through area() and replaced as a whole by
// install. Records and to-dos are held as JSON objects, so a handler changes one by copying it
// out, editing the copy and writing it back to its index.
struct CareArea {
    // Kept in order of creation; dietRecords relies on this order to tell newer from older.
    QJsonArray records;
    QJsonArray todos;
    QHash<qint64, QJsonArray> weighings; // by cat, seeded on first read
    QHash<qint64, QList<std::pair<qint64, QString>>> manualGoods; // by cat: goods id and kind
    int nextRecord = 1;
    // Seeded weighings have the id cat * 10 + i, for example 10010 to 10013 for cat 1001. Starting
    // new ids at a million keeps them apart from the seeded ones for cat ids below 100000, which
    // matters because deleteWeighing looks up by weighing id alone.
    qint64 nextWeighing = 1'000'000;
};

// The one instance lives in a function-local static, built on first use, and every caller gets a
// reference to it.
CareArea &area()
{
    static CareArea a;
    return a;
}

// Compares the whole header value with state.token and strips no scheme prefix, so the token must
// be held exactly as the client sends it.
bool signedIn(const RecordedRequest &r, const standin::State &state)
{
    return QString::fromUtf8(r.header("authorization")) == state.token;
}

// Error answers carry a message and an HTTP status, without the code and data envelope that ok()
// builds.
Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

// Wraps a result in the success envelope, code 0 plus data. Called without an argument, it sends
// an empty object as data.
Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
}

// The ids carry meaning elsewhere: dietRecords picks records with event id 3, and oneRecord pairs
// ids 3, 2 and 1 with the same names as here.
const QJsonArray &sampleEvents()
{
    static const QJsonArray events{
        QJsonObject{{"id", 1}, {"name", QStringLiteral("疫苗")}},  QJsonObject{{"id", 2}, {"name", QStringLiteral("驱虫")}},
        QJsonObject{{"id", 3}, {"name", QStringLiteral("饮食")}},  QJsonObject{{"id", 4}, {"name", QStringLiteral("看病")}},
        QJsonObject{{"id", 5}, {"name", QStringLiteral("日常")}},
    };
    return events;
}

// Times are relative to the moment of the call, so to-do 31 is due a day ahead and 32 is a day
// overdue whenever the server is installed.
QJsonArray sampleTodos()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 86'400'000;
    return QJsonArray{
        QJsonObject{{"id", 31},
                    {"name", QStringLiteral("第二针疫苗")},
                    {"event_id", 1},
                    {"event_time", now + day},
                    {"event_status", 0},
                    {"cats", QJsonArray{QJsonObject{{"id", 1001}}, QJsonObject{{"id", 1003}}}},
                    {"cat_ids", QStringLiteral("1001,1003")}},
        QJsonObject{{"id", 32},
                    {"name", QStringLiteral("全舍驱虫")},
                    {"event_id", 2},
                    {"event_time", now - day},
                    {"event_status", 0},
                    {"cats", QJsonArray{}},
                    {"cat_ids", QString()}},
    };
}

// Accepts only a positive number in its plain decimal form. Converting back and comparing refuses
// text that toLongLong would take, such as "007", "+7" or " 7"; "0" fails the range test.
std::optional<qint64> idOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id < 1 || QString::number(id) != text)
        return std::nullopt;
    return id;
}

// Returns -1 for an unknown id and also for an empty optional, so callers can pass the result of
// idOf straight in. The loop condition tests the optional before the body dereferences it.
qsizetype todoIndex(std::optional<qint64> id)
{
    for (qsizetype i = 0; id && i < area().todos.size(); ++i)
        if (area().todos.at(i).toObject().value("id").toInteger() == *id)
            return i;
    return -1;
}

// Needs a non-empty cat_ids array and an event_id key, and answers 400 otherwise. Saving a record
// leaves the to-dos alone; they are completed by separate confirm requests.
Answer createRecord(const RecordedRequest &r)
{
    QJsonObject record = r.jsonObject();
    if (record.value("cat_ids").toArray().isEmpty() || !record.contains("event_id"))
        return Answer::json(QJsonObject{{"message", QStringLiteral("缺少猫咪或事件类型")}}, 400);
    // The server's id replaces any id in the request body, and the echoed record is how the client
    // learns it.
    record.insert("id", area().nextRecord++);
    area().records.append(record);
    return ok(record);
}

// Merges the request body into the stored record. Only stored records can be edited: a sample id
// that oneRecord can answer gets a 404 here.
Answer updateRecord(const RecordedRequest &r)
{
    const auto id = idOf(r.rest);
    if (!id)
        return notFound();
    for (qsizetype i = 0; i < area().records.size(); ++i) {
        QJsonObject stored = area().records.at(i).toObject();
        if (stored.value("id").toInteger() != *id)
            continue;
        // Keys an edit leaves out are kept as stored.
        const QJsonObject edit = r.jsonObject();
        // The merge works on top-level keys, so a nested value such as extra is replaced as a
        // whole, not merged.
        for (auto it = edit.begin(); it != edit.end(); ++it)
            stored.insert(it.key(), it.value());
        area().records[i] = stored;
        return ok(stored);
    }
    return notFound();
}

// One record: a stored one, else the sample the cat dossier lists (record ids
// are the cat id times 100 plus 0, 1 or 2).
Answer oneRecord(const RecordedRequest &r)
{
    const auto id = idOf(r.rest);
    if (!id)
        return notFound();
    // Stored records are searched first, so a stored id wins over a sample computed from the same
    // number.
    for (const QJsonValue &v : area().records)
        if (v.toObject().value("id").toInteger() == *id)
            return ok(v);
    // Id 100102, for example, splits into cat 1001 and kind 2, which gives event id 1 (疫苗) dated
    // ten days before 10 December 2026, that is 30 November.
    const qint64 cat = *id / 100;
    const int kind = int(*id % 100);
    // Besides refusing ids such as 100103, this keeps kind within the indices of the three-element
    // lists below.
    if (cat < 1 || kind > 2)
        return notFound();
    // The order must match the event ids 3, 2, 1 used below, since both are indexed by kind.
    const QStringList names{QStringLiteral("饮食"), QStringLiteral("驱虫"), QStringLiteral("疫苗")};
    return ok(QJsonObject{{"id", *id},
                          {"cat", QJsonObject{{"id", cat}}},
                          {"cat_id", cat},
                          {"event_id", QJsonArray{3, 2, 1}.at(kind)},
                          {"event_name", names.at(kind)},
                          {"event_date", *CalendarDate::encode(QDate(2026, 12, 10).addDays(-kind * 5))},
                          {"admin_name", QStringLiteral("小林")}});
}

// "/api/admin/cat/<id>/record"
Answer deleteRecord(const RecordedRequest &r)
{
    // The route's wildcard begins after "/api/admin/cat/", so the rest must be exactly an id and
    // the word "record", as in "5/record". Anything else is a 404.
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 && parts.at(1) == u"record" ? idOf(parts.at(0)) : std::nullopt;
    if (!id)
        return notFound();
    for (qsizetype i = 0; i < area().records.size(); ++i) {
        if (area().records.at(i).toObject().value("id").toInteger() == *id) {
            area().records.removeAt(i);
            return ok();
        }
    }
    return ok(); // the samples are not kept
}

// Treats a cat as bound when its id leaves 1 on division by 4: 1001 and 1005 are bound, 1003 is
// not. Malformed parts of the list are skipped, and no match gives an empty array.
Answer parentBound(const RecordedRequest &r)
{
    QJsonArray bound;
    for (const QString &part : r.queryValue("cat_ids").split(u',', Qt::SkipEmptyParts)) {
        const auto id = idOf(part.trimmed());
        if (id && *id % 4 == 1)
            bound.append(*id);
    }
    return ok(QJsonObject{{"bound_cat_ids", bound}});
}

// Filters on event_status alone. A to-do confirmed for single cats therefore stays listed, with
// its completed_cat_ids, until confirmWhole sets the status to 1.
Answer pending(const RecordedRequest &)
{
    QJsonArray list;
    for (const QJsonValue &v : area().todos)
        if (v.toObject().value("event_status").toInt() == 0)
            list.append(v);
    return ok(QJsonObject{{"list", list}, {"total", list.size()}});
}

// Marks the to-do as done but keeps it in the list, so confirming it again still finds it and
// succeeds.
Answer confirmWhole(const RecordedRequest &r)
{
    const qsizetype i = todoIndex(idOf(r.rest));
    if (i < 0)
        return notFound();
    QJsonObject todo = area().todos.at(i).toObject();
    todo.insert("event_status", 1);
    area().todos[i] = todo;
    return ok();
}

// "/api/admin/common/event/reminds/<id>/cats/<cat>/confirm"
Answer confirmCat(const RecordedRequest &r)
{
    // For "31/cats/1001/confirm" the four parts are the to-do id, "cats", the cat id and
    // "confirm"; the size test must come first, as it guards the indexed reads.
    const QStringList parts = r.rest.split(u'/');
    if (parts.size() != 4 || parts.at(1) != u"cats" || parts.at(3) != u"confirm")
        return notFound();
    const qsizetype i = todoIndex(idOf(parts.at(0)));
    const auto cat = idOf(parts.at(2));
    if (i < 0 || !cat)
        return notFound();
    QJsonObject todo = area().todos.at(i).toObject();
    // The refusal comes before any write, so the to-do stays unchanged. It depends on the cat
    // alone and applies to to-do 32 as well.
    if (*cat == 1003)
        return Answer::json(QJsonObject{{"message", QStringLiteral("这只猫的待办暂时标不上")}}, 500);
    // A to-do without this key yields an empty array, so the first confirmation creates it. The
    // contains test keeps a repeated confirmation from adding the cat twice.
    QJsonArray done = todo.value("completed_cat_ids").toArray();
    if (!done.contains(*cat))
        done.append(*cat);
    todo.insert("completed_cat_ids", done);
    area().todos[i] = todo;
    return ok();
}

// Four weekly weighings per cat, some weights as numbers and some as text.
QJsonArray &weighingsOf(qint64 cat)
{
    // Looks for the hash entry, not for a non-empty list, so a cat whose weighings were all
    // deleted is not seeded again. The returned reference points into the hash; use it at once,
    // because inserting another cat may move the entries.
    auto it = area().weighings.find(cat);
    if (it != area().weighings.end())
        return *it;
    QJsonArray list;
    const qint64 day = *CalendarDate::encode(QDate(2026, 12, 1));
    // For cat 1001 this gives 3240, "3275.0", 3310 and "3345.0", dated 10, 17 and 24 November and
    // 1 December 2026, oldest first. Odd steps are text, so clients meet both forms.
    for (int i = 0; i < 4; ++i) {
        const qint64 grams = 3200 + (cat % 5) * 40 + i * 35;
        list.append(QJsonObject{{"id", cat * 10 + i},
                                {"weight", i % 2 ? QJsonValue(QString::number(grams) + QStringLiteral(".0"))
                                                 : QJsonValue(grams)},
                                {"created_at", day - (3 - i) * 7 * CalendarDate::kDayMs}});
    }
    return *area().weighings.insert(cat, list);
}

Answer listWeighings(const RecordedRequest &r)
{
    // The id is checked for form only: any positive id gets a seeded list.
    const auto cat = idOf(r.rest);
    return cat ? ok(weighingsOf(*cat)) : notFound();
}

Answer addWeighing(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    // One created_at applies to all weighings in the request; it is 0 when the body has none.
    const qint64 at = body.value("created_at").toInteger();
    for (const QJsonValue &v : body.value("weights").toArray()) {
        const QJsonObject w = v.toObject();
        const qint64 cat = w.value("id").toInteger();
        // This local hides the ok() helper inside the loop; the return after the loop reaches the
        // function again.
        bool ok = false;
        // The weight must arrive as text: toString() on a JSON number yields an empty string,
        // which fails to parse and leads to the 400. The parsed number serves only for the check,
        // and the value is stored as sent.
        const double grams = w.value("weight").toString().toDouble(&ok);
        if (cat < 1 || !ok || grams <= 0)
            return Answer::json(QJsonObject{{"message", QStringLiteral("体重不对")}}, 400);
        // weighingsOf seeds the cat first if needed, so a new weighing follows the four samples
        // instead of replacing them.
        weighingsOf(cat).append(QJsonObject{{"id", area().nextWeighing++}, {"weight", w.value("weight")},
                                            {"created_at", at}});
    }
    return ok();
}

// "/api/admin/cat/weights/<id>/delete"
Answer deleteWeighing(const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 && parts.at(1) == u"delete" ? idOf(parts.at(0)) : std::nullopt;
    if (!id)
        return notFound();
    // The path names no cat, so every list created so far is searched. A seeded id is found only
    // after that cat's weighings have been listed or added to; before that the answer is 404.
    for (auto it = area().weighings.begin(); it != area().weighings.end(); ++it) {
        for (qsizetype i = 0; i < it->size(); ++i) {
            if (it->at(i).toObject().value("id").toInteger() == *id) {
                it->removeAt(i);
                return ok();
            }
        }
    }
    return notFound();
}

// Presses of the storefront's modules: the banner draws far fewer than the rest.
Answer decorClicks(const RecordedRequest &r)
{
    // A missing, non-numeric or non-positive shop_id is refused; beyond that the shop does not
    // affect the figures.
    if (r.queryValue("shop_id").toLongLong() < 1)
        return Answer::json(QJsonObject{{"message", QStringLiteral("缺少店铺")}}, 400);
    return ok(QJsonObject{
        {"days", 7},
        {"modules", QJsonObject{{"1", QJsonObject{{"items", QJsonObject{{"0", 420}, {"1", 380}}}}},
                                {"2", QJsonObject{{"total", 12}}},
                                {"3", QJsonObject{{"total", 1234}}},
                                {"idx:3", QJsonObject{{"total", 0}}}}}});
}

// Takes any callable, unlike the guarded lambda in install, which accepts plain function pointers;
// the goods routes need this because their handlers capture a cat. The state is held by reference,
// so it must outlive the handlers, and the token is compared afresh on each request.
template <typename Route>
std::function<Answer(const RecordedRequest &)> guarded2(standin::State &state, Route route)
{
    return [&state, route](const RecordedRequest &r) { return signedIn(r, state) ? route(r) : unauthorized(); };
}

// ---- cat goods ----

std::optional<QJsonObject> shopGoods(qint64 id)
{
    // Matches by id whatever the item's status, whereas the link hint in dietSummary also requires
    // status 1.
    for (const QJsonValue &v : standin::sampleGoods())
        if (v.toObject().value("id").toInteger() == id)
            return v.toObject();
    return std::nullopt;
}

// Reads extra either as an object or as JSON text, since both may be stored. Missing or unparsable
// content gives an empty object, so callers can look up keys without checking.
QJsonObject extraOf(const QJsonObject &record)
{
    const QJsonValue extra = record.value("extra");
    if (extra.isObject())
        return extra.toObject();
    return QJsonDocument::fromJson(extra.toString().toUtf8()).object();
}

// Cat ids must be JSON numbers; a number sent as text reads as 0 and does not match.
bool recordHasCat(const QJsonObject &record, qint64 cat)
{
    for (const QJsonValue &v : record.value("cat_ids").toArray())
        if (v.toInteger() == cat)
            return true;
    return false;
}

// The diet records of a cat, newest first.
QList<QJsonObject> dietRecords(qint64 cat)
{
    // A record counts when it has event id 3, names the cat and has food_kind in its extra.
    // Prepending reverses creation order, so "newest" means last created, whatever its event_date
    // says.
    QList<QJsonObject> out;
    for (const QJsonValue &v : area().records) {
        const QJsonObject r = v.toObject();
        if (r.value("event_id").toInteger() == 3 && recordHasCat(r, cat) && extraOf(r).contains("food_kind"))
            out.prepend(r);
    }
    return out;
}

// Keeps the item's own fields, repeats its id as goods_id and tells where the entry came from,
// "diet" or "manual".
QJsonObject goodsEntry(const QJsonObject &goods, const char *source)
{
    QJsonObject e = goods;
    e.insert("goods_id", goods.value("id"));
    e.insert("source", QString::fromLatin1(source));
    return e;
}

// Splits "1001/goods/506" into cat 1001 and the tail "/goods/506", which keeps its leading slash.
// If the cat id is invalid, the tail is left untouched, so callers must check the result.
std::optional<qint64> catOfGoodsPath(const QString &rest, QString *tail)
{
    const qsizetype slash = rest.indexOf(u'/');
    const auto cat = idOf(slash < 0 ? rest : rest.left(slash));
    if (cat && tail)
        *tail = slash < 0 ? QString() : rest.mid(slash);
    return cat;
}

Answer catGoods(const RecordedRequest &r)
{
    QString tail;
    const auto cat = catOfGoodsPath(r.rest, &tail);
    if (!cat || tail != u"/goods")
        return notFound();
    QJsonArray eat, use;
    // Goods already listed through a diet record. It lists an item once however many records link
    // it, and hides a manual "eat" entry for the same item; a manual "use" entry still shows.
    QSet<qint64> dietEat;
    for (const QJsonObject &rec : dietRecords(*cat)) {
        const qint64 gid = extraOf(rec).value("food_goods_id").toInteger();
        const auto g = shopGoods(gid);
        if (g && !dietEat.contains(gid)) {
            dietEat.insert(gid);
            eat.append(goodsEntry(*g, "diet"));
        }
    }
    // value() returns a copy and, unlike operator[], adds no entry for a cat without manual goods.
    for (const auto &[gid, kind] : area().manualGoods.value(*cat))
        if (const auto g = shopGoods(gid); g && !(kind == u"eat" && dietEat.contains(gid)))
            (kind == u"eat" ? eat : use).append(goodsEntry(*g, "manual"));
    return ok(QJsonObject{{"eat", eat}, {"use", use}});
}

Answer addCatGoods(const RecordedRequest &r)
{
    QString tail;
    const auto cat = catOfGoodsPath(r.rest, &tail);
    const QJsonObject body = r.jsonObject();
    const qint64 gid = body.value("goods_id").toInteger();
    const QString kind = body.value("kind").toString();
    if (!cat || tail != u"/goods" || !shopGoods(gid) || (kind != u"eat" && kind != u"use"))
        return Answer::json(QJsonObject{{"message", QStringLiteral("商品或用途不对")}}, 400);
    // Goods id and kind together form the key, so an item can be attached once as "eat" and once
    // as "use". Adding the same pair again changes nothing and still succeeds.
    auto &list = area().manualGoods[*cat];
    if (!list.contains(std::pair(gid, kind)))
        list.append({gid, kind});
    return ok(QJsonObject{});
}

Answer removeCatGoods(const RecordedRequest &r)
{
    QString tail;
    const auto cat = catOfGoodsPath(r.rest, &tail);
    // The leading slash makes field 0 empty, so in "/goods/506" field 1 is "goods" and field 2 the
    // goods id.
    const auto gid = idOf(tail.section(u'/', 2, 2));
    if (!cat || !tail.startsWith(u"/goods/") || !gid)
        return notFound();
    // Removes only the pair with the kind given in the query, and succeeds even if there was none.
    // Goods listed through a linked diet record are unaffected.
    area().manualGoods[*cat].removeAll(std::pair(*gid, r.queryValue("kind")));
    return ok(QJsonObject{});
}

// "/api/admin/cat/record/<id>/link-goods"
Answer linkGoods(const RecordedRequest &r)
{
    // The rest reads like "1/link-goods". The first section is the record id, and everything after
    // the first slash must equal "link-goods", so longer paths are refused.
    const auto id = idOf(r.rest.section(u'/', 0, 0));
    const qint64 gid = r.jsonObject().value("goods_id").toInteger();
    if (!id || r.rest.section(u'/', 1) != u"link-goods" || !shopGoods(gid))
        return notFound();
    for (qsizetype i = 0; i < area().records.size(); ++i) {
        QJsonObject stored = area().records.at(i).toObject();
        if (stored.value("id").toInteger() != *id)
            continue;
        // Only food_goods_id is set or replaced; the other extra keys survive. The result is
        // written back as JSON text even if it was an object before. From then on catGoods lists
        // the item as "diet" and dietSummary sends goods_id instead of a hint.
        QJsonObject extra = extraOf(stored);
        extra.insert("food_goods_id", gid);
        stored.insert("extra", QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact)));
        area().records[i] = stored;
        return ok(QJsonObject{});
    }
    return notFound();
}

// The current foods of each asked cat: its newest diet record per food, with a
// goods item of the shop offered when the food's brand names one.
Answer dietSummary(const RecordedRequest &r)
{
    QJsonArray cats;
    for (const QString &part : r.queryValue("cat_ids").split(u',', Qt::SkipEmptyParts)) {
        const auto cat = idOf(part.trimmed());
        if (!cat)
            continue;
        QJsonArray current;
        QSet<QString> seen;
        for (const QJsonObject &rec : dietRecords(*cat)) {
            const QJsonObject extra = extraOf(rec);
            const QString brand = extra.value("food_brand").toString();
            const QString name = extra.value("food_name").toString();
            // Brand and name together identify a food. As the records come newest first, the first
            // one seen is kept and older ones are skipped.
            if (seen.contains(brand + u'|' + name))
                continue;
            seen.insert(brand + u'|' + name);
            QJsonObject food{{"record_id", QString::number(rec.value("id").toInteger())},
                             {"brand", brand},
                             {"name", name},
                             {"kind", extra.value("food_kind")},
                             {"proteins", extra.value("food_proteins")},
                             {"at", rec.value("event_date").toInteger(QDateTime::currentMSecsSinceEpoch())}};
            // A linked food reports its goods_id. Otherwise the first shop item with exactly the
            // same brand and status 1 is offered as link_hint, and a food without a brand gets
            // neither.
            if (extra.contains("food_goods_id")) {
                food.insert("goods_id", extra.value("food_goods_id"));
            } else if (!brand.isEmpty()) {
                for (const QJsonValue &g : standin::sampleGoods())
                    if (g.toObject().value("brand").toString() == brand && g.toObject().value("status").toInt() == 1) {
                        food.insert("link_hint", goodsEntry(g.toObject(), "diet"));
                        break;
                    }
            }
            current.append(food);
        }
        // How often each protein and custom food was fed, newest use first.
        QMap<QString, std::pair<int, qint64>> proteins, custom;
        // Becomes the latest time among the cat's diet records.
        qint64 anchor = 0;
        // This pass covers all diet records, including those skipped above as repeats, because the
        // counts are about feedings and not distinct foods.
        for (const QJsonObject &rec : dietRecords(*cat)) {
            const QJsonObject extra = extraOf(rec);
            // Falls back from event_date to created_at and then to the current time.
            const qint64 at = rec.value("event_date").toInteger(rec.value("created_at").toInteger(
                QDateTime::currentMSecsSinceEpoch()));
            anchor = std::max(anchor, at);
            for (const QJsonValue &p : extra.value("food_proteins").toArray()) {
                // A new key starts at a count of 0 and time 0. Feeding times of 100 and then 50
                // leave a count of 2 and a last use of 100, so the record order does not matter.
                auto &e = proteins[p.toString()];
                e = {e.first + 1, std::max(e.second, at)};
            }
            for (const QJsonValue &c : extra.value("food_custom").toArray()) {
                auto &e = custom[c.toString()];
                e = {e.first + 1, std::max(e.second, at)};
            }
        }
        QJsonArray proteinStats, customStats;
        // QMap iterates in key order, so the entries come out sorted by code; the custom list
        // below is likewise sorted by name.
        for (auto it = proteins.cbegin(); it != proteins.cend(); ++it)
            proteinStats.append(QJsonObject{{"code", it.key()}, {"count", it->first}, {"last_at", it->second}});
        for (auto it = custom.cbegin(); it != custom.cend(); ++it)
            customStats.append(QJsonObject{{"name", it.key()}, {"count", it->first}, {"last_at", it->second}});
        QJsonObject summary{{"cat_id", QString::number(*cat)},
                            {"current", current},
                            {"proteins", proteinStats},
                            {"custom", customStats}};
        // Without diet records the anchor stays 0 and the key is left out.
        if (anchor > 0)
            summary.insert("current_anchor_at", anchor);
        cats.append(summary);
    }
    return ok(QJsonObject{{"cats", cats}});
}

void install(LoopbackServer &server, standin::State &state)
{
    // The reset must precede the seeding below. As the area is static, a second install would
    // otherwise keep the earlier records and counters.
    area() = CareArea{};
    area().todos = sampleTodos();
    // 团子 uses the litter by hand and eats a food whose brand the shop sells, not linked yet.
    area().manualGoods[1001] = {{506, QStringLiteral("use")}};
    // Has no food_goods_id, so this food starts out unlinked and linkGoods can be tried on it.
    const QJsonObject food{{"food_v", 2}, {"food_kind", "commercial"}, {"food_brand", QStringLiteral("渴望")},
                           {"food_name", QStringLiteral("六种鱼")}, {"food_proteins", QJsonArray{"salmon", "cod"}}};
    // Takes id 1 from the fresh counter, so the first record a client creates gets id 2.
    area().records.append(QJsonObject{{"id", area().nextRecord++},
                                      {"cat_ids", QJsonArray{1001}},
                                      {"event_id", 3},
                                      {"event_name", QStringLiteral("饮食")},
                                      {"event_date", QDateTime::currentMSecsSinceEpoch() - 2 * 86'400'000LL},
                                      {"extra", QString::fromUtf8(QJsonDocument(food).toJson(QJsonDocument::Compact))}});
    // Wraps a handler so that it runs only for a signed-in request. The route pointer is copied,
    // while the state is captured by reference.
    const auto guarded = [&state](Answer (*route)(const RecordedRequest &)) {
        return [&state, route](const RecordedRequest &r) { return signedIn(r, state) ? route(r) : unauthorized(); };
    };
    server.on("GET", QStringLiteral("/api/admin/common/events"),
              guarded([](const RecordedRequest &) { return ok(sampleEvents()); }));
    server.on("POST", QStringLiteral("/api/admin/cat/record/v2"), guarded(createRecord));
    server.on("PUT", QStringLiteral("/api/admin/cat/record/*"), guarded(updateRecord));
    server.on("GET", QStringLiteral("/api/admin/cat/record/v2/*"), guarded(oneRecord));
    // This pattern also covers "/api/admin/cat/weights/<id>/delete", which has its own longer
    // pattern below. deleteRecord would answer such a path with 404, since it accepts two parts
    // only.
    server.on("DELETE", QStringLiteral("/api/admin/cat/*"), guarded(deleteRecord));
    server.on("GET", QStringLiteral("/api/admin/cats/parent-bound"), guarded(parentBound));
    server.on("GET", QStringLiteral("/api/admin/common/event/reminds"), guarded(pending));
    server.on("PUT", QStringLiteral("/api/admin/common/event/confirm/*"), guarded(confirmWhole));
    server.on("PUT", QStringLiteral("/api/admin/common/event/reminds/*"), guarded(confirmCat));
    server.on("GET", QStringLiteral("/api/admin/decor/clicks"), guarded(decorClicks));
    server.on("GET", QStringLiteral("/api/admin/cat/planes/weights/cat/*"), guarded(listWeighings));
    server.on("POST", QStringLiteral("/api/admin/cat/planes/weights/cat"), guarded(addWeighing));
    server.on("DELETE", QStringLiteral("/api/admin/cat/weights/*"), guarded(deleteWeighing));
    // Longer prefixes than the cats and upload areas' "/api/admin/cats/*".
    for (qint64 cat = 1001; cat <= 1064; ++cat) {
        const QString base = QStringLiteral("/api/admin/cats/") + QString::number(cat) + QStringLiteral("/goods");
        // The pattern already consumes the cat id and "/goods", but the handlers expect both in
        // rest. It is rebuilt from the path on a copy of the request:
        // "/api/admin/cats/1001/goods/506" becomes "1001/goods/506".
        const auto rest = [cat](Answer (*route)(const RecordedRequest &)) {
            return [cat, route](const RecordedRequest &r) {
                RecordedRequest withCat = r;
                withCat.rest = QString::number(cat) + r.path.mid(QStringLiteral("/api/admin/cats/").size() +
                                                                  QString::number(cat).size());
                return route(withCat);
            };
        };
        // The wildcard follows "/goods" directly, so longer paths arrive here too; each handler
        // checks the tail itself.
        server.on("GET", base + u'*', guarded2(state, rest(catGoods)));
        server.on("POST", base + u'*', guarded2(state, rest(addCatGoods)));
        server.on("DELETE", base + u'*', guarded2(state, rest(removeCatGoods)));
    }
    server.on("POST", QStringLiteral("/api/admin/cat/record/*"), guarded(linkGoods));
    server.on("GET", QStringLiteral("/api/admin/cat/diet/summary"), guarded(dietSummary));
}

// Constructing this object at program start hands install over under the name "care"; nothing here
// calls install directly.
const standin::Area registered("care", install);
} // namespace
