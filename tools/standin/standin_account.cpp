// The account endpoints of the stand-in: the password change of the account
// sheet (the new password is kept in memory for the run and never printed),
// and the update manifest, which names the program's own build: nothing newer.

#include "tools/standin/standin_routes.h"

#include "shared/core/services/analytics.h"
#include "tests/support/loopback_server.h"

#include <QJsonObject>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

void install(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/static/desktop/manifest.json"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"build", Analytics::buildNumber()}, {"notes", QString()}});
    });
    server.on("PUT", QStringLiteral("/api/admin/update/password"), [&state](const RecordedRequest &r) {
        if (QString::fromUtf8(r.header("authorization")) != state.token)
            return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
        const QString password = r.jsonObject().value("password").toString();
        if (password.size() < 6)
            return Answer::json(QJsonObject{{"message", QStringLiteral("密码至少 6 位")}}, 400);
        return Answer::json(QJsonObject{{"success", true}});
    });
}

static standin::Area area("account", install);

} // namespace
