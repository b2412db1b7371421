// The make desk's materials and its note writer. Nothing is kept: every answer
// is made from the world's register and the run's own address, so it follows a
// new port and the cats as they are now.
//
// - GET "/api/admin/content/photo-assets": the first eight cats' albums as they
//   stand and their care records' photos of the last week (each with its cat),
//   and two uploaded ones without a cat (one with a guessed name only). The
//   media picker reads it too.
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
#include <QJsonDocument>

#include <algorithm>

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

// A photo of an album or a record as the world holds it: an address, or an object with one.
QString photoAddress(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    const QJsonObject o = v.toObject();
    return o.value("file_url").toString(o.value("url").toString());
}

QJsonArray photoAssets(standin::State &state)
{
    QJsonArray out;
    const QList<QJsonObject> cats = makeCats(state);
    QHash<qint64, QJsonObject> byId;
    for (const QJsonObject &cat : cats)
        byId.insert(cat.value("id").toInteger(), cat);
    // Each cat's album as it stands (a photo added since shows, one taken out does not). The
    // album keeps no dates: the seed's two shots were taken on the last days, the cover and a
    // photo added since are undated.
    for (qsizetype n = 0; n < cats.size(); ++n) {
        const QJsonObject &cat = cats.at(n);
        const qint64 id = cat.value("id").toInteger();
        const QString name = cat.value("name").toString();
        const QJsonArray album = standin::catPhotos(state, id);
        for (qsizetype i = 0; i < album.size(); ++i) {
            const QString url = photoAddress(album.at(i));
            if (url.isEmpty())
                continue;
            QJsonObject photo{{"file_url", url},
                              {"file_name", QStringLiteral("%1_%2.jpg").arg(cat.value("cat_no").toString()).arg(i + 1)},
                              {"kind", "cat_photos"},
                              {"cat_id", id},
                              {"cat_name", name},
                              {"cat_names", QJsonArray{name}},
                              {"cat_avatar", cat.value("thumb")}};
            for (int k = 1; k <= 2; ++k)
                if (url == standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(id).arg(k)))
                    photo.insert("created_at", day(int(n) + k - 1, "09:30:00"));
            out.append(photo);
        }
    }
    // The care records' photos of these cats of the last week, newest first, on their record's day.
    const qint64 since = CalendarDate::beijingMs(CalendarDate::beijingToday().addDays(-6));
    QList<QJsonObject> records;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("records"))) {
        const QJsonObject r = v.toObject();
        const qint64 catId = r.value("cat_ids").toArray().first().toInteger();
        if (byId.contains(catId) && r.value("created_at").toInteger() >= since)
            records << r;
    }
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("created_at").toInteger() > b.value("created_at").toInteger();
    });
    for (const QJsonObject &r : records) {
        const QJsonObject &cat = byId[r.value("cat_ids").toArray().first().toInteger()];
        const QString name = cat.value("name").toString();
        const QJsonValue stored = r.value("photos");
        const QJsonArray photos =
            stored.isArray() ? stored.toArray() : QJsonDocument::fromJson(stored.toString().toUtf8()).array();
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const QString url = photoAddress(photos.at(i));
            if (url.isEmpty())
                continue;
            out.append(QJsonObject{
                {"file_url", url},
                {"file_name", QStringLiteral("%1_%2_%3.jpg").arg(r.value("event_name").toString(), name).arg(i + 1)},
                {"kind", "record_photos"},
                {"cat_id", cat.value("id")},
                {"cat_name", name},
                {"cat_names", QJsonArray{name}},
                {"cat_avatar", cat.value("thumb")},
                {"created_at", CalendarDate::beijingTime(r.value("created_at").toInteger())
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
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
