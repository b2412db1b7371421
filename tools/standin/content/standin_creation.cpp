// The creation workspace of the stand-in: hot topics with their heat samples,
// the assistant's radar picks, topic briefs, storyboard scripts and role-card
// drafts (canned, built from the world's cats), the week's schedule, the
// series with their next episodes, the cats' content ledger, and the records a
// merchant edits here: the creator persona, the account plan, each cat's role
// card and the owner's card (kept in this area's slot, saved under "areas").
//
// Exact paths only, except "/api/admin/hot-topics/*" (trends),
// "/api/admin/content/series/*" (a series' changes, deletion and next episode) and "/api/admin/content/cats/*"
// (role cards), which no other area serves.

#include "tools/standin/standin_routes.h"

#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_display.h"

#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

struct Creation {
    QJsonObject persona{{"persona_key", "warm"}, {"on_camera", false}, {"platform", "douyin"}, {"custom_note", QJsonValue()}};
    QJsonObject plan;
    bool configured = false;
    QJsonObject roleCards; // cat id → card
    QJsonObject ownerCard;
    // The series a merchant opened, changed or deleted; seeded on first read.
    QJsonArray series;
    bool seriesSeeded = false;
    qint64 nextSeriesId = 10;
};

standin::State *g_creation = nullptr;

Creation &creation()
{
    return standin::slot<Creation>(*g_creation, QStringLiteral("creation"));
}

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

QList<QJsonObject> someCats(standin::State &state, int n)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        out << v.toObject();
        if (out.size() == n)
            break;
    }
    if (out.isEmpty())
        out << QJsonObject{{"id", 1001}, {"name", QStringLiteral("团子")}, {"variety", QStringLiteral("英短")}};
    return out;
}

// A moment some hours before the process clock's now, with Beijing's offset written out.
QString when(qint64 hoursAgo)
{
    const qint64 at = Clock::instance().now().toMSecsSinceEpoch() - hoursAgo * 3'600'000;
    return CalendarDate::beijingTime(at).toString(Qt::ISODate);
}

QJsonArray hotTopics(standin::State &state)
{
    const QString base = state.base;
    const auto topic = [&](int id, const char16_t *title, const char *source, const char *tier, QJsonArray breeds, qint64 heat, qint64 rising,
                           qint64 hoursAgo) {
        return QJsonObject{{"id", id},
                           {"title", QString::fromUtf16(title)},
                           {"cover", standin::pictureUrl(state, QStringLiteral("topic-%1").arg(id))},
                           {"url", QStringLiteral("https://video.example.com/v/%1").arg(id)},
                           {"source", source},
                           {"vertical_tier", tier},
                           {"cat_breeds", breeds},
                           {"hot_value", heat},
                           {"rising", rising},
                           {"last_seen", when(hoursAgo)}};
    };
    Q_UNUSED(base);
    return QJsonArray{
        topic(501, u"小猫第一次见到雪的反应", "douyin", "cat_daily", {}, 254000, 18000, 2),
        topic(502, u"英短蓝猫到底有多能睡", "bilibili", "breed", {QStringLiteral("英短")}, 123450, 15000, 5),
        topic(503, u"猫咪听到开罐头声音的速度", "douyin", "cat_daily", {}, 98000, 0, 9),
        topic(504, u"布偶猫幼崽满月前后对比", "bilibili", "breed", {QStringLiteral("布偶")}, 45600, 3200, 26),
        topic(505, u"主人假装晕倒,猫的反应亮了", "weibo", "trend", {}, 9999, 0, 50),
        topic(506, u"狗子学猫叫翻车现场", "douyin", "pet_other", {}, 31000, 800, 70),
        topic(507, u"独居青年的下班仪式感", "bilibili", "trend", {}, 560000, 42000, 3),
        topic(508, u"猫咪挑食怎么办?兽医说了三点", "bilibili", "", {}, 12000, 0, 120),
    };
}

// The cat a topic's brief is written for: one of the breed the topic is about when the
// cattery has one ("英短蓝猫到底有多能睡" goes to a British Shorthair, never to a Ragdoll), else
// the first cat.
// A topic writes a breed short ("英短" for 英国短毛猫): its characters stand in the variety's
// name in their order.
bool ofBreed(const QString &variety, const QString &breed)
{
    qsizetype at = 0;
    for (const QChar ch : breed) {
        at = variety.indexOf(ch, at);
        if (at < 0)
            return false;
        ++at;
    }
    return !breed.isEmpty();
}

// The cat a topic's brief is written for: of the topic's breed, one for sale (待售) first, as the
// brief offers it; else one for sale; else the register's first.
QJsonObject catForTopic(standin::State &state, const QJsonObject &topic)
{
    const QJsonArray breeds = topic.value("cat_breeds").toArray();
    const auto ofTopic = [&breeds](const QJsonObject &c) {
        for (const QJsonValue &breed : breeds)
            if (ofBreed(c.value("variety").toString(), breed.toString()))
                return true;
        return false;
    };
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    for (const auto &wanted : {std::function<bool(const QJsonObject &)>([&](const QJsonObject &c) {
                                   return ofTopic(c) && c.value("category").toInt() == 1;
                               }),
                               std::function<bool(const QJsonObject &)>(ofTopic),
                               std::function<bool(const QJsonObject &)>([](const QJsonObject &c) {
                                   return c.value("category").toInt() == 1;
                               })})
        for (const QJsonValue &v : cats)
            if (wanted(v.toObject()))
                return v.toObject();
    return someCats(state, 1).first();
}

QJsonObject briefFromTopic(standin::State &state, const QJsonObject &topic)
{
    const QJsonObject cat = catForTopic(state, topic);
    const bool forSale = cat.value("category").toInt() == 1;
    const QString name = cat.value("name").toString();
    return QJsonObject{{"title", QStringLiteral("%1版:%2").arg(name, topic.value("title").toString())},
                       {"uniqueness", 82},
                       {"matched_dims", forSale ? QJsonArray{"在售", "人设"} : QJsonArray{"人设"}},
                       {"why_now", QStringLiteral("这条热点 24 小时还在涨,同题材还没饱和")},
                       {"why_you", (forSale ? QStringLiteral("%1正在售,性格正好对得上这个梗")
                                            : QStringLiteral("%1的性格正好对得上这个梗")).arg(name)},
                       {"angle", QStringLiteral("用%1的真实反应接住热点").arg(name)},
                       {"hook", QStringLiteral("你以为它会怕?它的反应让我笑了三天")},
                       {"matched_cats", QJsonArray{QStringLiteral("%1(%2)").arg(name, cat.value("variety").toString())}},
                       {"matched_cat_ids", QJsonArray{cat.value("id")}},
                       {"have_material", true},
                       {"material_note", QStringLiteral("相册里已有 3 段%1的视频").arg(name)},
                       {"borrow_mode", "structure"},
                       {"fit_score", 72},
                       {"honest_note", QStringLiteral("题材偏泛,靠你家猫的性格撑")},
                       {"source", topic.value("source")},
                       {"source_content", QJsonObject{{"cover", topic.value("cover")}, {"title", topic.value("title")},
                                                      {"url", topic.value("url")}, {"hot_value", topic.value("hot_value")}}},
                       {"hot_topic_id", topic.value("id")},
                       {"genre", "daily"},
                       {"hook_type", "reversal"}};
}

QJsonArray radarPicks(standin::State &state)
{
    const QList<QJsonObject> cats = someCats(state, 3);
    QJsonArray out;
    const QJsonArray topics = hotTopics(state);
    out.append(briefFromTopic(state, topics.at(1).toObject()));
    // The youngest kitten old enough to leave (three months), its age as the register has it.
    QJsonObject c1 = cats.value(1, cats.first());
    QDate c1Born;
    const QDate today = CalendarDate::beijingToday();
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        const std::optional<QDate> born = CalendarDate::decode(cat.value("birthday").toInteger());
        if (cat.value("litter_id").toInteger() > 0 && born && born->addMonths(3) <= today && (!c1Born.isValid() || *born > c1Born)) {
            c1 = cat;
            c1Born = *born;
        }
    }
    const QString c1Age = cat_display::ageOf(c1.value("birthday").toInteger(), today);
    out.append(QJsonObject{{"title", QStringLiteral("%1的一天:猫舍早晨实录").arg(c1.value("name").toString())},
                           {"uniqueness", 76.5},
                           {"matched_dims", QJsonArray{"繁育", "在售"}},
                           {"why_now", c1Age.isEmpty() ? QStringLiteral("这周正好是它可以接走的节点")
                                                       : QStringLiteral("这周它%1了,正是可以接走的节点").arg(c1Age)},
                           {"why_you", QStringLiteral("只有你家有它从出生到现在的全部素材")},
                           {"angle", QStringLiteral("从睁眼到吃饭,一只待接走幼崽的早晨")},
                           {"hook", QStringLiteral("早上 6 点,猫舍里第一个醒的是谁?")},
                           {"matched_cats", QJsonArray{c1.value("name")}},
                           {"matched_cat_ids", QJsonArray{c1.value("id")}},
                           {"have_material", true},
                           {"material_note", QStringLiteral("近 7 天有 5 段日常视频")},
                           {"source", "douyin"}});
    const QJsonObject c2 = cats.value(2, cats.first());
    out.append(QJsonObject{{"title", QStringLiteral("为什么%1总爱蹲在高处").arg(c2.value("name").toString())},
                           {"uniqueness", 61},
                           {"matched_dims", QJsonArray{"人设"}},
                           {"is_duplicate", true},
                           {"dup_note", QStringLiteral("上个月拍过相近的选题,换个角度")},
                           {"why_now", QStringLiteral("高处猫位是近期热门话题")},
                           {"why_you", QStringLiteral("你家猫爬架的镜头很出片")},
                           {"angle", QStringLiteral("科普 + 日常")},
                           {"hook", QStringLiteral("它不是高冷,它是在站岗")},
                           {"matched_cats", QJsonArray{c2.value("name")}},
                           {"matched_cat_ids", QJsonArray{c2.value("id")}},
                           {"source", "bilibili"}});
    return out;
}

QJsonObject scriptFor(const QJsonObject &body)
{
    const QString title = body.value("title").toString();
    const QString len = body.value("length").toString();
    const int n = len == u"long" ? 8 : len == u"mid" ? 6 : 5;
    static const char16_t *visuals[] = {u"猫窝里慢慢睁眼的特写", u"伸懒腰,爪子张开", u"跳上窗台看外面", u"听到开罐头声回头",
                                        u"低头吃饭的侧脸", u"和同窝崽打闹", u"趴在主人脚边", u"空猫窝,暖光收尾"};
    static const char16_t *says[] = {u"早上好,今天也要营业", u"先伸个懒腰再说", u"外面有鸟!", u"这个声音我熟",
                                     u"吃饭皇帝大", u"别抢我的位置", u"陪你一会儿", u"明天见"};
    static const char16_t *moves[] = {u"固定", u"缓推", u"跟拍", u"固定", u"俯拍", u"跟拍", u"固定", u"缓拉"};
    QJsonArray shots;
    for (int i = 0; i < n; ++i)
        shots.append(QJsonObject{{"no", i + 1}, {"dur", i == 0 ? "0-3s" : "3s"}, {"visual", QString::fromUtf16(visuals[i])},
                                 {"say", QString::fromUtf16(says[i])}, {"move", QString::fromUtf16(moves[i])},
                                 {"tip", i == 0 ? QStringLiteral("手机贴近猫窝,等它自然醒") : QString()}});
    return QJsonObject{{"shots", shots},
                       {"titles", QJsonArray{title, QStringLiteral("猫舍日常 | %1").arg(title)}},
                       {"tags", QJsonArray{QStringLiteral("#猫舍日常"), QStringLiteral("#萌宠")}},
                       {"bgm", QStringLiteral("轻快尤克里里")},
                       {"hook", body.value("hook").toString()}};
}

QJsonObject schedule(standin::State &state)
{
    const QDate today = CalendarDate::beijingToday();
    const auto day = [&](int d) { return today.addDays(d).toString(Qt::ISODate); };
    QJsonArray week;
    // The youngest litter's 满月, when it falls in the week ahead.
    if (const auto moon = standin::youngestFullMoon(state); moon && moon->day >= today && moon->day <= today.addDays(6)) {
        const std::optional<QDate> born = CalendarDate::decode(moon->cat.value("birthday").toInteger());
        week.append(QJsonObject{{"source", "event"}, {"date_hint", moon->day.toString(Qt::ISODate)},
                                 {"label", QStringLiteral("%1满月").arg(moon->cat.value("name").toString())},
                                 {"node", QStringLiteral("满月")}, {"days_old", born ? born->daysTo(moon->day) : 30},
                                 {"cat_id", moon->cat.value("id")}});
    }
    week.append(QJsonObject{{"source", "series"}, {"date_hint", day(2)}, {"label", QStringLiteral("《小猫成长记》第 4 集")}, {"series_id", 3},
                             {"must_recover_hook", QStringLiteral("它到底会不会自己下楼梯")}});
    week.append(QJsonObject{{"source", "free"}, {"date_hint", day(4)}, {"label", QStringLiteral("自由选题")}});
    return QJsonObject{
        {"fuel", QJsonObject{{"events_pending", week.first().toObject().value("source").toString() == u"event" ? 1 : 0}, {"series_due", 1},
                             {"genres_fresh", 7}, {"genres_total", 12}, {"hot_fresh", 5}}},
        {"scale", QJsonObject{{"label", QStringLiteral("起步期")}, {"weekly_slots", standin::contentPostsPerWeek(state)}, {"shoot_budget", QStringLiteral("每周约 3 小时")}}},
        {"slots", week}};
}

// The radar's first candidate for a slot of the schedule that names a cat (an important day):
// about that cat and its day, as the slot gives them.
QJsonObject slotPick(standin::State &state, const QJsonObject &slot)
{
    const qint64 catId = slot.value("cat_id").toInteger();
    QJsonObject cat;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
        if (v.toObject().value("id").toInteger() == catId)
            cat = v.toObject();
    const QString name = cat.value("name").toString();
    const QString node = slot.value("node").toString();
    const QDate on = QDate::fromString(slot.value("date_hint").toString().left(10), Qt::ISODate);
    const QString when = on.isValid() ? QStringLiteral("%1 月 %2 日").arg(on.month()).arg(on.day()) : QStringLiteral("这周");
    return QJsonObject{{"title", QStringLiteral("%1 · 候选").arg(slot.value("label").toString())},
                       {"uniqueness", 88},
                       {"matched_dims", QJsonArray{"繁育"}},
                       {"why_now", QStringLiteral("%1正好是它%2的日子,错过不再来").arg(when, node)},
                       {"why_you", QStringLiteral("只有你家有它从出生到现在的全部素材")},
                       {"angle", QStringLiteral("%1的%2:一窝崽从巴掌大到满地跑").arg(name, node)},
                       {"hook", QStringLiteral("一个月前它还睁不开眼")},
                       {"matched_cats", QJsonArray{QStringLiteral("%1(%2)").arg(name, cat.value("variety").toString())}},
                       {"matched_cat_ids", QJsonArray{catId}},
                       {"have_material", true},
                       {"material_note", QStringLiteral("相册里有它这个月的成长照")},
                       {"source", "douyin"}};
}

// Three series: a litter's growth that is due (with its hook and two episodes on
// projects 1 and 2), a cat's arc waiting for its finale, and a finished column.
QJsonArray &seriesList(standin::State &state)
{
    Creation &c = creation();
    if (!c.seriesSeeded) {
        c.seriesSeeded = true;
        const QList<QJsonObject> cats = someCats(state, 2);
        const QString star = cats.last().value("name").toString();
        c.series = QJsonArray{
            QJsonObject{{"id", 3}, {"title", QStringLiteral("小猫成长记")}, {"kind", "litter_growth"}, {"arc_state", "ongoing"},
                        {"update_rhythm", "weekly"}, {"due", true}, {"stale_days", 9}, {"episode_no", 3},
                        {"next_hook", QStringLiteral("它到底会不会自己下楼梯")}, {"protagonist_cat_ids", QJsonArray{cats.first().value("id")}}},
            QJsonObject{{"id", 4}, {"title", QStringLiteral("%1的江湖").arg(star)}, {"kind", "cat_arc"}, {"arc_state", "finale_due"},
                        {"update_rhythm", "biweekly"}, {"due", false}, {"episode_no", 6}, {"protagonist_cat_ids", QJsonArray{cats.last().value("id")}}},
            QJsonObject{{"id", 5}, {"title", QStringLiteral("主理人夜话")}, {"kind", "owner_column"}, {"arc_state", "done"},
                        {"update_rhythm", "event"}, {"episode_no", 0}}};
    }
    return c.series;
}

int seriesIndex(standin::State &state, qint64 id)
{
    const QJsonArray &all = seriesList(state);
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).toObject().value("id").toInteger() == id)
            return i;
    return -1;
}

QJsonObject nextEpisode(standin::State &state, const QJsonObject &s)
{
    const qint64 id = s.value("id").toInteger();
    const qint64 latest = s.value("episode_no").toInteger();
    QJsonArray recent;
    if (id == 3)
        recent = QJsonArray{QJsonObject{{"id", 1}, {"episode_no", 3}, {"title", QStringLiteral("第一次爬楼梯")},
                                        {"logline", QStringLiteral("第一次爬上楼梯却不敢下来")}},
                            QJsonObject{{"id", 2}, {"episode_no", 2}, {"title", QStringLiteral("断奶那天")}},
                            QJsonObject{{"id", 0}, {"episode_no", 1}, {"title", QStringLiteral("睁眼")}, {"logline", QStringLiteral("在连载外拍的第一集")}}};
    else
        for (qint64 n = latest; n >= 1 && n > latest - 3; --n)
            recent.append(QJsonObject{{"id", 0}, {"episode_no", n}, {"title", QStringLiteral("第 %1 集").arg(n)}});
    Q_UNUSED(state);
    return QJsonObject{{"series", s},
                       {"next_episode_no", latest + 1},
                       {"must_recover_hook", s.value("next_hook")},
                       {"recent_episodes", recent},
                       {"protagonist_cat_ids", s.value("protagonist_cat_ids")}};
}

Answer saved(const RecordedRequest &r, QJsonObject &into)
{
    into = r.jsonObject();
    standin::saveWorld(*g_creation);
    return Answer::json(QJsonObject{{"ok", true}});
}

void install(LoopbackServer &server, standin::State &state)
{
    g_creation = &state;
    server.on("GET", QStringLiteral("/api/admin/hot-topics"), [&state](const RecordedRequest &r) {
        const QString source = r.queryValue(QStringLiteral("source"));
        const QString tier = r.queryValue(QStringLiteral("tier"));
        QJsonArray out;
        for (const QJsonValue &v : hotTopics(state)) {
            const QJsonObject t = v.toObject();
            if (!source.isEmpty() && t.value("source").toString() != source)
                continue;
            const QString tt = t.value("vertical_tier").toString();
            if (!tier.isEmpty() && (tier == u"other" ? (tt == u"breed" || tt == u"cat_daily") : tt != tier))
                continue;
            out.append(t);
        }
        return ok(out);
    });
    server.on("GET", QStringLiteral("/api/admin/hot-topics/*"), [](const RecordedRequest &r) {
        const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
        QJsonArray points;
        // Six samples, three hours apart; the even topics rise, the odd ones cool down.
        for (int i = 0; i < 6; ++i)
            points.append(QJsonObject{{"t", i * 3}, {"v", id % 2 == 0 ? 1000.0 + i * i * 120 : 4000.0 - i * 300}});
        return ok(QJsonObject{{"points", id == 508 ? QJsonArray{points.first()} : points}});
    });
    server.on("POST", QStringLiteral("/api/agent/content/radar"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        QJsonArray picks = radarPicks(state);
        if (body.value("slot_constraint").isObject()) {
            const QJsonObject slot = body.value("slot_constraint").toObject();
            QJsonObject first = picks.at(1).toObject();
            if (slot.value("cat_id").toInteger() > 0)
                first = slotPick(state, slot);
            else
                first.insert("title", QStringLiteral("%1 · 候选").arg(slot.value("label").toString()));
            picks = QJsonArray{first, picks.at(0)};
        }
        return Answer::json(QJsonObject{{"brief", picks}});
    });
    server.on("POST", QStringLiteral("/api/agent/content/topic-brief"), [&state](const RecordedRequest &r) {
        const qint64 id = r.jsonObject().value("hot_topic_id").toInteger();
        for (const QJsonValue &v : hotTopics(state))
            if (v.toObject().value("id").toInteger() == id)
                return Answer::json(QJsonObject{{"brief", briefFromTopic(state, v.toObject())}});
        return Answer::json(QJsonObject{{"error", QStringLiteral("没有这条热点")}}, 404);
    });
    server.on("POST", QStringLiteral("/api/agent/content/script"),
              [](const RecordedRequest &r) { return Answer::json(QJsonObject{{"script", scriptFor(r.jsonObject())}}); });
    server.on("POST", QStringLiteral("/api/agent/content/role-card-draft"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        if (body.value("kind").toString() == u"owner")
            return Answer::json(QJsonObject{{"draft", QJsonObject{{"identity_story", QStringLiteral("做猫舍第 5 年,最早只是家里那一窝崽")},
                                                                  {"voice", QJsonObject{{"self_ref", QStringLiteral("我")}, {"tone", QStringLiteral("直给")}}},
                                                                  {"suggest_on_camera", "hands"},
                                                                  {"stance", QJsonArray{QJsonObject{{"claim", QStringLiteral("幼崽满 90 天才走")},
                                                                                                    {"why", QStringLiteral("疫苗和社会化都要时间")}}}}}}});
        const QString name = standin::catName(state, body.value("cat_id").toInteger());
        return Answer::json(QJsonObject{
            {"draft", QJsonObject{{"archetype", QStringLiteral("傲娇")}, {"desire", QStringLiteral("占据全屋制高点")},
                                  {"flaw", QStringLiteral("听见吸尘器就钻沙发底")},
                                  {"voice", QJsonObject{{"self_ref", QStringLiteral("本喵")}, {"catchphrase", QStringLiteral("饭呢?")}}},
                                  {"boundaries", QJsonArray{QStringLiteral("不能抱着拍")}}}},
            {"observed_behaviors", QJsonArray{QStringLiteral("%1伸懒腰").arg(name), QStringLiteral("跳窗台"), QStringLiteral("追逗猫棒")}}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/schedule"), [&state](const RecordedRequest &) { return ok(schedule(state)); });
    server.on("GET", QStringLiteral("/api/admin/content/series"), [&state](const RecordedRequest &) {
        qint64 ongoing = 0;
        for (const QJsonValue &v : seriesList(state))
            ongoing += v.toObject().value("arc_state").toString() != u"done";
        return ok(QJsonObject{{"list", seriesList(state)}, {"ongoing", ongoing}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/series"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString title = body.value("title").toString().trimmed();
        if (title.isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("缺少标题")}}, 422);
        QJsonArray &all = seriesList(state);
        const qint64 id = creation().nextSeriesId++;
        all.prepend(QJsonObject{{"id", id}, {"title", title}, {"kind", body.value("kind")}, {"arc_state", "ongoing"},
                                {"update_rhythm", body.value("update_rhythm")}, {"episode_no", 0}});
        standin::saveWorld(state);
        // Two running series are plenty for one small cattery: the third gets a word of warning.
        qint64 ongoing = 0;
        for (const QJsonValue &v : all)
            ongoing += v.toObject().value("arc_state").toString() != u"done";
        QJsonObject answer{{"id", id}};
        if (ongoing > 2)
            answer.insert("warning", QStringLiteral("已经有 %1 条连载在更了,一个人的宠舍同时更两条最稳,别让哪条烂尾。").arg(ongoing));
        // Write answers are read as they come (not unwrapped from "data").
        return Answer::json(answer);
    });
    server.on("GET", QStringLiteral("/api/admin/content/series/*"), [&state](const RecordedRequest &r) {
        const int at = seriesIndex(state, r.rest.section(u'/', 0, 0).toLongLong());
        if (at < 0 || r.rest.section(u'/', 1) != u"next-episode")
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个连载")}}, 404);
        return ok(nextEpisode(state, seriesList(state).at(at).toObject()));
    });
    server.on("PUT", QStringLiteral("/api/admin/content/series/*"), [&state](const RecordedRequest &r) {
        const int at = seriesIndex(state, r.rest.section(u'/', 0, 0).toLongLong());
        if (at < 0 || !r.rest.section(u'/', 1).isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个连载")}}, 404);
        QJsonArray &all = seriesList(state);
        QJsonObject s = all.at(at).toObject();
        const QJsonObject body = r.jsonObject();
        for (const QString &key : {QStringLiteral("update_rhythm"), QStringLiteral("arc_state")})
            if (body.value(key).isString())
                s.insert(key, body.value(key));
        if (s.value("arc_state").toString() == u"done")
            s.insert("due", false);
        all.replace(at, s);
        standin::saveWorld(state);
        return Answer::json(QJsonObject{{"ok", true}});
    });
    server.on("DELETE", QStringLiteral("/api/admin/content/series/*"), [&state](const RecordedRequest &r) {
        const int at = seriesIndex(state, r.rest.section(u'/', 0, 0).toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这个连载")}}, 404);
        seriesList(state).removeAt(at);
        standin::saveWorld(state);
        return Answer::json(QJsonObject{{"ok", true}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/cat-ledger"), [&state](const RecordedRequest &) {
        // Each entry as its readers take it: the cat list and the mascot by "cat_id", the mascot's
        // line by "cat_name", the home and the creation desk by "name"; the multi-cat picker shows
        // the gap's words (with the week's views, "pv_7d") on a suggestion with its "cover".
        QJsonArray list;
        int gaps = 0;
        const QList<QJsonObject> cats = someCats(state, 3);
        for (int i = 0; i < cats.size(); ++i) {
            QJsonObject ledger{{"pv_7d", 120 - i * 30}, {"posts", i}};
            if (i == 1) {
                ledger.insert("gap", QStringLiteral("零内容"));
                ++gaps;
            }
            list.append(QJsonObject{{"id", cats[i].value("id")},
                                    {"cat_id", cats[i].value("id")},
                                    {"name", cats[i].value("name")},
                                    {"cat_name", cats[i].value("name")},
                                    {"variety", cats[i].value("variety")},
                                    {"cover", cats[i].value("thumb")},
                                    {"category", cats[i].value("category")},
                                    {"ledger", ledger}});
        }
        return ok(QJsonObject{{"list", list}, {"gap_count", gaps}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/persona"), [](const RecordedRequest &) {
        const QJsonArray presets{
            QJsonObject{{"key", "meng"}, {"name", QStringLiteral("萌系日常")}, {"tone", QStringLiteral("软萌、拟人内心戏")}, {"sample", QStringLiteral("本喵今天也是最可爱的崽")}},
            QJsonObject{{"key", "warm"}, {"name", QStringLiteral("温暖陪伴")}, {"tone", QStringLiteral("慢节奏、治愈、讲陪伴")}, {"sample", QStringLiteral("它来家里的第 100 天")}},
            QJsonObject{{"key", "pro"}, {"name", QStringLiteral("专业繁育")}, {"tone", QStringLiteral("讲标准、讲数据")}},
            QJsonObject{{"key", "premium"}, {"name", QStringLiteral("高端质感")}, {"tone", QStringLiteral("克制、留白")}}};
        return ok(QJsonObject{{"persona", creation().persona}, {"presets", presets}});
    });
    server.on("PUT", QStringLiteral("/api/admin/content/persona"), [](const RecordedRequest &r) { return saved(r, creation().persona); });
    server.on("GET", QStringLiteral("/api/admin/content/account-plan"), [&state](const RecordedRequest &) {
        const QJsonArray presets{
            QJsonObject{{"key", "owner_ip"}, {"label", QStringLiteral("主理人 IP")}, {"desc", QStringLiteral("人带猫,信任感最强")}, {"recommended", true},
                        {"cadence_per_week", 4},
                        {"pillars", QJsonArray{QJsonObject{{"key", "daily"}, {"ratio", 4}}, QJsonObject{{"key", "science"}, {"ratio", 3}},
                                               QJsonObject{{"key", "sale"}, {"ratio", 3}}}}},
            QJsonObject{{"key", "cat_star"}, {"label", QStringLiteral("猫明星")}, {"desc", QStringLiteral("一只猫撑起账号")}, {"cadence_per_week", 5},
                        {"pillars", QJsonArray{QJsonObject{{"key", "daily"}, {"ratio", 7}}, QJsonObject{{"key", "sale"}, {"ratio", 3}}}}},
            QJsonObject{{"key", "fun"}, {"label", QStringLiteral("搞笑段子")}, {"desc", QStringLiteral("流量大、转化弱")}, {"cadence_per_week", 7},
                        {"pillars", QJsonArray{QJsonObject{{"key", "daily"}, {"ratio", 10}}}}}};
        // The plan posts as often as the posting cadence does: one figure a week. A plan not
        // set up yet is the recommended positioning at that cadence.
        QJsonObject plan = creation().plan;
        if (!creation().configured && plan.isEmpty())
            plan = QJsonObject{{"archetype", "owner_ip"}, {"pillars", presets.first().toObject().value("pillars")}};
        plan.insert("cadence_per_week", standin::contentPostsPerWeek(state));
        return ok(QJsonObject{{"presets", presets},
                              {"pillar_labels", QJsonObject{{"daily", QStringLiteral("日常")}, {"science", QStringLiteral("科普")}, {"sale", QStringLiteral("在售")}}},
                              {"plan", plan},
                              {"configured", creation().configured}});
    });
    server.on("PUT", QStringLiteral("/api/admin/content/account-plan"), [&state](const RecordedRequest &r) {
        creation().configured = true;
        if (const QJsonValue perWeek = r.jsonObject().value("cadence_per_week"); perWeek.isDouble())
            standin::setContentPostsPerWeek(state, perWeek.toInt());
        return saved(r, creation().plan);
    });
    server.on("GET", QStringLiteral("/api/admin/content/context"), [&state](const RecordedRequest &) {
        QJsonArray cats;
        for (const QJsonObject &c : someCats(state, 6))
            cats.append(QJsonObject{{"id", c.value("id")}, {"name", c.value("name")}, {"variety", c.value("variety")}});
        return ok(QJsonObject{{"cats", cats}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/cats/*"), [](const RecordedRequest &r) {
        const QString id = r.rest.section(u'/', 0, 0);
        const QJsonArray archetypes{
            QJsonObject{{"key", "tsundere"}, {"name", QStringLiteral("傲娇")}, {"hint", QStringLiteral("嘴上不要,身体很诚实")}},
            QJsonObject{{"key", "foodie"}, {"name", QStringLiteral("吃货")}, {"hint", QStringLiteral("一切为了罐头")}},
            QJsonObject{{"key", "coward"}, {"name", QStringLiteral("怂包")}, {"hint", QStringLiteral("气场一米八,胆子一厘米")}},
            QJsonObject{{"key", "boss"}, {"name", QStringLiteral("老大")}, {"hint", QStringLiteral("全屋都是它的地盘")}}};
        QJsonObject answer{{"archetypes", archetypes}};
        if (creation().roleCards.contains(id))
            answer.insert("card", creation().roleCards.value(id));
        return ok(answer);
    });
    server.on("PUT", QStringLiteral("/api/admin/content/cats/*"), [](const RecordedRequest &r) {
        creation().roleCards.insert(r.rest.section(u'/', 0, 0), r.jsonObject());
        standin::saveWorld(*g_creation);
        return Answer::json(QJsonObject{{"ok", true}});
    });
    server.on("GET", QStringLiteral("/api/admin/content/owner-card"), [&state](const RecordedRequest &) {
        QJsonObject answer{{"facts", QJsonObject{{"years_running", 5.5},
                                                 {"litters_total", 13},
                                                 {"families_sent", 41},
                                                 {"cats_now", standin::table(state, QStringLiteral("cats")).size()}}}};
        if (!creation().ownerCard.isEmpty())
            answer.insert("card", creation().ownerCard);
        return ok(answer);
    });
    server.on("PUT", QStringLiteral("/api/admin/content/owner-card"), [](const RecordedRequest &r) { return saved(r, creation().ownerCard); });
}

QJsonValue dump(standin::State &state)
{
    const Creation &c = standin::slot<Creation>(state, QStringLiteral("creation"));
    QJsonObject out{{"persona", c.persona}, {"plan", c.plan}, {"configured", c.configured}, {"role_cards", c.roleCards}, {"owner_card", c.ownerCard}};
    if (c.seriesSeeded)
        out.insert("series", QJsonObject{{"list", c.series}, {"next_id", c.nextSeriesId}});
    return out;
}

void restore(standin::State &state, const QJsonValue &saved)
{
    Creation &c = standin::slot<Creation>(state, QStringLiteral("creation"));
    const QJsonObject o = saved.toObject();
    if (o.value("persona").isObject())
        c.persona = o.value("persona").toObject();
    c.plan = o.value("plan").toObject();
    c.configured = o.value("configured").toBool();
    c.roleCards = o.value("role_cards").toObject();
    c.ownerCard = o.value("owner_card").toObject();
    if (o.value("series").isObject()) {
        c.seriesSeeded = true;
        c.series = o.value("series").toObject().value("list").toArray();
        c.nextSeriesId = std::max<qint64>(10, o.value("series").toObject().value("next_id").toInteger());
    }
}

} // namespace

standin::Area creationArea("creation", install, dump, restore);
