// The cat list of the stand-in as the cat pickers page through it, the batch
// inbreeding check against one chosen parent, and the content ledger's
// suggestions. The cats are a seeded sample herd; coefficients are made up from
// the ids, the same on every run.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>
#include <QTimer>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

constexpr int kHerd = 64;
constexpr qint64 kFirstId = 1001;

const QJsonArray &herd()
{
    static const QJsonArray cats = [] {
        const QStringList names{QStringLiteral("团子"), QStringLiteral("奶糖"), QStringLiteral("可乐"),
                                QStringLiteral("布丁"), QStringLiteral("芝麻"), QStringLiteral("年糕"),
                                QStringLiteral("糯米"), QStringLiteral("橘子")};
        const QStringList breeds{QStringLiteral("英短蓝猫"), QStringLiteral("布偶"), QStringLiteral("美短"),
                                 QStringLiteral("缅因")};
        QJsonArray out;
        for (int i = 0; i < kHerd; ++i) {
            out.append(QJsonObject{
                {"id", kFirstId + i},
                {"name", QString(names.at(i % names.size()) + QString::number(i / names.size() + 1))},
                {"variety", breeds.at(i % breeds.size())},
                {"cat_no", QStringLiteral("QZ-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                {"sex", i % 2 ? 2 : 1},
                {"data_source", i % 9 == 4 ? 1 : 0},
                {"thumb", QString()}});
        }
        return out;
    }();
    return cats;
}

bool signedIn(const RecordedRequest &r, const standin::State &state)
{
    return QString::fromUtf8(r.header("authorization")) == state.token;
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

// "page_num" counts from 0 (the pickers); "page" from 1 (the record search).
Answer catPage(const RecordedRequest &r)
{
    bool ok = false;
    int size = r.queryValue(QStringLiteral("page_size")).toInt(&ok);
    if (!ok || size <= 0)
        size = 20;
    int number = 0;
    if (r.hasQuery(QStringLiteral("page_num")))
        number = std::max(0, r.queryValue(QStringLiteral("page_num")).toInt());
    else if (r.hasQuery(QStringLiteral("page")))
        number = std::max(1, r.queryValue(QStringLiteral("page")).toInt()) - 1;
    const QString name = r.queryValue(QStringLiteral("name"));
    const QString sex = r.queryValue(QStringLiteral("sex"));
    QJsonArray matching;
    for (const QJsonValue &v : herd()) {
        const QJsonObject cat = v.toObject();
        if (!sex.isEmpty() && QString::number(cat.value("sex").toInt()) != sex)
            continue;
        if (!name.isEmpty() && !cat.value("name").toString().contains(name) &&
            !cat.value("cat_no").toString().contains(name))
            continue;
        matching.append(cat);
    }
    QJsonArray list;
    for (qsizetype i = qsizetype(number) * size; i < matching.size() && list.size() < size; ++i)
        list.append(matching.at(i));
    return Answer::json(QJsonObject{{"code", 0}, {"list", list}, {"total", matching.size()}});
}

// One result per candidate of the other sex: every fifth has no registered
// parents, every third a partial pedigree.
Answer batchCheck(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 anchor = body.value("anchor_id").toInteger();
    const bool sires = body.value("role").toString() == QLatin1String("sire");
    const qint64 generations = body.contains("generations") ? body.value("generations").toInteger() : 5;
    QJsonArray results;
    qint64 unsexed = 0;
    for (const QJsonValue &v : herd()) {
        const QJsonObject cat = v.toObject();
        const qint64 id = cat.value("id").toInteger();
        if (id == anchor || (cat.value("sex").toInt() == 1) != sires)
            continue;
        const qint64 n = id - kFirstId;
        QString pedigree = QStringLiteral("full");
        double coi = double((n * 37) % 200) / 8.0;
        if (n % 5 == 0) {
            pedigree = QStringLiteral("none");
            coi = 0;
        } else if (n % 3 == 0) {
            pedigree = QStringLiteral("partial");
        }
        results.append(QJsonObject{{"sire_id", sires ? id : anchor},
                                   {"dam_id", sires ? anchor : id},
                                   {"coi_percent", coi},
                                   {"pedigree", pedigree}});
    }
    return Answer::json(QJsonObject{
        {"code", 0},
        {"data",
         QJsonObject{{"generations", generations}, {"results", results}, {"excluded_unsexed", unsexed}}}});
}

Answer ledger()
{
    QJsonArray list;
    const QJsonArray &cats = herd();
    for (int i : {2, 7, 11}) {
        const QJsonObject cat = cats.at(i).toObject();
        list.append(QJsonObject{
            {"cat_id", cat.value("id")},
            {"name", cat.value("name")},
            {"variety", cat.value("variety")},
            {"cover", QString()},
            {"category", 2},
            {"ledger", QJsonObject{{"gap", i == 7 ? QStringLiteral("缺视频") : QStringLiteral("零内容")},
                                   {"pv_7d", i == 2 ? 23 : 0}}}});
    }
    return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}}}});
}

void install(LoopbackServer &server, standin::State &state)
{
    // The record search answers this path with a few samples until the cat list
    // has its own area; registered once every area is installed, the herd wins
    // (the last of equal routes answers). It reads the search's "page" as well.
    QTimer::singleShot(0, &server, [&server, &state] {
        server.on("GET", QStringLiteral("/api/admin/cats"), [&state](const RecordedRequest &r) {
            return signedIn(r, state) ? catPage(r) : unauthorized();
        });
    });
    server.on(
        "POST", QStringLiteral("/api/admin/cat/breeding-check/batch"),
        [&state](const RecordedRequest &r) { return signedIn(r, state) ? batchCheck(r) : unauthorized(); });
    server.on("GET", QStringLiteral("/api/admin/content/cat-ledger"),
              [&state](const RecordedRequest &r) { return signedIn(r, state) ? ledger() : unauthorized(); });
}

const standin::Area registered("cats", install);

} // namespace
