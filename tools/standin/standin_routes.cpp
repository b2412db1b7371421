#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>
#include <vector>

using mewstead::test::Answer;
using mewstead::test::RecordedRequest;

namespace standin {

namespace {
struct Registered {
    const char *name;
    AreaInstaller install;
};
std::vector<Registered> &areas()
{
    static std::vector<Registered> list;
    return list;
}
} // namespace

Area::Area(const char *name, AreaInstaller install) { areas().push_back({name, install}); }

State seed()
{
    State s;
    s.merchant = QJsonObject{{"id", 1001}, {"name", QStringLiteral("暖阳猫舍")}, {"type", "cattery"}, {"target_species", 1}};
    s.user = QJsonObject{{"id", 1}, {"name", QStringLiteral("店主小林")}, {"role", "owner"}, {"canEdit", true}};
    s.token = QStringLiteral("Bearer standin-demo-token");
    return s;
}

void installRoutes(mewstead::test::LoopbackServer &server, State &state)
{
    // Anything not served yet answers like the service does for an unknown path.
    server.onAny([](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"message", QStringLiteral("stand-in: not served yet")}}, 404);
    });
    server.on("GET", QStringLiteral("/api/ping"), Answer::json(QJsonObject{{"ok", true}}));
    server.on("GET", QStringLiteral("/api/admin/merchant/info"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 0}, {"data", state.merchant}});
    });
    for (const Registered &area : areas())
        area.install(server, state);
}

} // namespace standin

QJsonObject &standin::catMedia(State &state, qint64 id)
{
    if (!state.catMedia.contains(id))
        state.catMedia.insert(id, QJsonObject{{"photos", QJsonArray{}}, {"videos", "[]"}, {"gene_photos", QJsonArray{}}});
    return state.catMedia[id];
}
