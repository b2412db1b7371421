// The cats of the stand-in: the register of the world ("cats") as the list and
// the pickers page through it, one cat's detail with its parents (by the ids
// the cat carries) and offspring, the caretakers, levels and traits, the cat
// form's create and update, the dossier's field edits and the sale with its
// undo, a canned introduction, the batch inbreeding check against one chosen
// parent and one cat's content ledger (the list of every cat's is the creation
// area's). Coefficients are made up from the ids, the same on every run.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/microchip.h"

#include <algorithm>
#include <QDate>
#include <QDateTime>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <tuple>
#include <QTimer>
#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

QJsonArray &herd(State &state)
{
    return standin::table(state, QStringLiteral("cats"));
}

// "page_num" counts from 0 (the pickers); "page" from 1 (the record search).
Answer catPage(State &state, const RecordedRequest &r)
{
    bool ok = false;
    int size = r.queryValue(QStringLiteral("page_size")).toInt(&ok);
    if (!ok || size <= 0)
        size = 20;
    int number = 0;
    if (r.hasQuery(QStringLiteral("page_num")))
        number = std::max(0, r.queryValue(QStringLiteral("page_num")).toInt());
    else if (r.hasQuery(QStringLiteral("page")))
        number = std::max(1, r.queryValue(QStringLiteral("page")).toInt()) - 1;
    const QString name = r.queryValue(QStringLiteral("name"));
    const QString sex = r.queryValue(QStringLiteral("sex"));
    const QString category = r.queryValue(QStringLiteral("category"));
    QJsonArray matching;
    for (const QJsonValue &v : herd(state)) {
        const QJsonObject cat = v.toObject();
        if (!sex.isEmpty() && QString::number(cat.value("sex").toInt()) != sex)
            continue;
        if (!category.isEmpty() && QString::number(cat.value("category").toInt()) != category)
            continue;
        if (!standin::catOfVarieties(state, cat, r.queryValue(QStringLiteral("variety_type"))))
            continue;
        if (!standin::catOfColors(cat, r.queryValue(QStringLiteral("color"))))
            continue;
        // The price bounds as the buyer's list sends them ("lowest,highest"), as a category's count keeps to them.
        if (!standin::catWithinPrice(cat, r.queryValue(QStringLiteral("price"))))
            continue;
        // The list's search box finds a cat by its name, its number or its microchip's.
        if (!name.isEmpty() && !cat.value("name").toString().contains(name) &&
            !cat.value("cat_no").toString().contains(name) && !cat.value("microchip_no").toString().contains(name))
            continue;
        matching.append(cat);
    }
    QJsonArray list;
    for (qsizetype i = qsizetype(number) * size; i < matching.size() && list.size() < size; ++i)
        list.append(matching.at(i));
    // The page's cats under "cats", as the cat service's count reader takes them (the list
    // readers find them there too).
    return Answer::json(QJsonObject{{"code", 0}, {"cats", list}, {"total", matching.size()}});
}

// The ids of a cat's ancestors within `depth` generations, with how many steps up the
// nearest path takes.
QHash<qint64, int> nearestAncestors(State &state, qint64 id, int depth)
{
    QHash<qint64, int> out;
    const QHash<qint64, QList<int>> all = standin::ancestorSteps(state, id, depth);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        out.insert(it.key(), *std::min_element(it.value().cbegin(), it.value().cend()));
    return out;
}

// One result per candidate of the other sex: the coefficient from the ancestors the
// pair shares in the register (a half-sibling pairing shows), a pedigree as complete
// as the register knows it.
Answer batchCheck(State &state, const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 anchor = body.value("anchor_id").toInteger();
    const bool sires = body.value("role").toString() == QLatin1String("sire");
    const qint64 generations = body.contains("generations") ? body.value("generations").toInteger() : 5;
    QHash<qint64, int> mine = nearestAncestors(state, anchor, int(generations));
    mine.insert(anchor, 0);
    QJsonArray results;
    qint64 unsexed = 0;
    for (const QJsonValue &v : herd(state)) {
        const QJsonObject cat = v.toObject();
        const qint64 id = cat.value("id").toInteger();
        if (cat.value("sex").toInt() == 0) {
            ++unsexed;
            continue;
        }
        if (id == anchor || (cat.value("sex").toInt() == 1) != sires || cat.value("category").toInt() == 5)
            continue;
        QHash<qint64, int> theirs = nearestAncestors(state, id, int(generations));
        theirs.insert(id, 0);
        double coi = 0;
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
            if (mine.contains(it.key()))
                coi += 100.0 * std::pow(0.5, it.value() + mine.value(it.key()) + 1);
        const bool known = cat.value("father_id").toInteger() > 0;
        const bool anchorKnown = standin::catById(state, anchor).value_or(QJsonObject{}).value("father_id").toInteger() > 0;
        results.append(QJsonObject{{"sire_id", sires ? id : anchor},
                                   {"dam_id", sires ? anchor : id},
                                   {"coi_percent", std::round(coi * 100) / 100},
                                   {"pedigree", known && anchorKnown ? "full" : (known || anchorKnown ? "partial" : "none")}});
    }
    return Answer::json(QJsonObject{
        {"code", 0},
        {"data",
         QJsonObject{{"generations", generations}, {"results", results}, {"excluded_unsexed", unsexed}}}});
}

std::optional<qint64> idOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

bool exists(State &state, qint64 id)
{
    return standin::catById(state, id).has_value();
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
}

Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

const QStringList &introductions()
{
    static const QStringList texts{QStringLiteral("性格温顺,喜欢趴在窗台晒太阳。"),
                                   QStringLiteral("好奇心重,家里来了客人第一个跑去看。"),
                                   QStringLiteral("安静黏人,晚上会挨着人睡。"),
                                   QStringLiteral("活泼爱玩,逗猫棒一拿出来就停不下来。")};
    return texts;
}

// A number or numeric text as an integer, 0 for anything else.
qint64 looseInteger(const QJsonValue &v)
{
    return v.isString() ? v.toString().trimmed().toLongLong() : v.toInteger(qint64(v.toDouble()));
}

// The pedigree levels, as "/api/admin/cat/levels" lists them and the dossier names them.
const QJsonArray &levels()
{
    static const QJsonArray list{QJsonObject{{"id", 1}, {"name", QStringLiteral("宠物级")}},
                                 QJsonObject{{"id", 2}, {"name", QStringLiteral("赛级")}},
                                 QJsonObject{{"id", 3}, {"name", QStringLiteral("繁育级")}}};
    return list;
}

QString levelName(qint64 tag)
{
    for (const QJsonValue &v : levels())
        if (v.toObject().value("id").toInteger() == tag)
            return v.toObject().value("name").toString();
    return {};
}

QHash<qint64, QString> tagDictionary(State &state);

// The whole record of one cat: the register's entry, its parents by the ids it
// carries, its media lists and the dossier's other keys.
QJsonObject detailOf(State &state, qint64 id)
{
    QJsonObject d;
    if (const std::optional<QJsonObject> cat = standin::catById(state, id)) {
        d = *cat;
        if (!d.contains("introduce"))
            d.insert("introduce", introductions().at(int(id % introductions().size())));
        // The level's name is the level list's entry of the cat's "tag" (an edit sends it as text);
        // the tags carry the dictionary's names of now, so that a renamed tag shows renamed.
        const qint64 tag = looseInteger(d.value("tag"));
        d.insert("tag", tag);
        d.insert("level", levelName(tag));
        if (d.value("tags").isArray()) {
            const QHash<qint64, QString> dictionary = tagDictionary(state);
            QJsonArray tags;
            for (const QJsonValue &v : d.value("tags").toArray()) {
                QJsonObject t = v.toObject();
                if (v.isObject() && dictionary.contains(looseInteger(t.value("id"))))
                    t.insert("name", dictionary.value(looseInteger(t.value("id"))));
                tags.append(v.isObject() ? QJsonValue(t) : v);
            }
            d.insert("tags", tags);
        }
        for (const char *key : {"is_show", "is_show_price", "is_show_event", "is_show_weight", "is_show_vaccination",
                                "is_show_age", "is_show_detail", "is_show_pedigree"})
            if (!d.contains(QLatin1String(key)))
                d.insert(QLatin1String(key), 1);
        if (!d.contains("sort"))
            d.insert("sort", 999);
        // The service keeps microchips: every record carries the key, empty for a cat without one
        // (the dossier's 芯片号 row and the form's chip fields go by the key being there).
        if (!d.contains("microchip_no"))
            d.insert("microchip_no", QString());
        for (const char *side : {"father", "mother"}) {
            const qint64 parent = d.value(QLatin1String(side) + QStringLiteral("_id")).toInteger();
            if (parent > 0 && exists(state, parent))
                d.insert(QLatin1String(side), standin::catBrief(state, parent));
            else
                d.insert(QLatin1String(side), QJsonValue());
        }
        // Her breeding plans as a dam, with the dates and kittens of the litters born of them
        // (the plan form reads her gestations and her last litter from these).
        QJsonArray planes;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("plans"))) {
            const QJsonObject p = v.toObject();
            if (p.value("mother_id").toInteger() != id)
                continue;
            QJsonObject plane{{"id", p.value("id")}, {"status", p.value("status")}};
            for (const char *key : {"actual_breeding_date", "actual_production_date", "production_count"})
                if (p.contains(QLatin1String(key)))
                    plane.insert(QLatin1String(key), p.value(QLatin1String(key)));
            planes.append(plane);
        }
        d.insert("planes", planes);
        d.insert("photos", standin::catPhotos(state, id));
    }
    if (state.catMedia.contains(id)) {
        const QJsonObject media = state.catMedia.value(id);
        for (auto it = media.begin(); it != media.end(); ++it)
            d.insert(it.key(), it.value());
    }
    d.insert("id", id);
    return d;
}

// The wall of a cat's descendants, generation by generation: its kittens, theirs, and on down the
// register (each cat in the first generation it reaches).
Answer offspring(State &state, qint64 id)
{
    QJsonArray generations;
    QSet<qint64> parents{id}, seen{id};
    for (int depth = 1; !parents.isEmpty() && depth <= 10; ++depth) {
        QJsonArray kittens;
        QSet<qint64> next;
        for (const QJsonValue &v : herd(state)) {
            const QJsonObject c = v.toObject();
            const qint64 kitten = c.value("id").toInteger();
            if (seen.contains(kitten) ||
                !(parents.contains(c.value("father_id").toInteger()) || parents.contains(c.value("mother_id").toInteger())))
                continue;
            kittens.append(standin::catBrief(state, kitten));
            next.insert(kitten);
        }
        if (kittens.isEmpty())
            break;
        seen.unite(next);
        generations.append(QJsonObject{{"generation", depth}, {"offspring", kittens}});
        parents = next;
    }
    return ok(QJsonObject{{"generations", generations}});
}

// The status tags: the world's "cat_tags" list, which the dictionary view edits; seeded with four.
QHash<qint64, QString> tagDictionary(State &state)
{
    QJsonArray &list = standin::table(state, QStringLiteral("cat_tags"));
    if (list.isEmpty() && !state.values.value("cat_tags_seeded").toBool()) {
        const QStringList names{QStringLiteral("亲人"), QStringLiteral("胆小"), QStringLiteral("贪吃"), QStringLiteral("话痨")};
        for (int i = 0; i < names.size(); ++i)
            list.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
        state.values.insert("cat_tags_seeded", true);
    }
    QHash<qint64, QString> out;
    for (const QJsonValue &v : list)
        out.insert(v.toObject().value("id").toInteger(), v.toObject().value("name").toString());
    return out;
}

// "/api/admin/cat/<id>/<what>": offspring wall, traits, tags.
Answer catSide(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 ? idOf(parts[0]) : std::nullopt;
    if (!id)
        return notFound();
    if (parts[1] == u"offspring-wall")
        return offspring(state, *id);
    if (parts[1] == u"traits") {
        const QStringList words{QStringLiteral("黏人"), QStringLiteral("安静"), QStringLiteral("好奇"), QStringLiteral("贪玩"),
                                QStringLiteral("胆小"), QStringLiteral("温顺")};
        return ok(QJsonObject{{"temper", QJsonObject{{"source", *id % 2 ? "manual" : "ai"},
                                                     {"words", QJsonArray{words.at(int(*id % 6)), words.at(int((*id + 2) % 6))}}}}});
    }
    if (parts[1] == u"tags") {
        // The cat's tags as its record names them (none: an empty list).
        if (!exists(state, *id))
            return notFound();
        return ok(detailOf(state, *id).value("tags").toArray());
    }
    return notFound();
}

// Whether `id` is among the ancestors of `cat` (every generation the register knows).
bool descendsFrom(State &state, qint64 cat, qint64 id)
{
    QList<qint64> open{cat};
    QSet<qint64> seen;
    while (!open.isEmpty()) {
        const std::optional<QJsonObject> c = standin::catById(state, open.takeLast());
        if (!c)
            continue;
        for (const char *side : {"father_id", "mother_id"}) {
            const qint64 parent = c->value(QLatin1String(side)).toInteger();
            if (parent == id)
                return true;
            if (parent > 0 && !seen.contains(parent)) {
                seen.insert(parent);
                open << parent;
            }
        }
    }
    return false;
}

// What the service refuses of a cat's whole record (`id` 0: a new cat): a microchip number another
// cat carries (409 "MICROCHIP_TAKEN" with that cat's name), a parent of the other sex and a parent
// who is the cat itself or one of its descendants (409 "PARENT_LOOP" with its words).
std::optional<Answer> recordRefusal(State &state, qint64 id, const QJsonObject &body)
{
    const QString chip = Microchip::normalize(body.value("microchip_no").toString());
    if (!chip.isEmpty())
        for (const QJsonValue &v : herd(state)) {
            const QJsonObject other = v.toObject();
            if (other.value("id").toInteger() != id && Microchip::normalize(other.value("microchip_no").toString()) == chip)
                return Answer::json(QJsonObject{{"code", "MICROCHIP_TAKEN"}, {"message", ""}, {"cat_name", other.value("name")}},
                                    409);
        }
    const auto refused = [](const char *code, const QString &message, int status) {
        return Answer::json(QJsonObject{{"code", code}, {"message", message}}, status);
    };
    for (const auto &[side, sex, role] : {std::tuple{"father_id", 1, "父亲"}, std::tuple{"mother_id", 2, "母亲"}}) {
        const qint64 parent = body.value(QLatin1String(side)).toVariant().toLongLong();
        if (parent <= 0)
            continue;
        const QString what = QString::fromUtf8(role);
        const std::optional<QJsonObject> p = standin::catById(state, parent);
        if (!p)
            return refused("PARENT_INVALID", QString(QStringLiteral("登记的") + what + QStringLiteral("不在档案里")), 422);
        const QString name = p->value("name").toString();
        if (p->value("sex").toInt() != sex)
            return refused("PARENT_INVALID", QString(QStringLiteral("「") + name + QStringLiteral("」不能当") + what), 422);
        if (id > 0 && (parent == id || descendsFrom(state, parent, id)))
            return refused("PARENT_LOOP",
                           QString(QStringLiteral("「") + name + QStringLiteral("」是这只猫自己或它的后代,不能当它的") + what), 409);
    }
    return std::nullopt;
}

// The album a whole-record write carries: "photos" (addresses, or maps with "url" or "file_url",
// or that list as JSON text; the first is the cover) and "videos" (video maps, or their JSON text)
// become the cat's media lists, as the dossier reads them back.
QJsonArray mediaList(const QJsonValue &v)
{
    if (v.isArray())
        return v.toArray();
    const QString text = v.toString().trimmed();
    return text.isEmpty() || text == u"null" ? QJsonArray{} : QJsonDocument::fromJson(text.toUtf8()).array();
}

void keepAlbum(State &state, qint64 id, const QJsonObject &body)
{
    const auto listOf = mediaList;
    if (body.contains("photos")) {
        QJsonArray photos;
        for (const QJsonValue &p : listOf(body.value("photos"))) {
            const QJsonObject o = p.toObject();
            const QString url = p.isString() ? p.toString() : o.value("url").toString(o.value("file_url").toString());
            if (!url.trimmed().isEmpty())
                photos.append(url);
        }
        standin::catMedia(state, id).insert("photos", photos);
        if (!photos.isEmpty())
            standin::updateCat(state, id, {{"thumb", photos.first()}});
    }
    if (body.contains("videos")) {
        QJsonArray videos;
        for (const QJsonValue &v : listOf(body.value("videos")))
            if (v.isObject())
                videos.append(v);
        standin::catMedia(state, id).insert("videos", QString::fromUtf8(QJsonDocument(videos).toJson(QJsonDocument::Compact)));
    }
}

// PUT "/api/admin/cats/update/<id>[/price|/category|/level|/category/sale]".
Answer updateRoute(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = idOf(parts.value(0));
    if (!id || !exists(state, *id))
        return notFound();
    const QJsonObject body = r.jsonObject();
    const QString what = parts.mid(1).join(u'/');
    if (what.isEmpty()) {
        if (const std::optional<Answer> refused = recordRefusal(state, *id, body))
            return *refused;
        QJsonObject changes = body;
        changes.remove("photos");
        changes.remove("videos");
        changes.remove("id");
        standin::updateCat(state, *id, changes);
        keepAlbum(state, *id, body);
    } else if (what == u"price") {
        standin::updateCat(state, *id, {{"price", QString::number(body.value("price").toDouble(), 'f', 2)}});
    } else if (what == u"category") {
        standin::updateCat(state, *id, body);
    } else if (what == u"level") {
        // The level editor sends the level's id as text; the register keeps the number.
        standin::updateCat(state, *id, {{"tag", looseInteger(body.value("tag"))}});
    } else if (what == u"show" || what.startsWith(u"show/")) {
        // One publish flag per path; the body key is "is_show" for all of them.
        const QString key = what == u"show" ? QStringLiteral("is_show") : QStringLiteral("is_show_") + what.mid(5);
        standin::updateCat(state, *id, {{key, body.value("is_show").toInt() == 1 ? 1 : 0}});
    } else if (what == u"category/sale") {
        QJsonObject changes = body;
        changes.insert("category", 5);
        standin::updateCat(state, *id, changes);
    } else {
        return notFound();
    }
    return ok(QJsonObject{{"id", *id}});
}

// PUT "/api/admin/cats/<id>/sale-info" and ".../sale-revert".
Answer saleRoute(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 ? idOf(parts[0]) : std::nullopt;
    if (!id || !exists(state, *id))
        return notFound();
    const QJsonObject body = r.jsonObject();
    if (parts[1] == u"sale-info") {
        standin::updateCat(state, *id, body);
    } else if (parts[1] == u"deceased") {
        standin::updateCat(state, *id, {{"deceased_at", body.value("deceased_at")}, {"deceased_reason", body.value("deceased_reason")}});
    } else if (parts[1] == u"sale-revert") {
        standin::updateCat(state, *id, {{"category", body.value("restore_category").toInt()},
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
Answer deleteRoute(State &state, const RecordedRequest &r)
{
    const auto id = idOf(r.rest);
    const qsizetype at = id ? standin::indexById(herd(state), *id) : -1;
    if (at < 0)
        return notFound();
    herd(state).removeAt(at);
    return ok(QJsonObject{{"id", *id}});
}

// PUT "/api/admin/cat/<id>/tags": the cat's tags become the named ones of the dictionary.
Answer tagsRoute(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 && parts[1] == u"tags" ? idOf(parts[0]) : std::nullopt;
    if (!id || !exists(state, *id))
        return notFound();
    // A tag the cat holds stays when sent again, also once the dictionary has lost it (the picker
    // cannot show it, so it sends it back); a new one must be the dictionary's.
    QHash<qint64, QJsonObject> held;
    for (const QJsonValue &v : standin::catById(state, *id)->value("tags").toArray())
        if (v.isObject())
            held.insert(looseInteger(v.toObject().value("id")), v.toObject());
    QJsonArray tags;
    QSet<qint64> taken;
    const QHash<qint64, QString> dictionary = tagDictionary(state);
    for (const QJsonValue &v : r.jsonObject().value("tag_ids").toArray()) {
        const qint64 tag = looseInteger(v);
        if (taken.contains(tag))
            continue;
        if (dictionary.contains(tag))
            tags.append(QJsonObject{{"id", tag}, {"name", dictionary.value(tag)}});
        else if (held.contains(tag))
            tags.append(held.value(tag));
        else
            continue;
        taken.insert(tag);
    }
    standin::updateCat(state, *id, {{"tags", tags}});
    return ok(QJsonObject{{"id", *id}});
}

// A new cat of the register: its parents are whoever the form named, once the service's checks let them.
Answer addCat(State &state, const RecordedRequest &r)
{
    QJsonObject cat = r.jsonObject();
    if (const std::optional<Answer> refused = recordRefusal(state, 0, cat))
        return *refused;
    const qint64 next = standin::nextId(state, QStringLiteral("cat"), 1001);
    cat.remove("photos");
    cat.remove("videos");
    cat.insert("id", next);
    if (cat.value("cat_no").toString().isEmpty())
        cat.insert("cat_no", QStringLiteral("NY-%1").arg(next - 1000, 3, 10, QLatin1Char('0')));
    if (cat.value("thumb").toString().isEmpty())
        cat.insert("thumb", standin::pictureUrl(state, QStringLiteral("cat-") + QString::number(next)));
    herd(state).prepend(cat);
    // A new cat keeps the photos and videos its form carried; one without photos, its painted album.
    QJsonObject album = r.jsonObject();
    if (mediaList(album.value("photos")).isEmpty()) {
        album.remove("photos");
        if (!mediaList(album.value("videos")).isEmpty()) {
            const QJsonArray painted = standin::catPhotos(state, next);
            standin::catMedia(state, next).insert("photos", painted);
        }
    }
    if (album.contains("photos") || !mediaList(album.value("videos")).isEmpty())
        keepAlbum(state, next, album);
    return ok(QJsonObject{{"id", next}});
}

Answer introduction(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const QString name = body.value("facts").toObject().value("name").toString();
    const QString who = name.isEmpty() ? QStringLiteral("这只小家伙") : name;
    const bool again = !body.value("previous").toString().isEmpty();
    const QString text = again ? QString(who + QStringLiteral("是个慢热的小绅士,熟了以后会追着人要抱,作息规律,吃饭不挑。"))
                               : QString(who + QStringLiteral("性格温顺亲人,喜欢趴在窗台晒太阳;") + body.value("draft").toString());
    return Answer::json(QJsonObject{{"text", text}});
}

// One cat's content ledger: its week of attention counted from the world (the buyers' views of
// it over the last 7 days of the storefront's visits, their consultations about it among the
// leads, its wishes) and a few pieces of content; a gap while buyers look and it has none.
Answer catLedger(State &state, qint64 id)
{
    QJsonArray items;
    if (id % 2 == 0) {
        items.append(QJsonObject{{"kind", "video"}, {"title", QStringLiteral("第一次洗澡")}, {"platform", "douyin"},
                                 {"performance", "hit"}, {"onsite_lift", QJsonObject{{"pv_delta", 36}}}, {"site_pv", 12}});
        items.append(QJsonObject{{"kind", "note"}, {"title", QStringLiteral("满月小记")}, {"platform", "xhs"},
                                 {"performance", "flop"}});
    }
    const qint64 since = CalendarDate::beijingMs(CalendarDate::beijingToday().addDays(-6));
    qint64 views = 0, consults = 0, wishes = 0;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("visits")))
        if (v.toObject().value("cat_id").toInteger() == id && v.toObject().value("at").toInteger() >= since)
            views += v.toObject().value("views").toInteger();
    for (const QJsonValue &v : standin::table(state, QStringLiteral("leads"))) {
        const QJsonObject lead = v.toObject();
        const QString kind = lead.value("lead_type_name").toString();
        if (lead.value("target_cat").toObject().value("cat_id").toInteger() == id &&
            (kind == QStringLiteral("复制微信") || kind == QStringLiteral("拨打电话")) &&
            CalendarDate::serviceMs(lead.value("last_active_time").toString()).value_or(0) >= since)
            ++consults;
    }
    for (const QJsonValue &v : standin::table(state, QStringLiteral("wishes")))
        wishes += v.toObject().value("cat_id").toInteger() == id ? 1 : 0;
    QJsonObject stats{{"pv_7d", views}, {"consults_7d", consults}, {"wishes", wishes}};
    if (items.isEmpty() && views > 0)
        stats.insert("gap", true);
    return ok(QJsonObject{{"stats", stats}, {"items", items}});
}

// The images stored as a cat's outputs ("outputs" of the world).
QJsonArray outputsOf(State &state, qint64 id)
{
    QJsonArray list;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("outputs")))
        if (v.toObject().value("cat_id").toString() == QString::number(id))
            list.append(v);
    return list;
}

// The routes under one cat's own path that another area's "/api/admin/cats/*" would
// hide: exact paths per cat, registered for every cat of the register and each new one.
void installCatPaths(LoopbackServer &server, State &state, qint64 id)
{
    const QString base = QStringLiteral("/api/admin/cats/") + QString::number(id);
    server.on("DELETE", base + QStringLiteral("/deceased"), [&state, id](const RecordedRequest &) {
        if (!standin::updateCat(state, id, {{"deceased_at", QJsonValue()}, {"deceased_reason", QJsonValue()}}))
            return notFound();
        return ok(QJsonObject{{"id", id}});
    });
    server.on("DELETE", base + QStringLiteral("/photos/delete"), [id, &state](const RecordedRequest &r) {
        if (!exists(state, id))
            return notFound();
        const QString url = r.jsonObject().value("photo_url").toString();
        const QJsonValue photos = detailOf(state, id).value("photos");
        QJsonObject &media = standin::catMedia(state, id);
        QJsonArray kept;
        for (const QJsonValue &v : photos.toArray())
            if ((v.isString() ? v.toString() : v.toObject().value("url").toString()) != url)
                kept.append(v);
        media.insert("photos", kept);
        return ok(QJsonObject{{"id", id}});
    });
    server.on("GET", base + QStringLiteral("/outputs"), [&state, id](const RecordedRequest &) {
        const QJsonArray list = outputsOf(state, id);
        return ok(QJsonObject{{"items", list}, {"total", list.size()}});
    });
    server.on("POST", base + QStringLiteral("/outputs"), [&state, id](const RecordedRequest &r) {
        QJsonObject o = r.jsonObject();
        o.insert("id", standin::nextId(state, QStringLiteral("output"), 90001));
        o.insert("cat_id", QString::number(id));
        o.insert("created_at", CalendarDate::beijingNow().toString(Qt::ISODate));
        standin::table(state, QStringLiteral("outputs")).prepend(o);
        return ok(o);
    });
    server.on("DELETE", base + QStringLiteral("/outputs/*"), [&state, id](const RecordedRequest &r) {
        QJsonArray &list = standin::table(state, QStringLiteral("outputs"));
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject o = list.at(i).toObject();
            if (o.value("cat_id").toString() == QString::number(id) && QString::number(o.value("id").toInteger()) == r.rest) {
                list.removeAt(i);
                return ok(QJsonObject{{"ok", true}});
            }
        }
        return ok(QJsonObject{{"ok", false}});
    });
}

void install(LoopbackServer &server, State &state)
{
    tagDictionary(state); // the settings area's dictionary edits the same list
    // The register, as the list, the pickers and the record search page through it.
    server.on("GET", QStringLiteral("/api/admin/cats"), [&state](const RecordedRequest &r) { return catPage(state, r); });
    server.on("POST", QStringLiteral("/api/admin/cat/breeding-check/batch"),
              [&state](const RecordedRequest &r) { return batchCheck(state, r); });
    server.on("GET", QStringLiteral("/api/admin/cats/detail/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        return id && exists(state, *id) ? ok(detailOf(state, *id)) : notFound();
    });
    server.on("GET", QStringLiteral("/api/admin/cat/*"), [&state](const RecordedRequest &r) { return catSide(state, r); });
    server.on("GET", QStringLiteral("/api/admin/cat/levels"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 0}, {"data", levels()}});
    });
    server.on("GET", QStringLiteral("/api/admin/cat/tags"), [&state](const RecordedRequest &) {
        tagDictionary(state);
        return Answer::json(QJsonObject{{"code", 0}, {"data", standin::table(state, QStringLiteral("cat_tags"))}});
    });
    server.on("GET", QStringLiteral("/api/admin/caretakers"), [](const RecordedRequest &) {
        return ok(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("林晓")}},
                                                  QJsonObject{{"id", 2}, {"name", QStringLiteral("阿梅")}}}}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/cat-ledger/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        return id && exists(state, *id) ? catLedger(state, *id) : notFound();
    });
    state.perCat.append([&server, &state](qint64 id) { installCatPaths(server, state, id); });
    server.on("POST", QStringLiteral("/api/admin/cats/add"), [&state](const RecordedRequest &r) {
        const Answer answer = addCat(state, r);
        if (answer.statusCode == 200)
            standin::installCatRoutes(state, herd(state).first().toObject().value("id").toInteger());
        return answer;
    });
    server.on("PUT", QStringLiteral("/api/admin/cats/update/*"), [&state](const RecordedRequest &r) { return updateRoute(state, r); });
    server.on("PUT", QStringLiteral("/api/admin/cats/*"), [&state](const RecordedRequest &r) { return saleRoute(state, r); });
    server.on("DELETE", QStringLiteral("/api/admin/cats/delete/*"), [&state](const RecordedRequest &r) { return deleteRoute(state, r); });
    server.on("PUT", QStringLiteral("/api/admin/cat/*"), [&state](const RecordedRequest &r) { return tagsRoute(state, r); });
    server.on("POST", QStringLiteral("/api/agent/pet-intro/enrich"), introduction);
}

const standin::Area registered("cats", install);

} // namespace
