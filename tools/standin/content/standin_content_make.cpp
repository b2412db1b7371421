// The make desk's materials and its note writer. Nothing is kept: every answer
// is made from the world's register and the run's own address, so it follows a
// new port and the cats as they are now.
//
// - GET "/api/admin/content/photo-assets": the first eight cats' album and care
//   record photos of the last days (each with its cat), and two uploaded ones
//   without a cat (one with a guessed name only). The media picker reads it too.
// - the library's archive rows of recent clips (`standin::recentArchiveClips`,
//   seeded into the content library, which serves "/api/admin/content/library"):
//   one clip of each of the first eight cats (their album clip), shot on the
//   last six days, two of them showing a second cat.
// - POST "/api/agent/content/note": a canned note for the asked title and cats.
//
// The auto-create the video making posts is "/api/agent/content/auto-create" of
// standin_content.cpp; the cat facts are the cats area's "/api/admin/cats/detail/*".

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QDate>
#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

Answer okData(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The register's first eight cats that are not sold on (category 5).
QList<QJsonObject> makeCats(standin::State &state)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        if (cat.value("category").toInt() == 5)
            continue;
        out << cat;
        if (out.size() >= 8)
            break;
    }
    return out;
}

QString day(int daysAgo, const char *time)
{
    return CalendarDate::beijingToday().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QLatin1String(time);
}

QJsonArray photoAssets(standin::State &state)
{
    QJsonArray out;
    const QList<QJsonObject> cats = makeCats(state);
    for (qsizetype n = 0; n < cats.size(); ++n) {
        const QJsonObject &cat = cats.at(n);
        const qint64 id = cat.value("id").toInteger();
        const QString name = cat.value("name").toString();
        for (int k = 1; k <= 2; ++k) {
            const bool record = (n + k) % 3 == 0;
            out.append(QJsonObject{{"file_url", standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(id).arg(k))},
                                   {"file_name", QStringLiteral("%1_%2.jpg").arg(cat.value("cat_no").toString()).arg(k)},
                                   {"kind", record ? "record_photos" : "cat_photos"},
                                   {"cat_id", id},
                                   {"cat_name", name},
                                   {"cat_names", QJsonArray{name}},
                                   {"cat_avatar", cat.value("thumb")},
                                   {"created_at", day(int(n) + k - 1, "09:30:00")}});
        }
    }
    out.append(QJsonObject{{"file_url", standin::pictureUrl(state, QStringLiteral("p_upload_1"))},
                           {"file_name", QStringLiteral("猫舍门口.jpg")},
                           {"kind", "upload"},
                           {"cat_id", 0},
                           {"created_at", day(2, "16:05:00")}});
    out.append(QJsonObject{{"file_url", standin::pictureUrl(state, QStringLiteral("p_upload_2"))},
                           {"file_name", QStringLiteral("来串门的小橘.jpg")},
                           {"kind", "upload"},
                           {"cat_id", 0},
                           {"cat_name", QStringLiteral("小橘")},
                           {"created_at", day(9, "11:20:00")}});
    return out;
}

} // namespace

// The library's archive rows of the make desk's recent clips (see the header).
QJsonArray standin::recentArchiveClips(State &state)
{
    static const char16_t *const actions[] = {u"在猫爬架上伸懒腰", u"低头认真吃猫粮", u"追着逗猫棒扑来扑去",
                                              u"窗台上晒太阳打盹", u"两只猫互相舔毛", u"第一次洗澡不情愿",
                                              u"抱着玩具睡着了", u"排排坐等开饭"};
    QJsonArray out;
    const QList<QJsonObject> cats = makeCats(state);
    for (qsizetype n = 0; n < cats.size(); ++n) {
        const QJsonObject &cat = cats.at(n);
        const qint64 id = cat.value("id").toInteger();
        const QString clip = QStringLiteral("v_%1_0").arg(id);
        const QString action = QString::fromUtf16(actions[n % 8]);
        QJsonArray ids{id};
        QJsonArray names{cat.value("name")};
        // The fifth and the eighth clip show the next cat as well.
        if ((n == 4 || n == 7) && n + 1 < cats.size()) {
            ids.append(cats.at(n + 1).value("id"));
            names.append(cats.at(n + 1).value("name"));
        } else if (n == 7) {
            ids.append(cats.first().value("id"));
            names.append(cats.first().value("name"));
        }
        out.append(QJsonObject{{"source", "archive"},
                               {"platform", ""},
                               {"asset_url", QString(QStringLiteral("/standin-media/") + clip + QStringLiteral(".avi"))},
                               {"title", QStringLiteral("%1 · %2").arg(cat.value("name").toString(), action)},
                               {"description", action},
                               {"cover_key", clip},
                               {"duration_s", 2},
                               {"days_ago", int(n % 6)},
                               {"likes", 0},
                               {"tier", "unverified"},
                               {"times_posted", 0},
                               {"status", "active"},
                               {"cat_ids", ids},
                               {"cat_names", names},
                               {"tags", QJsonArray{}},
                               {"stats", QJsonObject{{"media", QJsonObject{{"kind", "video"}}}}}});
    }
    return out;
}

namespace {

QJsonObject noteFor(const QString &title, const QStringList &cats)
{
    const QString who = cats.isEmpty() ? QStringLiteral("猫舍的小家伙们") : cats.join(QStringLiteral("、"));
    const QString body =
        QStringLiteral("今天的%1又是元气满满的一天。早上第一件事是巡视猫爬架,吃饭的时候一个比一个认真,"
                       "下午挤在窗台上晒太阳,谁也不让谁。\n\n养猫的日常就是这样平平淡淡又闪闪发光,"
                       "每一个小动作都值得记下来。想来看看它们的,欢迎私信约时间。")
            .arg(who);
    return QJsonObject{{"body", body},
                       {"titles", QJsonArray{title, QStringLiteral("%1的一天,治愈到了").arg(who),
                                             QStringLiteral("猫舍日常|%1").arg(who)}},
                       {"tags", QJsonArray{QStringLiteral("猫舍日常"), QStringLiteral("养猫"), QStringLiteral("治愈系")}}};
}

void install(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/content/photo-assets"),
              [&state](const RecordedRequest &) { return okData(QJsonObject{{"list", photoAssets(state)}}); });
    server.on("POST", QStringLiteral("/api/agent/content/note"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        QStringList cats;
        for (const QJsonValue &c : body.value("cats").toArray())
            cats << c.toString();
        return Answer::json(QJsonObject{{"note", noteFor(body.value("title").toString(), cats)}});
    });
}

} // namespace

standin::Area contentMakeArea("content_make", install);
