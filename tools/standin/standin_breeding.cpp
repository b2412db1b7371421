// The breeding side of the stand-in: the inbreeding check of one sire–dam
// pair, the breed standards and the offspring simulation, and saving plans.
// Coefficients are made up from the two ids, the same on every run: every
// fifth pair has no registered parents, every third a partial pedigree, and a
// pair with a coefficient shares one made-up ancestor. Every seventh pair has
// no genetic records to simulate from.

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

QJsonArray standards()
{
    return QJsonArray{QJsonObject{{"id", 12}, {"standard_name_zh", QStringLiteral("英国短毛猫")}, {"ems_code", "BRI"}},
                      QJsonObject{{"id", 13}, {"standard_name_zh", QStringLiteral("美国短毛猫")}, {"ems_code", "ASH"}},
                      QJsonObject{{"id", 14}, {"standard_name_zh", QStringLiteral("布偶猫")}, {"ems_code", "RAG"}}};
}

Answer simulate(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 father = body.value("father_id").toInteger();
    const qint64 mother = body.value("mother_id").toInteger();
    const qint64 n = (father * 13 + mother * 7) % 97;
    if (n % 7 == 0)
        return Answer::json(QJsonObject{{"code", 0}, {"message", QStringLiteral("种公还没有基因档案,无法模拟")}});
    const bool ragdoll = body.value("standard_id").toInteger() == 14;
    const QStringList coats = ragdoll ? QStringList{QStringLiteral("海豹双色"), QStringLiteral("蓝色手套"),
                                                    QStringLiteral("海豹重点色")}
                                      : QStringList{QStringLiteral("蓝色"), QStringLiteral("蓝白"),
                                                    QStringLiteral("金渐层")};
    const double first = 0.375 + double(n % 4) * 0.125;
    QJsonArray summary{QJsonObject{{"phenotype", coats.at(0)}, {"probability", first}},
                       QJsonObject{{"phenotype", coats.at(1)}, {"probability", (1 - first) * 0.75}, {"confidence", 0.8}},
                       QJsonObject{{"phenotype", coats.at(2)}, {"probability", (1 - first) * 0.25}}};
    QJsonArray risks;
    if (n % 3 == 0)
        risks.append(QJsonObject{{"disease_name", QStringLiteral("多囊肾")}, {"marker_name", "PKD1"},
                                 {"risk_level", QStringLiteral("携带")}});
    return Answer::json(QJsonObject{
        {"code", 0},
        {"data", QJsonObject{{"summary", summary},
                             {"blood_compatibility",
                              QJsonObject{{"risk_level", QStringLiteral("低")},
                                          {"description", QStringLiteral("双亲均为 A 型,无溶血风险")}}},
                             {"health_risks", risks},
                             {"warnings", QJsonArray{QStringLiteral("毛长基因未检测,长毛概率未计入")}}}}});
}

void install(LoopbackServer &server, standin::State &state)
{
    const auto guarded = [&state](std::function<Answer(const RecordedRequest &)> answer) {
        return [&state, answer](const RecordedRequest &r) {
            return signedIn(r, state)
                       ? answer(r)
                       : Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
        };
    };
    server.on("GET", QStringLiteral("/api/admin/genetic/breed-standards"), guarded([](const RecordedRequest &) {
                  return Answer::json(QJsonObject{{"code", 0}, {"data", standards()}});
              }));
    server.on("POST", QStringLiteral("/api/admin/genetic/breeding/simulate"), guarded(simulate));
    server.on("POST", QStringLiteral("/api/admin/cat/planes/add"), guarded([](const RecordedRequest &) {
                  static qint64 next = 700;
                  return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next++}}}});
              }));
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/update/*"), guarded([](const RecordedRequest &) {
                  return Answer::json(QJsonObject{{"code", 0}});
              }));
    server.on("POST", QStringLiteral("/api/admin/cat/0/breeding-check"), [&state](const RecordedRequest &r) {
        return signedIn(r, state)
                   ? pairCheck(r)
                   : Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
    });
}

const standin::Area registered("breeding", install);

} // namespace
