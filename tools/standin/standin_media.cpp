// Stand-in archive media: the merchant's photo assets that the media picker
// reuses. The care records and their event types are the care area's.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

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
}

const standin::Area registered("media", install);
} // namespace
