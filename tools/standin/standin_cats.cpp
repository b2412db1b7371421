// The cats of the stand-in: the list as the register and the pickers page
// through it, one cat's detail with its side lists (weights, plans, care
// records, offspring, detail photos), the caretakers, levels and traits, the
// cat form's create and update, the dossier's field edits and the sale with
// its undo, a canned introduction, the batch inbreeding check against one
// chosen parent and the content ledger's suggestions. The cats are a seeded
// sample herd kept in memory (edits last until the stand-in stops);
// coefficients are made up from the ids, the same on every run.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include "shared/core/utils/calendar_date.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <QJsonArray>
#include <QTimer>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

constexpr int kHerd = 64;
// The herd is seeded with ids 1001 to 1064. Much of the made-up data below is derived from n = id
// - kFirstId, so moving this base keeps the patterns, but changing an id changes what that cat
// shows.
constexpr qint64 kFirstId = 1001;

// Returns the one mutable list that the handlers share, seeded on the first call. A position in it
// is not a lasting handle: addCat puts new cats in front and deleteRoute closes the gap, so a cat
// is found again by id through indexOf.
QJsonArray &herd()
{
    static QJsonArray cats = [] {
        const QStringList names{QStringLiteral("团子"), QStringLiteral("奶糖"), QStringLiteral("可乐"),
                                QStringLiteral("布丁"), QStringLiteral("芝麻"), QStringLiteral("年糕"),
                                QStringLiteral("糯米"), QStringLiteral("橘子")};
        const QStringList breeds{QStringLiteral("英短蓝猫"), QStringLiteral("布偶"), QStringLiteral("美短"),
                                 QStringLiteral("缅因")};
        QJsonArray out;
        for (int i = 0; i < kHerd; ++i) {
            // Each field cycles with its own period so that filters meet varied mixes. Cat i = 9
            // is "奶糖2", QZ-010, sex 2, category 1, price "3600" (2800 + 400 * 2). Only i % 8 of 1
            // or 5 has a price, the others hold null. Every eleventh cat has birthday 0 in place
            // of an encoded date. Even positions are sex 1 and odd ones sex 2, which plans() and
            // detailOf rely on when they pair neighbours.
            out.append(QJsonObject{
                {"id", kFirstId + i},
                {"name", QString(names.at(i % names.size()) + QString::number(i / names.size() + 1))},
                {"variety", breeds.at(i % breeds.size())},
                {"cat_no", QStringLiteral("QZ-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                {"sex", i % 2 ? 2 : 1},
                {"data_source", i % 9 == 4 ? 1 : 0},
                {"category", QJsonArray{2, 1, 2, 0, 3, 1, 4, 5}.at(i % 8)},
                {"price", i % 8 == 1 || i % 8 == 5 ? QJsonValue(QString::number(2800 + 400 * (i % 7))) : QJsonValue()},
                {"birthday", i % 11 == 10 ? QJsonValue(0)
                                          : QJsonValue(*CalendarDate::encode(QDate(2026, 11, 1).addDays(-37 * i)))},
                {"thumb", QString()}});
        }
        return out;
    }();
    return cats;
}

bool signedIn(const RecordedRequest &r, const standin::State &state)
{
    // The whole header value must equal the token; no scheme prefix is stripped before the
    // comparison.
    return QString::fromUtf8(r.header("authorization")) == state.token;
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

// "page_num" counts from 0 (the pickers); "page" from 1 (the record search).
Answer catPage(const RecordedRequest &r)
{
    bool ok = false;
    // A missing, unreadable, zero or negative size falls back to 20, so the page loop below cannot
    // run on a size that yields nothing.
    int size = r.queryValue(QStringLiteral("page_size")).toInt(&ok);
    if (!ok || size <= 0)
        size = 20;
    // Both numberings become a zero-based page here: page_num=1 and page=2 both give 1. When both
    // are sent, page_num wins. Text that is not a number reads as 0 and lands on the first page,
    // as do negative values.
    int number = 0;
    if (r.hasQuery(QStringLiteral("page_num")))
        number = std::max(0, r.queryValue(QStringLiteral("page_num")).toInt());
    else if (r.hasQuery(QStringLiteral("page")))
        number = std::max(1, r.queryValue(QStringLiteral("page")).toInt()) - 1;
    // An empty or absent filter matches every cat. Sex and category are compared as text, so "01"
    // does not match 1. The name filter also searches the cat number, and it is case-sensitive.
    const QString name = r.queryValue(QStringLiteral("name"));
    const QString sex = r.queryValue(QStringLiteral("sex"));
    const QString category = r.queryValue(QStringLiteral("category"));
    QJsonArray matching;
    for (const QJsonValue &v : herd()) {
        const QJsonObject cat = v.toObject();
        if (!sex.isEmpty() && QString::number(cat.value("sex").toInt()) != sex)
            continue;
        if (!category.isEmpty() && QString::number(cat.value("category").toInt()) != category)
            continue;
        if (!name.isEmpty() && !cat.value("name").toString().contains(name) &&
            !cat.value("cat_no").toString().contains(name))
            continue;
        matching.append(cat);
    }
    QJsonArray list;
    // The start is computed in qsizetype so that a huge page number does not overflow int. With 64
    // matches and size 20, page 3 starts at 60 and holds 4 cats; page 4 starts beyond the end and
    // gives an empty list.
    for (qsizetype i = qsizetype(number) * size; i < matching.size() && list.size() < size; ++i)
        list.append(matching.at(i));
    // The total counts every match, not just this page, so a caller can tell how many pages there
    // are. List and total sit beside "code" here, not inside "data" as in ok().
    return Answer::json(QJsonObject{{"code", 0}, {"list", list}, {"total", matching.size()}});
}

// One result per candidate of the other sex: every fifth has no registered
// parents, every third a partial pedigree.
Answer batchCheck(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 anchor = body.value("anchor_id").toInteger();
    // The role names the side the candidates take, not the anchor: "sire" lists the cats of sex 1
    // as fathers for the anchor, and any other value lists the rest as mothers.
    const bool sires = body.value("role").toString() == QLatin1String("sire");
    // The number of generations is only echoed back; the coefficients do not depend on it.
    const qint64 generations = body.contains("generations") ? body.value("generations").toInteger() : 5;
    QJsonArray results;
    qint64 unsexed = 0;
    for (const QJsonValue &v : herd()) {
        const QJsonObject cat = v.toObject();
        const qint64 id = cat.value("id").toInteger();
        if (id == anchor || (cat.value("sex").toInt() == 1) != sires)
            continue;
        const qint64 n = id - kFirstId;
        QString pedigree = QStringLiteral("full");
        // The result lies between 0 and 24.875 in steps of an eighth. For n = 7, 259 % 200 = 59
        // and 59 / 8 gives 7.375 with a full pedigree; n = 6 gives 2.75 with a partial one. The
        // test for 5 comes first, so n = 15 is "none" with 0, although it also divides by 3.
        double coi = double((n * 37) % 200) / 8.0;
        if (n % 5 == 0) {
            pedigree = QStringLiteral("none");
            coi = 0;
        } else if (n % 3 == 0) {
            pedigree = QStringLiteral("partial");
        }
        // The anchor's id fills the other side of each pair, so the same id repeats in every row
        // under either sire_id or dam_id.
        results.append(QJsonObject{{"sire_id", sires ? id : anchor},
                                   {"dam_id", sires ? anchor : id},
                                   {"coi_percent", coi},
                                   {"pedigree", pedigree}});
    }
    return Answer::json(QJsonObject{
        {"code", 0},
        {"data",
         QJsonObject{{"generations", generations}, {"results", results}, {"excluded_unsexed", unsexed}}}});
}

Answer ledger()
{
    QJsonArray list;
    const QJsonArray &cats = herd();
    // These are positions in the current list, not ids: adding or deleting a cat can change which
    // cats are suggested. Position 7 is the one lacking a video, the other two have no content,
    // and only position 2 has page views.
    for (int i : {2, 7, 11}) {
        const QJsonObject cat = cats.at(i).toObject();
        list.append(QJsonObject{
            {"cat_id", cat.value("id")},
            {"name", cat.value("name")},
            {"variety", cat.value("variety")},
            {"cover", QString()},
            {"category", 2},
            {"ledger", QJsonObject{{"gap", i == 7 ? QStringLiteral("缺视频") : QStringLiteral("零内容")},
                                   {"pv_7d", i == 2 ? 23 : 0}}}});
    }
    return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}}}});
}

// Gives the cat's current position, or -1 when no cat has this id. The result holds only until the
// next insertion or removal.
int indexOf(qint64 id)
{
    const QJsonArray &cats = herd();
    for (int i = 0; i < cats.size(); ++i)
        if (cats.at(i).toObject().value("id").toInteger() == id)
            return i;
    return -1;
}

// Accepts a plain decimal number above zero; empty text, trailing characters and "0" give nullopt.
// A value here means the id is well formed, not that the herd has such a cat, so callers that
// change a cat also check indexOf.
std::optional<qint64> idOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
}

// Wraps a result as {"code": 0, "data": ...}. The list replies of catPage, plans and records do
// not use it, as they carry "list" at the top level.
Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The whole record of one cat: the list entry, its media lists and the dossier's other keys.
QJsonObject detailOf(standin::State &state, qint64 id)
{
    // Builds the answer on a copy, so nothing made up here is stored in the herd. Most defaults
    // are set only where the key is missing, which lets a saved edit win over them. An id that is
    // not in the herd still gets an object, with its media and id alone.
    QJsonObject d;
    const int at = indexOf(id);
    if (at >= 0) {
        d = herd().at(at).toObject();
        const int n = int(id - kFirstId);
        if (!d.contains("introduce"))
            d.insert("introduce", QStringLiteral("性格温顺,喜欢趴在窗台晒太阳。"));
        d.insert("color", QStringLiteral("蓝白"));
        if (!d.contains("tag"))
            d.insert("tag", n % 3 == 0 ? 2 : 0);
        // The level text follows from the tag on each read: 2 gives "赛级", any other value gives an
        // empty string. Without a saved tag, every third cat has 2.
        d.insert("level", d.value("tag").toInt() == 2 ? QStringLiteral("赛级") : QString());
        // The same keys that updateRoute writes for its "show" paths; a flag that was never
        // switched reads as 1.
        for (const char *key : {"is_show", "is_show_price", "is_show_event", "is_show_weight", "is_show_vaccination",
                                "is_show_age", "is_show_detail", "is_show_pedigree"})
            if (!d.contains(QLatin1String(key)))
                d.insert(QLatin1String(key), 1);
        if (!d.contains("sort"))
            d.insert("sort", 999);
        // Every fourth cat gets a fifteen-digit number ending in 1000 + n, so n = 4 gives
        // 900123000001004. The others get null, which keeps the key present in the answer.
        if (!d.contains("microchip_no"))
            d.insert("microchip_no", n % 4 == 0 ? QJsonValue(QStringLiteral("90012300000%1").arg(1000 + n)) : QJsonValue());
        // Clearing the lowest bit lands on an even position, the father, with the mother right
        // after it. In the seeded order n = 4 and n = 5 both get cats 0 and 1 and so are
        // littermates, while n = 6 gets 2 and 3. The first four cats have no parents. A stored
        // father_id, even null, switches this off for both parents.
        if (n >= 4 && !d.contains("father_id")) {
            const QJsonObject father = herd().at((n - 4) & ~1).toObject();
            const QJsonObject mother = herd().at(((n - 4) & ~1) + 1).toObject();
            d.insert("father_id", father.value("id"));
            d.insert("mother_id", mother.value("id"));
        }
        // The parent summaries are looked up at each read, so a renamed parent shows its new name.
        // An unset id reads as 0 and is not found, and a parent deleted from the herd is not found
        // either; both answer null.
        for (const char *side : {"father", "mother"}) {
            const int parent = indexOf(d.value(QLatin1String(side) + QStringLiteral("_id")).toInteger());
            if (parent >= 0) {
                const QJsonObject p = herd().at(parent).toObject();
                d.insert(QLatin1String(side), QJsonObject{{"id", p.value("id")}, {"name", p.value("name")},
                                                          {"thumb", p.value("thumb")}, {"variety", p.value("variety")}});
            } else {
                d.insert(QLatin1String(side), QJsonValue());
            }
        }
    }
    // Media keys go in after the herd's fields and replace any of the same name. The id is set
    // last, so it is present and right whatever the media object holds.
    const QJsonObject media = standin::catMedia(state, id);
    for (auto it = media.begin(); it != media.end(); ++it)
        d.insert(it.key(), it.value());
    d.insert("id", id);
    return d;
}

// Merges the changes key by key and leaves the other fields as they are. A null value is stored as
// null; it does not remove the key. An unknown id is ignored without a signal, so handlers check
// for the cat first when they owe a 404.
void update(qint64 id, const QJsonObject &changes)
{
    const int at = indexOf(id);
    if (at < 0)
        return;
    QJsonObject cat = herd().at(at).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        cat.insert(it.key(), it.value());
    // toObject() returned a copy, so without this write the edit would be lost.
    herd()[at] = cat;
}

Answer plans()
{
    const QJsonArray &cats = herd();
    QJsonArray list;
    // Visits positions 0, 4 and 8, which gives plans 500, 504 and 508 dated 20, 24 and 28 October.
    // Each pairs a cat with the next one, of sex 1 and 2 in the seeded order.
    for (int i = 0; i + 1 < 12; i += 4) {
        const QJsonObject f = cats.at(i).toObject(), m = cats.at(i + 1).toObject();
        list.append(QJsonObject{{"id", 500 + i},
                                {"status", i == 0 ? 1 : 2},
                                {"father", QJsonObject{{"id", f.value("id")}, {"name", f.value("name")}}},
                                {"mother", QJsonObject{{"id", m.value("id")}, {"name", m.value("name")}}},
                                {"actual_breeding_date", *CalendarDate::encode(QDate(2026, 10, 20 + i))}});
    }
    return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
}

Answer records(const RecordedRequest &r)
{
    // The cat is not looked up: any id gets the same three events, 5 days apart, going back from
    // 10 December to 30 November. Record ids are built from the cat's id, so cat 1001 has 100100
    // to 100102.
    const qint64 id = r.queryValue("cat_id").toLongLong();
    QJsonArray list;
    for (int i = 0; i < 3; ++i)
        list.append(QJsonObject{{"id", id * 100 + i},
                                {"event_name", QStringList{"喂食", "驱虫", "疫苗"}.at(i)},
                                {"created_at", *CalendarDate::encode(QDate(2026, 12, 10).addDays(-i * 5))}});
    return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
}

// Matches the parent ids stored in the herd. The parents detailOf makes up while reading are not
// stored, so they do not count here. The answer holds a single generation.
Answer offspring(qint64 id)
{
    QJsonArray kittens;
    for (const QJsonValue &v : herd()) {
        const QJsonObject c = v.toObject();
        if (c.value("father_id").toInteger() == id || c.value("mother_id").toInteger() == id)
            kittens.append(QJsonObject{{"id", c.value("id")}, {"name", c.value("name")}});
    }
    return ok(QJsonObject{{"generations", QJsonArray{QJsonObject{{"offspring", kittens}}}}});
}

// "/api/admin/cat/<id>/<what>": offspring wall, traits, tags.
Answer catSide(const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    // Anything but exactly two segments is refused. "levels" and "tags" without an id have one
    // segment and would get a 404 here, so their exact routes in install must answer them.
    const auto id = parts.size() == 2 ? idOf(parts[0]) : std::nullopt;
    if (!id)
        return notFound();
    if (parts[1] == u"offspring-wall")
        return offspring(*id);
    if (parts[1] == u"traits")
        return ok(QJsonObject{{"temper", QJsonObject{{"source", *id % 2 ? "manual" : "ai"},
                                                     {"words", QJsonArray{"黏人", "安静"}}}}});
    if (parts[1] == u"tags")
        return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("亲人")}}});
    return notFound();
}

// PUT "/api/admin/cats/update/<id>[/price|/category|/level|/category/sale]".
Answer updateRoute(const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = idOf(parts.value(0));
    if (!id || indexOf(*id) < 0)
        return notFound();
    const QJsonObject body = r.jsonObject();
    // The path after the id picks the edit: "1001" gives an empty string, the full form save, and
    // "1001/category/sale" gives "category/sale".
    const QString what = parts.mid(1).join(u'/');
    if (what.isEmpty()) {
        // The clash check runs before anything is written, so a 409 leaves the cat unchanged. The
        // cat itself is skipped, or saving a form with its own number again would fail; an empty
        // number never clashes.
        const QString chip = body.value("microchip_no").toString();
        if (!chip.isEmpty())
            for (const QJsonValue &v : herd()) {
                const QJsonObject other = v.toObject();
                if (other.value("id").toInteger() != *id && other.value("microchip_no").toString() == chip)
                    return Answer::json(QJsonObject{{"code", "MICROCHIP_TAKEN"}, {"message", ""},
                                                    {"cat_name", other.value("name")}},
                                        409);
            }
        // Photos and videos are kept out of the herd record, as detailOf takes the media from
        // catMedia.
        QJsonObject changes = body;
        changes.remove("photos");
        changes.remove("videos");
        update(*id, changes);
    } else if (what == u"price") {
        update(*id, {{"price", QString::number(body.value("price").toDouble(), 'f', 2)}});
    } else if (what == u"category" || what == u"level") {
        update(*id, body);
    } else if (what == u"show" || what.startsWith(u"show/")) {
        // One publish flag per path; the body key is "is_show" for all of them.
        const QString key = what == u"show" ? QStringLiteral("is_show") : QStringLiteral("is_show_") + what.mid(5);
        // "show/price" drops its first five characters and becomes "is_show_price". Any value
        // other than 1 is stored as 0.
        update(*id, {{key, body.value("is_show").toInt() == 1 ? 1 : 0}});
    } else if (what == u"category/sale") {
        QJsonObject changes = body;
        // Set after the body is copied, so 5 replaces any category the caller sent along.
        changes.insert("category", 5);
        update(*id, changes);
    } else {
        return notFound();
    }
    return ok(QJsonObject{{"id", *id}});
}

// PUT "/api/admin/cats/<id>/sale-info" and ".../sale-revert".
Answer saleRoute(const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 ? idOf(parts[0]) : std::nullopt;
    if (!id || indexOf(*id) < 0)
        return notFound();
    const QJsonObject body = r.jsonObject();
    if (parts[1] == u"sale-info") {
        update(*id, body);
    } else if (parts[1] == u"deceased") {
        // A key missing from the body is undefined and Qt leaves it out of the object, so the
        // stored value stays; an explicit null overwrites it.
        update(*id, {{"deceased_at", body.value("deceased_at")}, {"deceased_reason", body.value("deceased_reason")}});
    } else if (parts[1] == u"sale-revert") {
        // The caller supplies the category to go back to, as the earlier one is not remembered
        // here; without it the cat gets 0. The sale fields become null and keep their keys.
        update(*id, {{"category", body.value("restore_category").toInt()},
                     {"sold_at", QJsonValue()},
                     {"sold_price", QJsonValue()},
                     {"buyer_province", QJsonValue()},
                     {"buyer_city", QJsonValue()}});
    } else {
        return notFound();
    }
    return ok(QJsonObject{{"id", *id}});
}

// DELETE "/api/admin/cats/delete/<id>".
Answer deleteRoute(const RecordedRequest &r)
{
    const auto id = idOf(r.rest);
    const int at = id ? indexOf(*id) : -1;
    if (at < 0)
        return notFound();
    // Kittens keep the removed cat's id as father_id or mother_id; detailOf then answers null for
    // that parent.
    herd().removeAt(at);
    return ok(QJsonObject{{"id", *id}});
}

// PUT "/api/admin/cat/<id>/tags": the cat's tags become the named ones of the dictionary.
Answer tagsRoute(const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 && parts[1] == u"tags" ? idOf(parts[0]) : std::nullopt;
    if (!id || indexOf(*id) < 0)
        return notFound();
    // Must stay in step with the list that "/api/admin/cat/tags" answers in install: an id offered
    // there but missing here is dropped without an error.
    static const QHash<qint64, QString> dictionary{{1, QStringLiteral("亲人")}, {2, QStringLiteral("胆小")}};
    QJsonArray tags;
    for (const QJsonValue &v : r.jsonObject().value("tag_ids").toArray())
        if (dictionary.contains(v.toInteger()))
            tags.append(QJsonObject{{"id", v.toInteger()}, {"name", dictionary.value(v.toInteger())}});
    // Replaces the whole set, so an empty or missing "tag_ids" clears the cat's tags.
    update(*id, {{"tags", tags}});
    return ok(QJsonObject{{"id", *id}});
}

Answer addCat(const RecordedRequest &r)
{
    QJsonObject cat = r.jsonObject();
    // One above the highest id in the herd, so the first new cat is 1065 with number QZ-065.
    // Starting from kFirstId makes an emptied herd begin again at 1001.
    qint64 next = kFirstId;
    for (const QJsonValue &v : herd())
        next = std::max(next, v.toObject().value("id").toInteger() + 1);
    cat.remove("photos");
    cat.remove("videos");
    // Id, number and thumb are set after the body was read, so values sent by the form for them do
    // not count.
    cat.insert("id", next);
    cat.insert("cat_no", QStringLiteral("QZ-%1").arg(next - kFirstId + 1, 3, 10, QLatin1Char('0')));
    cat.insert("thumb", QString());
    // The newest cat comes first in the list. The add route in install depends on this, as it
    // reads the new id from herd().first().
    herd().prepend(cat);
    return ok(QJsonObject{{"id", next}});
}

Answer introduction(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const QString name = body.value("facts").toObject().value("name").toString();
    const QString who = name.isEmpty() ? QStringLiteral("这只小家伙") : name;
    // A non-empty "previous" asks for another version: the second text is used and the draft is
    // left out. Otherwise the draft is appended to the first text.
    const bool again = !body.value("previous").toString().isEmpty();
    const QString text = again ? QString(who + QStringLiteral("是个慢热的小绅士,熟了以后会追着人要抱,作息规律,吃饭不挑。"))
                               : QString(who + QStringLiteral("性格温顺亲人,喜欢趴在窗台晒太阳;") + body.value("draft").toString());
    return Answer::json(QJsonObject{{"text", text}});
}

// One cat's content ledger: a week of attention and a few pieces of content.
Answer catLedger(qint64 id)
{
    const qint64 n = id - kFirstId;
    QJsonArray items;
    // Cats with an even n have two pieces of content, the others none. "gap" is sent only for a
    // cat without content whose n divides by 3, such as n = 3 with 21 views, 0 consults and 1
    // wish; elsewhere the key is absent, not false.
    if (n % 2 == 0) {
        items.append(QJsonObject{{"kind", "video"}, {"title", QStringLiteral("第一次洗澡")}, {"platform", "douyin"},
                                 {"performance", "hit"}, {"onsite_lift", QJsonObject{{"pv_delta", 36}}}, {"site_pv", 12}});
        items.append(QJsonObject{{"kind", "note"}, {"title", QStringLiteral("满月小记")}, {"platform", "xhs"},
                                 {"performance", "flop"}});
    }
    QJsonObject stats{{"pv_7d", (n * 7) % 40}, {"consults_7d", n % 3}, {"wishes", n % 2}};
    if (items.isEmpty() && n % 3 == 0)
        stats.insert("gap", true);
    return ok(QJsonObject{{"stats", stats}, {"items", items}});
}

// The images stored as a cat's outputs, kept for the run.
QHash<qint64, QJsonArray> &outputs()
{
    static QHash<qint64, QJsonArray> kept;
    return kept;
}

QJsonArray &outputsOf(qint64 id)
{
    // Seeds a cat's list on first use, with one image if n is even. The entry then stays even when
    // empty, so deleting the last image does not bring the seeded one back.
    if (!outputs().contains(id)) {
        QJsonArray seeded;
        if ((id - kFirstId) % 2 == 0)
            seeded.append(QJsonObject{{"id", id * 100 + 1}, {"cat_id", QString::number(id)}, {"purpose", "ai"},
                                      {"file_url", QStringLiteral("https://picsum.photos/seed/out%1/720/960").arg(id)},
                                      {"source", "auto"}, {"created_at", "2026-12-01T10:00:00"}});
        outputs().insert(id, seeded);
    }
    // The reference points into the hash. Asking for another cat's outputs may insert and move the
    // entries, so do not hold on to it across such a call.
    return outputs()[id];
}

// The routes under one cat's own path that another area's "/api/admin/cats/*" would
// hide: exact paths per cat, registered for every cat of the herd and each new one.
void installCatPaths(LoopbackServer &server, standin::State &state, qint64 id,
                     const std::function<std::function<Answer(const RecordedRequest &)>(std::function<Answer(const RecordedRequest &)>)> &guarded)
{
    // The handlers copy the id but refer to the state, which must outlive the server's routes.
    // Routes are not withdrawn when a cat is deleted, which is why the first handler checks the
    // herd again on each call.
    const QString base = QStringLiteral("/api/admin/cats/") + QString::number(id);
    server.on("DELETE", base + QStringLiteral("/deceased"), guarded([id](const RecordedRequest &) {
                  if (indexOf(id) < 0)
                      return notFound();
                  update(id, {{"deceased_at", QJsonValue()}, {"deceased_reason", QJsonValue()}});
                  return ok(QJsonObject{{"id", id}});
              }));
    server.on("DELETE", base + QStringLiteral("/photos/delete"), guarded([id, &state](const RecordedRequest &r) {
                  const QString url = r.jsonObject().value("photo_url").toString();
                  QJsonObject &media = standin::catMedia(state, id);
                  // With no photo list in the media yet, the deletion starts from the photos the
                  // detail answers, so that the remaining ones are kept as the new list.
                  if (!media.contains("photos"))
                      media.insert("photos", detailOf(state, id).value("photos"));
                  QJsonArray kept;
                  // An entry may be a plain URL or an object with "url". All entries equal to the
                  // given URL go; if none matches, the list stays the same and the answer is still
                  // a success.
                  for (const QJsonValue &v : media.value("photos").toArray())
                      if ((v.isString() ? v.toString() : v.toObject().value("url").toString()) != url)
                          kept.append(v);
                  media.insert("photos", kept);
                  return ok(QJsonObject{{"id", id}});
              }));
    server.on("GET", base + QStringLiteral("/outputs"), guarded([id](const RecordedRequest &) {
                  return ok(QJsonObject{{"items", outputsOf(id)}, {"total", outputsOf(id).size()}});
              }));
    server.on("POST", base + QStringLiteral("/outputs"), guarded([id](const RecordedRequest &r) {
                  QJsonObject o = r.jsonObject();
                  // Continues from the highest id this cat has, starting at id * 100 + 1: with the
                  // seeded 100101 present, cat 1001 gets 100102 next. Id, cat and time are set
                  // here and replace whatever the body held.
                  qint64 next = id * 100 + 1;
                  for (const QJsonValue &v : outputsOf(id))
                      next = std::max(next, v.toObject().value("id").toInteger() + 1);
                  o.insert("id", next);
                  o.insert("cat_id", QString::number(id));
                  o.insert("created_at", QDateTime::currentDateTime().toString(Qt::ISODate));
                  outputsOf(id).prepend(o);
                  return ok(o);
              }));
    server.on("DELETE", base + QStringLiteral("/outputs/*"), guarded([id](const RecordedRequest &r) {
                  QJsonArray &list = outputsOf(id);
                  for (int i = 0; i < list.size(); ++i)
                      if (QString::number(list.at(i).toObject().value("id").toInteger()) == r.rest) {
                          // The array shifts on removal, so the handler returns at once. An
                          // unknown output id answers "ok": false with status 200, not a 404.
                          list.removeAt(i);
                          return ok(QJsonObject{{"ok", true}});
                      }
                  return ok(QJsonObject{{"ok", false}});
              }));
}

void install(LoopbackServer &server, standin::State &state)
{
    // The record search answers this path with a few samples until the cat list
    // has its own area; registered once every area is installed, the herd wins
    // (the last of equal routes answers). It reads the search's "page" as well.
    QTimer::singleShot(0, &server, [&server, &state] {
        // The server is also the timer's context object, so this does not run if the server is
        // destroyed before the event loop gets to it.
        server.on("GET", QStringLiteral("/api/admin/cats"), [&state](const RecordedRequest &r) {
            return signedIn(r, state) ? catPage(r) : unauthorized();
        });
    });
    server.on(
        "POST", QStringLiteral("/api/admin/cat/breeding-check/batch"),
        [&state](const RecordedRequest &r) { return signedIn(r, state) ? batchCheck(r) : unauthorized(); });
    server.on("GET", QStringLiteral("/api/admin/content/cat-ledger"),
              [&state](const RecordedRequest &r) { return signedIn(r, state) ? ledger() : unauthorized(); });

    // Puts the sign-in check in front of a handler, so a request without the token reaches none of
    // the code that reads or edits the herd. The handler is copied into the closure because it has
    // to live on after install returns.
    const auto guarded = [&state](std::function<Answer(const RecordedRequest &)> answer) {
        return [&state, answer](const RecordedRequest &r) { return signedIn(r, state) ? answer(r) : unauthorized(); };
    };
    server.on("GET", QStringLiteral("/api/admin/cats/detail/*"), guarded([&state](const RecordedRequest &r) {
                  const auto id = idOf(r.rest);
                  return id ? ok(detailOf(state, *id)) : notFound();
              }));
    server.on("GET", QStringLiteral("/api/admin/cat/planes"), guarded([](const RecordedRequest &) { return plans(); }));
    server.on("GET", QStringLiteral("/api/admin/cat/record/v2"), guarded(records));
    server.on("GET", QStringLiteral("/api/admin/cat/*"), guarded(catSide));
    server.on("GET", QStringLiteral("/api/admin/cat/levels"), guarded([](const RecordedRequest &) {
                  return Answer::json(QJsonObject{
                      {"code", 0},
                      {"data", QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("宠物级")}},
                                          QJsonObject{{"id", 2}, {"name", QStringLiteral("赛级")}},
                                          QJsonObject{{"id", 3}, {"name", QStringLiteral("繁育级")}}}}});
              }));
    server.on("GET", QStringLiteral("/api/admin/cat/tags"), guarded([](const RecordedRequest &) {
                  return Answer::json(QJsonObject{{"code", 0},
                                                  {"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "亲人"}},
                                                                      QJsonObject{{"id", 2}, {"name", "胆小"}}}}});
              }));
    server.on("GET", QStringLiteral("/api/admin/caretakers"), guarded([](const RecordedRequest &) {
                  return ok(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("小林")}},
                                                            QJsonObject{{"id", 2}, {"name", QStringLiteral("阿梅")}}}}});
              }));
    server.on("GET", QStringLiteral("/api/admin/poster/cat/*"), guarded([](const RecordedRequest &) {
                  return Answer::json(QJsonObject{{"photos", QJsonArray{}}});
              }));
    server.on("GET", QStringLiteral("/api/admin/content/cat-ledger/*"), guarded([](const RecordedRequest &r) {
                  const auto id = idOf(r.rest);
                  return id ? catLedger(*id) : notFound();
              }));
    using Route = std::function<Answer(const RecordedRequest &)>;
    // A named function type is needed to pass the wrapper to installCatPaths, which cannot name
    // the lambda's type. The add handler keeps its own copy for cats created later.
    const std::function<Route(Route)> guard = [guarded](Route answer) -> Route { return guarded(std::move(answer)); };
    // Five routes for each of the 64 seeded cats, 320 in all.
    for (const QJsonValue &v : herd())
        installCatPaths(server, state, v.toObject().value("id").toInteger(), guard);
    server.on("POST", QStringLiteral("/api/admin/cats/add"), guarded([&server, &state, guard](const RecordedRequest &r) {
                  const Answer answer = addCat(r);
                  // Runs after addCat, which has just put the new cat first; without this step the
                  // cat would lack its outputs, photo deletion and deceased routes.
                  installCatPaths(server, state, herd().first().toObject().value("id").toInteger(), guard);
                  return answer;
              }));
    // The next pattern also fits "/api/admin/cats/update/1001". Such a request has to arrive here,
    // as saleRoute would read "update" as the id and answer 404.
    server.on("PUT", QStringLiteral("/api/admin/cats/update/*"), guarded(updateRoute));
    server.on("PUT", QStringLiteral("/api/admin/cats/*"), guarded(saleRoute));
    server.on("DELETE", QStringLiteral("/api/admin/cats/delete/*"), guarded(deleteRoute));
    server.on("PUT", QStringLiteral("/api/admin/cat/*"), guarded(tagsRoute));
    server.on("POST", QStringLiteral("/api/agent/pet-intro/enrich"), guarded(introduction));
}

// Nothing in this file calls install; constructing this object at program start hands it over
// under the name "cats".
const standin::Area registered("cats", install);

} // namespace
