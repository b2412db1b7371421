// The content calendar of the stand-in: a sample month around today (a
// breeding milestone of a real cat, pillar topics, a hot topic, a skipped and a
// converted item), the items the merchant adds, edits, skips and deletes, the
// assistant's month generation (a few pillar topics in place of those an earlier
// generation planned in the asked month)
// and the review of a month counted from its items. Items are kept in this area's slot.
// Also the asset library: every cat's album clip and a few clips kept in the
// library itself, half of them recognised; the tag backfill recognises the rest,
// and a library clip can be deleted. Assets keep no address: each answer makes
// them from the run's own address, so they follow a new port.
//
// Exact "/api/admin/content/calendar", "/api/admin/content/review" and
// "/api/admin/content/assets", the prefixes "/api/admin/content/calendar/*" and
// "/api/admin/content/assets/*", and the web host's
// "/api/agent/content/calendar/generate" and "/api/agent/content/backfill-tags",
// which no other area serves.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"

#include "tests/support/net/loopback_server.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

struct Planning {
    QJsonArray items;
    bool seeded = false;
    // {"id", "cat_id", "n", "kind", "origin", "vision"?}: no addresses.
    QJsonArray assets;
    bool assetsSeeded = false;
};

standin::State *g_planning = nullptr;

Planning &planning()
{
    return standin::slot<Planning>(*g_planning, QStringLiteral("planning"));
}

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

QString key(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject item(standin::State &state, const QDate &day, const QString &title, const char *source, const char *format,
                 const char *status = "planned")
{
    return QJsonObject{{"id", standin::nextId(state, QStringLiteral("calendarItem"), 1)},
                       {"cal_date", key(day)},
                       {"title", title},
                       {"format", format},
                       {"source", source},
                       {"status", status}};
}

void seedMonth(standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    Planning &p = planning();
    if (p.seeded)
        return;
    p.seeded = true;
    const QDate today = CalendarDate::beijingToday();
    // The youngest litter's 满月 on its day, named by the kitten the other plans name.
    if (const auto moon = standin::youngestFullMoon(state)) {
        const QJsonObject &cat = moon->cat;
        QJsonObject event = item(state, moon->day, QStringLiteral("%1满月啦:第一次站稳的样子").arg(cat.value("name").toString()), "event", "video");
        event.insert("brief", QStringLiteral("俯拍一窝崽排排坐,慢镜头收尾"));
        event.insert("event_ref", QJsonObject{{"label", QStringLiteral("%1 · 满月").arg(cat.value("name").toString())}, {"cat_id", cat.value("id")}});
        event.insert("keywords", QJsonArray{QStringLiteral("满月小猫"), cat.value("variety").toString()});
        p.items.append(event);
    }
    QJsonObject pillar = item(state, today, QStringLiteral("新手接猫前要准备的 5 样东西"), "pillar", "image_text");
    pillar.insert("pillar", "science");
    p.items.append(pillar);
    p.items.append(item(state, today.addDays(1), QStringLiteral("跟拍:猫咪的一天"), "hot", "video"));
    p.items.append(item(state, today.addDays(2), QStringLiteral("窗台晒太阳合集"), "manual", "video", "skipped"));
    QJsonObject converted = item(state, today.addDays(-2), QStringLiteral("成长记录:第 30 天"), "pillar", "video", "converted");
    converted.insert("pillar", "daily");
    converted.insert("project_id", 1);
    p.items.append(converted);
    // Last month, which the review looks back on: the first cat's breakfast film went out.
    const QDate last = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    const QString first = cats.isEmpty() ? QStringLiteral("团子") : cats.at(0).toObject().value("name").toString();
    QJsonObject breakfast = item(state, last.addDays(3), QString(first + QStringLiteral("的早饭")), "pillar", "video", "converted");
    breakfast.insert("pillar", "daily");
    breakfast.insert("project_id", 3);
    p.items.append(breakfast);
    QJsonObject litter = item(state, last.addDays(9), QStringLiteral("猫砂怎么选:三种对比"), "pillar", "image_text");
    litter.insert("pillar", "science");
    p.items.append(litter);
    QJsonObject visit = item(state, last.addDays(16), QStringLiteral("在售小猫见面会"), "pillar", "video", "skipped");
    visit.insert("pillar", "sale");
    p.items.append(visit);
}

const QJsonObject &pillarLabels()
{
    static const QJsonObject labels{{"daily", QStringLiteral("日常")}, {"science", QStringLiteral("科普")}, {"sale", QStringLiteral("在售")}};
    return labels;
}

// The review of a month ("yyyy-MM"), counted from the calendar: per pillar, the month's items
// planned, skipped, published (turned into a work that went out) and hits among those (a work
// registered as 爆了). With at least 8 published the mix follows: a pillar whose hits reach half
// of what it published gets one more, a pillar that published without a hit one less.
QJsonObject review(standin::State &state, const QString &month)
{
    const QHash<qint64, QString> grades = standin::publishedWorkGrades(state);
    struct Row {
        QString key;
        int planned = 0, published = 0, hits = 0, skipped = 0;
    };
    QList<Row> rows;
    int total = 0;
    for (const QJsonValue &v : std::as_const(planning().items)) {
        const QJsonObject it = v.toObject();
        if (!it.value("cal_date").toString().startsWith(month + u'-'))
            continue;
        const qint64 project = it.value("project_id").toInteger();
        const bool published = project > 0 && grades.contains(project);
        total += published ? 1 : 0;
        const QString pillar = it.value("pillar").toString();
        if (pillar.isEmpty())
            continue;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.key == pillar; });
        if (row == rows.end())
            row = rows.insert(rows.end(), Row{pillar});
        ++row->planned;
        row->skipped += it.value("status").toString() == u"skipped" ? 1 : 0;
        row->published += published ? 1 : 0;
        row->hits += published && grades.value(project) == u"hit" ? 1 : 0;
    }
    const bool enough = total >= 8;
    QJsonArray pillars, adjustments;
    for (const Row &r : std::as_const(rows)) {
        const QString label = pillarLabels().value(r.key).toString(r.key);
        const double rate = r.published > 0 ? double(r.hits) / r.published : 0.0;
        pillars.append(QJsonObject{{"label", label}, {"planned", r.planned}, {"published", r.published},
                                   {"hits", r.hits}, {"skipped", r.skipped}, {"hit_rate", rate}});
        if (enough && r.published > 0 && (rate >= 0.5 || r.hits == 0))
            adjustments.append(QJsonObject{{"label", label}, {"delta", rate >= 0.5 ? 1 : -1},
                                           {"reason", rate >= 0.5 ? QStringLiteral("爆款率 %1%").arg(qRound(rate * 100))
                                                                  : QStringLiteral("发了 %1 条没有爆款").arg(r.published)}});
    }
    return QJsonObject{{"total_published", total}, {"enough", enough}, {"adjustments", adjustments}, {"pillars", pillars}};
}

const QList<std::pair<const char16_t *, QStringList>> &visions()
{
    static const QList<std::pair<const char16_t *, QStringList>> v{
        {u"在猫爬架上伸懒腰", {QStringLiteral("伸懒腰"), QStringLiteral("猫爬架"), QStringLiteral("日常")}},
        {u"低头认真吃猫粮", {QStringLiteral("吃饭"), QStringLiteral("日常")}},
        {u"追着逗猫棒扑来扑去", {QStringLiteral("玩耍"), QStringLiteral("逗猫棒"), QStringLiteral("日常")}},
        {u"窗台上晒太阳打盹", {QStringLiteral("睡觉"), QStringLiteral("窗台")}},
        {u"两只猫互相舔毛", {QStringLiteral("互动"), QStringLiteral("日常")}}};
    return v;
}

QJsonObject visionOf(int i)
{
    const auto &[action, tags] = visions().at(i % visions().size());
    return QJsonObject{{"action", QString::fromUtf16(action)}, {"cats", i % 5 == 4 ? 2 : 1}, {"tags", QJsonArray::fromStringList(tags)}};
}

// Twelve clips: the first eight cats' album clips (dossier and care records), four kept in the library.
void seedAssets(standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    Planning &p = planning();
    if (p.assetsSeeded)
        return;
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    const char *kinds[] = {"cat_video", "record_video", "live-photo-video"};
    for (int i = 0; i < 12 && !cats.isEmpty(); ++i) {
        const qint64 cat = cats.at(i % std::min<qsizetype>(cats.size(), 8)).toObject().value("id").toInteger();
        QJsonObject a{{"id", i + 1}, {"cat_id", cat}, {"n", 3 + i / 8}, {"kind", kinds[i % 3]}, {"origin", i >= 8 ? "asset" : (i % 2 ? "record" : "dossier")}};
        if (i % 2 == 0)
            a.insert("vision", visionOf(i));
        p.assets.append(a);
    }
    p.assetsSeeded = true;
}

QJsonObject assetAnswer(const standin::State &state, const QJsonObject &a, const QJsonArray &cats)
{
    const qint64 cat = a.value("cat_id").toInteger();
    const int n = a.value("n").toInt();
    QJsonObject out{{"id", a.value("id")},
                    {"raw_url", QString(state.base + QStringLiteral("/standin-media/v_%1_%2.mp4").arg(cat).arg(n))},
                    {"snapshot_url", standin::pictureUrl(state, QStringLiteral("v_%1_%2").arg(cat).arg(n))},
                    {"kind", a.value("kind")},
                    {"origin", a.value("origin")},
                    {"vision", a.contains("vision") ? a.value("vision") : QJsonValue()}};
    const qsizetype at = standin::indexById(cats, cat);
    // Only a recognised clip names its cat.
    if (at >= 0 && a.contains("vision")) {
        out.insert("cat_name", cats.at(at).toObject().value("name"));
        out.insert("cat_avatar", cats.at(at).toObject().value("thumb"));
    }
    return out;
}

void installAssets(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/content/assets"), [&state](const RecordedRequest &) {
        seedAssets(state);
        const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
        QJsonArray list;
        int tagged = 0;
        for (const QJsonValue &v : planning().assets) {
            list.append(assetAnswer(state, v.toObject(), cats));
            tagged += v.toObject().contains("vision") ? 1 : 0;
        }
        return ok(QJsonObject{{"list", list}, {"total", list.size()}, {"tagged", tagged}});
    });
    server.on("DELETE", QStringLiteral("/api/admin/content/assets/*"), [&state](const RecordedRequest &r) {
        seedAssets(state);
        QJsonArray &assets = planning().assets;
        const qsizetype i = standin::indexById(assets, r.rest.toLongLong());
        if (i < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("素材不存在")}}, 404);
        if (assets.at(i).toObject().value("origin").toString() != u"asset")
            return Answer::json(QJsonObject{{"error", QStringLiteral("这段视频在宠物档案里,不能从素材库删除")}}, 400);
        assets.removeAt(i);
        standin::saveWorld(state);
        return ok(QJsonObject{{"ok", true}});
    });
    server.on("POST", QStringLiteral("/api/agent/content/backfill-tags"), [&state](const RecordedRequest &) {
        seedAssets(state);
        QJsonArray &assets = planning().assets;
        int done = 0;
        for (qsizetype i = 0; i < assets.size(); ++i) {
            QJsonObject a = assets.at(i).toObject();
            if (a.contains("vision"))
                continue;
            a.insert("vision", visionOf(int(i)));
            assets.replace(i, a);
            ++done;
        }
        standin::saveWorld(state);
        return Answer::json(QJsonObject{{"tagged", done}, {"total", done}});
    });
}

void install(LoopbackServer &server, standin::State &state)
{
    g_planning = &state;
    installAssets(server, state);
    server.on("GET", QStringLiteral("/api/admin/content/calendar"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        const QString from = r.queryValue(QStringLiteral("from")), to = r.queryValue(QStringLiteral("to"));
        QJsonArray list;
        for (const QJsonValue &v : planning().items) {
            const QString day = v.toObject().value("cal_date").toString();
            if ((from.isEmpty() || day >= from) && (to.isEmpty() || day <= to))
                list.append(v);
        }
        return ok(QJsonObject{{"list", list}, {"pillar_labels", pillarLabels()}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/calendar"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        QJsonObject it = r.jsonObject();
        it.insert("id", standin::nextId(state, QStringLiteral("calendarItem"), 1));
        it.insert("source", "manual");
        it.insert("status", "planned");
        planning().items.append(it);
        standin::saveWorld(state);
        return ok(it);
    });
    server.on("PUT", QStringLiteral("/api/admin/content/calendar/*"), [&state](const RecordedRequest &r) {
        QJsonArray &items = planning().items;
        const qsizetype i = standin::indexById(items, r.rest.toLongLong());
        if (i < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("选题不存在")}}, 404);
        QJsonObject it = items.at(i).toObject();
        const QJsonObject changes = r.jsonObject();
        for (auto c = changes.begin(); c != changes.end(); ++c)
            if (c.key() != u"id" && c.key() != u"cal_date")
                it.insert(c.key(), c.value());
        items.replace(i, it);
        standin::saveWorld(state);
        return ok(it);
    });
    server.on("DELETE", QStringLiteral("/api/admin/content/calendar/*"), [&state](const RecordedRequest &r) {
        QJsonArray &items = planning().items;
        const qsizetype i = standin::indexById(items, r.rest.toLongLong());
        if (i < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("选题不存在")}}, 404);
        items.removeAt(i);
        standin::saveWorld(state);
        return ok(QJsonObject{{"ok", true}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/review"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        const QString month = r.queryValue(QStringLiteral("month"));
        if (!QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")).isValid())
            return Answer::json(QJsonObject{{"error", QStringLiteral("月份不对")}}, 400);
        return ok(review(state, month));
    });
    server.on("POST", QStringLiteral("/api/agent/content/calendar/generate"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        const QDate first = QDate::fromString(r.jsonObject().value("month").toString() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            return Answer::json(QJsonObject{{"error", QStringLiteral("月份不对")}}, 400);
        const QList<std::pair<int, const char16_t *>> topics{{3, u"猫咪体检全流程"}, {8, u"幼猫第一次洗澡"}, {15, u"一窝崽的性格测试"}, {22, u"接家前的最后一周"}};
        // A new plan of the month replaces the topics an earlier one planned there (pillar and hot
        // topics not yet acted on); the merchant's own, the converted and skipped ones and the
        // breeding events stay, and the events are counted.
        const QString month = first.toString(QStringLiteral("yyyy-MM"));
        QJsonArray kept;
        int events = 0;
        for (const QJsonValue &v : std::as_const(planning().items)) {
            const QJsonObject it = v.toObject();
            const bool inMonth = it.value("cal_date").toString().startsWith(month);
            const QString source = it.value("source").toString();
            if (inMonth && it.value("status").toString() == u"planned" && (source == u"pillar" || source == u"hot"))
                continue;
            if (inMonth && source == u"event")
                ++events;
            kept.append(it);
        }
        planning().items = kept;
        for (const auto &[day, title] : topics) {
            QJsonObject it = item(state, first.addDays(day - 1), QString::fromUtf16(title), "pillar", day % 2 ? "video" : "image_text");
            it.insert("pillar", day % 2 ? "daily" : "science");
            planning().items.append(it);
        }
        standin::saveWorld(state);
        return Answer::json(QJsonObject{{"inserted", int(topics.size())}, {"events", events},
                                        {"adjustments", QJsonArray{QJsonObject{{"label", QStringLiteral("科普")}, {"delta", 1}}}}});
    });
}

QJsonValue dump(standin::State &state)
{
    const Planning &p = standin::slot<Planning>(state, QStringLiteral("planning"));
    return QJsonObject{{"items", p.items}, {"seeded", p.seeded}, {"assets", p.assets}, {"assetsSeeded", p.assetsSeeded}};
}

void restore(standin::State &state, const QJsonValue &saved)
{
    Planning &p = standin::slot<Planning>(state, QStringLiteral("planning"));
    p.items = saved.toObject().value("items").toArray();
    p.seeded = saved.toObject().value("seeded").toBool();
    p.assets = saved.toObject().value("assets").toArray();
    p.assetsSeeded = saved.toObject().value("assetsSeeded").toBool();
}

} // namespace

standin::Area planningArea("planning", install, dump, restore);
