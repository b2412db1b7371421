// Stand-in archive media: the merchant's photo assets that the media picker
// reuses, every cat's media wall (shots from its birth to today, its care
// records and weighings beside them), download tickets (a growth video's keys
// get its project's film and covers) and the files they point to: painted pictures of the cat, served as JPEG, and short clips of it
// (Motion-JPEG in AVI, standin_video.cpp) for the videos. The care records and
// their event types are the care area's.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_sound.h"
#include "tools/standin/media/standin_video.h"
#include "tools/standin/standin_qr.h"

#include "tests/support/net/loopback_server.h"

#include "shared/core/utils/calendar_date.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

// The wall of one cat: a few shots a week from its birth (the first weeks
// more often), a video every seventh, the weighings beside the shots of their days.
QJsonArray wallOf(State &state, qint64 catId)
{
    const std::optional<QJsonObject> cat = standin::catById(state, catId);
    if (!cat)
        return {};
    const QDate today = CalendarDate::beijingToday();
    const QDate born = CalendarDate::decode(cat->value("birthday").toInteger()).value_or(today.addDays(-200));
    const int days = std::max(0, int(born.daysTo(today)));
    const int count = std::clamp(days / 4, 6, catId == 1001 ? 360 : 48);
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const bool video = i % 7 == 3;
        const QString key = QStringLiteral("%1:%2:%3").arg(video ? "v" : "p").arg(catId).arg(i);
        const QString name = QString(key).replace(u':', u'_');
        const int dayNo = std::max(1, days - int(qint64(i) * days / count));
        const QDate day = born.addDays(dayNo);
        QJsonObject item{{"key", key},
                         {"kind", video ? "video" : (i % 11 == 5 ? "live" : "photo")},
                         {"url", QString(state.base + QStringLiteral("/standin-media/") + name +
                                         (video ? QStringLiteral(".avi") : QStringLiteral(".jpg")))},
                         {"thumb_url", standin::pictureUrl(state, name)},
                         {"date", *CalendarDate::encode(day)},
                         {"day_no", dayNo},
                         {"size_raw", video ? 120'000 : 180'000 + i * 100},
                         {"size_lite", video ? 120'000 : 90'000 + i * 50},
                         {"in_album", i % 4 == 0},
                         {"source", i % 4 == 0 ? "album" : "record"}};
        if (video)
            item.insert("duration", 2); // the clips are two seconds long
        out.append(item);
    }
    // The care records of the cat beside the shots of their days.
    for (const QJsonValue &v : standin::table(state, QStringLiteral("records"))) {
        const QJsonObject r = v.toObject();
        if (!r.value("cat_ids").toArray().contains(catId))
            continue;
        const qint64 on = r.value("event_date").toInteger();
        for (qsizetype i = 0; i < out.size(); ++i) {
            QJsonObject item = out.at(i).toObject();
            if (item.value("date").toInteger() == on && !item.contains("record")) {
                item.insert("record", QJsonObject{{"id", r.value("id")}, {"type", r.value("event_name")},
                                                  {"title", r.value("event_name")}, {"note", r.value("event_desc")}});
                out[i] = item;
                break;
            }
        }
    }
    for (const QJsonValue &v : standin::table(state, QStringLiteral("weights"))) {
        const QJsonObject w = v.toObject();
        if (w.value("cat_id").toInteger() != catId)
            continue;
        const qint64 on = CalendarDate::normalize(w.value("created_at").toInteger());
        for (qsizetype i = 0; i < out.size(); ++i) {
            QJsonObject item = out.at(i).toObject();
            if (item.value("date").toInteger() == on) {
                const QJsonValue g = w.value("weight");
                item.insert("weight_g", qRound(g.isString() ? g.toString().toDouble() : g.toDouble()));
                out[i] = item;
                break;
            }
        }
    }
    return out;
}

Answer wallPage(State &state, const RecordedRequest &r, qint64 catId)
{
    const QString kind = r.queryValue("kind");
    QJsonArray all;
    const QJsonArray wall = wallOf(state, catId);
    QJsonObject counts{{"all", wall.size()}, {"video", 0}, {"photo", 0}, {"featured", 0}, {"milestone", 0}};
    const auto bump = [&counts](const char *key) { counts.insert(QLatin1String(key), counts.value(QLatin1String(key)).toInt() + 1); };
    for (const QJsonValue &v : wall) {
        const QJsonObject o = v.toObject();
        bump(o.value("kind").toString() == u"video" ? "video" : "photo");
        if (o.value("in_album").toBool())
            bump("featured");
    }
    // The time range of the wall's menu and of an export: calendar days, both ends included.
    const auto dayOf = [](const QString &code) -> std::optional<QDate> {
        bool ok = false;
        const qint64 n = code.toLongLong(&ok);
        return ok ? CalendarDate::decode(n) : std::nullopt;
    };
    const std::optional<QDate> first = dayOf(r.queryValue("from")), last = dayOf(r.queryValue("to"));
    for (const QJsonValue &v : wall) {
        const QJsonObject o = v.toObject();
        const std::optional<QDate> on = CalendarDate::decode(o.value("date").toInteger());
        if ((first && (!on || *on < *first)) || (last && (!on || *on > *last)))
            continue;
        const QString k = o.value("kind").toString();
        const bool keep = kind == u"video" ? k == u"video"
                          : kind == u"photo" ? k != u"video"
                          : kind == u"featured" ? o.value("in_album").toBool()
                          : kind == u"milestone" ? false
                                                  : true;
        if (keep)
            all.append(o);
    }
    const int from = std::max(0, r.queryValue("cursor").toInt());
    const int limit = r.queryValue("limit").toInt() > 0 ? std::min(r.queryValue("limit").toInt(), 500) : 120;
    QJsonArray page;
    for (int i = from; i < std::min<int>(int(all.size()), from + limit); ++i)
        page.append(all.at(i));
    QJsonObject data{{"items", page},
                     {"total", all.size()},
                     {"cat", standin::catBrief(state, catId)},
                     {"counts", counts}};
    if (from + limit < all.size())
        data.insert("next_cursor", QString::number(from + limit));
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The ticket item of a growth video's key; an empty one for a project that is gone or a file
// it does not have; nothing for a key of another kind.
std::optional<QJsonObject> growthItem(State &state, const QString &key)
{
    static const struct {
        const char *prefix, *urlKey, *nameKey, *kind;
    } kinds[] = {{"gv:", "url", "video", "video"}, {"gvc:", "cover_url", "cover", "photo"},
                 {"gvx:", "cover_xhs_url", "cover_xhs", "photo"}};
    for (const auto &k : kinds) {
        const QString prefix = QString::fromLatin1(k.prefix);
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 id = key.mid(prefix.size()).toLongLong(&ok);
        const std::optional<QJsonObject> project = ok ? standin::growthProject(state, id) : std::nullopt;
        const QString url = project ? project->value(QLatin1String(k.urlKey)).toString() : QString();
        if (url.isEmpty())
            return QJsonObject{};
        QString name = project->value("names").toObject().value(QLatin1String(k.nameKey)).toString();
        if (name.isEmpty())
            name = QString(key).replace(u':', u'_') + u'.' + QUrl(url).path().section(u'.', -1);
        return QJsonObject{{"key", key}, {"kind", k.kind}, {"url", url}, {"name", name}};
    }
    return std::nullopt;
}

Answer ticketFor(State &state, const RecordedRequest &r)
{
    const QString quality = r.jsonObject().value("quality").toString("raw");
    QJsonArray items;
    QJsonArray missing;
    for (const QJsonValue &k : r.jsonObject().value("keys").toArray()) {
        const QString key = k.toString();
        // A growth video's film ("gv:<project>") and its two covers ("gvc:", "gvx:") are the
        // project's own files, with the project's names.
        if (const std::optional<QJsonObject> item = growthItem(state, key)) {
            if (item->isEmpty())
                missing.append(key);
            else
                items.append(*item);
            continue;
        }
        const bool video = key.startsWith(u"v:");
        const QString file = QString(key).replace(u':', u'_') + (quality == u"lite" ? QStringLiteral("_lite") : QString()) +
                             (video ? QStringLiteral(".avi") : QStringLiteral(".jpg"));
        items.append(QJsonObject{{"key", key}, {"kind", video ? "video" : "photo"},
                                 {"url", QString(state.base + QStringLiteral("/standin-media/") + file)}, {"name", file}});
    }
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"ok", true},
                                                         {"ticket_id", standin::nextId(state, QStringLiteral("ticket"), 701)},
                                                         {"quality", quality},
                                                         {"expires_at", QDateTime::currentMSecsSinceEpoch() + 3'600'000},
                                                         {"items", items},
                                                         {"missing", missing}}}});
}

// A painted picture for a name of the media folder: a cat's cover ("cat-1001"), one of
// its shots ("p_1001_3", "v_1001_3", "r_1001_20005"), a goods item ("goods-501").
Answer picture(State &state, QString name)
{
    name = name.section(u'/', -1);
    name.chop(name.endsWith(QLatin1String(".jpg")) ? 4 : 0);
    if (name.endsWith(QLatin1String("_lite")))
        name.chop(5);
    // The shop's WeChat card: a code of the account the world holds now (none while it is empty).
    if (name == u"wechat-qr") {
        const QString account = state.merchant.value("wechat").toString().trimmed();
        const QByteArray code = account.isEmpty() ? QByteArray() : standin::qrPicture(account, "JPG");
        if (code.isEmpty())
            return Answer::json(QJsonObject{{"code", 404}}, 404);
        return Answer::bytes(code, "image/jpeg");
    }
    if (const QByteArray retouched = standin::backdropPicture(name); !retouched.isEmpty())
        return Answer::bytes(retouched, "image/jpeg");
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[-_]")));
    bool ok = false;
    const qint64 id = parts.value(1).toLongLong(&ok);
    const int variant = parts.value(2).toInt();
    if (ok && parts.value(0) == u"premises")
        return Answer::bytes(standin::premisesPictureOf(int(id)), "image/jpeg");
    if (ok && parts.value(0) == u"goods") {
        for (const QJsonValue &g : standin::sampleGoods(state))
            if (g.toObject().value("id").toInteger() == id)
                return Answer::bytes(standin::pictureOf(name, g.toObject().value("name").toString()), "image/jpeg");
    }
    if (ok) {
        if (const std::optional<QJsonObject> cat = standin::catById(state, id))
            return Answer::bytes(standin::pictureOf(QStringLiteral("cat-") + QString::number(id),
                                                    parts.value(0) == u"cat" ? cat->value("name").toString() : QString(),
                                                    variant),
                                 "image/jpeg");
    }
    return Answer::bytes(standin::pictureOf(name, QString(), variant), "image/jpeg");
}

// A medium's bytes as a file host serves them: a request for a part of them ("Range: bytes=a-b",
// "bytes=a-", "bytes=-n") gets that part (206); one past the end gets 416. A player seeks through
// it, and plays a clip again from its start once it has reached the end.
Answer ranged(const RecordedRequest &r, const QByteArray &body, const QByteArray &type)
{
    const QByteArray size = QByteArray::number(body.size());
    static const QRegularExpression one(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch m = one.match(QString::fromLatin1(r.header("range").trimmed()));
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return Answer::bytes(body, type).header("Accept-Ranges", "bytes");
    qint64 first = 0;
    qint64 last = body.size() - 1;
    if (m.captured(1).isEmpty()) {
        first = std::max<qint64>(0, body.size() - m.captured(2).toLongLong());
    } else {
        first = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty())
            last = std::min(last, m.captured(2).toLongLong());
    }
    if (first >= body.size() || first > last)
        return Answer::bytes({}, type, 416).header("Content-Range", "bytes */" + size);
    return Answer::bytes(body.mid(first, last - first + 1), type, 206)
        .header("Accept-Ranges", "bytes")
        .header("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + size);
}

// The clip of a video's name ("v_1001_3.avi", "v_1001_3_lite.avi"): the cat's, or one of the seed's name;
// a rendered film ("film_1001_180x320_75.avi") at its shape.
Answer clip(State &state, const RecordedRequest &r)
{
    return ranged(r, standin::clipBytes(state, r.rest.section(u'/', -1)), "video/x-msvideo");
}

void install(LoopbackServer &server, standin::State &state)
{
    state.perCat.append([&server, &state](qint64 id) {
        server.on("GET", QStringLiteral("/api/admin/cats/") + QString::number(id) + QStringLiteral("/media"),
                  [&state, id](const RecordedRequest &r) { return wallPage(state, r, id); });
    });
    server.on("POST", QStringLiteral("/api/admin/media/download-ticket"),
              [&state](const RecordedRequest &r) { return ticketFor(state, r); });
    server.on("POST", QStringLiteral("/api/admin/media/download-ticket/*"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}});
    });
    // The signed addresses: no credentials needed. A video is a short clip of its cat
    // (an address of an older world, ".mp4", gets the same clip); its poster is a picture.
    server.on("GET", QStringLiteral("/standin-media/*"), [&state](const RecordedRequest &r) {
        if (r.rest.endsWith(QStringLiteral(".avi")) || r.rest.endsWith(QStringLiteral(".mp4")))
            return clip(state, r);
        return picture(state, r.rest);
    });
    // The sample pictures the retouch variants and the growth drafts show.
    server.on("GET", QStringLiteral("/oss/mewstead-mini/sample/*"), [&state](const RecordedRequest &r) {
        if (r.rest.endsWith(QStringLiteral(".avi")) || r.rest.endsWith(QStringLiteral(".mp4")))
            return clip(state, r);
        // The tunes, as WAV (an address of an older world, ".mp3", gets the same tune).
        if (r.rest.endsWith(QStringLiteral(".wav")) || r.rest.endsWith(QStringLiteral(".mp3")))
            return ranged(r, standin::melodyWav(r.rest.section(u'.', 0, 0)), "audio/wav");
        return picture(state, r.rest);
    });
}

const standin::Area registered("media", install);
} // namespace

QJsonObject standin::albumVideo(const QString &url, const QString &thumb, const QString &fileName, const QDateTime &at)
{
    return QJsonObject{{"url", url},
                       {"file_url", url},
                       {"file_name", fileName},
                       {"file_type", "video"},
                       {"thumb_url", thumb},
                       {"created_at", at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))}};
}

const QByteArray &standin::clipBytes(State &state, const QString &fileName)
{
    if (const auto film = standin::filmShape(fileName))
        return standin::filmOf(state, QStringLiteral("cat-") + QString::number(film->first), film->second);
    QString name = fileName.section(u'.', 0, 0);
    if (name.endsWith(QLatin1String("_lite")))
        name.chop(5);
    const QStringList parts = name.split(u'_');
    bool ok = false;
    const qint64 id = parts.value(1).toLongLong(&ok);
    const QString seed = ok && standin::catById(state, id) ? QStringLiteral("cat-") + QString::number(id) : name;
    return standin::videoOf(state, seed, parts.value(2).toInt());
}

QJsonArray standin::wallItems(State &state, qint64 catId)
{
    return wallOf(state, catId);
}

std::optional<QJsonObject> standin::wallItem(State &state, qint64 catId, const QString &key)
{
    // The make desk names its materials by address ("url:" and the address): the wall's item at
    // that address, else one of the stand-in's own pictures and clips, dated today.
    if (key.startsWith(QStringLiteral("url:"))) {
        const QString url = key.mid(4);
        for (const QJsonValue &v : wallOf(state, catId)) {
            QJsonObject item = v.toObject();
            if (item.value("url").toString() == url) {
                item.insert("key", key);
                return item;
            }
        }
        const QString own = state.base + QStringLiteral("/standin-media/");
        const QString file = url.startsWith(own) ? url.mid(own.size()).section(u'?', 0, 0) : QString();
        static const QRegularExpression named(QStringLiteral("^[A-Za-z0-9_-]+\\.(jpg|avi|mp4)$"));
        if (!named.match(file).hasMatch())
            return std::nullopt;
        const bool video = !file.endsWith(QStringLiteral(".jpg"));
        QJsonObject item{{"key", key},
                         {"kind", video ? "video" : "photo"},
                         {"url", url},
                         {"thumb_url", video ? standin::pictureUrl(state, file.section(u'.', 0, 0)) : url},
                         {"date", *CalendarDate::encode(CalendarDate::beijingToday())}};
        if (video)
            item.insert("duration", 2);
        return item;
    }
    if (!key.endsWith(u':') && (key.startsWith(QStringLiteral("p:%1:").arg(catId)) ||
                                key.startsWith(QStringLiteral("v:%1:").arg(catId)))) {
        for (const QJsonValue &v : wallOf(state, catId))
            if (v.toObject().value("key").toString() == key)
                return v.toObject();
    }
    return std::nullopt;
}
