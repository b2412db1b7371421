// The content projects of the stand-in: shoot projects made from the world's
// cats, their clips, the stored script and compose config (kept as the text the
// program wrote, so their key order and number forms come back as sent), a
// compose that runs for two reads ("composing", then "done" with a film), the
// creator persona, and canned answers of the web host's AI calls: shot motions,
// clip analysis, clip matching, provisioning plans, scene images and
// image-to-video jobs that finish at their second status read.
//
// This file owns the prefix "/api/admin/content/projects/*" (and the exact
// "/api/admin/content/projects" that lists them and makes one) and
// "/api/admin/content/clips/*"; other content routes take exact paths or longer
// prefixes.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_video.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/content/editing/edl_doc.h"
#include "tests/support/net/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// One shoot project or film. As with the articles, meta is an object to edit while script and
// config stay text, so that projectAnswer can hand them back byte for byte.
struct Project {
    QJsonObject meta;   // id, title, status, cat_ids, output_url, cover, compose_result…
    QByteArray script;  // JSON text as last stored
    QByteArray config;  // JSON text, empty when the project has none
    // Counts the reads since the last compose order. It is not dumped, so a project restored while
    // composing needs two more reads.
    int composeReads = 0;
};

struct Content {
    QMap<qint64, Project> projects;
    // One flat list for all projects, in the order the clips were added. Each user filters it by
    // project_id, so a clip without that key would belong to no project.
    QList<QJsonObject> clips; // each with "project_id"
    // Lives for the run only, as do the publish jobs below; the dump leaves both out but keeps
    // nextJob, so task ids go on counting after a restart.
    QHash<QString, int> jobs; // image-to-video task id → status reads so far
    QMap<qint64, QJsonObject> publishJobs; // the publish desk's fills, by job id
    qint64 nextPublishJob = 1;
    QString personaKey = QStringLiteral("warm");
    // The counters hold the next free id and are only raised while the world runs, so a deleted
    // project's or clip's id is not given out again.
    qint64 nextProject = 1;
    qint64 nextClip = 1;
    qint64 nextJob = 1;
    bool seeded = false;
};

// Set at the start of install and used by content() and the handlers. The functions of the standin
// namespace at the end take their state as a parameter, so they do not depend on it.
standin::State *g_state = nullptr;

Content &content()
{
    return standin::slot<Content>(*g_state, QStringLiteral("content"));
}

// Takes an object or an array, the only two forms a JSON document can have. Any other value comes
// out as an empty array.
QByteArray compact(const QJsonValue &v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
}

QString videoUrl(const standin::State &state, qint64 catId, int n)
{
    return state.base + QStringLiteral("/standin-media/v_%1_%2.mp4").arg(catId).arg(n);
}

// A finished work's film: a standing clip of its cat, as long as the compose said.
QString filmUrl(const standin::State &state, qint64 catId, double seconds)
{
    standin::ClipShape shape;
    shape.frame = QSize(180, 320);
    // The frame count carries the length: at 10 frames a second, 12.4 seconds would be 124 frames.
    // Rounding matters because a product just under a whole number would otherwise lose a frame.
    shape.frames = int(std::lround(seconds * shape.fps));
    return state.base + QStringLiteral("/standin-media/") + standin::filmName(catId, shape);
}

// The clips a finished work was cut from, one a shot, `seconds` long each.
void addClips(Content &c, const standin::State &state, qint64 projectId, qint64 catId, const QList<double> &seconds)
{
    // Shot numbers count from 1 in the order of the list. The clip id also serves as the number in
    // the media name, so each clip of a cat has its own address.
    for (qsizetype i = 0; i < seconds.size(); ++i) {
        const qint64 id = c.nextClip++;
        const double s = seconds.at(i);
        c.clips.append(QJsonObject{{"id", id}, {"project_id", projectId}, {"shot_no", i + 1}, {"raw_url", videoUrl(state, catId, int(id))},
                                   {"snapshot_url", standin::pictureUrl(state, QStringLiteral("v_%1_%2").arg(catId).arg(id))},
                                   {"source", "desktop"}, {"duration", s}});
    }
}

// Four shots of 3, 2.5, 3 and 2 seconds. The last one shows no cat, and its visual contains 空, the
// character the shot-motion answer looks for when it chooses moving light over breathing and
// blinking.
QByteArray shotsScript(const QString &name)
{
    const QJsonArray shots{
        QJsonObject{{"no", 1}, {"dur", "3s"}, {"say", QStringLiteral("早上好,我是%1").arg(name)},
                    {"visual", QStringLiteral("%1在猫窝里伸懒腰").arg(name)}, {"move", QStringLiteral("固定机位")},
                    {"tip", QStringLiteral("等它自然醒,别叫醒")}},
        QJsonObject{{"no", 2}, {"dur", "2.5s"}, {"say", QStringLiteral("先吃早饭")}, {"visual", QStringLiteral("低头吃猫粮的侧脸")},
                    {"move", QStringLiteral("缓推")}},
        QJsonObject{{"no", 3}, {"dur", "3s"}, {"say", QStringLiteral("再巡视一下领地")},
                    {"visual", QStringLiteral("在窗台上走过,尾巴竖起")}, {"move", QStringLiteral("跟拍")}},
        QJsonObject{{"no", 4}, {"dur", "2s"}, {"say", QStringLiteral("晚安")}, {"visual", QStringLiteral("空猫窝,暖光")},
                    {"tip", QStringLiteral("无宠物空镜")}}};
    // "shots" first, as the program writes it.
    return "{\"shots\":" + compact(shots) + ",\"titles\":[\"" + name.toUtf8() + "的一天\"],\"tags\":[\"猫舍日常\"],"
           "\"hook\":\"一只猫的早晨\",\"on_camera\":false}";
}

// A film of the first cat that went out on Douyin and did fairly well: the work
// detail's published state in the demo.
Project publishedFilm(const QJsonObject &cat, const standin::State &state)
{
    const qint64 id = cat.value("id").toInteger();
    const QString name = cat.value("name").toString();
    Project p;
    // Its time is counted back from today in Beijing, so the post is three days old whenever the
    // sample is made. The length 12.4 appears in the film's address and in compose_result, and
    // seedContent gives it clips that add up to the same.
    p.meta = QJsonObject{{"id", 3}, {"title", QString(name + QStringLiteral("的早饭"))},
                         {"topic_title", QString(name + QStringLiteral("的早饭"))}, {"status", "done"},
                         {"cat_ids", QJsonArray{id}}, {"output_url", filmUrl(state, id, 12.4)},
                         {"cover", standin::pictureUrl(state, QStringLiteral("v_%1_12").arg(id))},
                         {"compose_result", QJsonObject{{"duration", 12.4}, {"decisions", QJsonArray{"按脚本顺序拼接"}}}},
                         {"published", QJsonObject{{"platform", "douyin"}, {"performance", "ok"},
                                                   {"at", QString(CalendarDate::beijingToday().addDays(-3).toString(Qt::ISODate) + QStringLiteral("T20:00:00+08:00"))},
                                                   {"platforms", QJsonObject{{"douyin", QJsonObject{}}}}}}};
    // The shot list is empty, so composing this film again would take its length from the clips.
    p.script = "{\"shots\":[],\"titles\":[\"" + name.toUtf8() + "的早饭\"],\"hook\":\"早饭吃什么\",\"tags\":[\"猫舍日常\",\"早饭\"]}";
    return p;
}

void seedContent(Content &c, standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    // With an empty register a made-up first cat stands in, and with only one cat the second
    // project uses the first cat as well, so three projects are seeded either way.
    const QJsonObject first = cats.isEmpty() ? QJsonObject{{"id", 1001}, {"name", "团子"}} : cats.at(0).toObject();
    const QJsonObject second = cats.size() > 1 ? cats.at(1).toObject() : first;
    const qint64 a = first.value("id").toInteger();
    const QString name = first.value("name").toString();
    Project shoot;
    shoot.meta = QJsonObject{{"id", 1}, {"title", QString(name + QStringLiteral("的一天"))}, {"status", "shooting"},
                             {"cat_ids", QJsonArray{a}}};
    shoot.script = shotsScript(name);
    c.projects.insert(1, shoot);
    // Only shot 1 has a clip. The other three stay open, which gives the matcher and the
    // provisioning plan something to fill.
    c.clips.append(QJsonObject{{"id", 1}, {"project_id", 1}, {"shot_no", 1}, {"raw_url", videoUrl(state, a, 3)},
                               {"snapshot_url", standin::pictureUrl(state, QStringLiteral("v_%1_3").arg(a))},
                               {"source", "desktop"}, {"duration", 4.2}, {"vision", QJsonObject{{"action", "伸懒腰"}}}});
    const qint64 b = second.value("id").toInteger();
    Project growth;
    growth.meta = QJsonObject{{"id", 2}, {"title", QString(second.value("name").toString() + QStringLiteral("的成长"))},
                              {"topic_title", QString(second.value("name").toString() + QStringLiteral("的成长"))},
                              {"status", "done"}, {"cat_ids", QJsonArray{b}}, {"output_url", filmUrl(state, b, 7.5)},
                              {"compose_result", QJsonObject{{"duration", 7.5}, {"decisions", QJsonArray{"按时间排"}}}}};
    growth.script = "{\"shots\":[]}";
    // The only seeded project with a compose config, so projectAnswer sends compose_config for it
    // and leaves the key out for the other two.
    growth.config = "{\"v\":2,\"doc\":{\"layers\":[]}}";
    c.projects.insert(2, growth);
    c.projects.insert(3, publishedFilm(first, state));
    c.nextProject = 4;
    // Must be set before addClips, which takes its ids from this counter. Clip 1 is used above, so
    // the finished films get clips 2 to 4 and 5 to 7, and the counter ends at 8.
    c.nextClip = 2;
    // The finished films' clips add up to their lengths.
    addClips(c, state, 2, b, {2.5, 2.5, 2.5});
    // 4.2 + 4.0 + 4.2 gives the 12.4 seconds named in publishedFilm, as three times 2.5 gives the
    // 7.5 above. A change to one side needs the other changed too.
    addClips(c, state, 3, a, {4.2, 4.0, 4.2});
    c.seeded = true;
}

// The length of a clip at one of the stand-in's own addresses, read from the file it serves
// there; nothing for another address (the service learns that one's length later).
std::optional<double> ownClipSeconds(standin::State &state, const QString &url)
{
    const QString own = state.base + QStringLiteral("/standin-media/");
    // Accepts one plain file name. A slash or a second dot does not match, so a longer path under
    // the media prefix is treated like an address from elsewhere.
    static const QRegularExpression named(QStringLiteral("^[A-Za-z0-9_-]+\\.(avi|mp4)$"));
    // Cuts off a query, so "v_7_3.mp4?x=1" is looked up as "v_7_3.mp4". An address from elsewhere
    // becomes an empty string, which the pattern refuses because it wants at least one character.
    const QString file = url.startsWith(own) ? url.mid(own.size()).section(u'?', 0, 0) : QString();
    if (!named.match(file).hasMatch())
        return std::nullopt;
    // The bytes are read as an AVI whatever the extension says, so the .mp4 names take the same
    // path.
    const standin::AviInfo info = standin::readAvi(standin::clipBytes(state, file));
    // A file that cannot be read, or one without frames or a rate, has no length to give. The test
    // also keeps the division below from dividing by zero.
    if (!info.valid || info.fps <= 0 || info.frames <= 0)
        return std::nullopt;
    // Rounded to a tenth of a second: 52 frames at 12 a second are 4.33 and give 4.3. The cast
    // keeps the division from being done in whole numbers.
    return std::round(double(info.frames) / info.fps * 10) / 10;
}

// Reads the part before the first slash, so "12/clips" gives 12. Text that is not a number gives
// 0, which no project has because ids start at 1, and the caller answers 404. A minus sign is kept
// for the queue slots.
qint64 leadingId(const QString &rest)
{
    return rest.section(u'/', 0, 0).toLongLong();
}

// Used for an unknown project and for an unknown action on a known one, so the message does not
// tell the two apart.
Answer notFound()
{
    return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个项目")}}, 404);
}

// The film's length is its plan's: the shots that have a clip, each as long as its "dur" reads
// on the timeline (a shot without a clip is cut out, a clip longer or shorter than its shot is
// cut or held to it). A project whose script has no such shot (the seeded finished films) is as
// long as its clips together.
double filmSeconds(const Project &p)
{
    const qint64 id = p.meta.value("id").toInteger();
    // A set, so a shot with two clips counts once. The clips' own lengths are added up beside it
    // in case the plan gives nothing.
    QSet<qint64> filled;
    double clipsTogether = 0;
    for (const QJsonObject &clip : content().clips)
        if (clip.value("project_id").toInteger() == id) {
            filled.insert(clip.value("shot_no").toInteger());
            clipsTogether += clip.value("duration").toDouble();
        }
    qint64 planMs = 0;
    const std::optional<ojson::Value> script = ojson::read(p.script);
    if (script && script->isMap()) {
        try {
            // The empty second map means no compose config is taken into account; the lengths come
            // from the script alone.
            const EdlDoc doc = EdlDoc::fromV0(script->toMap(), ojson::Map());
            // An open shot adds 0, so filled shots of 3000 and 2500 ms with a third one open give
            // 5.5 seconds, however long the clips themselves are.
            for (const EdlShot &shot : doc.shots)
                planMs += filled.contains(shot.no) ? shot.durMs : 0;
        } catch (const EdlReadError &) {
            // A script the timeline cannot read counts as having no plan, so the clips decide the
            // length and the compose still finishes.
            planMs = 0;
        }
    }
    // The order of choice is plan, then clips, then a fixed 10.5 when there is neither, so a
    // film's length stays above zero before it is rounded to a tenth.
    const double seconds = planMs > 0 ? planMs / 1000.0 : clipsTogether;
    return seconds > 0 ? std::round(seconds * 10) / 10 : 10.5;
}

// A compose runs for two reads (of the project or of the list), then the film is there.
void advanceCompose(Project &p)
{
    // The status is tested first, so reads of a project that is not composing do not count. The
    // first read after an order gives 1 and still says composing; the second gives 2 and finishes.
    // One read of the list and one of the project are enough together.
    if (p.meta.value("status").toString() == u"composing" && ++p.composeReads >= 2) {
        // A project without cats reads as cat 0 here, since at() on an empty JSON array gives an
        // undefined value.
        const qint64 cat = p.meta.value("cat_ids").toArray().at(0).toInteger();
        p.meta.insert("status", "done");
        // Worked out once and used for both the address and the result, so the length reported is
        // the length of the film served.
        const double seconds = filmSeconds(p);
        p.meta.insert("output_url", filmUrl(*g_state, cat, seconds));
        p.meta.insert("cover", standin::pictureUrl(*g_state, QStringLiteral("v_%1_12").arg(cat)));
        p.meta.insert("compose_result", QJsonObject{{"duration", seconds}, {"decisions", QJsonArray{"按脚本顺序拼接", "字幕卡拉OK"}}});
        standin::saveWorld(*g_state);
    }
}

Answer projectAnswer(qint64 id)
{
    Content &c = content();
    // Checked before the lookup because the map's [] would add an empty project for an unknown id.
    if (!c.projects.contains(id))
        return notFound();
    Project &p = c.projects[id];
    // Must run before meta is turned into text, so that the read which finishes the film already
    // shows it as done.
    advanceCompose(p);
    QByteArray meta = compact(p.meta);
    // Script and config are pasted in as stored text after the closing brace is dropped, which
    // keeps their key order. An empty script becomes {} so the answer stays valid JSON, and an
    // empty config is left out altogether.
    meta.chop(1);
    meta += ",\"script\":" + (p.script.isEmpty() ? QByteArray("{}") : p.script);
    if (!p.config.isEmpty())
        meta += ",\"compose_config\":" + p.config;
    meta += '}';
    QJsonArray clips;
    for (const QJsonObject &clip : c.clips)
        if (clip.value("project_id").toInteger() == id)
            clips.append(clip);
    return Answer::bytes("{\"code\":0,\"data\":{\"project\":" + meta + ",\"clips\":" + compact(clips) + "}}",
                         "application/json");
}

// The publish desk registers a post of today's hand-off under the negative id of its queue
// slot: the slot is posted (on the platform the desk saw it go out on) and stays so, its
// refresh kept; its library item counts the post, as the next morning's profile read would.
Answer handoffPublished(qint64 queueId, const RecordedRequest &r)
{
    QJsonArray &queue = standin::table(*g_state, QStringLiteral("contentQueue"));
    // The slot is found by the positive id; projectWrite has already turned the sign round.
    const qsizetype at = standin::indexById(queue, queueId);
    if (at < 0)
        return Answer::json(QJsonObject{{"error", QStringLiteral("没有这一格")}}, 404);
    const QString platform = r.jsonObject().value("platform").toString();
    if (platform.isEmpty())
        return Answer::json(QJsonObject{{"error", QStringLiteral("缺少平台")}}, 422);
    QJsonObject slot = queue.at(at).toObject();
    // Remembered before the state is overwritten below. Registering the same slot a second time
    // may change the platform, but it must not count as another post.
    const bool first = slot.value("state").toString() != u"posted";
    slot.insert("desk_published", platform);
    slot.insert("state", "posted");
    // toObject gives a copy, so the changed slot has to be written back into the table. The same
    // goes for the library item further down.
    queue[at] = slot;
    QJsonArray &library = standin::table(*g_state, QStringLiteral("contentLibrary"));
    // A slot whose library item is missing is still marked as posted; only the counting is
    // skipped.
    if (const qsizetype li = standin::indexById(library, slot.value("library_item_id").toInteger()); li >= 0 && first) {
        QJsonObject item = library.at(li).toObject();
        const QString now = CalendarDate::beijingNow().toString(Qt::ISODate);
        // A post through the queue counts; a first one dates the item too.
        if (item.value("published_at").toString().isEmpty())
            item.insert("published_at", now);
        // Moves forward with each counted post, while published_at keeps the first date. An item
        // posted twice before goes from 2 to 3 here.
        item.insert("last_posted_at", now);
        item.insert("times_posted", item.value("times_posted").toInt() + 1);
        library[li] = item;
    }
    standin::saveWorld(*g_state);
    return Answer::json(QJsonObject{{"ok", true}});
}

// Serves PUT, POST and DELETE for everything under a project. The id is the first part of the rest
// and the action what follows it, so "12/compose/cancel" is project 12 with the tail
// "compose/cancel".
Answer projectWrite(const RecordedRequest &r)
{
    Content &c = content();
    const qint64 id = leadingId(r.rest);
    // Has to come before the lookup below, which would answer 404 to a negative id. "-7/publish"
    // reaches slot 7; any other action on a negative id falls through to the 404.
    if (id < 0 && r.method == "PUT" && r.rest.section(u'/', 1) == u"publish")
        return handoffPublished(-id, r);
    if (!c.projects.contains(id))
        return notFound();
    Project &p = c.projects[id];
    const QString tail = r.rest.section(u'/', 1);
    // Only the bare address deletes a project, and its clips go with it because nothing else would
    // remove them from the shared list.
    if (r.method == "DELETE" && tail.isEmpty()) {
        c.projects.remove(id);
        c.clips.removeIf([id](const QJsonObject &clip) { return clip.value("project_id").toInteger() == id; });
        return Answer::json(QJsonObject{{"ok", true}});
    }
    if (r.method == "PUT" && tail == u"script") {
        // Stored unread and unchecked. projectAnswer pastes it into its answer, so it has to be
        // valid JSON from the sender.
        p.script = r.body;
        return Answer::json(QJsonObject{{"ok", true}});
    }
    if (r.method == "PUT" && tail == u"compose-config") {
        p.config = r.body;
        return Answer::json(QJsonObject{{"ok", true}});
    }
    if (r.method == "POST" && tail == u"compose") {
        p.config = r.body;
        p.meta.insert("status", "composing");
        // The old result must go so that a new run does not show the former length or a former
        // cancellation. The address of an earlier film stays until the new one replaces it.
        p.meta.remove("compose_result");
        // Left at 2 from an earlier film, the count would let the new compose finish at its first
        // read.
        p.composeReads = 0;
        return Answer::json(QJsonObject{{"ok", true}});
    }
    if (r.method == "POST" && tail == u"compose/cancel") {
        // A film that is already finished, or was not ordered, cannot be cancelled; the 409 keeps
        // a late cancel from overwriting a finished result.
        if (p.meta.value("status").toString() != u"composing")
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有在出片")}}, 409);
        p.meta.insert("status", "cancelled");
        p.meta.insert("compose_result", QJsonObject{{"error", QStringLiteral("出片已取消")}});
        return Answer::json(QJsonObject{{"ok", true}});
    }
    if (r.method == "PUT" && tail == u"publish") {
        const std::optional<QJsonObject> published = standin::publicationAfter(p.meta.value("published").toObject(), r.jsonObject());
        if (!published)
            return Answer::json(QJsonObject{{"error", QStringLiteral("缺少平台")}}, 422);
        QJsonObject record = *published;
        // The time is set only when the record has none. publicationAfter does not take "at" from
        // the body, so a later change of grade or likes keeps the time of the first registration.
        if (!record.contains("at"))
            record.insert("at", CalendarDate::beijingNow().toString(Qt::ISODate));
        // Must precede recordPublication, which saves the world as its last step.
        p.meta.insert("published", record);
        standin::recordPublication(*g_state, id);
        return Answer::json(QJsonObject{{"ok", true}});
    }
    if (r.method == "POST" && tail == u"clips") {
        QJsonObject clip = r.jsonObject();
        const qint64 shot = clip.value("shot_no").toInteger();
        // A new clip for a shot replaces the one it had.
        c.clips.removeIf([id, shot](const QJsonObject &old) {
            return old.value("project_id").toInteger() == id && old.value("shot_no").toInteger() == shot;
        });
        // The replacement gets a new id, so a request that still names the old clip does not act
        // on the new one by mistake.
        const qint64 clipId = c.nextClip++;
        clip.insert("id", clipId);
        clip.insert("project_id", id);
        clip.remove("duration");
        if (const std::optional<double> seconds = ownClipSeconds(*g_state, clip.value("raw_url").toString()))
            clip.insert("duration", *seconds);
        c.clips.append(clip);
        return Answer::json(QJsonObject{{"clip_id", clipId}});
    }
    return notFound();
}

QJsonValue dumpContent(standin::State &state)
{
    const Content &c = standin::slot<Content>(state, QStringLiteral("content"));
    QJsonArray projects, clips;
    // Script and config go out as strings for the same reason they are held as text: parsing them
    // would sort their keys.
    for (const Project &p : c.projects)
        projects.append(QJsonObject{{"meta", p.meta}, {"script", QString::fromUtf8(p.script)}, {"config", QString::fromUtf8(p.config)}});
    for (const QJsonObject &clip : c.clips)
        clips.append(clip);
    return QJsonObject{{"projects", projects}, {"clips", clips}, {"persona", c.personaKey},
                       {"next_project", c.nextProject}, {"next_clip", c.nextClip}, {"next_job", c.nextJob}};
}

void restoreContent(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    // Built afresh and put in place as a whole, so the read counts start at 0 and the job lists
    // start empty.
    Content c;
    for (const QJsonValue &v : o.value("projects").toArray()) {
        Project p;
        p.meta = v.toObject().value("meta").toObject();
        p.script = v.toObject().value("script").toString().toUtf8();
        p.config = v.toObject().value("config").toString().toUtf8();
        c.projects.insert(p.meta.value("id").toInteger(), p);
    }
    for (const QJsonValue &v : o.value("clips").toArray())
        c.clips.append(v.toObject());
    c.personaKey = o.value("persona").toString(QStringLiteral("warm"));
    // Without a saved counter the next project is 4, the first id after the three sample projects.
    c.nextProject = o.value("next_project").toInteger(4);
    c.nextClip = o.value("next_clip").toInteger(2);
    c.nextJob = o.value("next_job").toInteger(1);
    // Keeps install from seeding the sample over a restored world, even one in which every project
    // was deleted.
    c.seeded = true;
    standin::slot<Content>(state, QStringLiteral("content")) = c;
}

// The one-click video of the asset library: a shoot project with one shot per clip (six at
// most; the rest are dropped), each clip already on its shot, ready to compose.
void installAutoCreate(LoopbackServer &server)
{
    server.on("POST", QStringLiteral("/api/agent/content/auto-create"), [](const RecordedRequest &r) {
        Content &c = content();
        const QJsonArray clips = r.jsonObject().value("clips").toArray();
        // Refused before an id is taken, so a failed call leaves no gap in the numbers and no
        // empty project.
        if (clips.size() < 2)
            return Answer::json(QJsonObject{{"error", QStringLiteral("至少要两段素材")}});
        const qint64 id = c.nextProject++;
        QJsonArray shots, dropped;
        for (qsizetype i = 0; i < clips.size(); ++i) {
            const QJsonObject clip = clips.at(i).toObject();
            // Clips from the seventh on get no shot and no entry in the project; their addresses
            // go back to the caller. Eight clips give six shots and two dropped.
            if (i >= 6) {
                dropped.append(clip.value("url"));
                continue;
            }
            const QString action = clip.value("vision").toObject().value("action").toString();
            // Taken from the shots made so far, so the numbers run from 1 without a gap, and the
            // clip below gets the same number and lands on its shot.
            const int no = int(shots.size()) + 1;
            // The clip's recognised action becomes the shot's visual, with a numbered placeholder
            // when there is none. Only the first shot has a spoken line.
            shots.append(QJsonObject{{"no", no}, {"dur", "3s"}, {"visual", action.isEmpty() ? QStringLiteral("素材 %1").arg(no) : action},
                                     {"say", no == 1 ? QStringLiteral("今天的猫舍是这样的") : QString()}});
            // Library entries may name their still either way; snapshot_url is preferred and cover
            // is used when that key is absent.
            QJsonObject made{{"id", c.nextClip++}, {"project_id", id}, {"shot_no", no}, {"raw_url", clip.value("url")},
                             {"snapshot_url", clip.contains("snapshot_url") ? clip.value("snapshot_url") : clip.value("cover")},
                             {"source", "library"}, {"vision", clip.value("vision")}};
            if (const std::optional<double> seconds = ownClipSeconds(*g_state, clip.value("url").toString()))
                made.insert("duration", *seconds);
            c.clips.append(made);
        }
        const QString title = QStringLiteral("猫舍的一天 · 一键成片");
        Project p;
        // An empty register gives id 0 here, and it is used only when the request names no cats.
        const qint64 firstCat = standin::table(*g_state, QStringLiteral("cats")).at(0).toObject().value("id").toInteger();
        // The make desk names the cats it picked; the asset library's run names none.
        const QJsonArray asked = r.jsonObject().value("cat_ids").toArray();
        p.meta = QJsonObject{{"id", id}, {"title", title}, {"topic_title", title}, {"status", "shooting"},
                             {"cat_ids", asked.isEmpty() ? QJsonArray{firstCat} : asked}};
        // Put together as text so that "shots" stays the first key, as in the scripts the program
        // writes; QJsonObject would sort it after "hook" and "on_camera".
        p.script = "{\"shots\":" + compact(shots) + ",\"hook\":\"一键成片\",\"on_camera\":false}";
        c.projects.insert(id, p);
        standin::saveWorld(*g_state);
        const QString why = clips.size() > 6 ? QStringLiteral("挑了最有动作的 6 段,开头放最抓人的一段")
                                             : QStringLiteral("%1 段都用上了,开头放最抓人的一段").arg(shots.size());
        return Answer::json(QJsonObject{{"project_id", id}, {"topic_title", title}, {"dropped", dropped}, {"why", why}});
    });
}

void install(LoopbackServer &server, standin::State &state)
{
    // Must come before content() is used two lines on, since that goes through this pointer.
    g_state = &state;
    installAutoCreate(server);
    // A restored world arrives with the flag set and is left as it is.
    if (!content().seeded)
        seedContent(content(), state);
    server.on("GET", QStringLiteral("/api/admin/content/projects/*"),
              [](const RecordedRequest &r) { return projectAnswer(leadingId(r.rest)); });
    // One handler serves all three methods and tells them apart by r.method, so a new action goes
    // into projectWrite, not here.
    for (const char *method : {"PUT", "POST", "DELETE"})
        server.on(method, QStringLiteral("/api/admin/content/projects/*"), projectWrite);
    server.on("DELETE", QStringLiteral("/api/admin/content/clips/*"), [](const RecordedRequest &r) {
        const qint64 id = leadingId(r.rest);
        // removeIf works in place, so comparing the sizes before and after shows whether a clip
        // with that id existed.
        const qsizetype before = content().clips.size();
        content().clips.removeIf([id](const QJsonObject &clip) { return clip.value("id").toInteger() == id; });
        return before == content().clips.size() ? Answer::json(QJsonObject{{"error", QStringLiteral("没有这段素材")}}, 404)
                                                : Answer::json(QJsonObject{{"ok", true}});
    });
    // The works list: every project with its script, the shots that have a clip and the shots,
    // then the article and note works.
    server.on("GET", QStringLiteral("/api/admin/content/projects"), [](const RecordedRequest &) {
        Content &c = content();
        QJsonArray list;
        // Iterates with a mutable iterator because advanceCompose may finish a film while the list
        // is being made; its new state is then in the row below.
        for (auto it = c.projects.begin(); it != c.projects.end(); ++it) {
            advanceCompose(it.value());
            QJsonObject project = it.value().meta;
            const QJsonObject script = QJsonDocument::fromJson(it.value().script).object();
            project.insert("script", script);
            // Counts shots, not clips. The sample's first project reads 1 filled of 4. Its second
            // has an empty shot list but three clips, so it reads 3 filled of 0, and filled is
            // therefore not bounded by total.
            QSet<qint64> filled;
            for (const QJsonObject &clip : c.clips)
                if (clip.value("project_id").toInteger() == it.key())
                    filled.insert(clip.value("shot_no").toInteger());
            list.append(QJsonObject{{"project", project},
                                    {"filled", int(filled.size())},
                                    {"total", script.value("shots").toArray().size()}});
        }
        // The article and note works are the article area's, listed with the others.
        for (const QJsonValue &row : standin::articleWorkRows(*g_state))
            list.append(row);
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}}}});
    });
    // A project made from a storyboard script (the creation workspace): the script is kept as sent.
    server.on("POST", QStringLiteral("/api/admin/content/projects"), [](const RecordedRequest &r) {
        Content &c = content();
        const QJsonObject body = r.jsonObject();
        // The body is read twice: as a QJsonObject for the plain fields, and in ordered form for
        // the script, whose key order the first reading would lose.
        const std::optional<ojson::Value> raw = ojson::read(r.body);
        Project p;
        const qint64 id = c.nextProject++;
        p.meta = QJsonObject{{"id", id},
                             {"title", body.value("topic_title").toString()},
                             {"topic_title", body.value("topic_title").toString()},
                             {"status", "shooting"},
                             {"cat_ids", body.value("cat_ids").toArray()}};
        // The key is set only when the request has it. publishedWorkRows looks for the value
        // "note" and treats a work without a kind as a film.
        if (body.contains("kind"))
            p.meta.insert("kind", body.value("kind"));
        // A body that is not an object leaves an empty script, so the project can still be read
        // back.
        p.script = raw && raw->isMap() ? ojson::write(raw->toMap().value(QStringLiteral("script"))) : QByteArray("{}");
        c.projects.insert(id, p);
        standin::saveWorld(*g_state);
        return Answer::json(QJsonObject{{"id", id}});
    });

    // ---- the web host's AI calls
    server.on("POST", QStringLiteral("/api/agent/content/shot-motion"), [](const RecordedRequest &r) {
        // The character 空 in the visual marks a shot without a pet, which gets moving light on a
        // still picture; every other shot gets breathing and blinking.
        const QString visual = r.jsonObject().value("visual").toString();
        return Answer::json(QJsonObject{{"motion", visual.contains(u"空") ? QStringLiteral("光影缓慢移动,画面静止")
                                                                          : QStringLiteral("呼吸起伏,耳朵微动,偶尔眨眼")}});
    });
    server.on("POST", QStringLiteral("/api/agent/content/analyze-clip"), [](const RecordedRequest &r) {
        const qint64 id = r.jsonObject().value("clip_id").toInteger();
        // Edits the clip in the list through a reference. An id that matches nothing changes
        // nothing and is still answered with ok.
        for (QJsonObject &clip : content().clips)
            if (clip.value("id").toInteger() == id)
                clip.insert("vision", QJsonObject{{"action", QStringLiteral("慢慢走近镜头")}});
        return Answer::json(QJsonObject{{"ok", true}});
    });
    // The matcher puts the clips on the open shots in order.
    server.on("POST", QStringLiteral("/api/agent/content/match-clips"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QJsonArray shots = body.value("shots").toArray();
        const QJsonArray clips = body.value("clips").toArray();
        QJsonArray assign, visions;
        // Each clip gets a vision, but only as many are assigned as there are shots: three clips
        // and two shots give three visions and two assignments. "clip" is the position in the
        // request, not the clip's id.
        for (int i = 0; i < clips.size(); ++i) {
            visions.append(QJsonObject{{"action", QStringLiteral("画面里的猫在动")}});
            if (i < shots.size())
                assign.append(QJsonObject{{"clip", i}, {"shot_no", shots.at(i).toObject().value("no")},
                                          {"reason", shots.at(i).toObject().value("visual")}});
        }
        return Answer::json(QJsonObject{{"assign", assign}, {"visions", visions}});
    });
    // The plan: the empty shots, a scene for the last, a photo for the others of the pets the
    // merchant picked, in turn (none picked: the project's cats, else the register's first).
    server.on("POST", QStringLiteral("/api/agent/content/provision"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const qint64 id = body.value("project_id").toInteger();
        if (!content().projects.contains(id))
            return notFound();
        const Project &p = content().projects[id];
        const QJsonArray shots = QJsonDocument::fromJson(p.script).object().value("shots").toArray();
        // Keeps only the ids found in the register, so a request naming nothing but unknown cats
        // counts as having picked none and the next choice is used.
        const auto catsOf = [&state](const QJsonArray &ids) {
            QList<qint64> out;
            for (const QJsonValue &v : ids)
                if (standin::catById(state, v.toInteger()))
                    out << v.toInteger();
            return out;
        };
        QList<qint64> cats = catsOf(body.value("cat_ids").toArray());
        if (cats.isEmpty())
            cats = catsOf(p.meta.value("cat_ids").toArray());
        // The last resort guarantees one entry, which the remainder taken with cats.size() below
        // needs.
        if (cats.isEmpty())
            cats << standin::table(state, QStringLiteral("cats")).at(0).toObject().value("id").toInteger();
        // Counts the open pet shots, not all shots, so the cats take turns evenly. With cats A and
        // B and only shot 1 of 4 filled, shot 2 gets A, shot 3 gets B and shot 4 is the scene.
        qsizetype petShots = 0;
        QJsonArray todo;
        for (int i = 0; i < shots.size(); ++i) {
            // A shot without a number is known by its place, counted from 1.
            const qint64 no = shots.at(i).toObject().value("no").toInteger(i + 1);
            bool filled = false;
            for (const QJsonObject &clip : content().clips)
                filled = filled || (clip.value("project_id").toInteger() == id && clip.value("shot_no").toInteger() == no);
            if (filled)
                continue;
            // Goes by the place in the script, not by which shots are open: if the last shot has a
            // clip already, the plan holds no scene at all.
            if (i == shots.size() - 1) {
                todo.append(QJsonObject{{"shot_no", no}, {"plan", "scene"}, {"scene_prompt", shots.at(i).toObject().value("visual")},
                                        {"motion", QStringLiteral("光影缓慢移动")}});
                continue;
            }
            const qint64 cat = cats.at(petShots++ % cats.size());
            todo.append(QJsonObject{{"shot_no", no}, {"plan", "pet"}, {"cat_name", standin::catName(state, cat)},
                                    {"photo_url", standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(cat).arg(no))},
                                    {"motion", QStringLiteral("呼吸起伏,偶尔眨眼")}});
        }
        // Every open shot was given a plan above, so nothing is left over for the merchant to
        // shoot.
        return Answer::json(QJsonObject{{"bound", 0}, {"todo", todo}, {"shoot", QJsonArray{}}});
    });
    server.on("POST", QStringLiteral("/api/agent/content/scene-image"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"url", standin::pictureUrl(state, QStringLiteral("scene-%1").arg(content().nextJob))}});
    });
    // The publish desk's jobs: one per fill of a work, then its outcome.
    server.on("POST", QStringLiteral("/api/admin/content/publish-jobs"), [](const RecordedRequest &r) {
        QJsonObject job = r.jsonObject();
        // The project id has to be a JSON number; the same id sent as text is refused like a
        // missing one.
        if (job.value("platform").toString().isEmpty() || !job.value("project_id").isDouble())
            return Answer::json(QJsonObject{{"error", QStringLiteral("缺少作品或平台")}}, 422);
        const qint64 id = content().nextPublishJob++;
        // Written after the request's own fields are copied, so an id or state sent along does not
        // replace the ones given here.
        job.insert("id", id);
        job.insert("state", "created");
        content().publishJobs.insert(id, job);
        return Answer::json(QJsonObject{{"id", id}});
    });
    server.on("PUT", QStringLiteral("/api/admin/content/publish-jobs/*"), [](const RecordedRequest &r) {
        const qint64 id = r.rest.toLongLong();
        if (!content().publishJobs.contains(id))
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个任务")}}, 404);
        const QJsonObject body = r.jsonObject();
        QJsonObject &job = content().publishJobs[id];
        // Only these three keys can change, and a key that is absent keeps its value, so the desk
        // can report a state first and the address later.
        for (const char *key : {"state", "error", "remote_url"})
            if (body.contains(QLatin1String(key)))
                job.insert(QLatin1String(key), body.value(QLatin1String(key)));
        return Answer::json(QJsonObject{{"ok", true}});
    });
    server.on("POST", QStringLiteral("/api/i2v/generate"), [](const RecordedRequest &) {
        const QString id = QStringLiteral("i2v-%1").arg(content().nextJob++);
        // Starts at 0 reads. The status route takes a task that is not in this table as unknown,
        // so the entry has to exist before the id is answered.
        content().jobs.insert(id, 0);
        return Answer::json(QJsonObject{{"task_id", id}});
    });
    server.on("GET", QStringLiteral("/api/i2v/status/*"), [&state](const RecordedRequest &r) {
        // A lost task is told through the status field, not through a 404, so a polling program
        // sees it as a failed job. The test also keeps the [] below from adding an entry.
        if (!content().jobs.contains(r.rest))
            return Answer::json(QJsonObject{{"status", "failed"}, {"error", QStringLiteral("没有这个任务")}});
        // The first read makes 1 and says running; the second makes 2 and is done, and later reads
        // stay done with the same address.
        if (++content().jobs[r.rest] < 2)
            return Answer::json(QJsonObject{{"status", "running"}});
        return Answer::json(QJsonObject{{"status", "done"},
                                        {"url", QString(state.base + QStringLiteral("/standin-media/") + r.rest + QStringLiteral(".mp4"))}});
    });
}

standin::Area area("content", install, dumpContent, restoreContent);

} // namespace

QJsonArray standin::publishedWorkRows(State &state)
{
    Content &c = standin::slot<Content>(state, QStringLiteral("content"));
    // May be called before this area is installed, so the sample is made here when needed; install
    // then finds the flag set and does not seed twice.
    if (!c.seeded)
        seedContent(c, state);
    // The works of this area and the article area's (its picture note goes out through the desk too).
    QList<QJsonObject> works;
    // as_const keeps the loop from detaching the shared map, which would copy it for a plain read.
    for (const Project &p : std::as_const(c.projects))
        works << p.meta;
    for (const QJsonValue &row : standin::articleWorkRows(state))
        works << row.toObject().value("project").toObject();
    QJsonArray rows;
    for (const QJsonObject &meta : std::as_const(works)) {
        const QJsonObject published = meta.value("published").toObject();
        // A platform in the record is what makes a work published; without one it gets no row,
        // whatever its status says.
        if (published.value("platform").toString().isEmpty())
            continue;
        const QJsonArray cats = meta.value("cat_ids").toArray();
        // A work without cats uses id 0 in its cover key and has an empty list of names.
        const qint64 cat = cats.isEmpty() ? 0 : cats.first().toInteger();
        QJsonArray names;
        for (const QJsonValue &id : cats)
            names.append(standin::catName(state, id.toInteger()));
        const QString film = meta.value("output_url").toString();
        // A note went out as pictures: its row is an image post, covered by its cat's photo.
        const bool note = meta.value("kind").toString() == u"note";
        // The defaults matter for thin records: without a title the topic's is used, without a
        // time the present one in Beijing, and without likes 0.
        QJsonObject row{{"source", "work"},
                        {"project_id", meta.value("id")},
                        {"platform", published.value("platform")},
                        {"title", meta.value("title").toString(meta.value("topic_title").toString())},
                        {"cover_key", note ? QStringLiteral("p_%1_1").arg(cat) : QStringLiteral("v_%1_12").arg(cat)},
                        {"cat_ids", cats},
                        {"cat_names", names},
                        {"published_at", published.value("at").toString(CalendarDate::beijingNow().toString(Qt::ISODate))},
                        {"likes", published.value("like").toInteger()},
                        {"tier", "unverified"},
                        {"times_posted", 0},
                        {"status", "active"},
                        {"stats", QJsonObject{{"media", QJsonObject{{"kind", note ? "image" : "video"}}}}}};
        // Keeps the path from /standin-media/ on and drops the address in front, so the row does
        // not depend on where the server runs. A work without a film gets no asset_url key.
        if (const qsizetype at = film.indexOf(QStringLiteral("/standin-media/")); at >= 0 && !note)
            row.insert("asset_url", film.mid(at));
        // A missing duration is undefined, not a number, so the key is left out and no zero length
        // is reported.
        if (const QJsonValue d = meta.value("compose_result").toObject().value("duration"); d.isDouble() && !note)
            row.insert("duration_s", d);
        rows.append(row);
    }
    return rows;
}

QHash<qint64, QString> standin::publishedWorkGrades(State &state)
{
    Content &c = standin::slot<Content>(state, QStringLiteral("content"));
    if (!c.seeded)
        seedContent(c, state);
    QHash<qint64, QString> grades;
    for (auto p = c.projects.cbegin(); p != c.projects.cend(); ++p) {
        // Only this area's projects are graded; the articles and notes are not looked at. A
        // published work without a performance still gets an entry, with an empty grade, which
        // tells it from an unpublished one.
        const QJsonObject published = p->meta.value("published").toObject();
        if (!published.value("platform").toString().isEmpty())
            grades.insert(p.key(), published.value("performance").toString());
    }
    return grades;
}

// Computes the next record without touching the stored one, so the caller decides whether to keep
// it. No value means the body named no platform.
std::optional<QJsonObject> standin::publicationAfter(const QJsonObject &before, const QJsonObject &body)
{
    const QString platform = body.value("platform").toString();
    if (platform.isEmpty())
        return std::nullopt;
    // Starts from the old record, so fields the body leaves out stay. A body with only a platform
    // and likes keeps the earlier url and note.
    QJsonObject published = before;
    for (const char *key : {"platform", "performance", "note", "url", "play", "like"})
        if (body.contains(QLatin1String(key)))
            published.insert(QLatin1String(key), body.value(QLatin1String(key)));
    QJsonObject platforms = published.value("platforms").toObject();
    // Platforms add up while "platform" holds the latest: a post on douyin followed by one on
    // another platform leaves both names in the map.
    platforms.insert(platform, QJsonObject{});
    published.insert("platforms", platforms);
    return published;
}

void standin::recordPublication(State &state, qint64 projectId)
{
    // The post is in the library, and a day planned for making one is done by it.
    const qsizetype row = standin::syncPublishedWorks(state, projectId);
    QJsonArray &queue = standin::table(state, QStringLiteral("contentQueue"));
    const QString today = CalendarDate::beijingToday().toString(Qt::ISODate);
    // A negative row means the work has no library item to link, so the loop does not run and no
    // slot is marked as done.
    for (qsizetype i = 0; i < queue.size() && row >= 0; ++i) {
        QJsonObject slot = queue.at(i).toObject();
        const QString kind = slot.value("kind").toString();
        // Only today's make or shoot slots that are still open qualify. There is no break, so two
        // such slots on the same day are both closed by this work.
        if (slot.value("slot_date").toString() == today && (kind == u"make" || kind == u"shoot")
            && slot.value("state").toString() != u"posted") {
            slot.insert("state", "posted");
            slot.insert("library_item_id", standin::table(state, QStringLiteral("contentLibrary")).at(row).toObject().value("id"));
            slot.insert("project_id", projectId);
            // The slot was a copy, so it has to be put back for the change to count.
            queue[i] = slot;
        }
    }
    // Runs even when no slot matched, because the caller's change to the published record has to
    // be saved as well.
    standin::saveWorld(state);
}
