// The update manifest of the stand-in, which names the program's own build:
// nothing newer. (The account sheet's password change is the auth area's, which
// keeps the accounts.)

#include "tools/standin/standin_routes.h"

#include "shared/core/services/analytics.h"
#include "tests/support/net/loopback_server.h"

#include <QJsonObject>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

void install(LoopbackServer &server, standin::State &)
{
    server.on("GET", QStringLiteral("/static/desktop/manifest.json"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"build", Analytics::buildNumber()}, {"notes", QString()}});
    });
}

static standin::Area area("account", install);

} // namespace
