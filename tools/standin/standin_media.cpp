// Stand-in archive media and quick care records: the merchant's photo assets
// that the media picker reuses, the daily event types, and the creation of a
// care record (kept in memory and echoed back with its id).

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

struct MediaArea {
    QJsonArray records;
    int nextRecord = 1;
};

MediaArea &area()
{
    static MediaArea a;
    return a;
}

bool signedIn(const RecordedRequest &r, const standin::State &state)
{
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

const QJsonArray &sampleEvents()
{
    static const QJsonArray events{
        QJsonObject{{"id", 1}, {"name", QStringLiteral("日常")}},
        QJsonObject{{"id", 2}, {"name", QStringLiteral("洗澡美容")}},
        QJsonObject{{"id", 3}, {"name", QStringLiteral("用药")}},
        QJsonObject{{"id", 4}, {"name", QStringLiteral("看病就医")}},
        QJsonObject{{"id", 5}, {"name", QStringLiteral("成长记录")}},
    };
    return events;
}

void install(LoopbackServer &server, standin::State &state)
{
    const QString base = server.baseUrl();
    server.on("GET", QStringLiteral("/api/admin/content/photo-assets"),
              [&state, base](const RecordedRequest &r) {
                  if (!signedIn(r, state))
                      return unauthorized();
                  return Answer::json(
                      QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", samplePhotos(base)}}}});
              });
    server.on("GET", QStringLiteral("/api/admin/common/events"), [&state](const RecordedRequest &r) {
        if (!signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"code", 0}, {"data", sampleEvents()}});
    });
    server.on("POST", QStringLiteral("/api/admin/cat/record/v2"), [&state](const RecordedRequest &r) {
        if (!signedIn(r, state))
            return unauthorized();
        QJsonObject record = r.jsonObject();
        if (record.value("cat_ids").toArray().isEmpty() || !record.contains("event_id"))
            return Answer::json(QJsonObject{{"message", QStringLiteral("缺少猫咪或事件类型")}}, 400);
        record.insert("id", area().nextRecord++);
        area().records.append(record);
        return Answer::json(QJsonObject{{"code", 0}, {"data", record}});
    });
}

const standin::Area registered("media", install);
} // namespace
