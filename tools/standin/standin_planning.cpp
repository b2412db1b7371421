// The content calendar of the stand-in: a sample month around today (a
// breeding milestone of a real cat, pillar topics, a hot topic, a skipped and a
// converted item), the items the merchant adds, edits, skips and deletes, the
// assistant's month generation (a few pillar topics added to the asked month)
// and the previous month's review. Items are kept in this area's slot.
//
// Exact "/api/admin/content/calendar" and "/api/admin/content/review", the
// prefix "/api/admin/content/calendar/*", and the web host's
// "/api/agent/content/calendar/generate", which no other area serves.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QDate>
#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Keeps the calendar items in one Planning slot of State and edits them in place through
// references. install must run first, since it sets the pointer that planning() dereferences.
// Listing, adding and generating call seedMonth before they touch the items, so the sample set is
// laid down once, on first use; editing and deleting work on what is there. The handlers that
// change items call saveWorld before they answer, and dump and restore carry the items and the
// seeded flag between the slot and its saved form.
struct Planning {
    QJsonArray items;
    // Kept apart from the list being empty, so a merchant who deletes every sample item does not
    // get them back.
    bool seeded = false;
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

// Draws a new id on each call from the counter that the POST handler also uses, so sample,
// generated and added items are numbered in one sequence.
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
    Planning &p = planning();
    if (p.seeded)
        return;
    p.seeded = true;
    const QDate today = QDate::currentDate();
    const QJsonArray cats = standin::table(state, QStringLiteral("cats"));
    // With no cats in the world, a made-up cat with id 1001 takes the place of the first one, so
    // the milestone still has a name and an id.
    const QJsonObject cat = cats.isEmpty() ? QJsonObject{{"id", 1001}, {"name", QStringLiteral("团子")}} : cats.first().toObject();
    QJsonObject event = item(state, today, QStringLiteral("%1满月啦:第一次站稳的样子").arg(cat.value("name").toString()), "event", "video");
    event.insert("brief", QStringLiteral("俯拍一窝崽排排坐,慢镜头收尾"));
    event.insert("event_ref", QJsonObject{{"label", QStringLiteral("%1 · 满月").arg(cat.value("name").toString())}, {"cat_id", cat.value("id")}});
    event.insert("keywords", QJsonArray{QStringLiteral("满月小猫"), QStringLiteral("布偶")});
    p.items.append(event);
    QJsonObject pillar = item(state, today, QStringLiteral("新手接猫前要准备的 5 样东西"), "pillar", "image_text");
    pillar.insert("pillar", "science");
    p.items.append(pillar);
    p.items.append(item(state, today.addDays(1), QStringLiteral("跟拍:猫咪的一天"), "hot", "video"));
    p.items.append(item(state, today.addDays(2), QStringLiteral("窗台晒太阳合集"), "manual", "video", "skipped"));
    QJsonObject converted = item(state, today.addDays(-2), QStringLiteral("成长记录:第 30 天"), "pillar", "video", "converted");
    converted.insert("pillar", "daily");
    converted.insert("project_id", 1);
    p.items.append(converted);
}

QJsonObject review()
{
    // The figures are fixed. The rates given are hits over published, 1 of 4 as 0.25 and 2 of 4 as
    // 0.5; the last pillar has skipped in place of hit_rate, so a reader has to cope with either
    // key being absent.
    return QJsonObject{{"total_published", 9},
                       {"enough", true},
                       {"adjustments", QJsonArray{QJsonObject{{"label", QStringLiteral("科普")}, {"delta", 1}, {"reason", QStringLiteral("收藏率最高")}},
                                                  QJsonObject{{"label", QStringLiteral("日常")}, {"delta", -1}, {"reason", QStringLiteral("播放下滑")}}}},
                       {"pillars", QJsonArray{QJsonObject{{"label", QStringLiteral("日常")}, {"planned", 6}, {"published", 4}, {"hits", 1}, {"hit_rate", 0.25}},
                                              QJsonObject{{"label", QStringLiteral("科普")}, {"planned", 4}, {"published", 4}, {"hits", 2}, {"hit_rate", 0.5}},
                                              QJsonObject{{"label", QStringLiteral("在售")}, {"planned", 3}, {"published", 1}, {"hits", 0}, {"skipped", 2}}}}};
}

void install(LoopbackServer &server, standin::State &state)
{
    g_planning = &state;
    server.on("GET", QStringLiteral("/api/admin/content/calendar"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        const QString from = r.queryValue(QStringLiteral("from")), to = r.queryValue(QStringLiteral("to"));
        QJsonArray list;
        for (const QJsonValue &v : planning().items) {
            // Dates in yyyy-MM-dd sort as text in calendar order, "2025-09-30" before
            // "2025-10-01", so plain string comparison serves. Both ends are included and an empty
            // end is open.
            const QString day = v.toObject().value("cal_date").toString();
            if ((from.isEmpty() || day >= from) && (to.isEmpty() || day <= to))
                list.append(v);
        }
        return ok(QJsonObject{{"list", list},
                              {"pillar_labels", QJsonObject{{"daily", QStringLiteral("日常")}, {"science", QStringLiteral("科普")}, {"sale", QStringLiteral("在售")}}}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/calendar"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        QJsonObject it = r.jsonObject();
        // These three are set after the body is read and overwrite whatever it sent for them; the
        // other fields are stored as they came.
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
        // Merges key by key, so fields absent from the body keep their values; id and cal_date are
        // passed over, and an item stays on its day. Marking an item skipped is such a change of
        // status.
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
    server.on("GET", QStringLiteral("/api/admin/content/review"), [](const RecordedRequest &) { return ok(review()); });
    server.on("POST", QStringLiteral("/api/agent/content/calendar/generate"), [&state](const RecordedRequest &r) {
        seedMonth(state);
        // The month arrives as "2025-03" and gets "-01" appended; text that makes no valid date is
        // refused before any topic is added.
        const QDate first = QDate::fromString(r.jsonObject().value("month").toString() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            return Answer::json(QJsonObject{{"error", QStringLiteral("月份不对")}}, 400);
        const QList<std::pair<int, const char16_t *>> topics{{3, u"猫咪体检全流程"}, {8, u"幼猫第一次洗澡"}, {15, u"一窝崽的性格测试"}, {22, u"接家前的最后一周"}};
        for (const auto &[day, title] : topics) {
            // The topic's day counts from 1, hence the minus 1: day 22 lands on the 22nd. Since no
            // day is above 28, each month holds them all. The odd days, 3 and 15, become daily
            // videos, and the even ones, 8 and 22, science items in image_text.
            QJsonObject it = item(state, first.addDays(day - 1), QString::fromUtf16(title), "pillar", day % 2 ? "video" : "image_text");
            it.insert("pillar", day % 2 ? "daily" : "science");
            planning().items.append(it);
        }
        standin::saveWorld(state);
        // This answer goes out bare, without the code and data envelope that ok adds.
        return Answer::json(QJsonObject{{"inserted", int(topics.size())}, {"events", 1},
                                        {"adjustments", QJsonArray{QJsonObject{{"label", QStringLiteral("科普")}, {"delta", 1}}}}});
    });
}

QJsonValue dump(standin::State &state)
{
    const Planning &p = standin::slot<Planning>(state, QStringLiteral("planning"));
    return QJsonObject{{"items", p.items}, {"seeded", p.seeded}};
}

// Reads the two keys dump writes. A missing or malformed value yields an empty list and seeded
// false, so the next listing lays the samples down again.
void restore(standin::State &state, const QJsonValue &saved)
{
    Planning &p = standin::slot<Planning>(state, QStringLiteral("planning"));
    p.items = saved.toObject().value("items").toArray();
    p.seeded = saved.toObject().value("seeded").toBool();
}

} // namespace

standin::Area planningArea("planning", install, dump, restore);
