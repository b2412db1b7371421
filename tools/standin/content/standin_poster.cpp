// The AI poster of the stand-in: the styles on offer (painted samples), each
// cat's profile (traits from a made-up rating, or the one saved), its detail
// photos (the album's second and third shots until the dossier saves its own list),
// the merchant's presets, and the
// render tasks, which are "processing" for two reads and then "done" with a
// painted picture. Profiles and presets are kept in this area's slot.
//
// Prefix routes "/api/admin/poster/cat/*", "/api/admin/poster/presets/*" and
// "/api/admin/poster/tasks/*", which no other area serves.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Serves the poster routes from one Posters value held in the world's state. Handlers reach it
// through posters(), which relies on the pointer that install stores; dump and restore are given
// the state and do not need that pointer. Changes to profiles, detail photos and presets are
// followed by saveWorld, and dump hands over just those three, while tasks and latest last one
// run. Generating records a task, and the client's own polling, not a clock, moves it to done.
struct Posters {
    QJsonObject profiles; // cat id → saved profile
    QJsonObject detailPhotos; // cat id → the saved list of {"url", "part"}
    QJsonArray presets;
    QJsonObject tasks;    // task id → {"cat_id", "reads"}
    QJsonObject latest;   // cat id → task id
};

// Not owned. It is null until install runs, so posters() and taskStatus() must not be called
// before that.
standin::State *g_poster = nullptr;

// Returns a reference into the state, so edits made through it stay. The type and key must match
// those in dump and restore, or the handlers and the saved world would no longer share one value.
Posters &posters()
{
    return standin::slot<Posters>(*g_poster, QStringLiteral("poster"));
}

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// Reports on a task without counting the read, so latest-task can ask for a status without
// bringing the task closer to done.
QJsonObject taskStatus(qint64 taskId)
{
    const QString key = QString::number(taskId);
    QJsonObject t = posters().tasks.value(key).toObject();
    // A missing key reads as an empty object, so empty means an unknown task. Through the tasks
    // route this failure travels inside the data, with code 0, not as an HTTP error.
    if (t.isEmpty())
        return QJsonObject{{"status", "failed"}, {"error", QStringLiteral("任务不存在")}};
    // Holds the reads before this one: successive polls see 0, 1 and 2, so the third is the first
    // to answer "done" with a picture address.
    const int reads = t.value("reads").toInt();
    return QJsonObject{{"status", reads >= 2 ? "done" : "processing"},
                       {"bg_url", reads >= 2 ? standin::pictureUrl(*g_poster, QStringLiteral("poster-%1").arg(t.value("cat_id").toInteger())) : QString()}};
}

void install(LoopbackServer &server, standin::State &state)
{
    // Set before any route is added, since the handlers below go through posters().
    g_poster = &state;
    server.on("GET", QStringLiteral("/api/admin/poster/styles"), [&state](const RecordedRequest &) {
        QJsonArray styles;
        const QList<std::pair<const char *, const char16_t *>> list{
            {"cream", u"奶油杏"}, {"mint", u"薄荷绿"}, {"ink", u"水墨"}, {"festival", u"节日红"}};
        for (const auto &[key, name] : list)
            styles.append(QJsonObject{{"key", key}, {"name", QString::fromUtf16(name)},
                                      {"cover", standin::pictureUrl(state, QStringLiteral("style-") + QString::fromLatin1(key))}});
        return ok(QJsonObject{{"styles", styles}});
    });
    server.on("GET", QStringLiteral("/api/admin/poster/cat/*"), [&state](const RecordedRequest &r) {
        // "1001/profile" gives "1001" and "profile". The second part keeps everything after the
        // first slash, so "1001/profile/x" matches no branch and ends in the 404.
        const QString id = r.rest.section(u'/', 0, 0);
        const QString what = r.rest.section(u'/', 1);
        const qint64 catId = id.toLongLong();
        if (what == u"profile") {
            QJsonObject p = posters().profiles.value(id).toObject();
            // Even ids count as rated: 1002 has ratings, 1001 has none.
            const bool rated = catId % 2 == 0;
            // A profile saved as an empty object counts as not saved and gets this default too.
            if (p.isEmpty())
                p = QJsonObject{{"tagline", QStringLiteral("%1,等一个温柔的家").arg(standin::catName(state, catId))}, {"tags", QJsonArray{QStringLiteral("亲人")}}};
            // p is a copy, so what is added here goes into the answer and not into the stored
            // profile. For a rated cat it replaces any "rating_traits" that was saved.
            if (rated)
                p.insert("rating_traits", QJsonArray{QJsonObject{{"label", QStringLiteral("亲人")}, {"score", 5}},
                                                     QJsonObject{{"label", QStringLiteral("颜值")}, {"score", 4.5}}});
            p.insert("has_ratings", rated);
            return ok(p);
        }
        // Tests for the key, not for content: a list saved as [] comes back empty instead of
        // falling through to the default shots below.
        if (what == u"detail-photos" && posters().detailPhotos.contains(id))
            return ok(QJsonObject{{"photos", posters().detailPhotos.value(id)}});
        // The first shot carries its address under "url" and the second under "file_url", so a
        // client has to read both keys.
        if (what == u"detail-photos")
            return ok(QJsonObject{{"photos", QJsonArray{QJsonObject{{"url", standin::pictureUrl(state, QStringLiteral("p_%1_1").arg(catId))}},
                                                        QJsonObject{{"file_url", standin::pictureUrl(state, QStringLiteral("p_%1_2").arg(catId))}}}}});
        if (what == u"latest-task") {
            const QJsonValue task = posters().latest.value(id);
            // A cat with no task in this run gets an empty object without "task_id", not an error.
            if (task.isUndefined())
                return ok(QJsonObject{});
            return ok(QJsonObject{{"task_id", task}, {"status", taskStatus(task.toInteger()).value("status")}});
        }
        return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个地址")}}, 404);
    });
    // A cat's profile, or its detail photos (the dossier sends the list as JSON text under
    // "photos"), each kept apart: the one never overwrites the other.
    server.on("PUT", QStringLiteral("/api/admin/poster/cat/*"), [&state](const RecordedRequest &r) {
        const QString id = r.rest.section(u'/', 0, 0);
        const QString what = r.rest.section(u'/', 1);
        // Writing needs a cat that is in the register; the GET route above makes no such check.
        if (!standin::catById(state, id.toLongLong()))
            return Answer::json(QJsonObject{{"message", QStringLiteral("没有这只猫")}}, 404);
        if (what == u"profile") {
            // The body replaces the whole saved profile; fields it leaves out are gone, not
            // merged.
            posters().profiles.insert(id, r.jsonObject());
        } else if (what == u"detail-photos") {
            const QJsonValue sent = r.jsonObject().value("photos");
            // Anything that is no list becomes an empty array here, which looks the same as a real
            // "[]". The next check therefore tests the type: the text "[]" is stored as an empty
            // list, while "{}" gets the 400.
            const QJsonArray list = sent.isString() ? QJsonDocument::fromJson(sent.toString().toUtf8()).array() : sent.toArray();
            if (!sent.isArray() && !(sent.isString() && QJsonDocument::fromJson(sent.toString().toUtf8()).isArray()))
                return Answer::json(QJsonObject{{"message", QStringLiteral("细节图不是列表")}}, 400);
            posters().detailPhotos.insert(id, list);
        } else {
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个地址")}}, 404);
        }
        // The error branches return earlier, so the world is saved only after something was
        // stored.
        standin::saveWorld(*g_poster);
        return ok(QJsonObject{{"ok", true}});
    });
    // The AI draft of a cat's profile, written from its record in the register.
    server.on("POST", QStringLiteral("/api/agent/content/poster-copy"), [&state](const RecordedRequest &r) {
        const std::optional<QJsonObject> cat = standin::catById(state, r.jsonObject().value("cat_id").toInteger());
        if (!cat)
            return Answer::json(QJsonObject{{"message", QStringLiteral("没有这只猫")}}, 404);
        const QString name = cat->value("name").toString();
        const QString variety = cat->value("variety").toString();
        const QString color = cat->value("color").toString();
        // Only 2 selects the girl's words; any other value, a missing one included, selects the
        // boy's.
        const bool girl = cat->value("sex").toInt() == 2;
        QJsonArray tags{variety};
        if (!color.isEmpty())
            tags.append(color);
        tags.append(girl ? QStringLiteral("妹妹") : QStringLiteral("弟弟"));
        // The name, variety and title go in with one arg call, so a "%2" inside a cat's name is
        // not filled in as a marker.
        const QJsonObject copy{
            {"tagline", QStringLiteral("%1,%2里最会撒娇的%3").arg(name, variety, girl ? QStringLiteral("小公主") : QStringLiteral("小王子"))},
            {"traits", QJsonArray{QJsonObject{{"label", QStringLiteral("亲人")}, {"score", 5}},
                                  QJsonObject{{"label", QStringLiteral("颜值")}, {"score", 4}},
                                  QJsonObject{{"label", QStringLiteral("活泼")}, {"score", 3}}}},
            {"observations", QJsonArray{QStringLiteral("早上最爱趴窗台晒太阳"), QStringLiteral("听到开罐头的声音第一个跑来")}},
            {"tags", tags}};
        // The draft is not stored; a profile is kept once it is sent to the PUT route. "copy" sits
        // at the top level, without the code and data that ok() adds.
        return Answer::json(QJsonObject{{"copy", copy}});
    });
    server.on("GET", QStringLiteral("/api/admin/poster/presets"), [](const RecordedRequest &) { return ok(QJsonObject{{"presets", posters().presets}}); });
    server.on("POST", QStringLiteral("/api/admin/poster/presets"), [&state](const RecordedRequest &r) {
        QJsonObject p = r.jsonObject();
        // Inserted into the body as received, so it replaces any id the client sent.
        p.insert("id", standin::nextId(state, QStringLiteral("posterPreset"), 1));
        posters().presets.append(p);
        standin::saveWorld(state);
        return ok(p);
    });
    server.on("DELETE", QStringLiteral("/api/admin/poster/presets/*"), [&state](const RecordedRequest &r) {
        const qsizetype i = standin::indexById(posters().presets, r.rest.toLongLong());
        if (i < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("预设不存在")}}, 404);
        posters().presets.removeAt(i);
        standin::saveWorld(state);
        return ok(QJsonObject{{"ok", true}});
    });
    server.on("POST", QStringLiteral("/api/admin/poster/generate"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        if (!body.value("hero_photo_url").toString().startsWith(QStringLiteral("http")))
            return Answer::json(QJsonObject{{"error", QStringLiteral("缺少主图")}}, 400);
        const qint64 task = standin::nextId(state, QStringLiteral("posterTask"), 1);
        // Decimal text, to match the id that latest-task cuts from its path: 1001 is filed under
        // "1001".
        const QString cat = QString::number(body.value("cat_id").toInteger());
        posters().tasks.insert(QString::number(task), QJsonObject{{"cat_id", body.value("cat_id")}, {"reads", 0}});
        // The newest task takes the cat's place here, while older ones can still be polled by
        // their own ids. No saveWorld follows, as dump leaves tasks out.
        posters().latest.insert(cat, task);
        return Answer::json(QJsonObject{{"task_id", task}});
    });
    server.on("GET", QStringLiteral("/api/admin/poster/tasks/*"), [](const RecordedRequest &r) {
        const qint64 task = r.rest.toLongLong();
        const QJsonObject answer = taskStatus(task);
        QJsonObject t = posters().tasks.value(QString::number(task)).toObject();
        // Without this check, polling an unknown id would store {"reads": 1}, and the next poll
        // would take that for a real task.
        if (!t.isEmpty()) {
            t.insert("reads", t.value("reads").toInt() + 1);
            posters().tasks.insert(QString::number(task), t);
        }
        return ok(answer);
    });
}

QJsonValue dump(standin::State &state)
{
    const Posters &p = standin::slot<Posters>(state, QStringLiteral("poster"));
    return QJsonObject{{"profiles", p.profiles}, {"detail_photos", p.detailPhotos}, {"presets", p.presets}};
}

void restore(standin::State &state, const QJsonValue &saved)
{
    Posters &p = standin::slot<Posters>(state, QStringLiteral("poster"));
    const QJsonObject o = saved.toObject();
    // A member missing from the saved value reads as empty, so it clears what the slot held. The
    // names must stay the same as in dump.
    p.profiles = o.value("profiles").toObject();
    p.detailPhotos = o.value("detail_photos").toObject();
    p.presets = o.value("presets").toArray();
}

} // namespace

// Constructing this object hands the three functions over, so main needs no mention of the area.
standin::Area posterArea("poster", install, dump, restore);
