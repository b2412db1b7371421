// Stand-in archive media: the merchant's photo assets that the media picker
// reuses, every sample cat's media wall, download tickets and the files they
// point to (small painted pictures). The care records and their event types are
// the care area's.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include "shared/core/utils/calendar_date.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Computes the archive media on request instead of storing it. A cat's wall follows from its id
// and the item's index, so an item keeps its key from one request to the next, and State is
// consulted only for the sign-in token. The key ties the parts together: "v:1001:3" becomes the
// file name v_1001_3.mp4 in the wall and in a raw download ticket, and the media route answers
// from the name alone, with filler bytes for a video and a painted picture otherwise. The API
// routes check the token before they build anything.
bool signedIn(const RecordedRequest &r, const standin::State &state)
{
    // The whole header value is compared, so state.token has to hold exactly the text the client
    // sends, any scheme word included.
    return QString::fromUtf8(r.header("authorization")) == state.token;
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

QJsonArray samplePhotos(const QString &base)
{
    const auto photo = [&base](const char *file, const char *kind, const QString &cat) {
        return QJsonObject{
            {"file_url", QString(base + QStringLiteral("/oss/mewstead-mini/sample/") + QLatin1String(file))},
            {"file_name", QString::fromLatin1(file)},
            {"kind", QString::fromLatin1(kind)},
            {"cat_name", cat},
            {"cat_avatar", QString()}};
    };
    return QJsonArray{
        photo("yunduo_1.jpg", "cat_photos", QStringLiteral("云朵")),
        photo("yunduo_2.jpg", "record_photos", QStringLiteral("云朵")),
        photo("moyan_1.jpg", "cat_photos", QStringLiteral("墨砚")),
        photo("poster.png", "editor_create", QString()),
        photo("upload_0412.jpg", "upload", QString()),
    };
}

// Together with kCats this fixes the ids 1001 to 1064, the cats for which install registers a
// media route.
constexpr qint64 kFirstCat = 1001;
constexpr int kCats = 64;

// The wall of one cat: the first cat has a long one, the others a few days.
QJsonArray wallOf(qint64 catId, const QString &base)
{
    // At five items a day, 360 items cover 72 days and fill three pages of wallPage; 24 items
    // cover five days and fit into one.
    const int count = catId == kFirstCat ? 360 : 24;
    const QDate newest = QDate::currentDate();
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        // Videos are the items 3, 10, 17 and so on. This test wins over the one for live pictures,
        // so item 38, which meets both, is a video.
        const bool video = i % 7 == 3;
        const QString key = QStringLiteral("%1:%2:%3").arg(video ? "v" : "p").arg(catId).arg(i);
        // The key's colons become underscores in the file name, the same mapping that ticketFor
        // uses; change both together.
        const QString file = base + QStringLiteral("/standin-media/") + QString(key).replace(u':', u'_') +
                             (video ? QStringLiteral(".mp4") : QStringLiteral(".jpg"));
        // Five items share a day, newest first: items 0 to 4 are today, 5 to 9 yesterday. day_no
        // falls in step, from 120 down to 49 at item 359, so a wall of more than 600 items would
        // reach 0.
        const QDate day = newest.addDays(-(i / 5));
        QJsonObject item{{"key", key},
                         {"kind", video ? "video" : (i % 11 == 5 ? "live" : "photo")},
                         {"url", file},
                         {"thumb_url", QString(base + QStringLiteral("/standin-media/") + QString(key).replace(u':', u'_') +
                                               QStringLiteral(".jpg"))},
                         {"date", *CalendarDate::encode(day)},
                         {"day_no", 120 - i / 5},
                         {"size_raw", video ? 3'000'000 + i * 1000 : 180'000 + i * 100},
                         {"size_lite", video ? 600'000 : 180'000 + i * 100},
                         {"in_album", i % 4 == 0},
                         {"source", i % 4 == 0 ? "album" : "record"}};
        if (video)
            item.insert("duration", 12 + i % 50);
        if (i % 5 == 0)
            item.insert("weight_g", 900 + i);
        if (i % 9 == 0)
            item.insert("record", QJsonObject{{"id", 5000 + i}, {"type", i % 18 == 0 ? "疫苗" : "日常"},
                                              {"title", i % 18 == 0 ? "猫三联" : "吃饭"}, {"note", "精神很好"}});
        out.append(item);
    }
    return out;
}

QByteArray pictureOf(const QString &name)
{
    QImage image(320, 320, QImage::Format_RGB32);
    const uint hash = qHash(name);
    // The hue comes from the name's hash, so a file looks the same each time it is fetched within
    // a run.
    image.fill(QColor::fromHsv(int(hash % 360), 90, 200));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, name);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

Answer wallPage(const RecordedRequest &r, qint64 catId, const QString &base)
{
    const QString kind = r.queryValue("kind");
    QJsonArray all;
    for (const QJsonValue &v : wallOf(catId, base)) {
        const QJsonObject o = v.toObject();
        const QString k = o.value("kind").toString();
        // Live pictures count as photos here, milestone matches nothing and gives an empty page,
        // and an absent or unknown kind keeps the whole wall.
        const bool keep = kind == u"video" ? k == u"video"
                          : kind == u"photo" ? k != u"video"
                          : kind == u"featured" ? o.value("in_album").toBool()
                          : kind == u"milestone" ? false
                                                  : true;
        if (keep)
            all.append(o);
    }
    // The cursor is an index into the filtered list, so it is only meaningful with the same kind.
    // For 360 items the pages start at 0, 120 and 240; at 240 the sum equals the size, and
    // next_cursor is left out to mark the end.
    const int from = r.queryValue("cursor").toInt();
    QJsonArray page;
    for (int i = from; i < std::min<int>(int(all.size()), from + 120); ++i)
        page.append(all.at(i));
    QJsonObject data{{"items", page},
                     {"total", all.size()},
                     {"cat", QJsonObject{{"id", catId}}},
                     {"counts", QJsonObject{{"all", all.size()}}}};
    if (from + 120 < all.size())
        data.insert("next_cursor", QString::number(from + 120));
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer ticketFor(const RecordedRequest &r, const QString &base)
{
    // Lives as long as the process and outside State: the first ticket is 701, and the count
    // starts over at the next launch.
    static qint64 next = 700;
    const QString quality = r.jsonObject().value("quality").toString("raw");
    QJsonArray items;
    for (const QJsonValue &k : r.jsonObject().value("keys").toArray()) {
        const QString key = k.toString();
        // Only the prefix decides: a key that does not start with "v:" is ticketed as a jpg photo,
        // live pictures included.
        const bool video = key.startsWith(u"v:");
        const QString file = QString(key).replace(u':', u'_') + (quality == u"lite" ? QStringLiteral("_lite") : QString()) +
                             (video ? QStringLiteral(".mp4") : QStringLiteral(".jpg"));
        items.append(QJsonObject{{"key", key}, {"kind", video ? "video" : "photo"},
                                 {"url", QString(base + QStringLiteral("/standin-media/") + file)}, {"name", file}});
    }
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"ok", true}, {"ticket_id", ++next}, {"quality", quality},
                                                         {"expires_at", QDateTime::currentMSecsSinceEpoch() + 3'600'000},
                                                         {"items", items}}}});
}

void install(LoopbackServer &server, standin::State &state)
{
    // Read once and copied into the handlers, so the server's address must be settled before
    // install runs.
    const QString base = server.baseUrl();
    for (qint64 id = kFirstCat; id < kFirstCat + kCats; ++id) {
        server.on("GET", QStringLiteral("/api/admin/cats/") + QString::number(id) + QStringLiteral("/media"),
                  [&state, base, id](const RecordedRequest &r) {
                      if (!signedIn(r, state))
                          return unauthorized();
                      return wallPage(r, id, base);
                  });
    }
    server.on("POST", QStringLiteral("/api/admin/media/download-ticket"), [&state, base](const RecordedRequest &r) {
        if (!signedIn(r, state))
            return unauthorized();
        return ticketFor(r, base);
    });
    server.on("POST", QStringLiteral("/api/admin/media/download-ticket/*"), [&state](const RecordedRequest &r) {
        if (!signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}});
    });
    // The signed addresses: no credentials needed.
    server.on("GET", QStringLiteral("/standin-media/*"), [](const RecordedRequest &r) {
        if (r.rest.endsWith(QStringLiteral(".mp4")))
            return Answer::bytes(QByteArray(400'000, '\0'), "video/mp4");
        return Answer::bytes(pictureOf(r.rest), "image/jpeg");
    });
    server.on("GET", QStringLiteral("/api/admin/content/photo-assets"),
              [&state, base](const RecordedRequest &r) {
                  if (!signedIn(r, state))
                      return unauthorized();
                  return Answer::json(
                      QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", samplePhotos(base)}}}});
              });
}

const standin::Area registered("media", install);
} // namespace
