// The breeding side of the stand-in: the inbreeding check of one sire–dam
// pair. Coefficients are made up from the two ids, the same on every run:
// every fifth pair has no registered parents, every third a partial pedigree,
// and a pair with a coefficient shares one made-up ancestor.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

bool signedIn(const RecordedRequest &r, const standin::State &state)
{
    return QString::fromUtf8(r.header("authorization")) == state.token;
}

Answer pairCheck(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 sire = body.value("sire_id").toInteger();
    const qint64 dam = body.value("dam_id").toInteger();
    const qint64 generations = body.contains("generations") ? body.value("generations").toInteger() : 5;
    if (sire <= 0 || dam <= 0)
        return Answer::json(QJsonObject{{"message", QStringLiteral("请选择种公和种母")}}, 400);
    const qint64 n = (sire * 31 + dam * 17) % 97;
    QString pedigree = QStringLiteral("full");
    double coi = double((n * 37) % 240) / 8.0;
    if (n % 5 == 0) {
        pedigree = QStringLiteral("none");
        coi = 0;
    } else if (n % 3 == 0) {
        pedigree = QStringLiteral("partial");
    }
    QJsonArray ancestors;
    if (coi > 0)
        ancestors.append(QJsonObject{{"cat_id", 900 + n},
                                     {"name", QStringLiteral("老祖%1").arg(n)},
                                     {"sire_depths", QJsonArray{2, 3}},
                                     {"dam_depths", QJsonArray{2}},
                                     {"contribution", coi}});
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"coi_percent", coi},
                                                         {"risk_level", coi >= 12.5 ? "high" : "low"},
                                                         {"pedigree", pedigree},
                                                         {"generations", generations},
                                                         {"known_depth", generations},
                                                         {"deeper_exists", generations < 10 && n % 2 == 0},
                                                         {"common_ancestors", ancestors}}}});
}

void install(LoopbackServer &server, standin::State &state)
{
    server.on("POST", QStringLiteral("/api/admin/cat/0/breeding-check"), [&state](const RecordedRequest &r) {
        return signedIn(r, state)
                   ? pairCheck(r)
                   : Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
    });
}

const standin::Area registered("breeding", install);

} // namespace
