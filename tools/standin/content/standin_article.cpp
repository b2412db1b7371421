// The article and note works of the stand-in: two article works made from the
// world's records (a litter article about the newest litter with a mother in
// the register, a single-cat article about the register's first founder) and
// one picture note, each with its script kept as the text the program wrote.
// Around them: the official account (unbound until its QR authorisation has
// been polled twice, then bound and verified as the merchant's account), the
// drafts-box synchronisation that walks through its stages one read at a time,
// the website's article pages, and canned answers of the web host: section
// and whole-article rewrites, the FAQ, the styled HTML, the takeaway and
// pick-up pages, and composed note covers.
//
// Works take exact paths ("/api/admin/content/projects/101"...), so they win
// over the content area's prefix route; the official-account and site routes
// are exact too.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Stands in stored scripts where the server's address belongs. withBase puts the current address
// in when a script is sent, and withoutBase takes it out when one is stored, so a saved script
// stays right when a later run has another address.
const QByteArray kBase = "@BASE@";

// One article or note. The two halves are stored apart because meta is edited as an object while
// the script stays text; workAnswer joins them again for the program.
struct Work {
    QJsonObject meta;   // id, kind, topic_title, status
    QByteArray script;  // JSON text as last stored, the run's address written @BASE@
    // The drafts-box synchronisation: none before a start, then one stage a read.
    QString syncStatus = QStringLiteral("none");
    // Counts the reads since the last start and picks the stage syncState answers with. It is not
    // dumped, which works because restoreArticles turns a running synchronisation into a finished
    // one.
    int syncReads = 0;
    // Taken from the body that starts a synchronisation. It adds the "publish" stage and the
    // published link, and it is dumped so that the link is still answered after a restart.
    bool autoPublish = false;
};

// The whole state of the area, held in the world's slot named "articles". Install, dump and
// restore must use that same name or they would work on different data.
struct Articles {
    // Keyed by the id in each work's meta. The map iterates in id order, so the works list and the
    // dump come out as 101, 102, 201.
    QMap<qint64, Work> works;
    int authReads = -1; // bind-status reads since the QR authorisation was asked for; -1 before
    bool bound = false;
    // Shared by the article and the note pack routes, so a number handed to one kind of page is
    // not handed to the other.
    int nextPage = 1;
    int nextCover = 1;
    int nextPost = 1;
    // Tells installArticles that the works are already there, from the sample or from a saved
    // world, and must not be seeded over. In a world without the sample it stays false until a
    // restore.
    bool seeded = false;
};

// Set at the start of installArticles. The helpers and route handlers below read it, so none of
// them may run before that; dump and restore take their state as a parameter instead.
standin::State *g_articles = nullptr;

// Looks the slot up at each call and hands out a reference, so a change made through it is a
// change to the stored state.
Articles &articles()
{
    return standin::slot<Articles>(*g_articles, QStringLiteral("articles"));
}

// The compact form ends in the closing brace with nothing after it, which workAnswer relies on
// when it cuts off the last byte.
QByteArray compactJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Works on a copy because QByteArray::replace edits in place; the stored script must keep its
// placeholder.
QByteArray withBase(const QByteArray &text)
{
    QByteArray out = text;
    return out.replace(kBase, g_articles->base.toUtf8());
}

// The reverse of withBase, for a script the program sends back with full addresses in it. A script
// that went out through withBase and returns unchanged is stored as the same bytes.
QByteArray withoutBase(const QByteArray &text)
{
    QByteArray out = text;
    return out.replace(g_articles->base.toUtf8(), kBase);
}

// Writes the placeholder, not the address, since the result goes into stored scripts: "cat-7"
// becomes "@BASE@/standin-media/cat-7.jpg".
QString pic(const QString &name)
{
    return QString::fromUtf8(kBase) + QStringLiteral("/standin-media/") + name + QStringLiteral(".jpg");
}

// ---- the seed

QJsonObject litterArticle(standin::State &state)
{
    // The newest litter whose mother is in the register.
    QJsonObject litter;
    const QJsonArray &litters = standin::table(state, QStringLiteral("litters"));
    // There is no break at a match, so the last matching row wins and the table's order decides
    // which litter counts as the newest. Without a match the litter stays empty and the ids read
    // from it below are 0.
    for (const QJsonValue &v : litters)
        if (standin::catById(state, v.toObject().value("mother_id").toInteger()))
            litter = v.toObject();
    const qint64 fatherId = litter.value("father_id").toInteger();
    const qint64 motherId = litter.value("mother_id").toInteger();
    const QString father = standin::catName(state, fatherId);
    const QString mother = standin::catName(state, motherId);
    // A parent that is not in the register gives an empty object, so its variety is left blank and
    // the article is still built.
    const QJsonObject fatherCat = standin::catById(state, fatherId).value_or(QJsonObject());
    const QJsonObject motherCat = standin::catById(state, motherId).value_or(QJsonObject());
    const QString variety = motherCat.value("variety").toString();
    QJsonArray kittens;
    int i = 0;
    for (const QJsonValue &id : litter.value("cat_ids").toArray()) {
        const QJsonObject cat = standin::catById(state, id.toInteger()).value_or(QJsonObject());
        const auto [kg, when] = standin::latestWeight(state, id.toInteger());
        (void)when;
        // A sale date on the cat decides first. Otherwise the place in the litter does: with no
        // cat sold, places 0 and 1 are open, 2 is booked, 3 and 4 are open and 5 is booked. Sold
        // kittens take up a place too.
        const QString status = cat.contains("sold_at") ? QStringLiteral("sold") : i % 3 == 2 ? QStringLiteral("booked") : QStringLiteral("open");
        // The weight is read in kilograms and written in whole grams, so 0.85 becomes 850.
        QJsonObject k{{"name", cat.value("name")},
                      {"avatar", pic(QStringLiteral("cat-%1").arg(id.toInteger()))},
                      {"status", status},
                      {"color", cat.value("color")},
                      {"weight_g", qRound(kg * 1000)},
                      {"sex", cat.value("sex")}};
        // Only an open kitten carries a price, and it follows the place in the litter: 6800 at
        // place 0, 7200 at place 1, 8000 at place 3. The key is absent for the others, not zero.
        if (status == u"open")
            k.insert("price", 6800 + i * 400);
        kittens.append(k);
        // Raised for every kitten whatever its status, because both the status pattern and the
        // price count places in the whole litter.
        ++i;
    }
    const QString plane = father + QStringLiteral(" × ") + mother;
    // The facts the article's components draw on, kept apart from the prose in the sections.
    // Picture addresses go through pic so that they hold the placeholder.
    const QJsonObject data{
        {"plane", QJsonObject{{"name", QString(plane + QStringLiteral(" 窝"))}, {"father", father}, {"mother", mother}, {"kittens", kittens}}},
        {"parents", QJsonArray{QJsonObject{{"role", "FATHER"}, {"name", father}, {"variety", fatherCat.value("variety")},
                                           {"thumb", pic(QStringLiteral("cat-%1").arg(fatherId))}},
                               QJsonObject{{"role", "MOTHER"}, {"name", mother}, {"variety", variety},
                                           {"thumb", pic(QStringLiteral("cat-%1").arg(motherId))}}}},
        {"gallery", QJsonArray{QJsonObject{{"url", pic(QStringLiteral("p_%1_1").arg(motherId))}, {"cap", QStringLiteral("妈妈%1").arg(mother)}},
                               QJsonObject{{"url", pic(QStringLiteral("p_%1_2").arg(fatherId))}, {"cap", QStringLiteral("爸爸%1").arg(father)}},
                               QJsonObject{{"url", pic(QStringLiteral("p_%1_3").arg(motherId))}, {"cap", QStringLiteral("一家子")}}}},
        {"checks", QJsonArray{QJsonObject{{"text", QStringLiteral("猫瘟、杯状、疱疹三联疫苗按月龄完成")}},
                              QJsonObject{{"text", QStringLiteral("父母 PKD、HCM 基因检测阴性")}},
                              QJsonObject{{"text", QStringLiteral("每只崽都有体重日记和成长视频")}}}},
        {"flow", QJsonArray{QJsonObject{{"title", QStringLiteral("看档案")}, {"desc", QStringLiteral("视频与体重")}},
                            QJsonObject{{"title", QStringLiteral("约视频")}, {"desc", QStringLiteral("实时看崽")}},
                            QJsonObject{{"title", QStringLiteral("付定金")}, {"desc", QStringLiteral("锁定名额")}},
                            QJsonObject{{"title", QStringLiteral("接回家")}, {"desc", QStringLiteral("满 3 月龄")}}}},
        {"cta", QJsonObject{{"site_url", QStringLiteral("https://nuanyang.example/cats")}}},
        {"injected_count", 14}};
    // Number 0 is the opening and 99 the closing, so sections can be added between them without
    // renumbering. Section 4 has no paragraphs and leaves its place to the "flow" component. The
    // three-argument arg fills its places in one pass, so a "%1" inside a cat's name is not filled
    // in again.
    const QJsonArray sections{
        QJsonObject{{"no", 0}, {"heading", ""},
                    {"paragraphs", QJsonArray{QStringLiteral("%1和%2的这一窝%3,眼睛都睁开啦。").arg(father, mother, variety),
                                              QStringLiteral("这篇把每只崽的体重、性格和预订状态一次讲清楚。")}}},
        QJsonObject{{"no", 1}, {"heading", QStringLiteral("崽崽点名")}, {"data_block", "kittens"},
                    {"paragraphs", QJsonArray{QStringLiteral("每只崽都有自己的小脾气,先来认认脸。")}}},
        QJsonObject{{"no", 2}, {"heading", QStringLiteral("体重日记")}, {"data_block", "weights"},
                    {"paragraphs", QJsonArray{QStringLiteral("每天早上同一时间称重,曲线稳稳往上走。")}}},
        QJsonObject{{"no", 3}, {"heading", QStringLiteral("健康保障")}, {"data_block", "checks"},
                    {"paragraphs", QJsonArray{QStringLiteral("疫苗、驱虫、基因检测,都有记录可查。")}}},
        QJsonObject{{"no", 4}, {"heading", QStringLiteral("怎么接崽回家")}, {"data_block", "flow"}, {"paragraphs", QJsonArray{}}},
        QJsonObject{{"no", 99}, {"heading", ""}, {"data_block", "miniprogram"},
                    {"paragraphs", QJsonArray{QStringLiteral("想看崽崽的实时视频,欢迎来猫舍官网。")}}}};
    // The title repeats the first entry of "titles" and has to be changed together with it. The
    // digest takes its number from the kittens collected above, so it agrees with the list in
    // "data".
    return QJsonObject{
        {"mode", "litter"},
        {"titles", QJsonArray{QStringLiteral("%1一窝%2崽,开放预订").arg(plane, variety), QStringLiteral("%1家的新成员").arg(mother)}},
        {"title", QStringLiteral("%1一窝%2崽,开放预订").arg(plane, variety)},
        {"digest", QStringLiteral("%1只%2宝宝,体重稳步增长,疫苗按时,开放预订中。").arg(kittens.size()).arg(variety)},
        {"theme", "zadarurivo"},
        {"angle", QStringLiteral("从妈妈%1的育儿日常切入").arg(mother)},
        {"angle_alts", QJsonArray{QStringLiteral("从体重曲线讲健康"), QStringLiteral("从爸爸%1的赛级血统讲起").arg(father)}},
        {"sections", sections},
        {"data", data},
        {"keywords", QJsonArray{variety, QStringLiteral("%1幼猫").arg(variety), QStringLiteral("杭州猫舍")}},
        {"keywords_used", QJsonArray{variety}},
        {"faq", QJsonArray{QJsonObject{{"q", QStringLiteral("多大可以接回家?")}, {"a", QStringLiteral("满 3 月龄、完成两针疫苗后。")}},
                           QJsonObject{{"q", QStringLiteral("可以视频看崽吗?")}, {"a", QStringLiteral("可以,预约后主理人视频连线。")}}}},
        {"cover", QJsonObject{{"url", pic(QStringLiteral("p_%1_1").arg(motherId))}}},
        {"aigc", true}};
}

QJsonObject catArticle(standin::State &state, qint64 catId)
{
    const QJsonObject cat = standin::catById(state, catId).value_or(QJsonObject());
    const QString name = cat.value("name").toString();
    QJsonArray weights;
    // Numbers the weighings that were taken, starting at 1; it does not follow the calendar.
    int month = 1;
    for (const QJsonValue &w : standin::table(state, QStringLiteral("weights"))) {
        const QJsonObject o = w.toObject();
        // Takes the first six weighings of this cat in the table's order. Later ones are passed
        // over, so a cat with ten rows still gives six points, and a cat with none gives an empty
        // curve.
        if (o.value("cat_id").toInteger() != catId || weights.size() >= 6)
            continue;
        // The weight may be stored as a number or as text, and both "850" and 850 give 850. The
        // value is used as grams without conversion, unlike the kilograms latestWeight gives. Text
        // that is not a number reads as 0.
        const QJsonValue g = o.value("weight");
        const int grams = qRound(g.isString() ? g.toString().toDouble() : g.toDouble());
        weights.append(QJsonObject{{"d", QStringLiteral("第 %1 次").arg(month++)}, {"g", grams}});
    }
    // The same outline as the litter article with fewer parts: sections 0 and 99 have no heading
    // key at all, and the cover and the FAQ are empty, so a reader of scripts has to cope with
    // missing and empty values.
    return QJsonObject{
        {"mode", "cat"},
        {"titles", QJsonArray{QStringLiteral("认识一下%1").arg(name)}},
        {"title", QStringLiteral("认识一下%1").arg(name)},
        {"digest", QStringLiteral("%1的成长记录与性格小档案。").arg(name)},
        {"theme", "royale"},
        {"sections", QJsonArray{QJsonObject{{"no", 0}, {"paragraphs", QJsonArray{QStringLiteral("%1是猫舍的元老之一。").arg(name)}}},
                                QJsonObject{{"no", 1}, {"heading", QStringLiteral("成长曲线")}, {"data_block", "weights"},
                                            {"paragraphs", QJsonArray{QStringLiteral("从小到大的体重,一目了然。")}}},
                                QJsonObject{{"no", 99}, {"paragraphs", QJsonArray{QStringLiteral("关注我们,看更多%1的日常。").arg(name)}}}}},
        {"data", QJsonObject{{"cat", QJsonObject{{"name", name}, {"variety", cat.value("variety")}, {"weights", weights}}},
                             {"gallery", QJsonArray{QJsonObject{{"url", pic(QStringLiteral("p_%1_1").arg(catId))}}}},
                             {"injected_count", 6}}},
        {"keywords", QJsonArray{cat.value("variety")}},
        {"keywords_used", QJsonArray{}},
        {"faq", QJsonArray{}},
        {"cover", QJsonObject{}},
        {"aigc", true}};
}

QJsonObject noteScript(standin::State &state, qint64 catId)
{
    const QString name = standin::catName(state, catId);
    // The body's paragraphs are parted by blank lines inside one string. One tag is written with a
    // leading # and one without, so both forms reach the program. The cover uses the cat's picture
    // 1 and the image list its picture 2.
    return QJsonObject{
        {"titles", QJsonArray{QStringLiteral("%1的慵懒午后").arg(name), QStringLiteral("谁能拒绝晒太阳的%1").arg(name)}},
        {"title", QStringLiteral("%1的慵懒午后").arg(name)},
        {"body", QStringLiteral("午后的阳光刚好照到猫爬架,%1一跳就上去了。\n\n眯着眼睛打呼噜的样子,谁看了不心动?\n\n你家主子午后都在干嘛?评论区晒晒~").arg(name)},
        {"tags", QJsonArray{QStringLiteral("猫咪日常"), QStringLiteral("#晒猫")}},
        {"image_plan", QJsonArray{QJsonObject{{"no", 1}, {"desc", QStringLiteral("猫爬架上的全身照")}},
                                  QJsonObject{{"no", 2}, {"desc", QStringLiteral("眯眼特写")}}}},
        {"images", QJsonArray{pic(QStringLiteral("p_%1_2").arg(catId))}},
        {"cover", QJsonObject{{"photo", pic(QStringLiteral("p_%1_1").arg(catId))}, {"style", "warm"}}},
        {"keywords_used", QJsonArray{QStringLiteral("猫咪日常")}}};
}

void seedArticles(Articles &a, standin::State &state)
{
    // Returning here leaves seeded false, so the check is made again at the next install and
    // returns again as long as the world holds no sample.
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    // The register lists the newest first: its last cat is the first founder.
    const qint64 founder = cats.isEmpty() ? 1001 : cats.last().toObject().value("id").toInteger();
    // The first row is the newest cat. In a register of one cat the note and the single-cat
    // article are about the same animal, and in an empty one both fall back to id 1001.
    const qint64 young = cats.isEmpty() ? 1001 : cats.first().toObject().value("id").toInteger();
    Work litter;
    const QJsonObject ls = litterArticle(state);
    // The id in meta has to equal the key the work is inserted under, because the dump stores only
    // meta and restoreArticles takes the key from it.
    litter.meta = QJsonObject{{"id", 101}, {"kind", "article"}, {"topic_title", ls.value("title")}, {"status", "draft"}};
    litter.script = compactJson(ls);
    a.works.insert(101, litter);
    Work single;
    const QJsonObject cs = catArticle(state, founder);
    // The cat ids let a published work be listed with its cats' names and picture. The litter
    // article carries none, so it would be listed without names.
    single.meta = QJsonObject{{"id", 102}, {"kind", "article"}, {"topic_title", cs.value("title")}, {"status", "draft"},
                              {"cat_ids", QJsonArray{founder}}};
    single.script = compactJson(cs);
    a.works.insert(102, single);
    Work note;
    const QJsonObject ns = noteScript(state, young);
    note.meta = QJsonObject{{"id", 201}, {"kind", "note"}, {"topic_title", ns.value("title")}, {"status", "draft"},
                            {"cat_ids", QJsonArray{young}}};
    note.script = compactJson(ns);
    a.works.insert(201, note);
    a.seeded = true;
}

// ---- answers

Answer workAnswer(qint64 id)
{
    const Work &w = articles().works[id];
    // The answer is put together as text because a QJsonObject sorts its keys, which would lose
    // the order in which the program wrote the script.
    QByteArray meta = compactJson(w.meta);
    // Drops the closing brace so the script can be added as one more member: {"id":101} becomes
    // {"id":101,"script":{...}}. This needs a meta with at least one member and a script that is a
    // complete JSON value.
    meta.chop(1);
    meta += ",\"script\":" + withBase(w.script) + '}';
    return Answer::bytes("{\"code\":0,\"data\":{\"project\":" + meta + ",\"clips\":[]}}", "application/json");
}

// Answers one status read and moves the work on, hence the non-const reference. A plain run reads
// images three times, then cover, then draft, and the sixth read is done; with publishing asked
// for, the sixth is publish and the seventh is done.
QJsonObject syncState(Work &w)
{
    // Each read after a start moves one stage on: images (in three steps), cover, draft, publish when asked, done.
    QStringList steps{QStringLiteral("images"), QStringLiteral("images"), QStringLiteral("images"), QStringLiteral("cover"),
                      QStringLiteral("draft")};
    if (w.autoPublish)
        steps << QStringLiteral("publish");
    // A finished run reads the same at every later look (the article reopened keeps its published link).
    const auto done = [&w] {
        // Shared by the read that ends the run and every read after it, so both give the same
        // fields. The link is made from the work's id and so stays the same between reads.
        QJsonObject d{{"status", "done"}, {"stage", "done"}};
        if (w.autoPublish)
            d.insert("article_url", QStringLiteral("https://mp.weixin.qq.com/s/standin-%1").arg(w.meta.value("id").toInteger()));
        return d;
    };
    if (w.syncStatus == u"done")
        return done();
    // A work that was not started answers "none" and its counter does not move.
    if (w.syncStatus != u"running")
        return QJsonObject{{"status", w.syncStatus}};
    // Takes the stage for this read before raising the counter, so the first read after a start
    // gets stage 0.
    const int at = w.syncReads++;
    // The stages are used up at index 5, or 6 with publishing. The finished state is saved at this
    // point, while the steps before it change only the counter and save nothing.
    if (at >= steps.size()) {
        w.syncStatus = QStringLiteral("done");
        standin::saveWorld(*g_articles);
        return done();
    }
    QJsonObject s{{"status", "running"}, {"stage", steps.at(at)}};
    // The read index gives the progress: 0, 3, then 6 of 6. That holds only while the three image
    // steps come first in the list.
    if (steps.at(at) == u"images")
        s.insert("progress", QJsonObject{{"images_done", at * 3}, {"images_total", 6}});
    return s;
}

QString htmlOf(const QJsonObject &script)
{
    // Text from the script is escaped as it goes in, so a title or paragraph holding < or & shows
    // as text and does not break the page.
    QString html = QStringLiteral("<style>h1{color:#5D4037}p{line-height:1.9}</style><h1>") +
                   script.value("title").toString().toHtmlEscaped() + QStringLiteral("</h1>");
    for (const QJsonValue &s : script.value("sections").toArray()) {
        const QJsonObject section = s.toObject();
        // The opening and closing sections have an empty or missing heading; they add their
        // paragraphs without an empty h2.
        if (!section.value("heading").toString().isEmpty())
            html += QStringLiteral("<h2>") + section.value("heading").toString().toHtmlEscaped() + QStringLiteral("</h2>");
        for (const QJsonValue &p : section.value("paragraphs").toArray())
            html += QStringLiteral("<p>") + p.toString().toHtmlEscaped() + QStringLiteral("</p>");
    }
    return html;
}

// Scripts are dumped as strings, not as parsed JSON, so their key order survives, and they still
// hold the placeholder. The read counters for the authorisation and the synchronisation are left
// out.
QJsonValue dumpArticles(standin::State &state)
{
    const Articles &a = standin::slot<Articles>(state, QStringLiteral("articles"));
    QJsonArray works;
    for (const Work &w : a.works)
        works.append(QJsonObject{{"meta", w.meta}, {"script", QString::fromUtf8(w.script)}, {"sync", w.syncStatus},
                                 {"auto_publish", w.autoPublish}});
    return QJsonObject{{"works", works}, {"bound", a.bound}, {"next_page", a.nextPage}, {"next_cover", a.nextCover},
                       {"next_post", a.nextPost}};
}

void restoreArticles(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    // Starts from defaults and replaces the whole slot at the end, so nothing of an earlier state
    // is mixed in and an authorisation that was under way is forgotten.
    Articles a;
    for (const QJsonValue &v : o.value("works").toArray()) {
        Work w;
        w.meta = v.toObject().value("meta").toObject();
        w.script = v.toObject().value("script").toString().toUtf8();
        // A synchronisation that was running when the stand-in stopped has finished since.
        w.syncStatus = v.toObject().value("sync").toString(QStringLiteral("none"));
        if (w.syncStatus == u"running")
            w.syncStatus = QStringLiteral("done");
        w.autoPublish = v.toObject().value("auto_publish").toBool();
        a.works.insert(w.meta.value("id").toInteger(), w);
    }
    a.bound = o.value("bound").toBool();
    // A counter that is absent from the saved world starts at 1.
    a.nextPage = o.value("next_page").toInt(1);
    a.nextCover = o.value("next_cover").toInt(1);
    a.nextPost = o.value("next_post").toInt(1);
    // Without this the install that follows would put the sample works back over the restored ones
    // with the same ids.
    a.seeded = true;
    standin::slot<Articles>(state, QStringLiteral("articles")) = a;
}

// Registers routes only for the works that exist at this moment, so a saved world has to be
// restored before it.
void installArticles(LoopbackServer &server, standin::State &state)
{
    // Must come first: articles() on the next line already goes through this pointer.
    g_articles = &state;
    if (!articles().seeded)
        seedArticles(articles(), state);
    for (auto it = articles().works.cbegin(); it != articles().works.cend(); ++it) {
        // The handlers capture the id and look the work up at each request. A captured iterator or
        // reference could be left pointing at old data once the map changes.
        const qint64 id = it.key();
        const QString path = QStringLiteral("/api/admin/content/projects/%1").arg(id);
        server.on("GET", path, [id](const RecordedRequest &) { return workAnswer(id); });
        // The body is parsed only to check it. An array or broken text gets a 400 and the stored
        // script stays as it was, because workAnswer pastes the script into its answer and needs a
        // whole object there.
        server.on("PUT", path + QStringLiteral("/script"), [id](const RecordedRequest &r) {
            if (!QJsonDocument::fromJson(r.body).isObject())
                return Answer::json(QJsonObject{{"error", QStringLiteral("脚本不是 JSON 对象")}}, 400);
            // Stores the text as sent, not a re-serialised form, so the program reads back its own
            // key order and number forms.
            articles().works[id].script = withoutBase(r.body);
            standin::saveWorld(*g_articles);
            return Answer::json(QJsonObject{{"ok", true}});
        });
        // The publish desk's registration of a note that went out (an article goes out through the official account).
        server.on("PUT", path + QStringLiteral("/publish"), [id](const RecordedRequest &r) {
            Work &w = articles().works[id];
            // Merges the new registration into the one already there. A body without a platform
            // gives nothing back, and the 422 leaves the record unchanged.
            const std::optional<QJsonObject> published = standin::publicationAfter(w.meta.value("published").toObject(), r.jsonObject());
            if (!published)
                return Answer::json(QJsonObject{{"error", QStringLiteral("缺少平台")}}, 422);
            // Has to come before recordPublication, which ends by saving the world; inserted
            // afterwards, the record would miss that save.
            w.meta.insert("published", *published);
            standin::recordPublication(*g_articles, id);
            return Answer::json(QJsonObject{{"ok", true}});
        });
        server.on("GET", path + QStringLiteral("/sync-mp"), [id](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", syncState(articles().works[id])}});
        });
        server.on("POST", path + QStringLiteral("/sync-mp"), [id](const RecordedRequest &r) {
            // A synchronisation needs a bound account, so the program has to go through the
            // authorisation first. The refusal leaves the state of an earlier run alone.
            if (!articles().bound)
                return Answer::json(QJsonObject{{"error", QStringLiteral("公众号未绑定")}}, 400);
            Work &w = articles().works[id];
            // Starts over from any state: a finished work, or one still running, goes back to the
            // first image step because the counter is cleared too.
            w.syncStatus = QStringLiteral("running");
            w.syncReads = 0;
            w.autoPublish = r.jsonObject().value("auto_publish").toBool();
            return Answer::json(QJsonObject{{"ok", true}});
        });
    }

    // ---- the official account
    server.on("GET", QStringLiteral("/api/admin/weixin/mp/bind-status"), [](const RecordedRequest &) {
        Articles &a = articles();
        // The authorisation on the phone is done by the second read after the code was shown.
        if (!a.bound && a.authReads >= 0 && ++a.authReads >= 2) {
            a.bound = true;
            standin::saveWorld(*g_articles);
        }
        const QJsonObject status = a.bound ? QJsonObject{{"bound", true}, {"verified", true}, {"nick_name", QStringLiteral("暖阳猫舍")}}
                                           : QJsonObject{{"bound", false}};
        return Answer::json(QJsonObject{{"code", 0}, {"data", status}});
    });
    // Starts the count that bind-status continues: 0 here, 1 at the first read, which still says
    // unbound, and 2 at the second, which binds. Reads made before this leave the count at -1.
    // Asking again does not unbind an account.
    server.on("GET", QStringLiteral("/api/admin/weixin/mp/auth"), [&state](const RecordedRequest &) {
        articles().authReads = 0;
        return Answer::json(QJsonObject{
            {"code", 0},
            {"data", QJsonObject{{"url", QString(state.base + QStringLiteral("/standin-mp/authorize"))},
                                 {"permissions", QJsonArray{QStringLiteral("素材管理"), QStringLiteral("草稿箱"), QStringLiteral("发布能力")}}}}});
    });
    // Opening this page changes nothing; the binding comes from the polls of bind-status alone.
    server.on("GET", QStringLiteral("/standin-mp/authorize"), [](const RecordedRequest &) {
        return Answer::bytes(QStringLiteral("<html><body><h1>暖阳猫舍 · 公众号授权</h1><p>用管理员微信扫码即可完成授权。</p></body></html>").toUtf8(),
                             "text/html; charset=utf-8");
    });

    // ---- the website
    server.on("POST", QStringLiteral("/api/admin/posts/publish"), [&state](const RecordedRequest &r) {
        const qint64 id = r.jsonObject().value("project_id").toInteger();
        const int post = articles().nextPost++;
        // The address depends on the work's id alone, so publishing the same work again gives the
        // same page address with a new post number.
        const QString slug = QStringLiteral("article-%1").arg(id);
        return Answer::json(QJsonObject{{"post_id", post}, {"slug", slug},
                                        {"url", QString(state.base + QStringLiteral("/standin-site/") + slug)}});
    });
    // Answers any name under the prefix, whether or not something was published there. The name
    // comes from the request, so it is escaped before it goes into the page.
    server.on("GET", QStringLiteral("/standin-site/*"), [](const RecordedRequest &r) {
        return Answer::bytes(QStringLiteral("<html><body><h1>暖阳猫舍 · %1</h1></body></html>").arg(r.rest.toHtmlEscaped()).toUtf8(),
                             "text/html; charset=utf-8");
    });

    // ---- the web host
    server.on("POST", QStringLiteral("/api/agent/content/article/rewrite"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString direction = body.value("direction").toString();
        // A section rewrite returns one section. Any other scope falls through to a partial script
        // with only the changed keys, so the caller has to merge it into the script it has.
        if (body.value("scope").toString() == u"section")
            return Answer::json(QJsonObject{
                {"section", QJsonObject{{"heading", QStringLiteral("重写后的小节")},
                                        {"paragraphs", QJsonArray{QStringLiteral("按「%1」重写了这一节。").arg(direction),
                                                                  QStringLiteral("语气更亲切,数字交给下面的组件。")}}}}});
        // The digest quotes at most the first 20 characters of the direction, so a long
        // instruction does not swell it.
        QJsonObject script{{"digest", QStringLiteral("按「%1」重写:一句话讲清这窝崽的亮点。").arg(direction.left(20))}};
        // The prefix is 12 characters long with its colon, and mid(12) takes what follows as the
        // new angle. If the wording changes, the number must change with it. A direction with
        // neither prefix leaves "angle" out, so the old one can stand.
        if (direction.startsWith(QStringLiteral("换一个切入角度重写整篇:")))
            script.insert("angle", direction.mid(12));
        else if (direction.startsWith(QStringLiteral("换一个和当前明显不同")))
            script.insert("angle", QStringLiteral("从接崽回家的第一周切入"));
        return Answer::json(QJsonObject{{"script", script}});
    });
    server.on("POST", QStringLiteral("/api/agent/content/article/faq"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{
            {"faq", QJsonArray{QJsonObject{{"q", QStringLiteral("多大可以接回家?")}, {"a", QStringLiteral("满 3 月龄、完成两针疫苗后。")}},
                               QJsonObject{{"q", QStringLiteral("可以视频看崽吗?")}, {"a", QStringLiteral("可以,预约后主理人视频连线。")}},
                               QJsonObject{{"q", QStringLiteral("有健康保障吗?")}, {"a", QStringLiteral("签协议,猫瘟、传腹有保障期。")}}}}});
    });
    // Draws the script in the request, not the stored one, so edits that have not been saved show
    // in the result. A request without a script gives a page with an empty title.
    server.on("POST", QStringLiteral("/api/article/render"), [](const RecordedRequest &r) {
        return Answer::json(QJsonObject{{"html", htmlOf(r.jsonObject().value("script").toObject())}});
    });
    server.on("POST", QStringLiteral("/api/article/pack"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"url", QString(state.base + QStringLiteral("/standin-article/%1").arg(articles().nextPage++))}});
    });
    server.on("GET", QStringLiteral("/standin-article/*"), [](const RecordedRequest &) {
        return Answer::bytes(QStringLiteral("<html><body><h1>暖阳猫舍 · 排版稿</h1></body></html>").toUtf8(), "text/html; charset=utf-8");
    });
    // Each compose gets a new number and so a new address, which keeps a cached earlier cover from
    // being shown in its place.
    server.on("POST", QStringLiteral("/api/cover/compose"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{
            {"url", QString(state.base + QStringLiteral("/standin-media/note-cover-%1.jpg").arg(articles().nextCover++))}});
    });
    server.on("POST", QStringLiteral("/api/note/pack"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"url", QString(state.base + QStringLiteral("/standin-note/%1").arg(articles().nextPage++))}});
    });
    server.on("GET", QStringLiteral("/standin-note/*"), [](const RecordedRequest &) {
        return Answer::bytes(QStringLiteral("<html><body><h1>暖阳猫舍 · 手机取件</h1></body></html>").toUtf8(), "text/html; charset=utf-8");
    });
}

// Ties install, dump and restore to the area's name. Being an object at namespace scope, it is
// constructed during static initialisation, before main runs.
standin::Area area("articles", installArticles, dumpArticles, restoreArticles);

} // namespace

QJsonArray standin::articleWorkRows(State &state)
{
    QJsonArray rows;
    // Reads the state it is given, not g_articles, so it can be called before installArticles has
    // run; a world with no works yet gives no rows.
    const Articles &a = standin::slot<Articles>(state, QStringLiteral("articles"));
    for (const Work &w : a.works) {
        QJsonObject project = w.meta;
        // The seeded works carry only topic_title, while the works list also shows "title", so it
        // is filled in on the copy and the stored meta is left alone.
        if (!project.contains("title"))
            project.insert("title", project.value("topic_title"));
        QByteArray script = w.script;
        // The script is parsed here, so its key order is not kept in the list; workAnswer is the
        // route that keeps it. Text that does not parse would give an empty object. Filled and
        // total are 0 because these works have no shots.
        project.insert("script", QJsonDocument::fromJson(script.replace(kBase, state.base.toUtf8())).object());
        rows.append(QJsonObject{{"project", project}, {"filled", 0}, {"total", 0}});
    }
    return rows;
}
