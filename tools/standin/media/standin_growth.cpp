// Stand-in growth videos: a draft built from the demo cat's sample media, a
// generation (or render) task that is done after a few polls, projects (two
// finished ones of the demo cat seeded), the album, deleting, the document
// drafts, a frame grab as JPEG, focal points, AI captions (the whole film or
// one line) and AI music, whose job is done after a few polls. Tasks, projects
// and drafts are kept with the world; music jobs last one run.
//
// A growth video is deleted at "/api/admin/content/projects/<id>", under the
// content area's prefix route: each project gets that exact DELETE route, which
// wins over the prefix.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_sound.h"
#include "tools/standin/media/standin_video.h"

#include "shared/core/utils/calendar_date.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

#include "tests/support/net/loopback_server.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QMap>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

constexpr int kPollsUntilDone = 3;
constexpr int kRerollsPerLine = 5; // "这一段已经换了 5 次" after that

struct GrowthArea {
    struct Task {
        qint64 catId = 0;
        bool sample = false;
        int polls = 0;
        bool cancelled = false;
        qint64 projectId = 0;
        // The film a render makes: the document's length and frame (two seconds of the cat's clip otherwise).
        std::optional<standin::ClipShape> film;
        qint64 filmMs = 0; // the render's length as its plan says, the film's frames the nearest
    };
    QMap<qint64, Task> tasks;
    QMap<qint64, QJsonObject> projects;
    QMap<qint64, QJsonObject> drafts; // draft id -> stored body with its id
    qint64 nextTask = 501;
    qint64 nextProject = 801;
    qint64 nextDraft = 301;
    bool seeded = false;
    QMap<qint64, int> musicJobs; // job id -> polls so far
    QMap<qint64, QString> musicMoods; // job id -> the mood it was asked for
    qint64 nextMusicJob = 41;
    // AI captions: each whole-film run opens a session; one line may be worded anew a few times in it.
    qint64 nextAiSession = 1;
    QMap<QString, int> rerolls; // session and key -> rewordings of that line so far
};

GrowthArea &areaOf(standin::State &state)
{
    return standin::slot<GrowthArea>(state, QStringLiteral("growth"));
}

QJsonValue dumpGrowth(standin::State &state)
{
    const GrowthArea &a = areaOf(state);
    QJsonArray tasks, projects, drafts;
    for (auto it = a.tasks.cbegin(); it != a.tasks.cend(); ++it)
        tasks.append(QJsonObject{{"id", it.key()},
                                 {"cat_id", it->catId},
                                 {"sample", it->sample},
                                 {"polls", it->polls},
                                 {"cancelled", it->cancelled},
                                 {"project_id", it->projectId}});
    for (const QJsonObject &p : a.projects)
        projects.append(p);
    for (const QJsonObject &d : a.drafts)
        drafts.append(d);
    return QJsonObject{{"tasks", tasks}, {"projects", projects}, {"drafts", drafts}, {"next_task", a.nextTask},
                       {"next_project", a.nextProject}, {"next_draft", a.nextDraft}, {"seeded", a.seeded}};
}

void restoreGrowth(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    GrowthArea a;
    for (const QJsonValue &v : o.value("tasks").toArray()) {
        const QJsonObject t = v.toObject();
        a.tasks.insert(t.value("id").toInteger(),
                       GrowthArea::Task{t.value("cat_id").toInteger(), t.value("sample").toBool(), t.value("polls").toInt(),
                                        t.value("cancelled").toBool(), t.value("project_id").toInteger()});
    }
    for (const QJsonValue &v : o.value("projects").toArray())
        a.projects.insert(v.toObject().value("project_id").toInteger(), v.toObject());
    for (const QJsonValue &v : o.value("drafts").toArray())
        a.drafts.insert(v.toObject().value("draft_id").toInteger(), v.toObject());
    a.nextTask = o.value("next_task").toInteger(501);
    a.nextProject = o.value("next_project").toInteger(801);
    a.nextDraft = o.value("next_draft").toInteger(301);
    a.seeded = o.value("seeded").toBool();
    areaOf(state) = a;
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

QJsonObject draftOf(standin::State &state, const QString &base, qint64 catId, const QJsonObject &asked = {})
{
    // The samples are this cat's own: the shots of its wall nearest to its weighings, first to last,
    // on those days and with those weights (its shots when it was never weighed), so that its day
    // counter and weight are its.
    QList<QJsonObject> wall;
    for (const QJsonValue &v : standin::wallItems(state, catId))
        if (v.toObject().value("kind").toString() != u"video")
            wall.append(v.toObject());
    std::sort(wall.begin(), wall.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("day_no").toInteger() < b.value("day_no").toInteger();
    });
    const QList<QJsonObject> weighings = standin::weighingsOf(state, catId);
    const std::optional<QJsonObject> cat = standin::catById(state, catId);
    const std::optional<QDate> born = cat ? CalendarDate::decode(cat->value("birthday").toInteger()) : std::nullopt;
    const qsizetype count = weighings.isEmpty() || !born ? wall.size() : weighings.size();
    // A sample at a weighing (`weighed`) or at a shot of the wall.
    const auto photo = [&](const char *key, qsizetype at, bool weighed) {
        weighed = weighed && !weighings.isEmpty() && born;
        at = std::clamp<qsizetype>(at, 0, std::max<qsizetype>(0, (weighed ? count : wall.size()) - 1));
        std::optional<qint64> grams;
        qint64 day = wall.isEmpty() ? 0 : wall.at(std::min(at, wall.size() - 1)).value("day_no").toInteger();
        QJsonValue date = wall.isEmpty() ? QJsonValue() : wall.at(std::min(at, wall.size() - 1)).value("date");
        if (weighed) {
            const QJsonObject w = weighings.at(at);
            const QDate on = *CalendarDate::decode(w.value("created_at").toInteger());
            day = born->daysTo(on);
            date = *CalendarDate::encode(on);
            grams = qRound(w.value("weight").toVariant().toDouble());
        }
        QJsonObject shot;
        for (const QJsonObject &item : std::as_const(wall))
            if (shot.isEmpty() || std::abs(item.value("day_no").toInteger() - day) < std::abs(shot.value("day_no").toInteger() - day))
                shot = item;
        QJsonObject slots{{"day", day}, {"day_text", QStringLiteral("第%1天").arg(day)}};
        QJsonObject info{{"key", QString::fromLatin1(key)},
                         {"kind", "photo"},
                         {"url", shot.value("thumb_url")},
                         {"thumb_url", shot.value("thumb_url")},
                         {"width", 1080},
                         {"height", 1440},
                         {"date", date}};
        if (grams) {
            info.insert("weight_g", *grams);
            slots.insert("weight_text", QStringLiteral("%1 g").arg(*grams));
        }
        info.insert("slots", slots);
        return info;
    };
    // Picked by growth nodes: 12 to 16 of them, spread from the first to the last (fewer only when
    // the cat has fewer), as the make desk's growth card promises.
    // Every weighing (up to 16) is a node; shots of the wall, spread over it, make up the rest.
    const qsizetype weighed = weighings.isEmpty() || !born ? 0 : std::min<qsizetype>(count, 16);
    const qsizetype fill = std::min<qsizetype>(std::max<qsizetype>(0, 12 - weighed), wall.size());
    QList<QJsonObject> picked;
    for (qsizetype i = 0; i < weighed; ++i)
        picked << photo("", weighed > 1 ? i * (count - 1) / (weighed - 1) : 0, true);
    for (qsizetype i = 0; i < fill; ++i)
        picked << photo("", fill > 1 ? i * (wall.size() - 1) / (fill - 1) : 0, false);
    if (picked.isEmpty())
        picked << photo("", 0, false);
    std::stable_sort(picked.begin(), picked.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("slots").toObject().value("day").toInteger() < b.value("slots").toObject().value("day").toInteger();
    });
    QJsonArray samples;
    QStringList known;
    for (QJsonObject info : std::as_const(picked)) {
        known << QStringLiteral("m%1").arg(known.size() + 1);
        info.insert("key", known.last());
        samples.append(info);
    }
    const QJsonObject lastSlots = samples.last().toObject().value("slots").toObject();
    const QString grown = lastSlots.contains("weight_text")
                              ? QStringLiteral("%1 天长到 %2").arg(lastSlots.value("day").toInteger()).arg(lastSlots.value("weight_text").toString())
                              : QStringLiteral("%1 天的样子").arg(lastSlots.value("day").toInteger());
    // The settings sent back come back as they were; else the asked keys (or all) in date order.
    QJsonObject config = asked.value("config").toObject();
    QJsonArray missing;
    if (config.isEmpty()) {
        QStringList keys = known;
        if (asked.value("keys").isArray()) {
            keys.clear();
            for (const QJsonValue &k : asked.value("keys").toArray()) {
                if (known.contains(k.toString()) || standin::wallItem(state, catId, k.toString()))
                    keys.append(k.toString());
                else
                    missing.append(k);
            }
        }
        QJsonArray segs;
        for (const QString &k : std::as_const(keys))
            segs.append(QJsonObject{{"key", k}, {"trim_start", -1}, {"dur", 0}, {"speed", 1}});
        const QString tpl = asked.value("template").toString(QStringLiteral("diary"));
        config = QJsonObject{{"template", tpl}, {"segments", segs},
                             {"hook", QJsonObject{{"type", "data"}, {"lines", QJsonArray{grown}}}}};
    }
    // What the service knows of each material: the samples, and any item of the cat's
    // media wall the settings name (the material picker's picks).
    QJsonArray infos = samples;
    for (const QJsonValue &v : config.value("segments").toArray()) {
        const QString key = v.toObject().value("key").toString();
        const std::optional<QJsonObject> item = standin::wallItem(state, catId, key);
        if (!item)
            continue;
        const qint64 day = item->value("day_no").toInteger();
        QJsonObject slots{{"day", day}, {"day_text", QStringLiteral("第%1天").arg(day)}};
        QJsonObject info{{"key", key},
                         {"kind", item->value("kind").toString() == u"video" ? "video" : "photo"},
                         {"url", item->value("url")},
                         {"thumb_url", item->value("thumb_url")},
                         {"date", item->value("date")},
                         {"day_no", day},
                         {"slots", slots}};
        if (item->contains("duration"))
            info.insert("duration", item->value("duration"));
        if (item->contains("weight_g")) {
            info.insert("weight_g", item->value("weight_g"));
            slots.insert("weight_text", QStringLiteral("%1 g").arg(item->value("weight_g").toInteger()));
            info.insert("slots", slots);
        }
        if (item->contains("record"))
            info.insert("record", item->value("record"));
        infos.append(info);
    }
    // Each segment comes back with its proposed caption where the merchant wrote none: for "auto"
    // from its data (the day and the weight), for "record" from the care record behind it (its
    // note, else its title; none without a record). The AI sources' captions are written later.
    const QString source = config.value("caption_source").toString(QStringLiteral("auto"));
    if (source == u"auto" || source == u"record") {
        QHash<QString, QJsonObject> byKey;
        for (const QJsonValue &v : std::as_const(infos))
            byKey.insert(v.toObject().value("key").toString(), v.toObject());
        QJsonArray segs;
        for (const QJsonValue &v : config.value("segments").toArray()) {
            QJsonObject seg = v.toObject();
            QJsonObject caption = seg.value("caption").toObject();
            const QJsonObject info = byKey.value(seg.value("key").toString());
            QString proposed;
            if (source == u"record") {
                const QJsonObject record = info.value("record").toObject();
                proposed = record.value("note").toString().trimmed();
                if (proposed.isEmpty())
                    proposed = record.value("title").toString().trimmed();
            } else if (!info.isEmpty()) {
                const QJsonObject slots = info.value("slots").toObject();
                const qint64 day = slots.value("day").toInteger();
                proposed = slots.contains("weight_text")
                               ? QStringLiteral("%1天长到%2").arg(day).arg(slots.value("weight_text").toString())
                               : QStringLiteral("%1天的样子").arg(day);
            }
            if (!caption.value("edited").toBool() && caption.value("text").toString().trimmed().isEmpty() &&
                !proposed.isEmpty()) {
                caption.insert("text", proposed);
                if (!caption.contains("position"))
                    caption.insert("position", "auto");
                seg.insert("caption", caption);
            }
            segs.append(seg);
        }
        config.insert("segments", segs);
    }
    return QJsonObject{
        {"cat", QJsonObject{{"id", catId}, {"name", standin::catName(state, catId)}}},
        {"picked", asked.contains("keys") ? "given" : "auto"},
        {"config", config},
        {"missing", missing},
        {"hooks", QJsonArray{QJsonObject{{"type", "data"}, {"lines", QJsonArray{grown}}},
                             QJsonObject{{"type", "story"}, {"lines", QJsonArray{QStringLiteral("从巴掌大到满地跑")}}}}},
        {"templates", QJsonArray{QJsonObject{{"key", "diary"}, {"pack", "hud"}, {"accent", "gold"}, {"photo_dur", 2.5}, {"video_dur", 3.5}},
                                 QJsonObject{{"key", "home"}, {"pack", "film"}, {"accent", "white"}, {"photo_dur", 3.0}, {"video_dur", 4.5}},
                                 QJsonObject{{"key", "sale"}, {"pack", "poster"}, {"accent", "gold"}, {"photo_dur", 2.0}, {"video_dur", 2.5}}}},
        {"availability", QJsonObject{{"birthday", true}, {"weights", 3}, {"milestones", 0}, {"music", 1}}},
        {"limits", QJsonObject{{"min", 3}, {"max", 30}}},
        {"sample", QJsonObject{{"used", 0}, {"limit", 10}}},
        {"segments", infos},
        {"music", QJsonArray{QJsonObject{{"id", 11},
                                         {"title", QStringLiteral("晨光")},
                                         {"mood", "warm"},
                                         {"url", QString(base + QStringLiteral("/oss/mewstead-mini/sample/morning.wav"))},
                                         {"duration", standin::melodySeconds(QStringLiteral("morning"))},
                                         {"has_beats", true},
                                         {"beats", standin::melodyBeats(QStringLiteral("morning"))}},
                             QJsonObject{{"id", 12},
                                         {"title", QStringLiteral("午后小憩")},
                                         {"mood", "calm"},
                                         {"url", QString(base + QStringLiteral("/oss/mewstead-mini/sample/nap.wav"))},
                                         {"duration", standin::melodySeconds(QStringLiteral("nap"))}},
                             QJsonObject{{"id", 13},
                                         {"title", QStringLiteral("跑跳进行曲")},
                                         {"mood", "light"},
                                         {"url", QString(base + QStringLiteral("/oss/mewstead-mini/sample/hop.wav"))},
                                         {"duration", standin::melodySeconds(QStringLiteral("hop"))},
                                         {"ai_generated", true}}}},
        {"end_card", QJsonObject{{"title", QString(standin::catName(state, catId) + QStringLiteral("的成长"))},
                                 {"sub", state.merchant.value("mewstead_name")}}}};
}

// The film of a task: a render's at the document's shape; else a short clip of the cat (the media area's).
QString filmUrl(const GrowthArea::Task &t, const QString &base)
{
    return base + QStringLiteral("/standin-media/") +
           (t.film ? standin::filmName(t.catId, *t.film) : QStringLiteral("v_%1_0.avi").arg(t.catId));
}

double filmSeconds(const GrowthArea::Task &t)
{
    if (t.filmMs > 0)
        return double(std::min<qint64>(t.filmMs, 180000)) / 1000;
    return t.film ? double(t.film->frames) / t.film->fps : 2.0;
}

// The length of the film a render makes, in ms: the plan's segments (the end card among them)
// less what its junctions overlap, as the compiler lays them out (a cut overlaps by one frame
// once any junction fades, none otherwise); without a plan, the document's clips end to end.
qint64 renderMs(const QJsonObject &body)
{
    const QJsonObject plan = body.value("plan").toObject();
    const QJsonArray segments = plan.value("segments").toArray();
    qint64 ms = 0;
    if (segments.isEmpty()) {
        for (const QJsonValue &c : body.value("doc").toObject().value("clips").toArray())
            ms += std::max<qint64>(0, qint64(c.toObject().value("dur").toDouble()));
        return ms;
    }
    for (const QJsonValue &seg : segments)
        ms += std::max<qint64>(0, qint64(seg.toObject().value("dur").toDouble()));
    const QJsonArray transitions = plan.value("transitions").toArray();
    const bool fades = std::any_of(transitions.begin(), transitions.end(), [](const QJsonValue &t) {
        return t.toObject().value("type").toString(QStringLiteral("cut")) != u"cut";
    });
    if (fades) {
        for (const QJsonValue &t : transitions) {
            const QJsonObject o = t.toObject();
            ms -= o.value("type").toString(QStringLiteral("cut")) == u"cut" ? 33 : std::max<qint64>(0, qint64(o.value("dur").toDouble()));
        }
    }
    return std::max<qint64>(ms, 0);
}

// The film a render makes: as long as its plan (at most the 180 s a film holds), in the
// document's frame ("ratio", 9:16 unless it says another).
standin::ClipShape renderShape(const QJsonObject &body, qint64 ms)
{
    const QJsonObject doc = body.value("doc").toObject();
    standin::ClipShape shape;
    shape.frames = int(std::clamp<qint64>((ms * shape.fps + 500) / 1000, 1, 180 * shape.fps));
    const QStringList ratio = doc.value("ratio").toString(QStringLiteral("9:16")).split(u':');
    const double w = ratio.value(0).toDouble(), h = ratio.value(1).toDouble();
    const double aspect = w > 0 && h > 0 ? w / h : 9.0 / 16.0;
    // The long side 320, even sides for the JPEG frames.
    shape.frame = aspect < 1 ? QSize(int(std::lround(320 * aspect / 2)) * 2, 320) : QSize(320, int(std::lround(320 / aspect / 2)) * 2);
    return shape;
}

// The two covers of a project, in their frames: 9:16 for 抖音 and 视频号, 3:4 for 小红书.
QString coverName(qint64 project, bool xhs)
{
    return QStringLiteral("gvcover_%1_%2.jpg").arg(project).arg(xhs ? QStringLiteral("34") : QStringLiteral("916"));
}

QJsonObject taskJson(qint64 id, const GrowthArea::Task &t, const QString &base)
{
    QString status = QStringLiteral("processing");
    if (t.cancelled)
        status = QStringLiteral("cancelled");
    else if (t.polls >= kPollsUntilDone)
        status = QStringLiteral("done");
    else if (t.polls == 0)
        status = QStringLiteral("pending");
    QJsonObject o{{"id", id}, {"status", status}, {"sample", t.sample}, {"cat_id", t.catId}, {"project_id", t.projectId}};
    if (status == u"done") {
        o.insert(QStringLiteral("result_url"), filmUrl(t, base));
        // The covers its project answers with (the desk builds the finished work from the task).
        o.insert(QStringLiteral("cover_url"), QString(base + QStringLiteral("/standin-media/") + coverName(t.projectId, false)));
        o.insert(QStringLiteral("cover_xhs_url"), QString(base + QStringLiteral("/standin-media/") + coverName(t.projectId, true)));
        o.insert(QStringLiteral("duration"), filmSeconds(t));
    }
    return o;
}

QJsonObject startTask(standin::State &state, qint64 catId, bool sample, const QString &base,
                      std::optional<standin::ClipShape> film = std::nullopt, qint64 filmMs = 0)
{
    GrowthArea &a = areaOf(state);
    GrowthArea::Task t;
    t.catId = catId;
    t.sample = sample;
    t.film = film;
    t.filmMs = filmMs;
    t.projectId = a.nextProject++;
    const qint64 id = a.nextTask++;
    a.tasks.insert(id, t);
    // The project is listed at once, "composing" until a poll of its task sees the film done.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    a.projects.insert(t.projectId, QJsonObject{{"project_id", t.projectId},
                                               {"cat_id", catId},
                                               {"cat_name", standin::catName(state, catId)},
                                               {"title", QString(standin::catName(state, catId) + QStringLiteral("的成长"))},
                                               {"status", "composing"},
                                               {"created_at", now},
                                               {"updated_at", now}});
    return QJsonObject{{"ok", true}, {"task", taskJson(id, t, base)}, {"project_id", t.projectId}};
}


// A finished project's addresses are the stand-in's own, filled in as it answers
// (the world outlives its port): the render's film, else the cat's clip, as the film; its
// covers in their own frames; the files' names as an export names them (the cat's name, "_",
// the download key), so that the export dialog's example and the files agree.
QJsonObject projectAnswer(standin::State &state, const QString &base, QJsonObject p)
{
    if (p.value("status").toString() != u"done" || p.contains("url"))
        return p;
    const qint64 cat = p.value("cat_id").toInteger();
    const qint64 id = p.value("project_id").toInteger();
    const QString film = p.take(QStringLiteral("film")).toString(QStringLiteral("v_%1_0.avi").arg(cat));
    p.insert(QStringLiteral("url"), QString(base + QStringLiteral("/standin-media/") + film));
    p.insert(QStringLiteral("cover_url"), QString(base + QStringLiteral("/standin-media/") + coverName(id, false)));
    p.insert(QStringLiteral("cover_xhs_url"), QString(base + QStringLiteral("/standin-media/") + coverName(id, true)));
    const QString who = standin::catName(state, cat);
    const QString stem = (who.isEmpty() ? QStringLiteral("cat") : who) + QStringLiteral("_gv");
    p.insert(QStringLiteral("names"), QJsonObject{{"video", QString(stem + QStringLiteral("_%1.avi").arg(id))},
                                                  {"cover", QString(stem + QStringLiteral("c_%1.jpg").arg(id))},
                                                  {"cover_xhs", QString(stem + QStringLiteral("x_%1.jpg").arg(id))}});
    if (!p.contains("duration"))
        p.insert(QStringLiteral("duration"), 2.0);
    return p;
}

// A project carries its latest render, as the service's does: a desk opened on a work that is
// still rendering follows it.
QJsonObject withTask(const GrowthArea &area, const QString &base, QJsonObject p)
{
    const qint64 id = p.value("project_id").toInteger();
    for (auto it = area.tasks.constEnd(); it != area.tasks.constBegin();) {
        --it;
        if (it->projectId == id && !it->sample) {
            p.insert(QStringLiteral("task"), taskJson(it.key(), *it, base));
            break;
        }
    }
    return p;
}

// Two finished growth videos of the demo cat, made a month and a week before the first run,
// and one stored draft of the editor.
void seedProjects(standin::State &state, GrowthArea &a)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    const qint64 cat = 1001;
    const QString name = standin::catName(state, cat);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct {
        const char *title;
        const char *hook;
        const char *ratio;
        qint64 daysAgo;
    } seeds[] = {{"满月记", "从巴掌大到满地跑", "9:16", 30}, {"第一次洗澡", "45 天长到 1300 g", "3:4", 7}};
    for (const auto &seed : seeds) {
        const qint64 id = a.nextProject++;
        const qint64 at = now - seed.daysAgo * 86'400'000;
        // A film of its own, twelve seconds in its frame, not the cat's clip of its album.
        const standin::ClipShape film =
            renderShape(QJsonObject{{"doc", QJsonObject{{"ratio", QString::fromLatin1(seed.ratio)}}}}, 12000);
        a.projects.insert(id, QJsonObject{{"project_id", id},
                                          {"cat_id", cat},
                                          {"cat_name", name},
                                          {"title", QString(name + QString::fromUtf8(seed.title))},
                                          {"hook", QString::fromUtf8(seed.hook)},
                                          {"ratio", QString::fromLatin1(seed.ratio)},
                                          {"status", "done"},
                                          {"film", standin::filmName(cat, film)},
                                          {"duration", double(film.frames) / film.fps},
                                          {"decisions", QJsonArray{QStringLiteral("按日期排了 3 段素材"), QStringLiteral("配了暖色音乐")}},
                                          {"created_at", at},
                                          {"updated_at", at}});
    }
    // One draft the editor kept of the demo cat, two hours old: its three sample photos.
    const qint64 draftId = a.nextDraft++;
    QJsonArray clips;
    for (int i = 1; i <= 3; ++i)
        clips.append(QJsonObject{{"id", QStringLiteral("c_seed%1").arg(i)},
                                 {"asset", QStringLiteral("m%1").arg(i)},
                                 {"kind", "photo"},
                                 {"in", 0},
                                 {"dur", 2500}});
    const QJsonObject doc{{"v", 2},
                          {"ratio", "9:16"},
                          {"style", QJsonObject{{"template", "diary"}, {"pack", "hud"}, {"accent", "gold"}}},
                          {"clips", clips},
                          {"captionSource", "auto"}};
    a.drafts.insert(draftId, QJsonObject{{"draft_id", draftId},
                                         {"cat_id", cat},
                                         {"cat_name", name},
                                         {"title", QString(name + QStringLiteral("的周末"))},
                                         {"duration_ms", 7500},
                                         {"updated_at", now - 2 * 3'600'000},
                                         {"doc", doc}});
    a.seeded = true;
}

// The exact DELETE of one growth project: the project goes, and its tasks with it (their polls answer "gone").
void routeProject(LoopbackServer &server, standin::State &state, qint64 id)
{
    // Its covers: the cat's picture in each frame, with the film's title.
    for (const bool xhs : {false, true}) {
        server.on("GET", QStringLiteral("/standin-media/") + coverName(id, xhs), [&state, id, xhs](const RecordedRequest &) {
            const QJsonObject p = areaOf(state).projects.value(id);
            const qint64 cat = p.value("cat_id").toInteger();
            return Answer::bytes(standin::pictureOf(QStringLiteral("cat-%1").arg(cat), p.value("title").toString(), 1,
                                                    xhs ? 720 : 540, 960),
                                 "image/jpeg");
        });
    }
    server.on("DELETE", QStringLiteral("/api/admin/content/projects/%1").arg(id), [&state, id](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        GrowthArea &area = areaOf(state);
        if (!area.projects.remove(id))
            return Answer::json(QJsonObject{{"error", QStringLiteral("这条成长视频已经删掉了")}}, 404);
        area.tasks.removeIf([id](const auto &entry) { return entry.value().projectId == id; });
        return ok(QJsonObject{});
    });
}

QByteArray frameJpeg()
{
    static const QByteArray jpeg = [] {
        QImage image(360, 640, QImage::Format_RGB32);
        image.fill(QColor(0xC9, 0xB2, 0x8F));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        return bytes;
    }();
    return jpeg;
}

// A soft 440 Hz tone of `ms` milliseconds, 8 kHz mono 16-bit PCM: the voice of the stand-in's TTS.
QByteArray toneWav(int ms)
{
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double fade = std::min({1.0, i / 400.0, (samples - i) / 400.0});
        const qint16 v = qint16(std::lround(3000 * fade * std::sin(2 * M_PI * 440 * i / rate)));
        pcm[2 * i] = char(v & 0xff);
        pcm[2 * i + 1] = char((v >> 8) & 0xff);
    }
    auto le32 = [](quint32 v) {
        const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
        return QByteArray(b, 4);
    };
    auto le16 = [](quint16 v) {
        const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
        return QByteArray(b, 2);
    };
    return "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2)
        + le16(2) + le16(16) + "data" + le32(pcm.size()) + pcm;
}

// About a quarter second per character, 1 to 6 s.
int ttsMs(const QString &say)
{
    return std::clamp(int(say.size()) * 250, 1000, 6000);
}

void install(LoopbackServer &server, standin::State &state)
{
    const QString base = server.baseUrl();
    const auto guarded = [&state](auto handler) {
        return [&state, handler](const RecordedRequest &r) { return standin::signedIn(r, state) ? handler(r) : unauthorized(); };
    };
    if (!areaOf(state).seeded)
        seedProjects(state, areaOf(state));
    for (auto it = areaOf(state).projects.cbegin(); it != areaOf(state).projects.cend(); ++it)
        routeProject(server, state, it.key());
    // A generation makes a project, which gets its delete route at once.
    const auto started = [&server, &state](QJsonObject answer) {
        routeProject(server, state, answer.value("project_id").toInteger());
        return ok(answer);
    };
    // Exact routes per cat: the cats' own prefix routes serve their other writes.
    state.perCat.append([&server, &state, base, guarded, started](qint64 catId) {
        const QString cat = QStringLiteral("/api/admin/cats/") + QString::number(catId);
        server.on("POST", cat + QStringLiteral("/growth-video/draft"),
                  guarded([&state, base, catId](const RecordedRequest &r) {
                      return ok(draftOf(state, base, catId, r.jsonObject()));
                  }));
        server.on("POST", cat + QStringLiteral("/growth-video"), guarded([&state, base, catId, started](const RecordedRequest &r) {
                      return started(startTask(state, catId, r.jsonObject().value("sample").toBool(), base));
                  }));
        server.on("POST", cat + QStringLiteral("/growth-video/v2/render"), guarded([&state, base, catId, started](const RecordedRequest &r) {
                      const QJsonObject body = r.jsonObject();
                      const qint64 ms = renderMs(body);
                      return started(startTask(state, catId, false, base, renderShape(body, ms), ms));
                  }));
        server.on("GET", cat + QStringLiteral("/growth-videos"), guarded([&state, base, catId](const RecordedRequest &) {
                      QJsonArray items;
                      for (const QJsonObject &p : std::as_const(areaOf(state).projects)) {
                          if (p.value("cat_id").toInteger() == catId)
                              items.append(withTask(areaOf(state), base, projectAnswer(state, base, p)));
                      }
                      return ok(QJsonObject{{"items", items}});
                  }));
        server.on("PUT", cat + QStringLiteral("/growth-video/v2/draft"), guarded([&state, catId](const RecordedRequest &r) {
                      GrowthArea &area = areaOf(state);
                      QJsonObject body = r.jsonObject();
                      const qint64 id = body.contains("draft_id") ? body.value("draft_id").toInteger() : area.nextDraft++;
                      body.insert("draft_id", id);
                      body.insert("cat_id", catId);
                      body.insert("updated_at", QDateTime::currentMSecsSinceEpoch());
                      area.drafts.insert(id, body);
                      return ok(QJsonObject{{"draft_id", id}});
                  }));
    });
    server.on("GET", QStringLiteral("/api/admin/growth-video/tasks/*"), guarded([&state, base](const RecordedRequest &r) {
                  GrowthArea &area = areaOf(state);
                  const qint64 id = r.rest.toLongLong();
                  auto it = area.tasks.find(id);
                  if (it == area.tasks.end())
                      return Answer::json(QJsonObject{{"message", "gone"}}, 404);
                  ++it->polls;
                  const QJsonObject t = taskJson(id, *it, base);
                  if (t.value("status").toString() == u"done" && area.projects.contains(it->projectId) &&
                      area.projects.value(it->projectId).value("status").toString() != u"done") {
                      QJsonObject &project = area.projects[it->projectId];
                      project.insert(QStringLiteral("status"), QStringLiteral("done"));
                      project.insert(QStringLiteral("updated_at"), QDateTime::currentMSecsSinceEpoch());
                      // The project's film is the render's, of the length and frame its document asked for.
                      if (it->film) {
                          project.insert(QStringLiteral("film"), standin::filmName(it->catId, *it->film));
                          project.insert(QStringLiteral("duration"), t.value("duration"));
                      }
                  }
                  return ok(t);
              }));
    server.on("POST", QStringLiteral("/api/admin/growth-video/tasks/*"), guarded([&state, base](const RecordedRequest &r) {
                  GrowthArea &area = areaOf(state);
                  const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
                  auto it = area.tasks.find(id);
                  if (it == area.tasks.end())
                      return Answer::json(QJsonObject{{"message", "gone"}}, 404);
                  it->cancelled = true;
                  // Its project is no longer being generated: it keeps the task's end.
                  if (area.projects.contains(it->projectId) &&
                      area.projects.value(it->projectId).value("status").toString() == u"composing") {
                      QJsonObject &project = area.projects[it->projectId];
                      project.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
                      project.insert(QStringLiteral("updated_at"), QDateTime::currentMSecsSinceEpoch());
                  }
                  return ok(QJsonObject{{"task", taskJson(id, *it, base)}});
              }));
    server.on("GET", QStringLiteral("/api/admin/growth-video/projects/*"), guarded([&state, base](const RecordedRequest &r) {
                  const qint64 id = r.rest.toLongLong();
                  const GrowthArea &area = areaOf(state);
                  if (!area.projects.contains(id))
                      return Answer::json(QJsonObject{{"message", "gone"}}, 404);
                  return ok(withTask(area, base, projectAnswer(state, base, area.projects.value(id))));
              }));
    // Adding a finished video to the cat's album: the album's id comes back and stays with the project.
    server.on("POST", QStringLiteral("/api/admin/growth-video/projects/*"), guarded([&state](const RecordedRequest &r) {
                  GrowthArea &area = areaOf(state);
                  const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
                  if (r.rest.section(u'/', 1) != u"album" || !area.projects.contains(id))
                      return Answer::json(QJsonObject{{"message", "gone"}}, 404);
                  QJsonObject &project = area.projects[id];
                  const qint64 had = project.value("album_video_id").toInteger();
                  if (had > 0)
                      return ok(QJsonObject{{"video_id", had}});
                  const QJsonObject shown = projectAnswer(state, state.base, project);
                  if (!shown.contains("url"))
                      return Answer::json(QJsonObject{{"message", QStringLiteral("这条还没生成好")}}, 400);
                  // The film joins the cat's 视频集 (the list its dossier and wall read).
                  const qint64 cat = project.value("cat_id").toInteger();
                  QJsonObject &media = standin::catMedia(state, cat);
                  QJsonArray videos = QJsonDocument::fromJson(media.value("videos").toString().toUtf8()).array();
                  const bool there = std::any_of(videos.begin(), videos.end(), [&shown](const QJsonValue &v) {
                      return v.toObject().value("url") == shown.value("url");
                  });
                  if (!there)
                      videos.append(standin::albumVideo(shown.value("url").toString(), shown.value("cover_url").toString(),
                                                        shown.value("names").toObject().value("video").toString(),
                                                        CalendarDate::beijingNow()));
                  media.insert("videos", QString::fromUtf8(QJsonDocument(videos).toJson(QJsonDocument::Compact)));
                  const qint64 video = 9000 + id;
                  project.insert(QStringLiteral("album_video_id"), video);
                  return ok(QJsonObject{{"video_id", video}});
              }));
    server.on("GET", QStringLiteral("/api/admin/growth-video/v2/drafts"), guarded([&state](const RecordedRequest &r) {
                  const QString cat = r.queryValue(QStringLiteral("cat_id"));
                  QJsonArray items;
                  for (QJsonObject d : std::as_const(areaOf(state).drafts)) {
                      if (!cat.isEmpty() && d.value("cat_id").toInteger() != cat.toLongLong())
                          continue;
                      d.remove("doc");
                      // The list names each draft's cat from the register (the editor sends no name).
                      if (const std::optional<QJsonObject> c = standin::catById(state, d.value("cat_id").toInteger()))
                          d.insert("cat_name", c->value("name"));
                      items.append(d);
                  }
                  return ok(QJsonObject{{"items", items}});
              }));
    server.on("GET", QStringLiteral("/api/admin/growth-video/v2/drafts/*"), guarded([&state](const RecordedRequest &r) {
                  const qint64 id = r.rest.toLongLong();
                  if (!areaOf(state).drafts.contains(id))
                      return Answer::json(QJsonObject{{"message", "gone"}}, 404);
                  return ok(areaOf(state).drafts.value(id));
              }));
    server.on("DELETE", QStringLiteral("/api/admin/growth-video/v2/drafts/*"), guarded([&state](const RecordedRequest &r) {
                  areaOf(state).drafts.remove(r.rest.toLongLong());
                  return ok(QJsonObject{});
              }));
    // Voice synthesis: the spoken text comes back as a tone of its reading time.
    server.on("POST", QStringLiteral("/api/tts/preview"), guarded([base](const RecordedRequest &r) {
                  QString say;
                  for (const QJsonValue &shot : r.jsonObject().value(QStringLiteral("shots")).toArray())
                      say += shot.toObject().value(QStringLiteral("say")).toString();
                  const int ms = ttsMs(say);
                  const QString url = base + QStringLiteral("/static/tts/") + QString::number(ms) + QStringLiteral(".wav");
                  return Answer::json(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("duration"), ms / 1000.0},
                                                  {QStringLiteral("cached"), false}});
              }));
    server.on("GET", QStringLiteral("/static/tts/*"), [](const RecordedRequest &r) {
        bool ok = false;
        const int ms = r.rest.section(u'.', 0, 0).toInt(&ok, 10);
        if (!ok || ms < 1000 || ms > 6000)
            return Answer::status(404);
        return Answer::bytes(toneWav(ms), "audio/wav");
    });
    // AI captions: a line per material of the settings, in a session of their own, or one line of a
    // session worded anew, a different wording each time, five times a line.
    server.on("POST", QStringLiteral("/api/agent/content/growth-captions"), guarded([&state](const RecordedRequest &r) {
                  GrowthArea &a = areaOf(state);
                  const QJsonObject body = r.jsonObject();
                  const bool cat = body.value("pov").toString() == u"cat";
                  const QString only = body.value("only_key").toString();
                  if (!only.isEmpty()) {
                      const QString session = body.value("session").toString();
                      if (session.isEmpty())
                          return Answer::json(QJsonObject{{"code", "NEED_FULL"}}, 409);
                      int &done = a.rerolls[session + u'|' + only];
                      if (done >= kRerollsPerLine)
                          return Answer::json(QJsonObject{{"code", "REROLL_LIMIT"}}, 429);
                      static const QStringList ownerAgain{QStringLiteral("又是长大的一天"), QStringLiteral("今天也在认真长大"),
                                                          QStringLiteral("一天比一天结实"), QStringLiteral("看得出来长开了"),
                                                          QStringLiteral("小家伙又变样了")};
                      static const QStringList mineAgain{QStringLiteral("本喵又长大了一点"), QStringLiteral("今天的本喵更威风"),
                                                         QStringLiteral("本喵的饭量见长"), QStringLiteral("本喵越来越上镜"),
                                                         QStringLiteral("本喵可不是小不点了")};
                      const QStringList &again = cat ? mineAgain : ownerAgain;
                      return Answer::json(QJsonObject{{"text", again.at(done++ % again.size())}});
                  }
                  static const QStringList owner{QStringLiteral("刚到家的小不点"), QStringLiteral("第一次自己爬上沙发"),
                                                 QStringLiteral("吃饭越来越香"), QStringLiteral("已经是大猫的样子了")};
                  static const QStringList mine{QStringLiteral("本喵驾到"), QStringLiteral("沙发是我的了"),
                                                QStringLiteral("饭要大碗的"), QStringLiteral("看我多威风")};
                  QJsonArray lines;
                  int i = 0;
                  for (const QJsonValue &seg : body.value("config").toObject().value("segments").toArray()) {
                      const QStringList &words = cat ? mine : owner;
                      lines.append(QJsonObject{{"key", seg.toObject().value("key")}, {"text", words.at(i++ % words.size())}});
                  }
                  const QJsonArray hooks{QJsonObject{{"type", "story"}, {"lines", QJsonArray{QStringLiteral("它是怎么一天天长大的")}}}};
                  return Answer::json(QJsonObject{
                      {"session", QString(QStringLiteral("ai-") + QString::number(a.nextAiSession++))}, {"lines", lines}, {"hooks", hooks}});
              }));
    // AI music: the job runs for a few polls, then brings the sample track back as a new one.
    server.on("POST", QStringLiteral("/api/admin/growth-video/music/generate"), guarded([&state](const RecordedRequest &r) {
                  GrowthArea &a = areaOf(state);
                  int running = 0;
                  for (int polls : std::as_const(a.musicJobs))
                      running += polls < kPollsUntilDone;
                  if (running >= 2)
                      return Answer::json(QJsonObject{{"code", "TOO_MANY"}}, 429);
                  const qint64 id = a.nextMusicJob++;
                  a.musicJobs.insert(id, 0);
                  a.musicMoods.insert(id, r.jsonObject().value("mood").toString());
                  return ok(QJsonObject{{"job", QJsonObject{{"id", id}, {"status", "queued"}}}});
              }));
    server.on("GET", QStringLiteral("/api/admin/growth-video/music/jobs/*"), guarded([&state, base](const RecordedRequest &r) {
                  GrowthArea &a = areaOf(state);
                  const qint64 id = r.rest.toLongLong();
                  if (!a.musicJobs.contains(id))
                      return Answer::json(QJsonObject{{"message", "gone"}}, 404);
                  const int polls = ++a.musicJobs[id];
                  QJsonObject job{{"id", id}, {"status", polls < kPollsUntilDone ? "running" : "done"}};
                  if (polls >= kPollsUntilDone) {
                      // A track in the mood it was asked for: the sample melody of that mood (晨光's
                      // for a mood the samples have none of).
                      const QString mood = a.musicMoods.value(id).isEmpty() ? QStringLiteral("warm") : a.musicMoods.value(id);
                      const QString melody = mood == u"calm" ? QStringLiteral("nap") : mood == u"light" ? QStringLiteral("hop") : QStringLiteral("morning");
                      job.insert("music", QJsonObject{{"id", 900 + id},
                                                      {"title", QString(QStringLiteral("为你写的小调 ") + QString::number(id))},
                                                      {"mood", mood},
                                                      {"url", QString(base + QStringLiteral("/oss/mewstead-mini/sample/%1.wav").arg(melody))},
                                                      {"duration", standin::melodySeconds(melody)},
                                                      {"ai_generated", true},
                                                      {"mine", true}});
                  }
                  return ok(QJsonObject{{"job", job}});
              }));
    // A frame of a material: the video's own frame at "t" ms (its last past the end); a plain card
    // for a material that is no video of the stand-in's.
    server.on("POST", QStringLiteral("/api/admin/growth-video/frame"), guarded([&state](const RecordedRequest &r) {
                  const QJsonObject body = r.jsonObject();
                  const std::optional<QJsonObject> item =
                      standin::wallItem(state, body.value("cat_id").toInteger(), body.value("key").toString());
                  const QString own = state.base + QStringLiteral("/standin-media/");
                  const QString url = item ? item->value("url").toString() : QString();
                  if (item && item->value("kind").toString() == u"video" && url.startsWith(own)) {
                      const QByteArray &clip = standin::clipBytes(state, url.mid(own.size()).section(u'?', 0, 0));
                      const standin::AviInfo info = standin::readAvi(clip);
                      const QList<QByteArray> frames = standin::aviFrames(clip);
                      if (info.valid && info.fps > 0 && !frames.isEmpty()) {
                          const qint64 at = std::max<qint64>(0, body.value("t").toInteger()) * info.fps / 1000;
                          return Answer::bytes(frames.at(qsizetype(std::min<qint64>(at, frames.size() - 1))), "image/jpeg");
                      }
                  }
                  return Answer::bytes(frameJpeg(), "image/jpeg");
              }));
    server.on("POST", QStringLiteral("/api/admin/growth-video/focal"), guarded([](const RecordedRequest &r) {
                  QJsonObject points;
                  int i = 0;
                  for (const QJsonValue &k : r.jsonObject().value("keys").toArray())
                      points.insert(k.toString(), QJsonObject{{"x", 0.5}, {"y", 0.35 + 0.05 * (i++ % 3)}});
                  return ok(QJsonObject{{"points", points}});
              }));
}

const standin::Area registered("growth", install, dumpGrowth, restoreGrowth);
} // namespace

std::optional<QJsonObject> standin::growthProject(State &state, qint64 id)
{
    const GrowthArea &a = areaOf(state);
    if (!a.projects.contains(id))
        return std::nullopt;
    return projectAnswer(state, state.base, a.projects.value(id));
}
